#include "ConfigModel.h"
#include "TestHome.h"
#include "TestWave.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <cstring>

namespace {

constexpr int kSourceFrames = 1000; // not a multiple of the 256-frame halves: the source loops
constexpr int kRate = 16000;

QByteArray le(uint32_t v, int bytes)
{
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
    return out;
}

// Sample i of source channel k as the bytes of its width: integers spread over the whole range,
// floats inside full scale.
QByteArray sourceSample(int bits, bool isFloat, int k, int i)
{
    const uint32_t mixed = uint32_t(i + 1) * 2654435761u ^ uint32_t(k + 1) * 40503u;
    if (isFloat) {
        const float v = float(int(mixed % 1800u) - 900) / 1024.0f;
        uint32_t b;
        std::memcpy(&b, &v, 4);
        return le(b, 4);
    }
    return le(mixed >> (32 - bits), bits / 8);
}

QByteArray sourceWave(int bits, bool isFloat)
{
    QByteArray data;
    for (int i = 0; i < kSourceFrames; ++i) {
        for (int k = 0; k < 2; ++k)
            data += sourceSample(bits, isFloat, k, i);
    }
    return TestWave::file(TestWave::fmtBody(isFloat ? 3 : 1, 2, kRate, bits), data);
}

} // namespace

class RecordVirtualTest : public TempFolderTest
{
};

// The whole road through the real driver library: the virtual driver plays a source WAV into its
// inputs, quorvel-cli records a take, and the channel files hold the source samples (converted
// where the format asks for it) with the cue points of the markers.
TEST_F(RecordVirtualTest, ChannelFilesHoldTheSourceSamples)
{
    struct Row
    {
        const char* type;
        int sourceBits;
        bool sourceFloat;
        const char* SSB;
        const char* SNB;
        int width;
        // Recorded bytes of one source sample.
        QByteArray (*expected)(const QByteArray& source);
    };
    const auto same = [](const QByteArray& s) { return s; };
    const auto up8 = [](const QByteArray& s) { return QByteArray(1, '\0') + s; };
    const Row rows[] = {
        {"ASIOSTInt16LSB", 16, false, "16", "2, signed", 2, same},
        {"Int32LSB", 16, false, "16", "2, signed", 2, same},
        {"Int32LSB", 16, false, "24", "3, signed", 3, up8},
        {"Int24LSB", 24, false, "24", "3, signed", 3, same},
        {"Int24LSB", 24, false, "32", "4, signed", 4, up8},
        {"Float32LSB", 32, true, "32", "4, float", 4, same},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.type << " to " << row.SSB << " " << row.SNB);
        const QString home = file(QStringLiteral("home-%1-%2").arg(row.type).arg(row.SNB));
        QDir().mkpath(home + "/testSetting");
        {
            ConfigModel model(ConfigVariant::Recorder, Deployment::fromEnvironment(), home);
            model.start();
            RecordConfig& c = model.config();
            c.ASIODriverName = "Quorvel Virtual Driver";
            c.sampleRate = kRate;
            c.tailSilence = 0;
            c.SSB = row.SSB;
            c.SNB = row.SNB;
            c.NCH = "2";
            c.channelIndex = {1, 0, 2, 3};
            model.save();
        }
        const QString source = home + "/source.wav";
        {
            QFile f(source);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(sourceWave(row.sourceBits, row.sourceFloat));
        }

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QUORVEL_VIRTUAL_SOURCE", source);
        env.insert("QUORVEL_VIRTUAL_TYPE", row.type);
        env.insert("QUORVEL_VIRTUAL_INPUTS", "2");
        env.insert("QUORVEL_VIRTUAL_FRAMES", "256");
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QUORVEL_CLI),
                {"record", "--home", home, "--session", "0123", "--utterance", "A1", "--seconds",
                 "0.3", "--cue", "100", "--cue", "250"});
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        const qint64 printed = p.readAllStandardOutput().trimmed().toLongLong();
        ASSERT_GT(printed, kSourceFrames); // at least one loop of the source

        for (int c = 0; c < 2; ++c) {
            SCOPED_TRACE(c);
            QFile f(home + QStringLiteral("/VEHIC1ZH/BLOCK01/SES0123/c%1/V10123A1.wav").arg(c));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray wav = f.readAll();
            const int header = row.SNB == QByteArray("4, float") ? 46 : 44;
            const uint32_t dataBytes = TestWave::le32At(wav, header - 4);
            ASSERT_EQ(qint64(dataBytes), printed * row.width);
            const int input = 1 - c; // channel 0 records input 2
            QByteArray expected;
            for (qint64 i = 0; i < printed; ++i) {
                expected += row.expected(
                    sourceSample(row.sourceBits, row.sourceFloat, input, int(i % kSourceFrames)));
            }
            ASSERT_EQ(wav.mid(header, dataBytes), expected);
            const QByteArray cue = wav.mid(header + dataBytes);
            ASSERT_EQ(cue.size(), 60);
            EXPECT_EQ(cue.left(4), "cue ");
            EXPECT_EQ(TestWave::le32At(cue, 12 + 20), 1600u);
            EXPECT_EQ(TestWave::le32At(cue, 36 + 20), 4000u);
        }
    }
}

TEST_F(RecordVirtualTest, StopSignalsEndTheTakeWithItsFilesCompleted)
{
    QDir().mkpath(folder() + "/testSetting");
    {
        ConfigModel model(ConfigVariant::Recorder, Deployment::fromEnvironment(), folder());
        model.start();
        model.config().ASIODriverName = "Quorvel Virtual Driver";
        model.config().sampleRate = kRate;
        // A signal also ends the wait for the tail silence.
        model.config().tailSilence = 10000;
        model.save();
    }
    // A service manager, a closed terminal or an ssh session that dropped, and Ctrl-C.
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        const QString utterance = QStringLiteral("S%1").arg(signal);
        QProcess p;
        p.start(QStringLiteral(QUORVEL_CLI), {"record", "--home", folder(), "--session", "0123",
                                              "--utterance", utterance, "--seconds", "600"});
        ASSERT_TRUE(p.waitForStarted(30000));
        const QString wav = folder() + "/VEHIC1ZH/BLOCK01/SES0123/c0/V10123" + utterance + ".wav";
        // Wait until samples arrive, then send the signal.
        while (QFileInfo(wav + ".part").size() <= 44 && p.state() == QProcess::Running)
            p.waitForFinished(50);
        QElapsedTimer ending;
        ending.start();
        kill(pid_t(p.processId()), signal);
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_LT(ending.elapsed(), 8000) << "the tail silence was not cut short";
        ASSERT_EQ(p.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        const qint64 printed = p.readAllStandardOutput().trimmed().toLongLong();
        EXPECT_GT(printed, 0);

        const QByteArray bytes = TestWave::read(wav);
        EXPECT_EQ(TestWave::le32At(bytes, 4), uint32_t(bytes.size() - 8));
        EXPECT_EQ(qint64(TestWave::le32At(bytes, 40)), printed * 2);
        EXPECT_EQ(bytes.size(), 44 + printed * 2);
        EXPECT_FALSE(QFile::exists(wav + ".part"));
    }
}

// A recorder killed mid-take (SIGKILL: power cut, OOM killer) leaves its channel files as
// ".part" files that the repair turns into takes; a killed re-take never touches the take
// before it.
TEST_F(RecordVirtualTest, KilledTakesAreRecoveredAndNeverReplaceTheEarlierTake)
{
    const QString home = folder();
    QDir().mkpath(home + "/testSetting");
    {
        ConfigModel model(ConfigVariant::Recorder, Deployment::fromEnvironment(), home);
        model.start();
        model.config().ASIODriverName = "Quorvel Virtual Driver";
        model.config().sampleRate = kRate;
        model.config().tailSilence = 0;
        model.save();
    }
    const QString session = home + "/VEHIC1ZH/BLOCK01/SES0123";
    const auto wav = [&](const char* utterance, int channel) {
        return session + QStringLiteral("/c%1/V10123%2.wav").arg(channel).arg(utterance);
    };
    const auto run = [](const QStringList& arguments) {
        QProcess p;
        p.start(QStringLiteral(QUORVEL_CLI), arguments);
        EXPECT_TRUE(p.waitForFinished(60000));
        return p.exitCode();
    };
    // Starts a take and kills it once its first channel holds this much audio on disk.
    const auto killedTake = [&](const char* utterance, double seconds) {
        QProcess p;
        p.start(QStringLiteral(QUORVEL_CLI), {"record", "--home", home, "--session", "0123",
                                              "--utterance", utterance, "--seconds", "60"});
        EXPECT_TRUE(p.waitForStarted(30000));
        const QString part = wav(utterance, 0) + ".part";
        const qint64 bytes = 44 + qint64(seconds * kRate) * 2;
        while (QFileInfo(part).size() < bytes && p.state() == QProcess::Running)
            p.waitForFinished(20);
        ASSERT_EQ(p.state(), QProcess::Running) << p.readAllStandardError().toStdString();
        kill(pid_t(p.processId()), SIGKILL);
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
    };

    // A first take killed after the prompt was spoken: nothing is lost.
    killedTake("A1", 2.8);
    EXPECT_FALSE(QFile::exists(wav("A1", 0)));
    ASSERT_EQ(run({"repair", "--home", home}), 0);
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        const QByteArray bytes = TestWave::read(wav("A1", c));
        const uint32_t data = TestWave::le32At(bytes, 40);
        EXPECT_GE(data, uint32_t(kRate) * 2); // at least a second
        EXPECT_EQ(qint64(data) + 44, bytes.size());
        EXPECT_FALSE(QFile::exists(wav("A1", c) + ".part"));
        EXPECT_TRUE(TestWave::read(wav("A1", c) + ".log").contains("Recovered: "));
    }
    EXPECT_EQ(run({"check", "--home", home, wav("A1", 0), wav("A1", 1)}), 0);

    // A complete, checked take, then a re-take killed early: the take and its measures stay as
    // they were; the interrupted one is kept beside them.
    ASSERT_EQ(
        run({"record", "--home", home, "--session", "0123", "--utterance", "A2", "--seconds", "3"}),
        0);
    ASSERT_EQ(run({"check", "--home", home, wav("A2", 0)}), 0);
    const QByteArray take = TestWave::read(wav("A2", 0));
    const QByteArray snr = TestWave::read(wav("A2", 0) + ".snr");
    ASSERT_FALSE(snr.isEmpty());
    killedTake("A2", 0.6);
    EXPECT_EQ(TestWave::read(wav("A2", 0)), take);
    EXPECT_EQ(TestWave::read(wav("A2", 0) + ".snr"), snr);
    ASSERT_EQ(run({"repair", "--home", home}), 0);
    EXPECT_EQ(TestWave::read(wav("A2", 0)), take);
    EXPECT_EQ(TestWave::read(wav("A2", 0) + ".snr"), snr);
    const QByteArray interrupted = TestWave::read(session + "/c0/V10123A2.interrupted.wav");
    EXPECT_GE(TestWave::le32At(interrupted, 40), uint32_t(0.5 * kRate) * 2);
}
