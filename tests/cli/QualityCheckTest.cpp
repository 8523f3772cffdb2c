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
        return ProgramRun::of(QStringLiteral(QUORVEL_CLI), QStringList{"check"} + arguments,
                              folder());
    }
    void SetUp() override
    {
        QDir().mkpath(home());
        ASSERT_TRUE(TestWave::write(good(), TestWave::mono16(goodTake())));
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
    EXPECT_EQ(ok.out, good() + "\tOK\n");
    // Relative to the caller's folder, not the program folder.
    EXPECT_EQ(check({"--home", home(), "good.wav"}).out, "good.wav\tOK\n");
    EXPECT_TRUE(QFile::exists(good() + ".snr"));
    EXPECT_TRUE(QFile::exists(good() + ".vad2"));

    const ProgramRun mixed = check({"--home", home(), good(), bad(), file("none.wav")});
    EXPECT_EQ(mixed.exitCode, 1);
    EXPECT_EQ(mixed.out, good() + "\tOK\n" + bad() + "\t" +
                             QString::fromUtf8("TooShort(总时长过短) \n") + file("none.wav") +
                             "\tcannot open file.\n");

    // A range the take's SNR misses rejects it.
    EXPECT_EQ(check({"--home", home(), "--snr-range", "80,90", good()}).exitCode, 1);
    EXPECT_EQ(check({"--home", home(), "--snr-range", "0,200", good()}).exitCode, 0);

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
    EXPECT_FALSE(second.contains("snr"));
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
    planted.write(
        QStringLiteral("#!/bin/sh\ntouch '%1'\nprintf '1\\t2\\n3\\t4\\n' > \"$2.vad.2\"\n")
            .arg(file("planted-ran"))
            .toUtf8());
    planted.close();
    planted.setPermissions(planted.permissions() | QFile::ExeOwner);

    const ProgramRun r = check({"--home", home(), good()});
    EXPECT_FALSE(QFile::exists(file("planted-ran")));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, good() +
                         "\tOK\nVAD Check Failed:\nFind 1 parts of voice, should be 2-100 "
                         "parts." +
                         QString::fromUtf8("\n语音分段不符合要求\n"));

    QFile::remove(setting + "/vad_check.txt");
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
    ASSERT_TRUE(pointer.made() && conf.made() && wave.made());
    const ProgramRun r = check({"--home", home(), good(), file("fifo.wav")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, good() + "\tOK\n" + file("fifo.wav") + "\tcannot open file.\n");
}
