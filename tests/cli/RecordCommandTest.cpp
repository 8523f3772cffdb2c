#include "ConfigModel.h"
#include "FakeAsio.h"
#include "RecordCommand.h"
#include "RecordingPrompts.h"
#include "TestHome.h"
#include "TestWave.h"
#include "asiodll.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace {

} // namespace

class RecordCommandTest : public TempFolderTest
{
protected:
    void configure(const char* SSB, const char* SNB)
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
        c.NCH = "2";
        c.channelIndex = {1, 0, 2, 3};
        model.save();
    }
    int record(const QStringList& extra)
    {
        QTextStream out(&output);
        return RecordCommand(prompts, out).execute(QStringList{"--home", folder()} + extra);
    }
    static FakeAsio::Driver device()
    {
        FakeAsio::Driver d;
        d.name = "Dev";
        d.inputs = 2;
        d.type = 16; // ASIOSTInt16LSB
        return d;
    }

    RecordingPrompts prompts;
    QString output;
};

TEST_F(RecordCommandTest, RecordsOneTakeAndPrintsSamplesPerChannel)
{
    configure("16", "2, signed");
    FakeAsio::reset({device()});
    FakeAsio::setStartScript(20, 0);
    ASSERT_EQ(record({"--session", "0123", "--utterance", "A1", "--seconds", "0.05", "--cue", "500",
                      "--cue", "1500"}),
              0);
    EXPECT_EQ(output, "1280\n"); // 20 halves of 64 frames
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(FakeAsio::calls().unloads, 1);

    const QString c0 = folder() + "/VEHIC1ZH/BLOCK01/SES0123/c0/V10123A1.wav";
    const QByteArray wav = TestWave::read(c0);
    ASSERT_EQ(wav.size(), 44 + 1280 * 2 + 60);
    // Channel 0 records input 2.
    EXPECT_EQ(uchar(wav[44]), FakeAsio::patternByte(1, 0, 0));
    EXPECT_EQ(wav.mid(44 + 2560, 4), "cue ");
    EXPECT_TRUE(
        TestWave::read(c0 + ".log")
            .endsWith(
                "Public IP: \nFormat Info: ASIOSTInt16LSB->F_PCMSINT16L\nDropped Buffers: 0\n"));
    EXPECT_TRUE(QFile::exists(folder() + "/VEHIC1ZH/BLOCK01/SES0123/c1/V10123A1.wav"));
}

TEST_F(RecordCommandTest, Refusals)
{
    const QString noDriver = "No compatible driver load or wrong settings.[未加载驱动或设置错误]";
    struct Row
    {
        const char* name;
        std::vector<FakeAsio::Driver> drivers;
        const char* SNB;
        QStringList arguments;
        int exitCode;
        QStringList texts;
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
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        configure("16", row.SNB);
        FakeAsio::reset(row.drivers);
        prompts.clear();
        output.clear();
        EXPECT_EQ(record(row.arguments), row.exitCode);
        EXPECT_EQ(prompts.texts(), row.texts);
        EXPECT_EQ(output, "");
    }
}
