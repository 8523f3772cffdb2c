/*
 * Runs the recorder window end to end against the virtual driver set up in SetUp. Space is pressed
 * on the content widget to start and stop takes, and the test polls the controller until each take
 * has started, reached a length and ended. SetUp writes a conf.txt and a three-line prompt file
 * under the temporary folder, and each test opens a fresh RecorderWindow on them. Results are
 * judged only through what can be observed: the files the session leaves on disk, the prompt texts
 * shown to the user, the level meters, and which commands stay enabled while a take runs.
 */
#include "LevelMeterBar.h"
#include "LineFile.h"
#include "RecorderWindow.h"
#include "WaitFor.h"
#include "TestHome.h"
#include "Wavemonitor.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

// A whole session through the real capture, the virtual driver and the real checks: three
// utterances recorded with Space, the second one first stopped too early, rejected and redone.
class RecorderEndToEndTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        // The conf file is read by line index, so the list is sized first and only the lines these
        // tests depend on are filled. The 16000 and the 2 set here reappear below as the label's
        // SAM and NCH and as the c0 and c1 channel folders.
        QStringList conf(53);
        conf[4] = "Quorvel Virtual Driver";
        conf[7] = "16000";
        conf[32] = "2";
        conf[37] = "1000"; // minLength: an early stop is far too short, a full take is not
        QDir().mkpath(folder() + "/testSetting");
        ASSERT_TRUE(LineFile::write(folder() + "/testSetting/conf.txt", conf));
        QDir().mkpath(folder() + "/corpus");
        QFile prompt(folder() + "/corpus/prmt0001A.txt");
        ASSERT_TRUE(prompt.open(QIODevice::WriteOnly));
        // Each prompt line is id;x;y;request;text. The session test expects the request and text
        // of A02 to appear in its errorList entry as Req: and Ans:.
        prompt.write("A01;x;y;请朗读：;今天天气很好。\nA02;x;y;Please read:;Call home.\n"
                     "A03;x;y;请朗读：;关闭车窗。\n");
    }
    // Folder where the recorder writes the session for SES 0001A; every file check below is
    // relative to it.
    QString session() const { return folder() + "/VEHIC1ZH/BLOCK00/SES0001A"; }
    void press(QWidget* target) { QTest::keyClick(target, Qt::Key_Space); }
    // Records until the take holds ms of audio.
    static bool recordFor(CQuorvelDlg& dlg, uint32_t ms)
    {
        // Polls the running take's elapsed time; a false result means the length was not reached
        // within waitFor's limit.
        return waitFor([&] { return dlg.controller().elapsedMs() >= ms; });
    }
    static bool takeEnded(CQuorvelDlg& dlg)
    {
        // True once the controller no longer reports a take in progress.
        return waitFor([&] { return !dlg.controller().isRecording(); });
    }
};

TEST_F(RecorderEndToEndTest, RecordsAWholeSession)
{
    RecorderWindow recorder(folder());
    // Offline setup: no web login, and the script comes from the prompt file written in SetUp.
    recorder.info = {"0001", "0001A", "", "", "", "", {}, "", folder() + "/corpus/prmt0001A.txt"};
    recorder.identity.publicAddress = "127.0.0.1";
    ASSERT_TRUE(recorder.open());
    CQuorvelDlg& dlg = *recorder.dlg;
    const PromptScript& script = recorder.script;
    const RecordingPrompts& prompts = recorder.prompts;
    // On failure, the streamed prompt texts show why the driver did not load.
    ASSERT_TRUE(recorder.capture->driverLoaded()) << prompts.texts().join('|').toStdString();
    EXPECT_TRUE(recorder.capture->supportedRates().contains(recorder.model.config().sampleRate));
    dlg.show();
    // Space is sent to this widget to start and stop every take in these tests.
    QWidget* content = dlg.findChild<QWidget*>("ctl1047");

    // One take: Space starts it, recording runs for at least ms, Space stops it, and the test
    // waits until the take has ended.
    const auto take = [&](int ms) {
        press(content);
        ASSERT_TRUE(dlg.controller().isRecording());
        ASSERT_TRUE(recordFor(dlg, ms));
        press(content);
        ASSERT_TRUE(takeEnded(dlg));
    };
    // Four takes for three utterances: A01 is accepted and the script moves on to A02.
    take(2600);
    EXPECT_EQ(script.currentId(), "A02");
    // 100 ms is under the minLength of 1000 from SetUp, so the take is rejected as TooShort and
    // the script stays on A02. The next take redoes A02 and the last one records A03.
    take(100); // stopped before the speaker could speak
    EXPECT_EQ(script.currentId(), "A02");
    take(2600);
    take(2600);

    // Exactly three prompts appear: the rejection of the short take, the question at the end of
    // the script, and the notice that the session is finished.
    const QStringList texts = prompts.texts();
    ASSERT_EQ(texts.size(), 3) << texts.join('|').toStdString();
    EXPECT_TRUE(texts[0].startsWith("The result is not accepted! Please redo.[请重录]\n"));
    EXPECT_TRUE(texts[0].contains("TooShort")) << texts[0].toStdString();
    EXPECT_TRUE(texts[1].startsWith("All utterances recorded, do you want finish this session?"));
    EXPECT_EQ(texts[2], "This session is finished[这个session录制结束]");

    for (const char* id : {"A01", "A02", "A03"}) {
        SCOPED_TRACE(id);
        const QString wave = QStringLiteral("V10001A%1.wav").arg(QLatin1String(id));
        for (const char* ch : {"/c0/", "/c1/"}) {
            QFile f(session() + ch + wave);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            // 44 + 2*16000*2 = 64044 bytes, which is a 44-byte WAV header plus two seconds at
            // 16000 samples per second and 2 bytes per sample; each 2600 ms take must exceed it.
            EXPECT_GT(f.size(), 44 + 2 * 16000 * 2); // more than two seconds of 16-bit audio
            EXPECT_EQ(f.read(4), "RIFF");
            for (const char* suffix : {".snr", ".clp", ".spl", ".vad1", ".vad2", ".log"})
                EXPECT_TRUE(QFile::exists(f.fileName() + suffix)) << suffix;
        }
        // NCH is 2, so no third channel folder may be written.
        EXPECT_FALSE(QFile::exists(session() + "/c2/" + wave));
        const QStringList label =
            *LineFile::read(session() + QStringLiteral("/V10001A%1.ZHV").arg(QLatin1String(id)));
        // The label has a fixed layout of 45 lines, and its fields are checked by index.
        ASSERT_EQ(label.size(), 45);
        EXPECT_EQ(label[4], QStringLiteral("SRC: V10001A%1.ZHV").arg(QLatin1String(id)));
        EXPECT_EQ(label[5], "DIR: \\VEHIC1ZH\\BLOCK00\\SES0001A");
        EXPECT_EQ(label[14], "SAM: 16000");
        EXPECT_EQ(label[19], "NCH: 2");
        // Drops the tag and separator, leaving the end as a sample count. At 16000 Hz the bounds
        // 32000 and 80000 mean between two and five seconds.
        const int end = label[8].mid(5).toInt();
        EXPECT_GT(end, 2 * 16000);
        EXPECT_LT(end, 5 * 16000);
        const QStringList info = *LineFile::read(
            session() + QStringLiteral("/Web_0001A_%1.info").arg(QLatin1String(id)));
        // With no web login, the info file records offline mode and the public address set on
        // identity.
        EXPECT_EQ(info[0], "WebSpeakerId: (Offline Mode)");
        EXPECT_EQ(info[7], "PublicIP: 127.0.0.1");
    }
    const QStringList errors = *LineFile::read(session() + "/errorList.txt");
    // The virtual driver feeds one voice to every input: each take warns of duplicated inputs,
    // in the error list's comment column and under both captions, and is still accepted.
    EXPECT_TRUE(errors[1].startsWith("[A02]\t<No error>\tReq:Please read:\tAns:Call home.\t"
                                     "Comment:CH0 and CH1 carry the same signal"))
        << errors[1].toStdString();
    for (const int ch : {0, 1})
        EXPECT_TRUE(dlg.waveform(ch)->caption().contains("\nCH0 and CH1 carry the same signal"));
    // The prompt file is moved: copies end up in the session and record folders, and the corpus no
    // longer holds it.
    EXPECT_TRUE(QFile::exists(session() + "/prmt0001A.txt"));
    EXPECT_TRUE(QFile::exists(folder() + "/record/prmt0001A.txt"));
    EXPECT_FALSE(QFile::exists(folder() + "/corpus/prmt0001A.txt"));
    // The first waveform still holds more than 1000 peak values after the session.
    EXPECT_GT(dlg.waveform(0)->peaks().size(), 1000);
}

TEST_F(RecorderEndToEndTest, MetersShowTheLevelDuringATake)
{
    RecorderWindow recorder(folder());
    recorder.info = {"0001", "0001A", "", "", "", "", {}, "", folder() + "/corpus/prmt0001A.txt"};
    ASSERT_TRUE(recorder.open());
    CQuorvelDlg& dlg = *recorder.dlg;
    ASSERT_TRUE(recorder.capture->driverLoaded());
    dlg.show();
    CLevelMeterBar* meter = dlg.levelMeter(0);
    EXPECT_TRUE(meter->isVisible());
    QWidget* content = dlg.findChild<QWidget*>("ctl1047");
    press(content);
    ASSERT_TRUE(dlg.controller().isRecording());
    // The virtual driver's signal has pauses: watch the meter for up to three seconds.
    double held = LevelMeter::kFloorDb;
    // Both maxima start at the meter floor, so any real reading raises them.
    double rms = LevelMeter::kFloorDb;
    // Up to 30 polls of 100 ms; the loop stops as soon as both the held and the RMS maxima have
    // risen above kRangeDb.
    for (int i = 0; i < 30 && (held <= CLevelMeterBar::kRangeDb || rms <= CLevelMeterBar::kRangeDb);
         ++i) {
        QTest::qWait(100);
        held = std::max(held, meter->heldDb());
        rms = std::max(rms, meter->rmsDb());
        // No peak reading may exceed 0 dB full scale.
        EXPECT_LE(meter->peakDb(), 0.0);
    }
    EXPECT_GT(held, CLevelMeterBar::kRangeDb);
    EXPECT_GT(rms, CLevelMeterBar::kRangeDb);
    // The held value must never fall below the RMS level.
    EXPECT_GE(held, rms);
    // 1200 ms exceeds the minLength of 1000, so the take that ends the test is long enough.
    ASSERT_TRUE(recordFor(dlg, 1200));
    press(content);
    ASSERT_TRUE(takeEnded(dlg));
}

// The level check feeds the meters without writing a file, and a take's start ends it.
TEST_F(RecorderEndToEndTest, LevelCheckMetersWithoutWriting)
{
    RecorderWindow recorder(folder());
    recorder.info = {"0001", "0001A", "", "", "", "", {}, "", folder() + "/corpus/prmt0001A.txt"};
    ASSERT_TRUE(recorder.open());
    CQuorvelDlg& dlg = *recorder.dlg;
    ASSERT_TRUE(recorder.capture->driverLoaded());
    dlg.show();
    auto* check = dlg.findChild<QAction*>("cmdLevelCheck");
    ASSERT_TRUE(check);
    // Starts the level check without starting a take.
    check->trigger();
    ASSERT_TRUE(recorder.capture->levelCheckRunning())
        << recorder.prompts.texts().join('|').toStdString();
    EXPECT_FALSE(dlg.controller().isRecording());
    ASSERT_TRUE(waitFor([&] { return dlg.levelMeter(0)->heldDb() > CLevelMeterBar::kRangeDb; }));
    // No session folder exists yet: the check reads the inputs but writes nothing.
    EXPECT_FALSE(QDir(session()).exists());

    // Space starts a take, which ends the check; the check is refused while the take runs.
    QWidget* content = dlg.findChild<QWidget*>("ctl1047");
    press(content);
    ASSERT_TRUE(dlg.controller().isRecording());
    EXPECT_FALSE(recorder.capture->levelCheckRunning());
    // The action's checked state follows the check, so it clears when the take ends the check.
    EXPECT_FALSE(check->isChecked());
    const qsizetype shown = recorder.prompts.texts().size();
    check->trigger();
    EXPECT_FALSE(recorder.capture->levelCheckRunning());
    // The refused trigger adds exactly one prompt, the refusal, and leaves the check off.
    EXPECT_EQ(recorder.prompts.texts().size(), shown + 1);
    ASSERT_TRUE(recordFor(dlg, 1200));
    press(content);
    ASSERT_TRUE(takeEnded(dlg));

    // A second trigger stops a running check.
    check->trigger();
    ASSERT_TRUE(recorder.capture->levelCheckRunning());
    check->trigger();
    EXPECT_FALSE(recorder.capture->levelCheckRunning());

    // A check left running ends by itself after 30 s (shortened here).
    auto* end = dlg.session().findChild<QTimer*>("levelCheckEnd");
    ASSERT_TRUE(end);
    check->trigger();
    ASSERT_TRUE(recorder.capture->levelCheckRunning());
    EXPECT_TRUE(end->isActive());
    // The timer runs at 30000 ms. Restarting it at 50 ms lets the test see the timeout stop the
    // check and uncheck the action.
    EXPECT_EQ(end->interval(), 30000);
    end->start(50);
    ASSERT_TRUE(waitFor([&] { return !recorder.capture->levelCheckRunning(); }));
    EXPECT_FALSE(check->isChecked());
}

TEST_F(RecorderEndToEndTest, CommandsThatWouldChangeTheTakeWaitForItsEnd)
{
    RecorderWindow recorder(folder());
    recorder.info = {"0001", "0001A", "", "", "", "", {}, "", folder() + "/corpus/prmt0001A.txt"};
    ASSERT_TRUE(recorder.open());
    CQuorvelDlg& dlg = *recorder.dlg;
    const PromptScript& script = recorder.script;
    const RecordingInfo& info = recorder.info;
    RecordingPrompts& prompts = recorder.prompts;
    CaptureService& capture = *recorder.capture;
    dlg.show();
    QWidget* content = dlg.findChild<QWidget*>("ctl1047");
    auto* input = dlg.findChild<QComboBox*>("ctl1029");
    auto* channel = dlg.findChild<QCheckBox*>("ctl1002");
    auto* update = dlg.findChild<QPushButton*>("ctl1252");
    // Index of the input used for the take; the refused input change must leave it unchanged.
    const int recordedInput = input->currentIndex();
    // Enabled states of three widgets followed by three actions: six values in a fixed order.
    const auto commands = [&] {
        QList<QWidget*> widgets{input, channel, update};
        QList<bool> enabled;
        for (QWidget* w : widgets)
            enabled.append(w->isEnabled());
        for (const char* id : {"cmd32771", "cmd32772", "cmd32775"})
            enabled.append(dlg.findChild<QAction*>(id)->isEnabled());
        return enabled;
    };
    ASSERT_EQ(commands(), QList<bool>(6, true));

    press(content);
    ASSERT_TRUE(dlg.controller().isRecording());
    // While recording, all six are disabled.
    EXPECT_EQ(commands(), QList<bool>(6, false));
    const QString refused = "Not available while recording.[录音中不可用]";
    struct Command
    {
        const char* name;
        std::function<void()> run;
    };
    // Each handler is called directly even though its control is disabled, so the handler itself
    // must refuse while a take runs.
    const Command refusedCommands[] = {
        {"Prompt!", [&] { dlg.selectPrompt(); }},
        {"Update Setting", [&] { dlg.updateSetting(); }},
        {"Setting", [&] { dlg.openSettings(); }},
        {"Script", [&] { dlg.editRecordingInfo(); }},
        {"close", [&] { dlg.close(); }},
        {"input", [&] { input->setCurrentIndex(recordedInput + 2); }},
        {"channel box", [&] { channel->setChecked(false); }},
    };
    for (const Command& c : refusedCommands) {
        SCOPED_TRACE(c.name);
        // Cleared so that each command must add exactly one prompt, the refusal.
        prompts.clear();
        // A dialog the command should not have opened is closed again.
        QTimer::singleShot(50, [] {
            if (auto* opened = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                opened->reject();
        });
        c.run();
        EXPECT_EQ(prompts.texts(), QStringList{refused});
        EXPECT_TRUE(dlg.controller().isRecording());
    }
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(capture.driverLoaded());
    // Nothing the commands would have changed has changed: same input on the control and on
    // channel 0, channel box checked, and the same session id.
    EXPECT_EQ(input->currentIndex(), recordedInput);
    EXPECT_EQ(capture.channelInput(0), recordedInput);
    EXPECT_TRUE(channel->isChecked());
    EXPECT_EQ(info.SES, "0001A");

    prompts.clear();
    ASSERT_TRUE(recordFor(dlg, 2600));
    press(content);
    ASSERT_TRUE(takeEnded(dlg));
    // The take recorded under the refusals adds no prompt, moves the script on to A02, and leaves
    // every command enabled again.
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join('|').toStdString();
    EXPECT_EQ(script.currentId(), "A02");
    EXPECT_EQ(commands(), QList<bool>(6, true));
    for (const char* ch : {"/c0/", "/c1/"})
        EXPECT_GT(QFile(session() + ch + "V10001AA01.wav").size(), 44 + 2 * 16000 * 2) << ch;
    const auto label = LineFile::read(session() + "/V10001AA01.ZHV");
    ASSERT_TRUE(label);
    EXPECT_EQ((*label)[21], "SCD: 0001");
}
