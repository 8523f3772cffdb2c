/*
 * Tests loading and saving the cqConfigList.txt profile list, where each line is one tab-separated
 * profile. A built-in [Default] profile is there after every load but is never written, and parsed
 * silences are bounded. find() returns something that compares with a CQConfigNode and tests false
 * when no profile has that name.
 */
#include "CQConfigList.h"
#include "LineFile.h"
#include "TestHome.h"

#include <QFile>

class CQConfigListTest : public TempFolderTest
{
};

TEST_F(CQConfigListTest, EmptyFolderHasOnlyDefaultAndSavesJustTheMark)
{
    CQConfigList list;
    list.load(folder());
    ASSERT_EQ(list.profiles().size(), 1u);
    EXPECT_EQ(list.find("[Default]"), CQConfigNode{});
    ASSERT_TRUE(list.save(folder()));
    QFile f(file("cqConfigList.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // An empty list saves only the two-byte UTF-16LE byte order mark.
    EXPECT_EQ(f.readAll(), QByteArray("\xFF\xFE", 2));
}

TEST_F(CQConfigListTest, LinesRoundTripAndDefaultIsNeverWritten)
{
    CQConfigNode quiet{"quiet", 300,   150,  400, 0.025f, 2,     1.5f,
                       12.0f,   30000, 0.1f, 200, 50.0f,  0x1FF, 1};
    const QString line = CQConfigList::line(quiet);
    // Floats print with six decimals, and the 0x1FF mask prints as 511.
    EXPECT_EQ(line, "quiet\t300\t150\t400\t0.025000\t2\t1.500000\t12.000000\t30000\t0.100000\t"
                    "200\t50.000000\t511\t1");

    // The file holds a comment, a lower-case [default], its own [Default] and a name with no
    // numbers. Nothing after the blank line is loaded.
    ASSERT_TRUE(LineFile::write(
        file("cqConfigList.txt"),
        {"# comment", line, "[default]\t7", "[Default]\t9", "name only", "", "after blank\t1"}));
    CQConfigList list;
    list.load(folder());
    EXPECT_EQ(list.find("quiet"), quiet);
    EXPECT_EQ(list.find("[default]")->headSilence, 7);
    // A [Default] line in the file replaces the built-in profile when loading.
    EXPECT_EQ(list.find("[Default]")->headSilence, 9);
    CQConfigNode nameOnly;
    nameOnly.name = "name only";
    EXPECT_EQ(list.find("name only"), nameOnly);
    EXPECT_FALSE(list.find("after blank"));
    EXPECT_FALSE(list.find("# comment"));

    ASSERT_TRUE(list.save(folder()));
    const QStringList saved = *LineFile::read(file("cqConfigList.txt"));
    EXPECT_FALSE(saved.join('\n').contains("[Default]"));
    // Three lines are saved: quiet, [default] and name only. [Default] is dropped, so reloading
    // brings back the built-in default.
    EXPECT_EQ(saved.size(), 3);

    list.load(folder());
    EXPECT_EQ(list.find("[Default]"), CQConfigNode{});
}

TEST_F(CQConfigListTest, SilencesAreBoundedLikeALoadedConfiguration)
{
    const CQConfigNode wide = CQConfigList::parseLine("wide\t2147483647\t100\t-3");
    // Silences are clamped to 0..10000, so 2147483647 becomes 10000 and -3 becomes 0, while
    // minLength 100 passes unchanged.
    EXPECT_EQ(wide.headSilence, 10000);
    EXPECT_EQ(wide.tailSilence, 0);
    EXPECT_EQ(wide.minLength, 100);
    EXPECT_EQ(CQConfigList::parseLine("ok\t10000\t1\t9999").tailSilence, 9999);
}
