/*
 * Checks the three text files a take leaves beside its wave. The label file's lines come from
 * config, session info, the take and a fixed time, and are stored as UTF-16 on disk. The info file
 * holds offline placeholders or online ids. The session error list holds one line per utterance
 * with an optional comment. Line builders are tested as plain functions; write calls go to a temp
 * folder and are read back with LineFile.
 */
#include "ErrorList.h"
#include "InfoFile.h"
#include "LabelFile.h"
#include "LineFile.h"
#include "TestHome.h"

#include <QFile>

namespace {

// Fixed config with four mic positions and types, so the lines for CHN0 to CHN3 are predictable.
RecordConfig labelConfig()
{
    RecordConfig c;
    c.lanCode = "ZH";
    c.DBN = "SpeechDat_Car_ZH";
    c.sampleRate = 16000;
    c.NCH = "2";
    c.mip = {"a", "b", "c", "d"};
    c.mit = {"e", "f", "g", "h"};
    c.carName = "Car";
    return c;
}

RecordingInfo labelInfo()
{
    RecordingInfo info;
    info.SCD = "S01";
    info.SES = "0123";
    // Eight CEQ values, joined by commas in the label.
    info.CEQ = {"1", "2", "3", "4", "5", "6", "7", "8"};
    info.promptFile = "/corpus/prmt0123.txt";
    return info;
}

} // namespace

TEST(LabelFile, LinesOfAThreeSecondTake)
{
    const LabelFile::Take take{"/VEHIC1ZH/BLOCK01/SES0123", "A01", "Read:", "Hello", 48000};
    const QDateTime when(QDate(2026, 3, 5), QTime(9, 7, 3));
    // A 48000-frame take gives 45 lines. Each LBn line splits the take at half its length, 24000,
    // and ends with the content.
    const QStringList l = LabelFile::lines(labelConfig(), labelInfo(), take, when);
    ASSERT_EQ(l.size(), 45);
    EXPECT_EQ(l[4], "SRC: V10123A01.ZHV");
    EXPECT_EQ(l[5], "DIR: \\VEHIC1ZH\\BLOCK01\\SES0123");
    EXPECT_EQ(l[8], "END: 48000");
    EXPECT_EQ(l[11], "RED: 05/March/2026");
    EXPECT_EQ(l[12], "RET: 09:07:03");
    EXPECT_EQ(l[14], "SAM: 16000");
    EXPECT_EQ(l[26], "CEQ: 1,2,3,4,5,6,7,8");
    EXPECT_EQ(l[32], "MIP: CHN0=a,CHN1=b,CHN2=c,CHN3=d");
    EXPECT_EQ(l[39], "LBR: 0,48000,,,,Hello");
    EXPECT_EQ(l[40], "LB0: 0,24000,48000,Hello");
    EXPECT_EQ(l[43], "LB3: 0,24000,48000,Hello");
    EXPECT_EQ(l[44], "ELF: ");

    RecordingInfo commented = labelInfo();
    commented.comment = "noisy";
    // Empty content puts Background_Noise in the channel lines while LBR keeps the prompt. 7
    // frames split at 3, the half rounded down, and a comment adds a final CMT line.
    const LabelFile::Take noise{"/x", "X01", "Be quiet", "", 7};
    const QStringList n = LabelFile::lines(labelConfig(), commented, noise, when);
    EXPECT_EQ(n[39], "LBR: 0,7,,,,Be quiet");
    EXPECT_EQ(n[40], "LB0: 0,3,7,Background_Noise");
    EXPECT_EQ(n.last(), "CMT: noisy");
    const LabelFile::Take lower{"/x", "x01", "", "c", 2};
    // Two frames split at 1, and the channel line ends with the content "c".
    EXPECT_EQ(LabelFile::lines(labelConfig(), labelInfo(), lower, when)[40], "LB0: 0,1,2,c");
}

class TakeFilesTest : public TempFolderTest
{
};

TEST_F(TakeFilesTest, FilesAreReplacedAsUtf16Lines)
{
    const LabelFile::Take take{"/VEHIC1ZH/BLOCK01/SES0123", "A01", "", "", 1};
    // Written twice: the second write replaces the first, since the read-back still has 45 lines.
    ASSERT_TRUE(LabelFile::write(folder(), labelConfig(), labelInfo(), take));
    ASSERT_TRUE(LabelFile::write(folder(), labelConfig(), labelInfo(), take));
    QFile label(file("V10123A01.ZHV"));
    ASSERT_TRUE(label.open(QIODevice::ReadOnly));
    const QByteArray bytes = label.readAll();
    // The leading bytes are compared exactly, then the whole file decodes back to the 45 lines.
    EXPECT_TRUE(bytes.startsWith(QByteArray("\xFF\xFEL\0H\0D\0:\0 \0\r\0\n\0", 16)));
    EXPECT_EQ(LineFile::decode(bytes).size(), 45);

    OnlineIdentity offline;
    offline.publicAddress = "1.2.3.4";
    // Offline, the three web ids get the offline placeholder. Only the prompt file's name is kept,
    // and the public address comes last.
    ASSERT_TRUE(InfoFile::write(folder(), offline, labelInfo(), "A01"));
    EXPECT_EQ(
        *LineFile::read(file("Web_0123_A01.info")),
        (QStringList{"WebSpeakerId: (Offline Mode)", "WebMonitorId: (Offline Mode)",
                     "WebProjectId: (Offline Mode)", "LocalSpeakerId: S01", "LocalSessionId: 0123",
                     "PromptFileName: prmt0123.txt", "UtteranceID: A01", "PublicIP: 1.2.3.4"}));
    OnlineIdentity online{true, "W1", "M1", "P1", "", "", ""};
    EXPECT_EQ(InfoFile::lines(online, labelInfo(), "A01")[2], "WebProjectId: P1");
}

TEST_F(TakeFilesTest, ErrorListNeedsSessionAndSpeaker)
{
    QFile prompt(file("p.txt"));
    ASSERT_TRUE(prompt.open(QIODevice::WriteOnly));
    prompt.write("A01;x;y;P1;C1\nA02;x;y;P2\n");
    prompt.close();
    PromptScript script;
    ASSERT_TRUE(script.load(file("p.txt")));
    // An empty session id or speaker id writes nothing and returns false.
    EXPECT_FALSE(ErrorList::write(folder(), "/SES", "", "S01", script));
    EXPECT_FALSE(ErrorList::write(folder(), "/SES", "0001", "", script));
    ASSERT_TRUE(ErrorList::write(folder(), "/SES", "0001", "S01", script));
    EXPECT_EQ(
        *LineFile::read(file("SES/errorList.txt")),
        (QStringList{"[A01]\t<No error>\tReq:P1\tAns:C1", "[A02]\t<No error>\tReq:P2\tAns:"}));

    // A take's comment is one column; another take's rewrite keeps it, its own retake clears it.
    ASSERT_TRUE(ErrorList::write(folder(), "/SES", "0001", "S01", script, "A02", "w1\tw2\nw3"));
    ASSERT_TRUE(ErrorList::write(folder(), "/SES", "0001", "S01", script, "A01", "x"));
    EXPECT_EQ(*LineFile::read(file("SES/errorList.txt")),
              (QStringList{"[A01]\t<No error>\tReq:P1\tAns:C1\tComment:x",
                           "[A02]\t<No error>\tReq:P2\tAns:\tComment:w1 w2 w3"}));
    // An empty comment for A02 drops its comment column, while A01 keeps its own.
    ASSERT_TRUE(ErrorList::write(folder(), "/SES", "0001", "S01", script, "A02", ""));
    EXPECT_EQ(*LineFile::read(file("SES/errorList.txt")),
              (QStringList{"[A01]\t<No error>\tReq:P1\tAns:C1\tComment:x",
                           "[A02]\t<No error>\tReq:P2\tAns:"}));
}
