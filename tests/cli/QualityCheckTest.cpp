/*
 * Runs the check command on WAV files written into a temporary folder and checks its text and JSON
 * verdicts, exit codes, cross-channel warnings, the optional VAD check and progress output. Each
 * run uses folder() as its working directory and home() as a program folder without appConf.conf,
 * and settings written under home()/testSetting take effect there. SetUp writes one take that
 * passes the default rules and one of 100 silent samples that is rejected as too short. Exit 0
 * means every file was accepted, 1 that at least one was rejected or unreadable, and 2 a usage
 * error.
 */
#include "LineFile.h"
#include "ProgramRun.h"
#include "TestFifo.h"
#include "TestHome.h"
#include "TestWave.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// 3 s at 48 kHz: quiet noise, a tone, quiet noise; passes the default rules.
std::vector<std::int16_t> goodTake()
{
    std::vector<std::int16_t> s;
    TestWave::noise(s, 1.0, 100);
    // Noise, tone and noise are appended one second each, and the tone's 10000 is the peakMax the
    // JSON test expects.
    TestWave::tone(s, 1.0, 440, 10000);
    TestWave::noise(s, 1.0, 100, 48000, 5);
    return s;
}

} // namespace

class QualityCheckTest : public TempFolderTest
{
protected:
    ProgramRun check(const QStringList& arguments)
    {
        // Using folder() as the working folder lets relative names such as good.wav resolve
        // against the test folder.
        return ProgramRun::of(QStringLiteral(QUORVEL_CLI), QStringList{"check"} + arguments,
                              folder());
    }
    void SetUp() override
    {
        QDir().mkpath(home());
        ASSERT_TRUE(TestWave::write(good(), TestWave::mono16(goodTake())));
        // One hundred silent samples give the TooShort rejection.
        ASSERT_TRUE(TestWave::write(bad(), TestWave::mono16(std::vector<std::int16_t>(100, 0))));
    }
    QString home() const { return file("home"); }
    QString good() const { return file("good.wav"); }
    QString bad() const { return file("bad.wav"); }
};

TEST_F(QualityCheckTest, ExitCodesAndVerdictTexts)
{
    const ProgramRun ok = check({"--home", home(), good()});
    EXPECT_EQ(ok.exitCode, 0);
    // Each text line is the file as given on the command line, a tab, and the verdict.
    EXPECT_EQ(ok.out, good() + "\tOK\n");
    // Relative to the caller's folder, not the program folder.
    EXPECT_EQ(check({"--home", home(), "good.wav"}).out, "good.wav\tOK\n");
    // Checking writes .snr and .vad2 result files beside the checked WAV.
    EXPECT_TRUE(QFile::exists(good() + ".snr"));
    EXPECT_TRUE(QFile::exists(good() + ".vad2"));

    const ProgramRun mixed = check({"--home", home(), good(), bad(), file("none.wav")});
    EXPECT_EQ(mixed.exitCode, 1);
    // Files are reported in argument order. The rejected file and the unopenable file each make
    // the run exit 1, while the accepted one still prints OK.
    EXPECT_EQ(mixed.out, good() + "\tOK\n" + bad() + "\t" +
                             QString::fromUtf8("TooShort(总时长过短) \n") + file("none.wav") +
                             "\tcannot open file.\n");

    // A range the take's SNR misses rejects it.
    EXPECT_EQ(check({"--home", home(), "--snr-range", "80,90", good()}).exitCode, 1);
    // A range wide enough to hold the take's SNR keeps the take accepted.
    EXPECT_EQ(check({"--home", home(), "--snr-range", "0,200", good()}).exitCode, 0);

    // Each case must exit 2 with a message on stderr: no files, an unknown option, a range without
    // two finite ordered bounds, or a home that does not exist.
    for (const QStringList& usage :
         {QStringList{}, QStringList{"--home", home()}, QStringList{"--bogus", good()},
          QStringList{"--snr-range", "5", good()},
          // NaN bounds would pass every SNR; a reversed range is a typing error.
          QStringList{"--snr-range", "nan,nan", good()},
          QStringList{"--snr-range", "0,inf", good()}, QStringList{"--snr-range", "-inf,5", good()},
          QStringList{"--snr-range", "90,80", good()},
          QStringList{"--home", file("nowhere"), good()}}) {
        const ProgramRun r = check(usage);
        EXPECT_EQ(r.exitCode, 2) << usage.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
}

TEST_F(QualityCheckTest, JsonHoldsMeasuresAndVerdicts)
{
    const ProgramRun r = check({"--home", home(), "--json", good(), bad()});
    EXPECT_EQ(r.exitCode, 1);
    // JSON output is one array with one object per file, in argument order.
    const QJsonArray results = QJsonDocument::fromJson(r.out.toUtf8()).array();
    ASSERT_EQ(results.size(), 2);
    const QJsonObject first = results[0].toObject();
    EXPECT_EQ(first["file"].toString(), good());
    EXPECT_TRUE(first["accepted"].toBool());
    EXPECT_EQ(first["verdict"].toString(), "OK");
    EXPECT_GT(first["snr"].toDouble(), 20.0);
    EXPECT_EQ(first["peakMax"].toInt(), 10000);
    EXPECT_EQ(first["durationMs"].toInt(), 3000);
    EXPECT_GT(first["speechEnd"].toDouble(), first["speechStart"].toDouble());
    const QJsonObject second = results[1].toObject();
    EXPECT_FALSE(second["accepted"].toBool());
    // A file rejected as too short carries no snr field at all, rather than a zero.
    EXPECT_FALSE(second.contains("snr"));
}

TEST_F(QualityCheckTest, CrossChannelWarningsOfATakesFiles)
{
    // Channels 0..2 hear different tones; channel 3 is wired to channel 0's microphone.
    QStringList take;
    // The layout SES/cN/V1A01.wav makes the four files channels of one take. c % 3 == 0 gives
    // channels 0 and 3 the identical goodTake.
    for (int c = 0; c < 4; ++c) {
        std::vector<std::int16_t> s;
        TestWave::noise(s, 1.0, 100, 48000, unsigned(c + 1));
        // Channels 1 and 2 get tones of 540 and 640 Hz, so they match no other channel.
        TestWave::tone(s, 1.0, 440 + 100 * (c % 3), 10000);
        TestWave::noise(s, 1.0, 100, 48000, unsigned(c + 11));
        take.append(file(QStringLiteral("SES/c%1/V1A01.wav").arg(c)));
        QDir().mkpath(file(QStringLiteral("SES/c%1").arg(c)));
        ASSERT_TRUE(TestWave::write(take.back(), TestWave::mono16(c % 3 == 0 ? goodTake() : s)));
    }

    const ProgramRun r =
        check(QStringList{"--home", home(), "--json"} + take + QStringList{good()});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
    const QJsonArray results = QJsonDocument::fromJson(r.out.toUtf8()).array();
    ASSERT_EQ(results.size(), 5);
    // The duplicate pair is reported on both files, each naming channels 0 and 3, and by default
    // the warning rejects neither.
    for (const int c : {0, 3}) {
        const QJsonArray cross = results[c].toObject()["crossChannel"].toArray();
        ASSERT_EQ(cross.size(), 1);
        EXPECT_EQ(cross[0].toObject()["kind"].toString(), "duplicate");
        EXPECT_EQ(cross[0].toObject()["channel"].toInt(), 0);
        EXPECT_EQ(cross[0].toObject()["other"].toInt(), 3);
        EXPECT_TRUE(results[c].toObject()["accepted"].toBool());
    }
    // Channel 1 belongs to the take but matches nothing, so its array is present and empty.
    EXPECT_TRUE(results[1].toObject()["crossChannel"].toArray().isEmpty());
    // A file outside a take's channel folders gets no cross-channel field.
    EXPECT_FALSE(results[4].toObject().contains("crossChannel"));

    // The text lists the warning once; the setting makes it reject.
    const ProgramRun text = check(QStringList{"--home", home()} + take);
    // The text output states the pair once, even though two files share it.
    EXPECT_EQ(text.out.count("carry the same signal"), 1);
    QDir().mkpath(home() + "/testSetting");
    // With crossCheck set to 1 a duplicate rejects the file: channel 0 fails, while channel 1,
    // which has no warning, still passes.
    ASSERT_TRUE(LineFile::write(home() + "/testSetting/crossCheck.txt", {"1"}));
    const ProgramRun rejected = check(QStringList{"--home", home(), "--json"} + take);
    EXPECT_EQ(rejected.exitCode, 1);
    const QJsonArray again = QJsonDocument::fromJson(rejected.out.toUtf8()).array();
    EXPECT_FALSE(again[0].toObject()["accepted"].toBool());
    EXPECT_TRUE(again[1].toObject()["accepted"].toBool());
}

TEST_F(QualityCheckTest, VadCheckWhenEnabledAndProgressForManyFiles)
{
    // vadEnabled, vadMinCount 2, vadMinLength 0.5, vadMode 1, vadMaxCount 100, vadMaxLength 1.5.
    const QString setting = home() + "/testSetting";
    QDir().mkpath(setting);
    ASSERT_TRUE(LineFile::write(setting + "/vad_check.txt", {"1", "2", "0.5", "1", "100", "1.5"}));
    // A program placed in the data folder is never run: the tool beside quorvel-cli is.
    QFile planted(home() + "/Webrtc_VAD");
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    // If this script ran, it would create planted-ran and write two segments. Its absence below,
    // together with the failing VAD result, shows it was not used.
    planted.write(
        QStringLiteral("#!/bin/sh\ntouch '%1'\nprintf '1\\t2\\n3\\t4\\n' > \"$2.vad.2\"\n")
            .arg(file("planted-ran"))
            .toUtf8());
    planted.close();
    planted.setPermissions(planted.permissions() | QFile::ExeOwner);

    const ProgramRun r = check({"--home", home(), good()});
    EXPECT_FALSE(QFile::exists(file("planted-ran")));
    // The take has one speech part, fewer than the required 2, so the VAD message follows the OK
    // line and the run exits 1.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, good() +
                         "\tOK\nVAD Check Failed:\nFind 1 parts of voice, should be 2-100 "
                         "parts." +
                         QString::fromUtf8("\n语音分段不符合要求\n"));

    QFile::remove(setting + "/vad_check.txt");
    // Eleven copies make the check report progress on stderr, ending at 11/11, while a single file
    // prints nothing there.
    const ProgramRun many = check(QStringList{"--home", home()} + QStringList(11, good()));
    EXPECT_EQ(many.exitCode, 0);
    EXPECT_TRUE(many.err.contains("checked 11/11\n")) << many.err.toStdString();
    EXPECT_TRUE(check({"--home", home(), good()}).err.isEmpty());
}

TEST_F(QualityCheckTest, FifosAreUnreadableFiles)
{
    // Where the pointer file, conf.txt and a channel file are expected; each would block an open.
    const TestFifo pointer(home() + "/appConf.conf");
    QDir().mkpath(home() + "/testSetting");
    const TestFifo conf(home() + "/testSetting/conf.txt");
    const TestFifo wave(file("fifo.wav"));
    // TestFifo makes a FIFO at each path, and made() stops the test if any of them could not be
    // created.
    ASSERT_TRUE(pointer.made() && conf.made() && wave.made());
    // The run must not hang on any of the three FIFOs: good.wav still passes and the FIFO wave is
    // reported as cannot open.
    const ProgramRun r = check({"--home", home(), good(), file("fifo.wav")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, good() + "\tOK\n" + file("fifo.wav") + "\tcannot open file.\n");
}
