/*
 * Drives take playback through the full recorder window on the virtual driver, whose output is
 * written to played.wav in the test folder. SetUp writes a settings file and a two-line prompt
 * file, opens the window and waits until it is shown. recordTake makes a take through the
 * controller and returns its first-channel file. captured polls until the driver has finished the
 * output file, and samplesOf and expectPlayed compare that capture with a take's samples. Each
 * test checks the play cursor on the waveforms and the texts the window prompted.
 */
#include "LineFile.h"
#include "RecorderWindow.h"
#include "WaitFor.h"
#include "TestHome.h"
#include "TestWave.h"
#include "Wavemonitor.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QShortcut>
#include <QTest>

#include <cstdint>
#include <vector>

// Take playback from the main window: the real window on the virtual driver, whose outputs are
// captured to a file.
class TakePlaybackWindowTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        // Points the virtual driver's output capture at played.wav; it is set before the window is
        // built and cleared only after the window is destroyed.
        qputenv("QUORVEL_VIRTUAL_PLAYBACK", file("played.wav").toUtf8());
        // A settings file of 53 lines, all empty but the three set below.
        QStringList conf(53);
        conf[4] = "Quorvel Virtual Driver";
        conf[7] = "16000";
        conf[32] = "1";
        ASSERT_TRUE(QDir().mkpath(home() + "/testSetting"));
        ASSERT_TRUE(LineFile::write(home() + "/testSetting/conf.txt", conf));
        ASSERT_TRUE(QDir().mkpath(home() + "/corpus"));
        QFile prompt(home() + "/corpus/prmt0001A.txt");
        ASSERT_TRUE(prompt.open(QIODevice::WriteOnly));
        // Two prompt lines of five semicolon-separated fields, one per utterance, so a take has a
        // next utterance to move on to.
        prompt.write("A01;x;y;请朗读：;请打开空调。\nA02;x;y;请朗读：;关闭车窗。\n");
        prompt.close();
        recorder = std::make_unique<RecorderWindow>(home());
        recorder->info = {
            "0001", "0001A", "", "", "", "", {}, "", home() + "/corpus/prmt0001A.txt"};
        // open() must succeed and load the virtual driver before any test drives the window; the
        // dialog is shown and exposed so clicks and key presses reach it.
        ASSERT_TRUE(recorder->open());
        ASSERT_TRUE(recorder->capture->driverLoaded());
        recorder->dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(recorder->dlg.get()));
    }
    void TearDown() override
    {
        recorder.reset();
        qunsetenv("QUORVEL_VIRTUAL_PLAYBACK");
    }
    QString home() const { return folder() + "/home"; }
    CQuorvelDlg& dlg() { return *recorder->dlg; }
    void pressP() { dlg().findChild<QAction*>("cmdPlayTake")->trigger(); }
    // Records a short take of the current utterance and returns its first channel's file; the
    // capture the take's run wrote is removed.
    QString recordTake()
    {
        // record() toggles: the first call starts a take and the second, once at least 300 ms have
        // passed, stops it; if either wait times out, the path comes back empty.
        dlg().controller().record();
        if (!waitFor([this] { return dlg().controller().elapsedMs() >= 300; }))
            return {};
        dlg().controller().record();
        if (!waitFor([this] { return !dlg().controller().isRecording(); }))
            return {};
        QString path;
        // Any .wav under the home folder whose path holds /c0/ is the first channel's file; if
        // several match, the last one the iterator yields is returned.
        QDirIterator it(home(), {"*.wav"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString found = it.next();
            if (found.contains("/c0/"))
                path = found;
        }
        // Waits for the driver to finish the output file of the take's run, then deletes it, so
        // the next capture holds only playback; the take's prompts are cleared as well.
        captured();
        QFile::remove(file("played.wav"));
        recorder->prompts.clear();
        dlg().selectUtterance(0); // back from a move to the next utterance
        return path;
    }
    // The capture file once the driver has stopped and written its sizes; empty otherwise.
    QByteArray captured(int ms = 10000) const
    {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            const QByteArray bytes = TestWave::read(file("played.wav"));
            // The file counts as finished when it is longer than the 44-byte header and the data
            // size at offset 40 equals the bytes after it; a file still being written fails that
            // test and is read again 20 ms later, for up to ms.
            if (bytes.size() > 44 && TestWave::le32At(bytes, 40) == bytes.size() - 44)
                return bytes;
            if (timer.elapsed() > ms)
                return {};
            QTest::qWait(20);
        }
    }
    // The 16-bit samples of a mono take file.
    static std::vector<std::int16_t> samplesOf(const QString& path)
    {
        const QByteArray bytes = TestWave::read(path);
        const qsizetype fmt = bytes.indexOf("fmt ");
        const qsizetype data = bytes.indexOf("data");
        EXPECT_GT(fmt, 0);
        EXPECT_GT(data, 0);
        // The 16-bit field at offset 22 of the fmt chunk is the bits per sample.
        EXPECT_EQ(TestWave::le32At(bytes, fmt + 22) & 0xFFFF, 16u) << "16-bit takes";
        std::vector<std::int16_t> samples;
        const qsizetype size = TestWave::le32At(bytes, data + 4);
        // Samples run from 8 bytes past the data tag for the chunk's declared size, stopping early
        // if the file is shorter; each is two little-endian bytes.
        for (qsizetype at = data + 8; at + 1 < data + 8 + size && at + 1 < bytes.size(); at += 2)
            samples.push_back(std::int16_t(uchar(bytes[at]) | uchar(bytes[at + 1]) << 8));
        return samples;
    }
    // Every output frame of the capture: the samples from the first frame on, then silence.
    static void expectPlayed(const QByteArray& played, const std::vector<std::int16_t>& samples)
    {
        const qsizetype count = qsizetype(samples.size());
        ASSERT_GT(count, 0);
        // Each output frame is 8 bytes, two 32-bit channels, so the capture must hold at least one
        // frame per sample.
        ASSERT_GE(played.size(), 44 + count * 8);
        EXPECT_EQ(TestWave::le32At(played, 24), 16000u);
        for (qsizetype f = 0; f < (played.size() - 44) / 8; ++f) {
            // A 16-bit sample lands in the top half of the 32-bit output on both channels, so
            // 0x1234 becomes 0x12340000 and -1 becomes 0xFFFF0000; frames past the take must be
            // zero.
            const std::uint32_t expected =
                f < count ? std::uint32_t(samples[std::size_t(f)]) << 16 : 0;
            ASSERT_EQ(TestWave::le32At(played, 44 + f * 8), expected) << f;
            ASSERT_EQ(TestWave::le32At(played, 44 + f * 8 + 4), expected) << f;
        }
    }

    std::unique_ptr<RecorderWindow> recorder;
};

TEST_F(TakePlaybackWindowTest, PlaysTheTakeOfTheChosenChannelWithAMovingCursor)
{
    EXPECT_EQ(dlg().findChild<QShortcut*>("keycmdPlayTake")->key(), QKeySequence(Qt::Key_P));
    const QString take = recordTake();
    ASSERT_FALSE(take.isEmpty());

    pressP(); // the first enabled channel with a file
    CWavemonitor* wave = dlg().waveform(0);
    // The cursor is non-negative while playing and negative once hidden; the loop samples it every
    // 10 ms until it hides or 10 s pass, and requires it never to move back and to move forward at
    // least once.
    EXPECT_GE(wave->playCursor(), 0.0);
    double last = wave->playCursor();
    bool advanced = false;
    QElapsedTimer timer;
    timer.start();
    while (wave->playCursor() >= 0 && timer.elapsed() < 10000) {
        EXPECT_GE(wave->playCursor(), last) << "the cursor never goes back";
        advanced = advanced || wave->playCursor() > last;
        last = wave->playCursor();
        QTest::qWait(10);
    }
    EXPECT_TRUE(advanced);
    EXPECT_LT(wave->playCursor(), 0.0) << "hidden once played";
    expectPlayed(captured(), samplesOf(take));

    // Another channel by a click on its waveform: that channel's file, not the first one.
    std::vector<std::int16_t> other;
    // 0.1 s of samples at 16000 Hz; (i * 7919) % 60000 - 30000 stays within -30000..29999, so
    // every value fits an int16.
    for (int i = 0; i < 1600; ++i)
        other.push_back(std::int16_t((i * 7919) % 60000 - 30000));
    QString otherPath = take;
    // The second channel's file sits where the first one's does, with /c0/ swapped for /c1/.
    otherPath.replace("/c0/", "/c1/");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(otherPath).path()));
    ASSERT_TRUE(TestWave::write(otherPath, TestWave::mono16(other, 16000)));
    ASSERT_TRUE(QFile::remove(file("played.wav")));
    QTest::mouseClick(dlg().waveform(1), Qt::LeftButton);
    EXPECT_GE(dlg().waveform(1)->playCursor(), 0.0);
    EXPECT_LT(wave->playCursor(), 0.0);
    expectPlayed(captured(), other);
    // Neither playback may have prompted the operator.
    EXPECT_TRUE(recorder->prompts.texts().isEmpty())
        << recorder->prompts.texts().join('\n').toStdString();
}

// A take owns the driver: starting one stops playback, and playback asked for during one is
// refused with the operator told.
TEST_F(TakePlaybackWindowTest, ATakeStopsPlaybackAndRefusesIt)
{
    ASSERT_FALSE(recordTake().isEmpty());
    pressP();
    ASSERT_GE(dlg().waveform(0)->playCursor(), 0.0);
    dlg().controller().record();
    ASSERT_TRUE(dlg().controller().isRecording());
    EXPECT_LT(dlg().waveform(0)->playCursor(), 0.0);

    // P and then a click on the waveform, both during the take, each add the same prompt, hence
    // two equal entries.
    pressP();
    QTest::mouseClick(dlg().waveform(0), Qt::LeftButton);
    EXPECT_EQ(recorder->prompts.texts(),
              QStringList(2, QStringLiteral("Not available while recording.[录音中不可用]")));
    ASSERT_TRUE(waitFor([this] { return dlg().controller().elapsedMs() >= 300; }));
    EXPECT_LT(dlg().waveform(0)->playCursor(), 0.0);
    dlg().controller().record();
    ASSERT_TRUE(waitFor([this] { return !dlg().controller().isRecording(); }));
    // The capture of the run that ended with the take must hold more than 1600 frames, 0.1 s at
    // 16000 Hz, all zero after the header, so no playback reached the output.
    const QByteArray duringTake = captured();
    ASSERT_GT(duringTake.size(), 44 + 8 * 1600);
    EXPECT_EQ(duringTake.mid(44), QByteArray(duringTake.size() - 44, '\0'));
}

TEST_F(TakePlaybackWindowTest, NoTakeFileIsSaidAndNothingPlays)
{
    // P typed into a text box is text, not the play key.
    auto* nch = dlg().findChild<QLineEdit*>("ctl1175");
    ASSERT_NE(nch, nullptr);
    // The window is activated and the box focused so the key arrives as input to the box.
    dlg().activateWindow();
    nch->setFocus();
    QTest::keyClick(nch, Qt::Key_P);
    EXPECT_TRUE(recorder->prompts.texts().isEmpty());
    // The box's text gains the typed p and no prompt appears, so the play shortcut did not fire.
    EXPECT_EQ(nch->text(), QStringLiteral("1p"));

    // With no take recorded, P on the waveform and a click on another channel's waveform each
    // prompt once, in that order.
    QTest::keyClick(dlg().waveform(0), Qt::Key_P);
    QTest::mouseClick(dlg().waveform(2), Qt::LeftButton);
    EXPECT_EQ(recorder->prompts.texts(),
              QStringList(
                  {QStringLiteral("This utterance has no take to play.[本条语音没有可播放的录音]"),
                   QStringLiteral("Channel 2 has no take file for this "
                                  "utterance.[通道2没有本条语音的录音文件]")}));
    // After 300 ms there is still no output file, so the driver played nothing.
    QTest::qWait(300);
    EXPECT_FALSE(QFile::exists(file("played.wav")));
    EXPECT_LT(dlg().waveform(0)->playCursor(), 0.0);
}
