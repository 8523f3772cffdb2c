/*
 * Tests the record command in process against a fake ASIO driver. Each test writes a recorder
 * config under the temporary home, resets the fake driver list and its start script, and runs
 * RecordCommand with a prompt collector and a string stream. It then checks the exit code, the
 * printed frame count, the prompt texts and the channel wave files on disk. configure must run
 * before record, because the command reads its config from the home passed with --home. The cases
 * are a normal take, a table of refusals, a one-channel config, a session lock held by another
 * process and a file-size limit that fills the disk.
 */
#include "ConfigModel.h"
#include "FakeAsio.h"
#include "RecordCommand.h"
#include "RecordingPrompts.h"
#include "SessionLock.h"
#include "TestHome.h"
#include "TestWave.h"
#include "asiodll.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <csignal>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

} // namespace

class RecordCommandTest : public TempFolderTest
{
protected:
    // Saves a recorder config for driver "Dev" at 16 kHz with no tail silence. SSB and SNB set the
    // sample format, and the refusal table passes "3, signed" to reach the unsupported-format
    // path. channelIndex {1, 0, 2, 3} maps channel 0 to input 2, which the first test checks in
    // the sample bytes. The config folder is created first so that save has a folder to write
    // into.
    void configure(const char* SSB, const char* SNB, const QString& lanCode = "ZH",
                   const QString& nch = "2")
    {
        ConfigModel model(ConfigVariant::Recorder, Deployment::fromEnvironment(), folder());
        model.start();
        QDir().mkpath(model.paths().configFolder());
        RecordConfig& c = model.config();
        c.ASIODriverName = "Dev";
        c.sampleRate = 16000;
        c.tailSilence = 0;
        c.SSB = SSB;
        c.SNB = SNB;
        c.NCH = nch;
        c.lanCode = lanCode;
        c.channelIndex = {1, 0, 2, 3};
        model.save();
    }
    // Prepends --home so every run targets the temporary folder, and appends whatever the command
    // prints to output. Returns the command's exit code.
    int record(const QStringList& extra)
    {
        QTextStream out(&output);
        return RecordCommand(prompts, out).execute(QStringList{"--home", folder()} + extra);
    }
    // A two-input fake driver whose name matches the ASIODriverName that configure writes, so the
    // command finds it in the fake driver list.
    static FakeAsio::Driver device()
    {
        FakeAsio::Driver d;
        d.name = "Dev";
        d.inputs = 2;
        d.type = 16; // ASIOSTInt16LSB
        return d;
    }

    // Both collectors keep their contents across record calls within one test, which is why the
    // Refusals loop clears them for each row.
    RecordingPrompts prompts;
    QString output;
};

TEST_F(RecordCommandTest, RecordsOneTakeAndPrintsSamplesPerChannel)
{
    configure("16", "2, signed");
    FakeAsio::reset({device()});
    // The fake driver delivers 20 buffer halves. As the comment on the expected output says, that
    // is 1280 frames, which is 80 ms at 16 kHz and more than the 0.05 s asked for.
    FakeAsio::setStartScript(20, 0);
    // Cues at 10 and 40 ms fall inside the 80 ms take and are kept. The cue at 1500 ms is only
    // reported and dropped, and the take still ends with exit code 0.
    ASSERT_EQ(record({"--session", "0123", "--utterance", "A1", "--seconds", "0.05", "--cue", "10",
                      "--cue", "40", "--cue", "1500"}),
              0);
    EXPECT_EQ(output, "1280\n"); // 20 halves of 64 frames
    // The take holds 80 ms: a cue at 1.5 s would point past its end.
    EXPECT_EQ(prompts.texts(),
              QStringList{"Cue at 1500 ms is beyond the end of the take; dropped."});
    EXPECT_EQ(FakeAsio::calls().unloads, 1);

    // The path is built from the config and the arguments: VEHIC1 plus the language code ZH, then
    // BLOCK01, then SES plus session 0123, then c0, then V1 plus the session and the utterance A1.
    const QString c0 = folder() + "/VEHIC1ZH/BLOCK01/SES0123/c0/V10123A1.wav";
    const QByteArray wav = TestWave::read(c0);
    // 44 header bytes, plus 1280 frames of 2 bytes (2560), plus a 60-byte cue chunk: 12 bytes of
    // chunk id, size and count, and 24 bytes for each of the two kept cues.
    ASSERT_EQ(wav.size(), 44 + 1280 * 2 + 60);
    // Channel 0 records input 2.
    EXPECT_EQ(uchar(wav[44]), FakeAsio::patternByte(1, 0, 0));
    // The cue chunk starts right after the 2560 data bytes.
    EXPECT_EQ(wav.mid(44 + 2560, 4), "cue ");
    EXPECT_TRUE(
        TestWave::read(c0 + ".log")
            .endsWith(
                "Public IP: \nFormat Info: ASIOSTInt16LSB->F_PCMSINT16L\nDropped Buffers: 0\n"));
    EXPECT_TRUE(QFile::exists(folder() + "/VEHIC1ZH/BLOCK01/SES0123/c1/V10123A1.wav"));
}

// Each row reconfigures the home, resets the driver list and clears the collectors, then expects
// its exit code and prompts, and that nothing is printed. Runtime refusals (no driver, unsupported
// format, empty session) exit with 1. Usage errors, including names rejected for file paths, exit
// with 2, and bad names also raise a prompt.
TEST_F(RecordCommandTest, Refusals)
{
    // Shown after the format refusal in the same row, because the format failure also ends the
    // driver load.
    const QString noDriver = "No compatible driver load or wrong settings.[未加载驱动或设置错误]";
    struct Row
    {
        const char* name;
        std::vector<FakeAsio::Driver> drivers;
        const char* SNB;
        QStringList arguments;
        int exitCode;
        QStringList texts;
        // Defaults to ZH. The last two rows put a path climb or a NUL into the language code
        // through the config rather than the arguments.
        QString lanCode = "ZH";
    };
    const QStringList take{"--session", "0123", "--utterance", "A1", "--seconds", "0.01"};
    const Row rows[] = {
        {"no drivers", {}, "2, signed", take, 1, {"Please install ASIO Driver."}},
        {"format",
         {device()},
         "3, signed",
         take,
         1,
         {"Wave format not supported.[语音文件格式不支持]", noDriver}},
        {"session",
         {device()},
         "2, signed",
         {"--session", "", "--utterance", "A1", "--seconds", "1"},
         1,
         {"Speaker/session is not available.[发音人或session无效]"}},
        {"no seconds", {device()}, "2, signed", {"--session", "1", "--utterance", "A1"}, 2, {}},
        {"bad cue", {device()}, "2, signed", take + QStringList{"--cue", "x"}, 2, {}},
        {"unknown", {device()}, "2, signed", take + QStringList{"--loud", "1"}, 2, {}},
        {"session leaves the home",
         {device()},
         "2, signed",
         {"--session", "QZ/../../../../x", "--utterance", "A1", "--seconds", "1"},
         2,
         {"Name not allowed in a file path: session id "
          "\"QZ/../../../../x\"[名称不能用于文件路径]"}},
        {"utterance too long",
         {device()},
         "2, signed",
         {"--session", "0123", "--utterance", QString(400, u'a'), "--seconds", "1"},
         2,
         {"Name not allowed in a file path: utterance id \"" + QString(400, u'a') +
          "\"[名称不能用于文件路径]"}},
        {"control character",
         {device()},
         "2, signed",
         {"--session", "0123", "--utterance", QStringLiteral("A\x01"), "--seconds", "1"},
         2,
         {"Name not allowed in a file path: utterance id \"A\\x01\"[名称不能用于文件路径]"}},
        {"language code",
         {device()},
         "2, signed",
         take,
         2,
         {"Name not allowed in a file path: language code \"ZH/../../../x\"[名称不能用于文件路径]"},
         "ZH/../../../x"},
        {"NUL in the language code",
         {device()},
         "2, signed",
         take,
         2,
         {"Name not allowed in a file path: language code \"Z\\x00H\"[名称不能用于文件路径]"},
         QString::fromUtf8("Z\0H", 3)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        configure("16", row.SNB, row.lanCode);
        FakeAsio::reset(row.drivers);
        prompts.clear();
        output.clear();
        EXPECT_EQ(record(row.arguments), row.exitCode);
        EXPECT_EQ(prompts.texts(), row.texts);
        EXPECT_EQ(output, "");
    }
}

// No cues are passed, so the file is the 44-byte header plus 2560 data bytes with no cue chunk.
TEST_F(RecordCommandTest, RecordsTheChannelsTheRecorderWould)
{
    // NCH 1: one file, and the count is that file's frames.
    configure("16", "2, signed", "ZH", "1");
    FakeAsio::reset({device()});
    FakeAsio::setStartScript(20, 0);
    ASSERT_EQ(record({"--session", "0123", "--utterance", "A1", "--seconds", "0.05"}), 0);
    EXPECT_EQ(output, "1280\n");
    const QString session = folder() + "/VEHIC1ZH/BLOCK01/SES0123";
    EXPECT_EQ(TestWave::read(session + "/c0/V10123A1.wav").size(), 44 + 1280 * 2);
    EXPECT_FALSE(QFile::exists(session + "/c1/V10123A1.wav"));
}

TEST_F(RecordCommandTest, SessionHeldByAnotherRecorderIsRefused)
{
    configure("16", "2, signed");
    FakeAsio::reset({device()});
    const QString session = folder() + "/VEHIC1ZH/BLOCK01/SES0123";
    ASSERT_TRUE(QDir().mkpath(session));
    SessionLock other;
    ASSERT_TRUE(other.acquire(session));
    // The lock is per process: another object of this process stands in for another program.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FakeAsio::reset({device()});
        QString out;
        QTextStream stream(&out);
        RecordingPrompts childPrompts;
        const int code = RecordCommand(childPrompts, stream)
                             .execute({"--home", folder(), "--session", "0123", "--utterance", "A1",
                                       "--seconds", "0.01"});
        const bool told = childPrompts.texts().value(0).startsWith(
            "The session is being recorded by another program.");
        // The child reports through its exit status: 0 only if the command exited with 1 and its
        // first prompt names the other program. _exit ends the child without running destructors
        // or atexit handlers, so the fixture teardown runs only in the parent.
        _exit(code == 1 && told ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // A refused take must not leave a partial channel file behind.
    EXPECT_FALSE(QFile::exists(session + "/c0/V10123A1.wav.part"));
}

TEST_F(RecordCommandTest, FullDiskEndsTheTakeAndExitsOne)
{
    configure("16", "2, signed");
    FakeAsio::reset({device()});
    // 200 halves ask for far more audio than the file-size limit lets onto disk.
    FakeAsio::setStartScript(200, 0);
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
    // process. The limit and the handler are both restored right after the run.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // 1000 data bytes over a 44-byte header is 500 frames of 16-bit samples, which is why the
    // command prints 500.
    small.rlim_cur = 44 + 1000; // 500 samples of each channel fit
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int code = record({"--session", "0123", "--utterance", "A1", "--seconds", "60"});
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(output, "500\n");
    ASSERT_FALSE(prompts.texts().isEmpty());
    EXPECT_TRUE(prompts.texts().last().startsWith("Audio file write failed: "));
    const QByteArray wav = TestWave::read(folder() + "/VEHIC1ZH/BLOCK01/SES0123/c0/V10123A1.wav");
    ASSERT_EQ(wav.size(), 44 + 1000);
    // Offset 40 is the data size. It reads 1000, so the header was completed for the bytes that
    // did fit before the command gave up with exit code 1.
    EXPECT_EQ(TestWave::le32At(wav, 40), 1000u);
}
