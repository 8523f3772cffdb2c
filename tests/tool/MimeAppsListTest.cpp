/*
 * Tests MimeAppsList's edits of a mime apps list held as bytes. withDefault sets kType's entry in
 * the Default Applications group to kId, and defaultOf reads the first desktop id listed for a
 * type in that group. withoutDefault removes only an entry that names kId alone, with or without a
 * trailing semicolon. Registering and then removing must give back the input byte for byte,
 * including CR LF line endings and blank lines.
 */
#include "MimeAppsList.h"

#include <gtest/gtest.h>

namespace {
// The type and desktop id used by every case.
const QByteArray kType = "application/x-quorvel-config";
const QByteArray kId = "QuorvelConfig.desktop";
} // namespace

// Setting our default and removing it again gives back the user's file byte for byte.
TEST(MimeAppsListTest, SetThenRemoveKeepsTheUsersFile)
{
    // For each case the registered bytes must match exactly. Reading them back must give kId,
    // registering again must change nothing, and removing must restore the input. A missing group
    // is appended at the end, while an existing group gets the entry right after its header.
    const struct
    {
        const char* name;
        QByteArray before;
        QByteArray registered;
    } cases[] = {
        {"no file", "", "[Default Applications]\n" + kType + "=" + kId + "\n"},
        {"other groups only", "# mine\n[Added Associations]\ntext/plain=gedit.desktop;\n",
         "# mine\n[Added Associations]\ntext/plain=gedit.desktop;\n[Default Applications]\n" +
             kType + "=" + kId + "\n"},
        {"group with entries, CR LF, blank lines",
         "[Default Applications]\r\ntext/plain=vim.desktop\r\n\r\n[Removed Associations]\r\n"
         "image/png=gimp.desktop;\r\n",
         "[Default Applications]\r\n" + kType + "=" + kId +
             "\r\ntext/plain=vim.desktop\r\n\r\n[Removed "
             "Associations]\r\nimage/png=gimp.desktop;\r\n"},
        {"our type in another group is not a default",
         "[Added Associations]\n" + kType + "=other.desktop;\n[Default Applications]\n  \n",
         "[Added Associations]\n" + kType + "=other.desktop;\n[Default Applications]\n" + kType +
             "=" + kId + "\n  \n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray registered = MimeAppsList::withDefault(c.before, kType, kId);
        EXPECT_EQ(registered, c.registered);
        EXPECT_EQ(MimeAppsList::defaultOf(registered, kType), kId);
        EXPECT_EQ(MimeAppsList::withDefault(registered, kType, kId), registered);
        EXPECT_EQ(MimeAppsList::withoutDefault(registered, kType, kId), c.before);
    }
}

TEST(MimeAppsListTest, DefaultOfAnotherProgramIsReplacedByRegisterAndKeptByRemove)
{
    // Spaces around the equals sign and a list of ids are read as a default whose first id is
    // a.desktop. Since that default is not ours, removal leaves the bytes untouched.
    const QByteArray other = "[Default Applications]\ntext/plain=vim.desktop\n" + kType +
                             " = a.desktop;b.desktop;\n[Added Associations]\n";
    EXPECT_EQ(MimeAppsList::defaultOf(other, kType), "a.desktop");
    EXPECT_EQ(MimeAppsList::withoutDefault(other, kType, kId), other);

    // Registering rewrites the other program's line in place as kId, and the later groups stay as
    // they are.
    const QByteArray ours = MimeAppsList::withDefault(other, kType, kId);
    EXPECT_EQ(ours, "[Default Applications]\ntext/plain=vim.desktop\n" + kType + "=" + kId +
                        "\n[Added Associations]\n");
    // What was there before is not remembered: the line goes, the user's other lines stay.
    EXPECT_EQ(MimeAppsList::withoutDefault(ours, kType, kId),
              "[Default Applications]\ntext/plain=vim.desktop\n[Added Associations]\n");
    // A list that starts with ours but names more is the user's own edit.
    const QByteArray edited = "[Default Applications]\n" + kType + "=" + kId + ";b.desktop\n";
    // An entry of kId followed by another id is left alone.
    EXPECT_EQ(MimeAppsList::withoutDefault(edited, kType, kId), edited);
    EXPECT_EQ(
        MimeAppsList::defaultOf("[Default Applications]\n" + kType + "=" + kId + ";\n", kType),
        kId);
    // When our entry was the group's only line, removal takes the group header with it and leaves
    // empty bytes.
    EXPECT_EQ(MimeAppsList::withoutDefault("[Default Applications]\n" + kType + "=" + kId + ";\n",
                                           kType, kId),
              "");
}
