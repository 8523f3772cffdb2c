/*
 * Tests CValueListSet, which loads named value lists, per-language accent and region lists and two
 * distribution file paths from a settings folder, and saves them back. load() starts from built-in
 * defaults and replaces a list only when its file holds entries. Accent and region lists come from
 * ACC and REG files named by language code. save() writes every named list, deletes files for
 * codes whose lists were emptied and refuses unsafe codes while still writing the rest. It copies
 * distribution files into the target unless they already live there. The fixture writes LineFile
 * text and reads raw bytes, giving "<missing>" for absent files.
 */
#include "LineFile.h"
#include "TestHome.h"
#include "ValueListSet.h"

#include <QDir>
#include <QFile>

class ValueListSetTest : public TempFolderTest
{
protected:
    void write(const QString& name, const QStringList& lines)
    {
        ASSERT_TRUE(LineFile::write(file(name), lines));
    }
    QByteArray bytes(const QString& name)
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

TEST_F(ValueListSetTest, EmptyFolderGivesExactlyTheBuiltInDefaults)
{
    const CValueListSet set = CValueListSet::load(folder());
    // An empty folder yields a set equal to withDefaults(), so any list without a file is exactly
    // its default.
    EXPECT_EQ(set, CValueListSet::withDefaults());
    EXPECT_EQ(set.list("GENDER"), (QStringList{"F", "M"}));
    EXPECT_EQ(set.list("LAN").size(), 183);
    EXPECT_EQ(set.list("LAN").first(), "AA");
    EXPECT_EQ(set.list("LAN").last(), "ZU");
    EXPECT_EQ(set.list("QNT"), (QStringList{"RAW", "PCM"}));
    EXPECT_EQ(set.list("SBF"), (QStringList{"lohi"}));
    EXPECT_EQ(set.list("SNB"), (QStringList{"2, signed", "3, signed"}));
    EXPECT_EQ(set.list("SSB"), (QStringList{"16", "24"}));
    // Lists without a built-in default stay empty rather than picking up anything.
    for (const QString& name : CValueListSet::listNames()) {
        if (CValueListSet::builtInDefaults(name).isEmpty()) {
            EXPECT_TRUE(set.list(name).isEmpty()) << name.toStdString();
        }
    }
    EXPECT_TRUE(set.regLists().empty());
    EXPECT_TRUE(set.accLists().empty());
    EXPECT_TRUE(set.speakerDistPath().isEmpty());
}

TEST_F(ValueListSetTest, LoadsListsCodesAndDistributionFiles)
{
    write("GENDER.txt", {"  ", " "}); // blanks are entries, so no defaults
    write("SSB.txt", {});             // empty: defaults
    // An empty line inside a list is dropped, unlike a line of blanks.
    write("CAR.txt", {"a", "", "b"});
    write("ACCZH.txt", {"zh"});
    write("ACCEN.txt", {"en"});
    // The lower-case prefix and the ".TXT" extension still match, so file-name matching ignores
    // case.
    write("regEN.TXT", {"north"});
    write("ACCXYZ.txt", {"three-letter codes are not found"});
    write("speaker_dist.txt", {"S1"});
    QDir().mkpath(file("ACCQQ.txt")); // a folder is no list

    const CValueListSet set = CValueListSet::load(folder());
    EXPECT_EQ(set.list("GENDER"), (QStringList{"  ", " "}));
    EXPECT_EQ(set.list("SSB"), (QStringList{"16", "24"}));
    EXPECT_EQ(set.list("CAR"), (QStringList{"a", "b"}));
    // The map is ordered by code. Neither ACCXYZ.txt nor the ACCQQ.txt folder adds an entry.
    EXPECT_EQ(set.accLists(), (CValueListSet::ListMap{{"EN", {"en"}}, {"ZH", {"zh"}}}));
    EXPECT_EQ(set.regLists(), (CValueListSet::ListMap{{"EN", {"north"}}}));
    EXPECT_EQ(set.speakerDistPath(), file("speaker_dist.txt"));
    // No session_dist.txt was written, so its path stays empty.
    EXPECT_TRUE(set.sessionDistPath().isEmpty());
}

TEST_F(ValueListSetTest, SaveWritesEveryListRemovesEmptiedCodesAndCopiesDistributions)
{
    write("ACCEN.txt", {"old"});
    write("ACCFR.txt", {"untouched"});
    QDir().mkpath(file("other"));
    write("other/speaker_dist.txt", {"S1;F"});

    CValueListSet set = CValueListSet::load(folder());
    // Emptying a code's list makes save delete its file, while erasing the code from the map
    // leaves the file alone, as the later checks show.
    set.accLists()["EN"].clear();
    set.accLists().erase("FR");
    set.regLists()["ZH"] = {"华北"};
    // A code holding path separators is refused by save.
    set.regLists()["../x"] = {"refused"};
    set.list("CAR").clear();
    set.setSpeakerDistPath(file("other/speaker_dist.txt"));

    const QString out = file("saved/deeper");
    // The refused code makes save return false, yet the target folder, two levels deep, and the
    // other files are still created.
    EXPECT_FALSE(set.save(out)); // the unsafe code is refused, the rest written
    EXPECT_FALSE(QFileInfo::exists(file("saved/REG../x.txt")));
    EXPECT_FALSE(QFileInfo::exists(file("saved/x.txt")));
    // With the bad code gone, the next save can succeed.
    set.regLists().erase("../x");

    write("saved/deeper/ACCEN.txt", {"stale"}); // the first save made the folder
    write("saved/deeper/ACCFR.txt", {"kept"});
    ASSERT_TRUE(set.save(out));
    // ACCEN.txt is deleted because its list is empty, while ACCFR.txt stays because FR is no
    // longer in the map.
    EXPECT_FALSE(QFileInfo::exists(out + "/ACCEN.txt"));
    EXPECT_TRUE(QFileInfo::exists(out + "/ACCFR.txt"));
    // An emptied list is still written, as just the UTF-16 byte-order mark.
    EXPECT_EQ(bytes("saved/deeper/CAR.txt"), QByteArray("\xFF\xFE"));
    EXPECT_EQ(bytes("saved/deeper/REGZH.txt"), LineFile::encode({"华北"}));
    // The speaker distribution file was copied over from the other folder.
    EXPECT_EQ(bytes("saved/deeper/speaker_dist.txt"), LineFile::encode({"S1;F"}));
    for (const QString& name : CValueListSet::listNames())
        EXPECT_TRUE(QFileInfo::exists(out + '/' + name + ".txt")) << name.toStdString();

    // Saving into the folder the set came from copies nothing over itself.
    const CValueListSet again = CValueListSet::load(out);
    // The reloaded set's speaker path already points into out, so save must not copy the file onto
    // itself, and the bytes stay intact.
    ASSERT_TRUE(again.save(out));
    EXPECT_EQ(bytes("saved/deeper/speaker_dist.txt"), LineFile::encode({"S1;F"}));
    // The empty CAR file loads back as an empty list.
    EXPECT_EQ(CValueListSet::load(out).list("CAR"), QStringList());
}

TEST_F(ValueListSetTest, LanguageCodesAreLettersAndDigits)
{
    // The empty code counts as safe, and codes may be up to 16 ASCII letters or digits, so "中文"
    // and 17 letters are refused.
    for (const char* ok : {"", "ZH", "en", "x1", "ABCDEFGHIJKLMNOP"})
        EXPECT_TRUE(CValueListSet::isSafeLanguageCode(QString::fromUtf8(ok))) << ok;
    for (const char* bad : {"..", "a/b", "a\\b", "Z H", "Z:", "中文", "ABCDEFGHIJKLMNOPQ", "\x01"})
        EXPECT_FALSE(CValueListSet::isSafeLanguageCode(QString::fromUtf8(bad))) << bad;
}
