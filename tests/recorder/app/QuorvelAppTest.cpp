/*
 * Tests of the application object. They check that a second instance on the same folder cannot
 * take the lock while the first holds it. They check that the language name switches from the
 * default to "English" once an English.txt marker exists, and that the version reads as three
 * dotted numbers followed by a bracketed number. They also check that starting up turns a leftover
 * .wav.part into a finished take and reports it in a message box.
 */
#include "QuorvelApp.h"
#include "TestHome.h"
#include "TestWave.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>

class QuorvelAppTest : public TempFolderTest
{
};

TEST_F(QuorvelAppTest, OneInstanceAtATime)
{
    CQuorvelApp first(folder());
    CQuorvelApp second(folder());
    ASSERT_TRUE(first.lockInstance());
    EXPECT_FALSE(second.lockInstance());
}

TEST_F(QuorvelAppTest, LanguageFollowsTheMarkerFile)
{
    EXPECT_EQ(CQuorvelApp::languageName(folder()), QStringLiteral("中文"));
    QFile marker(file("English.txt"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    EXPECT_EQ(CQuorvelApp::languageName(folder()), "English");
    EXPECT_TRUE(
        CQuorvelApp::version().contains(QRegularExpression("^\\d+\\.\\d+\\.\\d+\\(\\d+\\)$")));
}

TEST_F(QuorvelAppTest, StartUpRecoversInterruptedTakesAndSaysSo)
{
    const QString channel = folder() + "/VEHIC1ZH/BLOCK00/SES0001/c0";
    ASSERT_TRUE(QDir().mkpath(channel));
    QByteArray part = TestWave::mono16(std::vector<std::int16_t>(10, 500), 16000);
    // Zeroes the four bytes at offset 40, which in a canonical 44-byte WAV header hold the data
    // size, so the part looks like a take cut off before its header was completed; the expected
    // message still counts 10 frames.
    part.replace(40, 4, TestWave::le32(0));
    ASSERT_TRUE(TestWave::write(channel + "/V10001AA01.wav.part", part));

    // Every modal window is closed as it comes up; the message boxes' texts are kept.
    QStringList shown;
    // run() blocks inside modal loops, so a 20 ms polling timer is the only way the test can
    // answer them; without it the startup message box would wait forever.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&shown] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!modal)
            return;
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            shown.append(box->text());
        modal->reject();
    });
    closer.start(20);
    // The variable is set only around run() and removed right after it, so later tests start
    // without it.
    qputenv("QUORVEL_QUIT_AFTER_SHOW", "1");
    EXPECT_EQ(CQuorvelApp(folder()).run(), 0);
    qunsetenv("QUORVEL_QUIT_AFTER_SHOW");

    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown[0].toStdString(),
              "Interrupted takes were recovered:[已恢复中断的录音]\n"
              "SES0001 c0 AA01: recovered as the take, 10 frames[已恢复为录音，10帧]: "
              "V10001AA01.wav\n");
    // Recovery leaves the take under its final name, without the .part suffix.
    EXPECT_TRUE(QFile::exists(channel + "/V10001AA01.wav"));
}
