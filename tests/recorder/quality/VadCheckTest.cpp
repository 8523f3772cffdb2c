/*
 * Tests VadCheck, which judges voice segments against the config's gap and part-count rules, reads
 * segment files in several text encodings, and runs a Webrtc_VAD tool on a take. The rule and
 * parsing tests call judge and parseSegments directly. The file tests write segment files into a
 * temporary folder and read them back with readSegments. The tool tests put a shell script named
 * Webrtc_VAD in the folder given to the VadCheck constructor, then check the arguments it
 * received, the message checkSegmentation leaves, and that a tool past the time-out is killed.
 */
#include "LineFile.h"
#include "RecordConfig.h"
#include "TestFifo.h"
#include "TestHome.h"
#include "VadCheck.h"

#include <QFile>
#include <QStringEncoder>

#include <chrono>

#include <signal.h>

TEST(VadCheckTest, GapAndPartRules)
{
    const struct
    {
        const char* name;
        // Segments are start and end times in seconds, as float pairs.
        VadCheck::Segments segments;
        int minCount;
        bool accepted;
        const char* message;
    } cases[] = {
        {"gap too long",
         {{0.5f, 1.2f}, {1.5f, 2.0f}, {3.6f, 4.0f}},
         2,
         false,
         "Find a gap of 1.600000 sec.(Allow 1.500000 sec at most)"},
        {"one counted gap", {{0.5f, 1.2f}, {1.9f, 2.5f}}, 2, true, ""},
        {"short gap does not split",
         {{0.5f, 1.2f}, {1.5f, 2.5f}},
         2,
         false,
         "Find 1 parts of voice, should be 2-100 parts."},
        {"single segment",
         {{0.5f, 1.2f}},
         2,
         false,
         "Find 1 parts of voice, should be 2-100 parts."},
        {"nothing, none needed", {}, 0, true, ""},
        {"nothing", {}, 2, false, "Find 0 parts of voice, should be 2-100 parts."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordConfig config;
        config.vadMinCount = c.minCount;
        QString message;
        // judge returns acceptance and sets message; an accepted case expects the message to stay
        // empty.
        EXPECT_EQ(VadCheck(config).judge(c.segments, message), c.accepted);
        EXPECT_EQ(message, c.message);
    }
}

// The record "4\tx" ends parsing, so "5\t6" after it is dropped. CRLF line ends are accepted, and
// empty text yields no segments.
TEST(VadCheckTest, ParsesUntilARecordIsNotTwoNumbers)
{
    EXPECT_EQ(VadCheck::parseSegments("0.5\t1.25\n2\t3\r\n4\tx\n5\t6\n"),
              (VadCheck::Segments{{0.5f, 1.25f}, {2.0f, 3.0f}}));
    EXPECT_TRUE(VadCheck::parseSegments("").empty());
}

class VadCheckFileTest : public TempFolderTest
{
};

// readSegments chooses the encoding from the byte-order mark: no mark or the UTF-8 mark means
// UTF-8, FF FE means UTF-16LE, and the big-endian mark means UTF-16BE. Every case must yield the
// same two segments.
TEST_F(VadCheckFileTest, ReadsTheEncodingItsMarkNames)
{
    const QString text = "0.5\t1.25\r\n2\t3\r\n";
    const VadCheck::Segments expected{{0.5f, 1.25f}, {2.0f, 3.0f}};
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8", text.toUtf8()},
        {"UTF-8 with mark", "\xEF\xBB\xBF" + text.toUtf8()},
        {"UTF-16LE", QByteArray("\xFF\xFE", 2) + LineFile::encodeText(text)},
        {"UTF-16BE",
         QStringEncoder(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom).encode(text)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile f(file("x.wav.vad.2"));
        // Truncate rewrites the one file for each case, so no earlier case's bytes remain in it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        EXPECT_EQ(VadCheck::readSegments(f.fileName()), expected);
    }
    // A missing file yields no segments rather than an error.
    EXPECT_TRUE(VadCheck::readSegments(file("missing.vad.2")).empty());

    // A FIFO at the segment path must give no segments.
    const TestFifo fifo(file("fifo.vad.2"));
    ASSERT_TRUE(fifo.made());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(VadCheck::readSegments(file("fifo.vad.2")).empty());
    // Opened after all, it blocks until the FIFO's watchdog ends the wait after 5 s.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
}

class VadCheckToolTest : public TempFolderTest
{
protected:
    // A stand-in tool that records its arguments and writes the given segment file.
    void writeTool(const QString& segments)
    {
        // The script writes each argument on its own line to the args file. It then printf's the
        // segments into "$2.vad.2", the path that follows -p, so the \t and \n escapes in segments
        // become tabs and newlines.
        QFile tool(file("Webrtc_VAD"));
        ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
        tool.write(QStringLiteral("#!/bin/sh\n"
                                  "printf '%s\\n' \"$@\" > '%1'\n"
                                  "printf '%2' > \"$2.vad.2\"\n")
                       .arg(file("args"), segments)
                       .toUtf8());
        tool.close();
        // Without the owner execute bit the script could not be started as the tool.
        tool.setPermissions(tool.permissions() | QFile::ExeOwner);
    }
};

// toolPath must resolve to Webrtc_VAD in the constructor's folder. A file name containing a space
// must reach the tool as one argument after -p, followed by -m and vadMode. An accepted check
// leaves message untouched.
TEST_F(VadCheckToolTest, RunsTheToolFromTheProgramFolder)
{
    writeTool("0.5\\t1.2\\n1.9\\t2.5\\n");
    RecordConfig config;
    config.vadMode = 3;
    const QString wav = file("take with space.wav");
    QString message = "unchanged";
    const VadCheck check(config, folder());
    EXPECT_EQ(check.toolPath(), file("Webrtc_VAD"));
    EXPECT_TRUE(check.checkSegmentation(wav, message));
    EXPECT_EQ(message, "unchanged");
    EXPECT_EQ(LineFile::read(file("args")), (QStringList{"-p", wav, "-m", "3"}));

    // An empty segment file means zero parts, so the part-count message is set.
    writeTool("");
    EXPECT_FALSE(check.checkSegmentation(wav, message));
    EXPECT_EQ(message, "Find 0 parts of voice, should be 2-100 parts.");

    // A tool that fails without output does not inherit the last take's segments.
    ASSERT_TRUE(LineFile::write(wav + ".vad.2", {"0.5\t1.2", "1.9\t2.5"}));
    // The tool now exits 1 without writing anything. The leftover .vad.2 holds two valid segments,
    // yet the check still reports zero parts.
    QFile tool(file("Webrtc_VAD"));
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly | QIODevice::Truncate));
    tool.write("#!/bin/sh\nexit 1\n");
    tool.close();
    message.clear();
    EXPECT_FALSE(check.checkSegmentation(wav, message));
    EXPECT_EQ(message, "Find 0 parts of voice, should be 2-100 parts.");
}

// PATH is narrowed to the temporary folder, which holds no Webrtc_VAD. The check fails and leaves
// message as it was.
TEST_F(VadCheckToolTest, MissingToolRejectsWithoutText)
{
    RecordConfig config;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", folder().toUtf8());
    QString message = "unchanged";
    EXPECT_FALSE(VadCheck(config, folder()).checkSegmentation(file("x.wav"), message));
    // PATH is restored before the message assertion, so the changed value cannot carry into later
    // tests.
    qputenv("PATH", path);
    EXPECT_EQ(message, "unchanged");
}

// The script records its own pid and then execs sleep, so the recorded pid belongs to the sleeping
// process that the 300 ms time-out must end.
TEST_F(VadCheckToolTest, ToolThatRunsTooLongIsKilled)
{
    QFile tool(file("Webrtc_VAD"));
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.write(
        QStringLiteral("#!/bin/sh\necho $$ > '%1'\nexec sleep 30\n").arg(file("pid")).toUtf8());
    tool.close();
    tool.setPermissions(tool.permissions() | QFile::ExeOwner);
    RecordConfig config;
    config.vadMinCount = 0; // no segments would pass: only the time-out can fail the check
    QString message;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(VadCheck(config, folder(), std::chrono::milliseconds(300))
                     .checkSegmentation(file("x.wav"), message));
    // The bound is far below the script's 30 s sleep, so only a kill can meet it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    // The time-out appears in seconds with one decimal: 300 ms gives 0.3 s.
    EXPECT_EQ(message, QString::fromUtf8(
                           "Webrtc_VAD did not finish within 0.3 s.[语音分段工具未在0.3秒内完成]"));
    const auto pid = LineFile::read(file("pid"));
    ASSERT_TRUE(pid && !pid->isEmpty());
    // Signal 0 only tests whether the process exists; a non-zero result means it no longer does.
    EXPECT_NE(::kill(pid->front().toInt(), 0), 0) << "the tool is gone";
}
