#include "ClientDlg.h"
#include "LineFile.h"
#include "RecorderWindow.h"
#include "WaitFor.h"
#include "TestHome.h"
#include "TestWave.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QTextEdit>

// Leading-reader playback from the windows: the real main window on the virtual driver, whose
// outputs are captured to a file, and a leading-reader folder with one recording.
class LeadingReaderWindowTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        qputenv("QUORVEL_VIRTUAL_PLAYBACK", file("played.wav").toUtf8());
        QStringList conf(53);
        conf[4] = "Quorvel Virtual Driver";
        conf[7] = "16000";
        conf[32] = "1";
        ASSERT_TRUE(QDir().mkpath(home() + "/testSetting"));
        ASSERT_TRUE(LineFile::write(home() + "/testSetting/conf.txt", conf));
        ASSERT_TRUE(QDir().mkpath(home() + "/corpus"));
        QFile prompt(home() + "/corpus/prmt0001A.txt");
        ASSERT_TRUE(prompt.open(QIODevice::WriteOnly));
        prompt.write("A01;x;y;请朗读：;请打开空调。\nA02;x;y;请朗读：;关闭车窗。\n");
        prompt.close();
        // The leading-reader folder the configuration names by default.
        ASSERT_TRUE(QDir().mkpath(home() + "/pronouce"));
        const QString index = QStringLiteral("打开空调\tk.wav\r\n");
        QFile f(home() + "/pronouce/_pronounce.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(index.utf16()), index.size() * 2);
        f.close();
        for (int i = 0; i < kFrames; ++i)
            m_samples.push_back(std::int16_t((i * 7919) % 60000 - 30000));
        ASSERT_TRUE(
            TestWave::write(home() + "/pronouce/k.wav", TestWave::mono16(m_samples, 16000)));

        recorder = std::make_unique<RecorderWindow>(home());
        recorder->info = {
            "0001", "0001A", "", "", "", "", {}, "", home() + "/corpus/prmt0001A.txt"};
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
    // Clicks the middle of the character at position of box.
    static void clickAt(QTextEdit* box, int position)
    {
        QTextCursor c(box->document());
        c.setPosition(position);
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {},
                          box->cursorRect(c).center() + QPoint(2, 0));
    }
    // The capture file once the driver has stopped and written its sizes; empty otherwise.
    QByteArray captured(int ms = 10000) const
    {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            const QByteArray bytes = TestWave::read(file("played.wav"));
            if (bytes.size() > 44 && TestWave::le32At(bytes, 40) == bytes.size() - 44)
                return bytes;
            if (timer.elapsed() > ms)
                return {};
            QTest::qWait(20);
        }
    }
    // Every output frame of the capture: the recording from the first frame on, then silence.
    void expectPlayed(const QByteArray& played) const
    {
        ASSERT_GE(played.size(), 44 + kFrames * 8);
        EXPECT_EQ(TestWave::le32At(played, 24), 16000u);
        const qsizetype frames = (played.size() - 44) / 8;
        for (qsizetype f = 0; f < frames; ++f) {
            const std::uint32_t expected =
                f < kFrames ? std::uint32_t(m_samples[std::size_t(f)]) << 16 : 0;
            ASSERT_EQ(TestWave::le32At(played, 44 + f * 8), expected) << f;
            ASSERT_EQ(TestWave::le32At(played, 44 + f * 8 + 4), expected) << f;
        }
    }

    static constexpr int kFrames = 3200; // 200 ms
    std::vector<std::int16_t> m_samples;
    std::unique_ptr<RecorderWindow> recorder;
};

TEST_F(LeadingReaderWindowTest, ClickedWordPlaysItsRecordingButNotDuringATake)
{
    CQuorvelDlg& dlg = *recorder->dlg;
    auto* content = dlg.findChild<QTextEdit*>("ctl1047");
    ASSERT_EQ(content->toPlainText(), QStringLiteral("请打开空调。"));
    ASSERT_EQ(content->extraSelections().size(), 1) << "the word with a recording is marked";

    clickAt(content, 0); // "请" has no recording
    clickAt(content, 2);
    expectPlayed(captured());

    // The take's own start writes a new capture: silence, since nothing may play over a take.
    ASSERT_TRUE(QFile::remove(file("played.wav")));
    dlg.controller().record();
    ASSERT_TRUE(dlg.controller().isRecording());
    clickAt(content, 2);
    ASSERT_TRUE(waitFor([&] { return dlg.controller().elapsedMs() >= 300; }));
    dlg.controller().record();
    ASSERT_TRUE(waitFor([&] { return !dlg.controller().isRecording(); }));
    const QByteArray duringTake = captured();
    ASSERT_GT(duringTake.size(), 44 + 8 * 1600);
    EXPECT_EQ(duringTake.mid(44), QByteArray(duringTake.size() - 44, '\0'));
}

// Turning the text direction lays the content out afresh; the marks must come with it.
TEST_F(LeadingReaderWindowTest, MarksStayWhenTheTextDirectionChanges)
{
    CQuorvelDlg& dlg = *recorder->dlg;
    auto* content = dlg.findChild<QTextEdit*>("ctl1047");
    dlg.findChild<QCheckBox*>("ctl1239")->setChecked(true);
    ASSERT_EQ(content->extraSelections().size(), 1);
    EXPECT_EQ(content->extraSelections()[0].cursor.selectedText(), QStringLiteral("打开空调"));
    clickAt(content, 2);
    expectPlayed(captured());
}

// The speaker reads the content unmarked while cued: the marks are made only with the cue off,
// and clicks in the speaker's box play only then.
TEST_F(LeadingReaderWindowTest, SpeakerContentIsMarkedAndPlaysOnlyWithTheCueOff)
{
    CQuorvelDlg& dlg = *recorder->dlg;
    CClientDlg& speaker = dlg.speakerWindow();
    auto* content = speaker.findChild<QTextEdit*>("ctl1048");
    speaker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&speaker));
    ASSERT_EQ(content->extraSelections().size(), 1);

    // The cue on without a take: the pause ended while the operator chose an utterance.
    speaker.setCue(true);
    dlg.selectUtterance(1);
    dlg.selectUtterance(0);
    ASSERT_EQ(content->toPlainText(), QStringLiteral("请打开空调。"));
    EXPECT_TRUE(content->extraSelections().isEmpty());
    clickAt(content, 2);
    // A text shown while cued keeps no marks of the text before it, even after the cue.
    dlg.selectUtterance(1);
    speaker.setCue(false);
    clickAt(content, 2);
    QTest::qWait(300);
    EXPECT_FALSE(QFile::exists(file("played.wav"))) << "nothing played";

    dlg.selectUtterance(0);
    EXPECT_EQ(content->extraSelections().size(), 1);
    clickAt(content, 2);
    expectPlayed(captured());
}
