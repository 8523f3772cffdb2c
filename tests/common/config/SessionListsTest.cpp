/*
 * Checks how SessionLists parses session_dist.txt, speaker_dist.txt and snr.txt from a folder, and
 * how LabelValueList reads label files. Each test writes LineFile text into the fixture's
 * temporary folder. load() then reads the whole folder at once, and lookups are queried by ID. The
 * tests pin down the handling of comment lines, empty fields, blank lines and a missing folder.
 */
#include "LabelValueList.h"
#include "LineFile.h"
#include "SessionLists.h"
#include "TestHome.h"

class SessionListsTest : public TempFolderTest
{
protected:
    void write(const QString& name, const QStringList& lines)
    {
        ASSERT_TRUE(LineFile::write(file(name), lines));
    }
};

TEST_F(SessionListsTest, SessionColumnsAndSpeakerSessions)
{
    // After the speaker and session IDs come SCC, eight CEQ values and then the batch ID.
    write("session_dist.txt",
          {"# speaker;session;...", "S01;0001;SC;b;a;h;f;c;e;d;g;B7", "S01;0002", "", "S02;;0003"});
    SessionLists lists;
    lists.load(folder());

    const auto s = lists.session("0001");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->SCC, "SC");
    // The file's CEQ columns are not in array order: the fourth field "b" lands in CEQ[1] and the
    // fifth field "a" in CEQ[0]. sessionLine puts them back, so the line round-trips exactly.
    const std::array<QString, 8> ceq{"a", "b", "c", "d", "e", "f", "g", "h"};
    EXPECT_EQ(s->CEQ, ceq);
    EXPECT_EQ(s->batchId, "B7");
    EXPECT_EQ(SessionLists::sessionLine(*s), "S01;0001;SC;b;a;h;f;c;e;d;g;B7");

    // The sessions of a speaker are joined with a "|" before each ID.
    EXPECT_EQ(lists.sessionsOfSpeaker("S01"), "|0001|0002");
    // An empty field cannot be expressed: the session ID shifts left.
    EXPECT_EQ(lists.session("0003")->speakerId, "S02");
    // The empty line made an empty record, which nothing selects.
    EXPECT_TRUE(lists.session(""));
    EXPECT_FALSE(lists.session("0004"));
}

TEST_F(SessionListsTest, SpeakerAndSnrListsStopAtTheFirstBlankLine)
{
    // The "#comment" line is skipped and the later S01 record replaces the earlier one. The line
    // of blanks ends the list, so S02 is never read.
    write("speaker_dist.txt", {"#comment", "S01;F;20;30;25", "S01;M", "   ", "S02;F"});
    write("snr.txt", {"A01", "A02;1;2;30;20", "", "A03;1"});
    SessionLists lists;
    lists.load(folder());

    // The replacing record had no further fields, so they come back empty rather than kept from
    // the first record.
    EXPECT_EQ(lists.speaker("S01"), (Speaker{"S01", "M", "", "", ""}));
    EXPECT_FALSE(lists.speaker("S02"));
    EXPECT_FALSE(lists.speaker("#comment"));

    const auto open = lists.snrRange("A01");
    ASSERT_TRUE(open);
    // A code with no numbers leaves its ranges open, shown here for slot 3.
    EXPECT_EQ(open->range[3], std::make_pair(SnrNode::kOpenLow, SnrNode::kOpenHigh));
    const auto partial = lists.snrRange("A02");
    EXPECT_EQ(partial->range[0], std::make_pair(1.0f, 2.0f));
    // Pairs are stored as read: a low bound above the high one is not swapped.
    EXPECT_EQ(partial->range[1], std::make_pair(30.0f, 20.0f));
    EXPECT_EQ(partial->range[2].first, SnrNode::kOpenLow);
    // A03 comes after the empty line, so it is never loaded.
    EXPECT_FALSE(lists.snrRange("A03"));

    // Loading from a missing path clears what the previous load had filled.
    lists.load(file("missing"));
    EXPECT_TRUE(lists.sessions().empty());
    EXPECT_TRUE(lists.speakers().empty());
}

TEST_F(SessionListsTest, LabelValueListsRecorderStopsToolSkipsOnlyEmptyLines)
{
    write("CEQ1.txt", {"a", "b  ", " ", "", "c"});
    // The Recorder reading stops at the first line of only blanks, but keeps trailing blanks on
    // the entries before it.
    EXPECT_EQ(LabelValueList::read(file("CEQ1.txt"), ConfigVariant::Recorder),
              (QStringList{"a", "b  "}));
    // The tool keeps a line of blanks as an entry; only empty lines are skipped.
    EXPECT_EQ(LabelValueList::read(file("CEQ1.txt"), ConfigVariant::Tool),
              (QStringList{"a", "b  ", " ", "c"}));
    // A missing file gives an empty list.
    EXPECT_TRUE(LabelValueList::read(file("CEQ3.txt"), ConfigVariant::Recorder).isEmpty());
    // Region and accent files are named REG and ACC followed by the code and ".txt".
    EXPECT_EQ(LabelValueList::regFileName("EN"), "REGEN.txt");
    EXPECT_EQ(LabelValueList::accFileName("ZH"), "ACCZH.txt");
}
