/*
 * Tests PathName, which decides whether a name may serve as a single file-path component, checks
 * that a path stays inside a folder, and words the refusal message.
 */
#include "PathName.h"

#include <gtest/gtest.h>

TEST(PathName, OnlyOnePlainPartIsSafe)
{
    struct Row
    {
        QString name;
        bool safe;
    };
    // Safe names are 1 to 255 characters long, are not "." or "..", and contain no "..", slashes,
    // backslashes or control characters, C1 ones such as U+0085 included.
    const Row rows[] = {
        {QStringLiteral("0001A"), true},
        {QStringLiteral("ZH"), true},
        {QStringLiteral("句子A01"), true},
        {QStringLiteral("a.b"), true},
        {QString(), false},
        {QStringLiteral("."), false},
        {QStringLiteral(".."), false},
        {QStringLiteral("QZ/../../x"), false},
        {QStringLiteral("a..b"), false},
        {QStringLiteral("a/b"), false},
        {QStringLiteral("a\\b"), false},
        {QString::fromUtf8("Z\0H", 3), false},
        {QStringLiteral("A\t1"), false},
        {QStringLiteral("A\x7f"), false},
        {QString(QChar(0x85)), false},
        {QString(255, u'a'), true},
        {QString(256, u'a'), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        EXPECT_EQ(PathName::isSafe(row.name), row.safe);
    }
}

TEST(PathName, StaysUnderItsFolder)
{
    EXPECT_TRUE(PathName::staysUnder("/r", "/r/VEHIC1ZH/BLOCK01"));
    EXPECT_TRUE(PathName::staysUnder("/r/", "/r"));
    // A ".." that climbs out is caught. "/rx" is not under "/r" despite the shared prefix.
    EXPECT_FALSE(PathName::staysUnder("/r", "/r/a/../../x"));
    EXPECT_FALSE(PathName::staysUnder("/r", "/rx/a"));
    EXPECT_TRUE(PathName::staysUnder("/", "/a"));
    // The refusal text shows control characters as \x followed by two hex digits.
    EXPECT_EQ(PathName::refusalText("session id", QString::fromUtf8("a\0b", 3)),
              QString::fromUtf8("Name not allowed in a file path: session id \"a\\x00b\""
                                "[名称不能用于文件路径]"));
}
