/*
 * Tests of the main recording dialog, built over FakeRecorder's fake driver, capture, checks and
 * prompts. The fixture's dialog member is constructed from services() before SetUp runs, so the
 * prompt file, session info and config values set in SetUp only reach it through initialise(),
 * which most tests call after their own changes. Each modal dialog is answered by a single-shot
 * timer queued before the call that opens it, because that call blocks in the dialog's event loop
 * and the timer fires inside it. Messages are read back from the prompts fake as their full texts.
 * Takes are made by calling record() twice, once to start and once to stop, which writes label
 * files under VEHIC1ZH/BLOCKxx/SESxxxx.
 */
#include "ClientDlg.h"
#include "ConfigModel.h"
#include "FakeRecorder.h"
#include "LineFile.h"
#include "MeasureFile.h"
#include "OnlineIdentity.h"
#include "PromptScript.h"
#include "QuorvelDlg.h"
#include "RecordingInfo.h"
#include "RecordingPrompts.h"
#include "TakeFakes.h"
#include "TestHome.h"
#include "Wavemonitor.h"
#include "RecorderControlIds.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QShortcut>
#include <QStyleOptionMenuItem>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace Id = RecorderControlIds;

class QuorvelDlgTest : public TempFolderTest, protected FakeRecorder
{
protected:
    // TempFolderTest is the first base, so folder() is ready when FakeRecorder is built and all
    // its files live in the test's temporary folder.
    QuorvelDlgTest() : FakeRecorder(folder()) {}
    void SetUp() override
    {
        model.start();
        // Two channels. Zero head and tail silence means the speaker cue comes on as soon as a
        // take starts; the clock test shows 200 ms holding it off.
        model.config().NCH = "2";
        model.config().headSilence = 0;
        model.config().tailSilence = 0;
        QFile prompt(file("prmt0123.txt"));
        ASSERT_TRUE(prompt.open(QIODevice::WriteOnly));
        // Three utterances whose fourth and fifth fields come back as Req: and Ans: in the error
        // list (P1 and C1 for A01).
        prompt.write("A01;x;y;P1;C1\nA02;x;y;P2;C2\nA03;x;y;P3;C3\n");
        prompt.close();
        info.SCD = "S01";
        info.SES = "0123";
        info.promptFile = file("prmt0123.txt");
    }
    // Looks a control up by its object name and returns null if none has that name or type.
    template <typename T> T* control(const char* id) { return dlg.findChild<T*>(id); }

    CQuorvelDlg dlg{services()};
};

// Space starts and stops a take whether the prompt or the Record button has focus, and an accepted
// take moves on to the next utterance.
TEST_F(QuorvelDlgTest, SpaceRecordsFromAnyControlAndKeysNeverClose)
{
    ASSERT_TRUE(dlg.initialise());
    dlg.show();
    auto* prompt = control<QWidget>(Id::kPrompt);
    prompt->setFocus();
    QTest::keyClick(prompt, Qt::Key_Space);
    EXPECT_TRUE(dlg.controller().isRecording());
    EXPECT_EQ(control<QPushButton>(Id::kRecord)->text(), "Stop(&R)");
    // Next is locked while a take runs.
    EXPECT_FALSE(control<QPushButton>(Id::kNext)->isEnabled());
    QTest::keyClick(control<QWidget>(Id::kRecord), Qt::Key_Space);
    EXPECT_FALSE(dlg.controller().isRecording());
    EXPECT_EQ(script.currentId(), "A02"); // accepted, AutoNext
    EXPECT_EQ(control<QLineEdit>(Id::kPosition)->text(), "2/3");

    // Arrow keys on the prompt step through the script in both directions.
    QTest::keyClick(prompt, Qt::Key_Right);
    EXPECT_EQ(script.currentId(), "A03");
    QTest::keyClick(prompt, Qt::Key_Left);
    EXPECT_EQ(script.currentId(), "A02");
    // Keys that a plain dialog treats as reject or default button must neither close this one nor
    // raise any message.
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter})
        QTest::keyClick(&dlg, key);
    EXPECT_TRUE(dlg.isVisible());
    // On failure the stream prints every message that was shown, joined by '|'.
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join('|').toStdString();
}

// With the prompt file cleared, initialise still succeeds, but Space starts nothing and Record
// stays disabled.
TEST_F(QuorvelDlgTest, NoPromptListMeansNoTake)
{
    info.promptFile.clear();
    ASSERT_TRUE(dlg.initialise());
    QTest::keyClick(control<QWidget>(Id::kPrompt), Qt::Key_Space);
    EXPECT_FALSE(dlg.controller().isRecording());
    EXPECT_FALSE(control<QPushButton>(Id::kRecord)->isEnabled());
}

TEST_F(QuorvelDlgTest, DuplicateUtteranceIdsAreToldOnceAtLoad)
{
    QFile prompt(file("prmt0123.txt"));
    ASSERT_TRUE(prompt.open(QIODevice::WriteOnly));
    // A blank line, A01 three times, A02 twice and an id-only line. The single warning names each
    // repeated id once, A01 before A02, and the utterance list keeps one entry per id, so it holds
    // 2.
    prompt.write("A01;x;y;P1;C1\n  \nA02;x;y;P2;C2\nA01;x;y;P3;C3\nA02\nA01\n");
    prompt.close();
    ASSERT_TRUE(dlg.initialise());
    EXPECT_EQ(prompts.texts(), QStringList{"Duplicate utterance ids: A01, A02[句子编号重复]"});
    EXPECT_EQ(prompts.shown()[0].icon, IUserPrompts::Icon::Warning);
    EXPECT_EQ(control<QComboBox>(Id::kUtterance)->count(), 2);
}

// Measure values are written as files beside the take and printed in its caption with one decimal.
// Exact halves round to even, so 60.25 gives 60.2 and 12.75 gives 12.8. VAD is end minus start:
// 0.625 - 0.5 = 0.125, shown as 0.12s.
TEST_F(QuorvelDlgTest, WaveCaptionsPrintTheMeasuresAsC)
{
    const QString c0 = folder() + "/VEHIC1ZH/BLOCK01/SES0123/c0";
    ASSERT_TRUE(QDir().mkpath(c0));
    const QString wave = c0 + "/V10123A01.wav";
    // The wave can stay empty, since every caption value here comes from the measure files.
    ASSERT_TRUE(QFile(wave).open(QIODevice::WriteOnly));
    // Exact halves: C rounds them to even.
    for (auto [suffix, value] :
         {std::pair{MeasureFile::kLevel, 60.25}, std::pair{MeasureFile::kSnr, 12.75},
          std::pair{MeasureFile::kClip, 0.0}, std::pair{MeasureFile::kSpeechStart, 0.5},
          std::pair{MeasureFile::kSpeechEnd, 0.625}})
        ASSERT_TRUE(MeasureFile::write(wave, suffix, value));
    // The take is on disk when the session opens (unchecked, since no verdict was recorded).
    prompts.scriptAnswer(IUserPrompts::Answer::Ok);
    // The fake hands out scripted answers in the order they were queued.
    prompts.scriptAnswer(IUserPrompts::Answer::No);
    ASSERT_TRUE(dlg.initialise());
    EXPECT_EQ(dlg.waveform(0)->caption(), "CH0|SPL(60.2)|SNR(12.8)|CLP(0.0)|VAD(0.12s)");
}

// With no driver names listed, initialise fails after asking for the driver.
TEST_F(QuorvelDlgTest, NoDriverInstalledEndsTheStart)
{
    driver.names.clear();
    EXPECT_FALSE(dlg.initialise());
    EXPECT_EQ(prompts.texts(), QStringList{"Please install ASIO Driver."});
}

TEST_F(QuorvelDlgTest, DuplicateInputIsRefused)
{
    // Channel n starts on input n-1. Index 0 clashes with channel 1 and index 3 with channel 4, so
    // both are refused: the combo goes back to 2 and the driver input stays unchanged. Index 5 is
    // free and is taken without a third message.
    ASSERT_TRUE(dlg.initialise());
    control<QComboBox>("ctl1031")->setCurrentIndex(0); // channel 3 asks for channel 1's input
    EXPECT_EQ(prompts.texts(), QStringList{"Channel 1 has the same input!"});
    EXPECT_EQ(driver.inputs[2], 2);
    EXPECT_EQ(control<QComboBox>("ctl1031")->currentIndex(), 2);
    control<QComboBox>("ctl1031")->setCurrentIndex(3);
    EXPECT_EQ(prompts.texts().last(), "Channel 4 has the same input!");
    control<QComboBox>("ctl1031")->setCurrentIndex(5);
    EXPECT_EQ(driver.inputs[2], 5);
    EXPECT_EQ(prompts.texts().size(), 2);
}

// Simplified view shows one waveform row per configured channel, clamped to 1..4: "6" gives 4
// rows, "0" gives 1 and "2" gives 2. It also hides the prompt and keeps waveforms out of full
// view.
TEST_F(QuorvelDlgTest, SimplifiedViewShowsTheConfiguredRows)
{
    struct Case
    {
        const char* nch;
        int rows;
    };
    for (const Case c : {Case{"6", 4}, Case{"0", 1}, Case{"2", 2}}) {
        SCOPED_TRACE(c.nch);
        model.config().NCH = c.nch;
        // Called without initialise; NCH is read again on every call, so each case sees its own
        // value.
        dlg.applyViewMode(1);
        for (int ch = 0; ch < 4; ++ch)
            EXPECT_EQ(!dlg.waveform(ch)->isHidden(), ch < c.rows) << ch;
        EXPECT_TRUE(control<QWidget>(Id::kPrompt)->isHidden());
        EXPECT_FALSE(dlg.waveform(0)->fullView());
    }
    // Back in the full view the prompt returns, Try stays hidden and mode 0 is written to the
    // config.
    dlg.applyViewMode(0);
    EXPECT_FALSE(control<QWidget>(Id::kPrompt)->isHidden());
    EXPECT_TRUE(control<QWidget>(Id::kTry)->isHidden());
    EXPECT_EQ(model.config().showMode, 0);
}

// Built by hand so the dialog's clock can be a lambda returning now; FakeRecorder's services are
// not used here.
TEST(QuorvelDlgClock, HeadSilenceTurnsTheSpeakerCueOn)
{
    QTemporaryDir home;
    ConfigModel model{ConfigVariant::Recorder, Deployment{}, home.path()};
    model.start();
    model.config().NCH = "2";
    model.config().headSilence = 200;
    model.config().tailSilence = 0;
    QFile prompt(home.filePath("p.txt"));
    ASSERT_TRUE(prompt.open(QIODevice::WriteOnly));
    prompt.write("A01;x;y;P1;C1\n");
    prompt.close();
    PromptScript script;
    RecordingInfo info{"S01", "0123", "", "", "", "", {}, "", home.filePath("p.txt")};
    OnlineIdentity identity;
    RecordingPrompts prompts;
    FakeDriver driver;
    FakeCapture capture;
    FakeChecks checks;
    // The lambda captures now by reference, so assigning it moves the dialog's time without any
    // waiting.
    qint64 now = 1000;
    CQuorvelDlg dlg({model, script, info, identity, prompts, driver, capture, checks, "English",
                     "0.1.0(0)", [&now] { return now; }});
    ASSERT_TRUE(dlg.initialise());

    struct Step
    {
        qint64 at;
        bool cue;
        const char* elapsed;
    };
    // The take starts at 1000. With 200 ms head silence the cue is still off at 1200 and comes on
    // at 1201. Elapsed shows whole seconds since the start: 4500 - 1000 = 3500 ms, shown as
    // 00:00:03.
    dlg.controller().record();
    for (const Step step : {Step{1100, false, "00:00:00"}, Step{1200, false, "00:00:00"},
                            Step{1201, true, "00:00:00"}, Step{4500, true, "00:00:03"}}) {
        SCOPED_TRACE(step.at);
        now = step.at;
        dlg.recordingTick();
        EXPECT_EQ(dlg.speakerWindow().isCueOn(), step.cue);
        EXPECT_EQ(dlg.findChild<QLineEdit*>(Id::kElapsed)->text(), step.elapsed);
    }
    dlg.controller().cue();
    dlg.recordingTick();
    // cue() at 4500 marks 3.5 s into the take, so the marker sits at 3.5 times the sample rate in
    // samples.
    EXPECT_EQ(dlg.waveform(0)->markers(), QVector<int>{int(3.5 * model.config().sampleRate)});
    dlg.controller().record();
    // Stopping the take turns the cue off again.
    EXPECT_FALSE(dlg.speakerWindow().isCueOn());
}

TEST_F(QuorvelDlgTest, ScriptCommandStartsTheChosenSession)
{
    QDir().mkpath(model.paths().configFolder());
    ASSERT_TRUE(
        LineFile::write(model.paths().configFolder() + "/session_dist.txt", {"0042;0042B;SC7"}));
    // load() reads the configuration folder again, so NCH is set once more after it.
    model.load();
    model.config().NCH = "2";
    // Rates differ, so starting the chosen session reports the driver's 48000 against the tool's
    // 44100.
    model.config().sampleRate = 44100; // the fake driver stays at 48000
    QFile::copy(file("prmt0123.txt"), model.config().scriptPath + "/prmt0042B.txt");
    ASSERT_TRUE(dlg.initialise());
    auto* command = dlg.findChild<QAction*>(Id::kScriptCommand);
    ASSERT_NE(command, nullptr);
    // The caption already carries the key, written once.
    EXPECT_EQ(command->text(), "S&cript/文本(Ctrl+S)");

    // ctl1107 takes the speaker id and ctl1108's first entry is that speaker's session 0042B; the
    // timer must be queued before trigger(), which blocks in the dialog.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QComboBox*>("ctl1107")->setEditText("0042");
        dialog->findChild<QComboBox*>("ctl1108")->setCurrentIndex(0);
        dialog->accept();
    });
    command->trigger();
    EXPECT_EQ(info.SES, "0042B");
    EXPECT_EQ(info.SCC, "SC7");
    EXPECT_EQ(script.count(), 3);
    EXPECT_EQ(control<QLineEdit>(Id::kSessionId)->text(), "0042B");
    EXPECT_EQ(control<QLineEdit>(Id::kSpeakerId)->text(), "0042");
    EXPECT_EQ(prompts.texts(),
              QStringList{"SampleRate Unmatch.\nDriver: 48000 Hz\nTool: 44100 Hz"});

    // Under a running take the command does nothing.
    dlg.controller().record();
    bool opened = false;
    QTimer::singleShot(0, [&opened] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            opened = true;
            dialog->reject();
        }
    });
    command->trigger();
    QTest::qWait(10);
    EXPECT_FALSE(opened);
    dlg.controller().record();
}

TEST_F(QuorvelDlgTest, PromptSelectionStartsTheSessionOrSaysItWasCancelled)
{
    // An empty RecordingInfo means no session has been chosen yet.
    info = RecordingInfo{};
    QDir().mkpath(folder() + "/corpus");
    QFile::copy(file("prmt0123.txt"), folder() + "/corpus/prmt0042B.txt");
    ASSERT_TRUE(dlg.initialise());
    // Queues the answer to the selection dialog that selectPrompt() opens next: either reject it
    // or pick the first file.
    const auto answer = [](bool choose) {
        QTimer::singleShot(0, [choose] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            if (!choose) {
                dialog->reject();
                return;
            }
            dialog->findChild<QListWidget*>("ctl1220")->setCurrentRow(0);
            dialog->accept();
        });
    };
    answer(false);
    dlg.selectPrompt();
    // Cancelling changes nothing and only reports the cancellation.
    EXPECT_EQ(prompts.texts(), QStringList{"Pormpt Selection Canceled.[放弃文本需求全取消]"});
    answer(true);
    dlg.selectPrompt();
    // Choosing prmt0042B.txt gives session 0042B with speaker 0042, loads its 3 utterances and
    // enables Record.
    EXPECT_EQ(info.SES, "0042B");
    EXPECT_EQ(info.SCD, "0042");
    EXPECT_EQ(script.count(), 3);
    EXPECT_TRUE(control<QPushButton>(Id::kRecord)->isEnabled());
    EXPECT_EQ(control<QLineEdit>(Id::kSessionId)->text(), "0042B");
}

TEST_F(QuorvelDlgTest, PromptSelectionDescribesTheChosenSpeaker)
{
    // The speaker recorded before: none of this may reach the next session's labels.
    info = RecordingInfo{"S01", "0123", "M", "60", "55-65", "OLD", {}, "about S01", ""};
    info.CEQ.fill("old");
    QDir().mkpath(model.paths().configFolder());
    ASSERT_TRUE(
        LineFile::write(model.paths().configFolder() + "/speaker_dist.txt", {"0042;F;20;30;25"}));
    ASSERT_TRUE(LineFile::write(model.paths().configFolder() + "/session_dist.txt",
                                {"0042;0042B;SC7;b;a;h;f;c;e;d;g;batch"}));
    model.load();
    model.config().NCH = "2";
    for (const char* name : {"prmt0042B.txt", "prmt0077C.txt"})
        QFile::copy(file("prmt0123.txt"), model.config().scriptPath + '/' + name);
    ASSERT_TRUE(dlg.initialise());
    const auto choose = [&](int row) {
        QTimer::singleShot(0, [row] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* files = dialog->findChild<QListWidget*>("ctl1220");
            // Sorting fixes the rows as prmt0042B at 0 and prmt0077C at 1, whatever order the
            // folder listed them in.
            files->sortItems();
            files->setCurrentRow(row);
            dialog->accept();
        });
        dlg.selectPrompt();
    };
    const auto label = [&](const QString& session) {
        // One take of A01 writes its .ZHV label. For "0042B" the label is at
        // BLOCK00/SES0042B/V10042BA01.ZHV; the block comes from the session's first two
        // characters.
        dlg.controller().record();
        dlg.controller().record();
        return *LineFile::read(folder() + "/VEHIC1ZH/BLOCK" + session.left(2) + "/SES" + session +
                               "/V1" + session + "A01.ZHV");
    };

    choose(0);
    EXPECT_EQ(info.SEX, "F");
    EXPECT_EQ(info.ageRange, "20-30");
    QStringList lines = label("0042B");
    EXPECT_EQ(lines[21], "SCD: 0042");
    EXPECT_EQ(lines[22], "SEX: F");
    EXPECT_EQ(lines[23], "AGE: 25");
    EXPECT_EQ(lines[26], "CEQ: a,b,c,d,e,f,g,h");
    EXPECT_EQ(lines[36], "SCC: SC7");
    // The session line's last field does not become a CMT line.
    EXPECT_FALSE(lines.last().startsWith("CMT: "));

    // With no records for 0077C, every field must come out empty rather than keep the previous
    // speaker's values.
    choose(1); // no records for this speaker and session
    lines = label("0077C");
    EXPECT_EQ(lines[22], "SEX: ");
    EXPECT_EQ(lines[23], "AGE: ");
    EXPECT_EQ(lines[26], "CEQ: ,,,,,,,");
    EXPECT_EQ(lines[36], "SCC: ");
    EXPECT_TRUE(info.ageRange.isEmpty());
}

TEST_F(QuorvelDlgTest, FormatValuesTheListsLackAreShownAndKept)
{
    QDir().mkpath(model.paths().configFolder());
    // The bits list lacks 32 and the SNB list is empty. The configured values must still be shown
    // and selected, and the listed 16 stays first.
    ASSERT_TRUE(LineFile::write(model.paths().inConfig("SSB.txt"), {"16", "24"}));
    ASSERT_TRUE(LineFile::write(model.paths().inConfig("SNB.txt"), {}));
    model.config().SSB = "32";
    model.config().SNB = "4, signed";
    ASSERT_TRUE(dlg.initialise());
    auto* bits = control<QComboBox>(Id::kBits);
    EXPECT_EQ(bits->currentText(), "32");
    EXPECT_EQ(bits->findText("16"), 0);
    EXPECT_EQ(control<QComboBox>(Id::kSnb)->currentText(), "4, signed");

    // Applying the settings keeps the values the lists lacked, and a take writes them into its
    // label.
    dlg.updateSetting();
    EXPECT_EQ(model.config().SSB, "32");
    EXPECT_EQ(model.config().SNB, "4, signed");
    dlg.controller().record();
    dlg.controller().record();
    const auto label = LineFile::read(folder() + "/VEHIC1ZH/BLOCK01/SES0123/V10123A01.ZHV");
    ASSERT_TRUE(label);
    EXPECT_EQ((*label)[15], "SNB: 4, signed");
    EXPECT_EQ((*label)[17], "SSB: 32");
}

TEST_F(QuorvelDlgTest, ChannelCountIsTakenOnlyWhole)
{
    ASSERT_TRUE(dlg.initialise());
    auto* nch = control<QLineEdit>(Id::kChannels);
    // Trailing text, zero, five, empty, "nan" and a fraction are each refused with the range
    // message, and NCH stays "2".
    for (const char* typed : {"2abc", "0", "5", "", "nan", " 1.5"}) {
        SCOPED_TRACE(typed);
        prompts.clear();
        nch->setText(QString::fromLatin1(typed));
        dlg.updateSetting();
        EXPECT_EQ(prompts.texts(), QStringList{"Please enter an integer between 1 and 4."});
        EXPECT_EQ(model.config().NCH, "2");
    }
    prompts.clear();
    // Surrounding spaces are trimmed, so " 1 " is taken as 1.
    nch->setText(" 1 ");
    dlg.updateSetting();
    EXPECT_FALSE(prompts.texts().contains("Please enter an integer between 1 and 4."));
    EXPECT_EQ(model.config().NCH, "1");
}

TEST_F(QuorvelDlgTest, ErrorClassChoiceReachesTheErrorList)
{
    ASSERT_TRUE(dlg.initialise());
    auto* errors = control<QComboBox>(Id::kErrorClass);
    // setCurrentIndex does not emit textActivated, which Qt sends only on user choice, so the
    // signal is raised by hand.
    const auto choose = [errors](int index) {
        errors->setCurrentIndex(index);
        emit errors->textActivated(errors->currentText());
    };
    choose(1);
    dlg.controller().record();
    dlg.controller().record();
    // A02: chosen and taken back, the first entry writes what a load writes.
    choose(2);
    choose(0);
    dlg.controller().record();
    dlg.controller().record();
    const auto lines = LineFile::read(folder() + "/VEHIC1ZH/BLOCK01/SES0123/errorList.txt");
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->value(0), "[A01]\t<Typos>\tReq:P1\tAns:C1");
    EXPECT_EQ(lines->value(1), "[A02]\t<No error>\tReq:P2\tAns:C2");
    // After A02's take the list resets to index 0 for A03.
    EXPECT_EQ(errors->currentIndex(), 0); // A03, still "No error"
}

TEST_F(QuorvelDlgTest, SettingCommandStoresAndChecksTheRate)
{
    ASSERT_TRUE(dlg.initialise());
    prompts.clear();
    QTimer::singleShot(0, [] {
        auto* settings = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(settings);
        // The rate combo is looked up inside the CTpSystemSetting page of the settings dialog.
        settings->findChild<QWidget*>("CTpSystemSetting")
            ->findChild<QComboBox*>(Id::kRate)
            ->setCurrentText("44100");
        settings->accept();
    });
    auto* command = dlg.findChild<QAction*>(Id::kSettingCommand);
    ASSERT_TRUE(command);
    command->trigger();
    // Accepting stores 44100, shows it in the main rate combo and reports the mismatch with the
    // driver's 48000.
    EXPECT_EQ(model.config().sampleRate, 44100);
    EXPECT_EQ(control<QComboBox>(Id::kRate)->currentText(), "44100");
    EXPECT_EQ(prompts.texts(),
              QStringList{"SampleRate Unmatch.\nDriver: 48000 Hz\nTool: 44100 Hz[采样率错误]"});

    // Not while a take runs: the follow-up would restart the driver under it.
    dlg.show();
    QTest::keyClick(control<QWidget>(Id::kPrompt), Qt::Key_Space);
    ASSERT_TRUE(dlg.controller().isRecording());
    bool opened = false;
    QTimer::singleShot(0, [&opened] {
        if (auto* settings = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            opened = true;
            settings->reject();
        }
    });
    command->trigger();
    // Lets the queued timer run, so a settings dialog opened under the take would be seen.
    QCoreApplication::processEvents();
    EXPECT_FALSE(opened);
}

// The menu draws an item as its caption plus the action's shortcut; this reads what it draws.
struct MenuPeek : QMenu
{
    using QMenu::initStyleOption;
};

TEST_F(QuorvelDlgTest, CommandKeysWorkAndTheMenuNamesEachOnce)
{
    ASSERT_TRUE(dlg.initialise());
    struct Case
    {
        const char* command;
        const char* key;
        QKeyCombination combination;
    };
    for (const Case c : {Case{Id::kScriptCommand, "Ctrl+S", Qt::CTRL | Qt::Key_S},
                         Case{Id::kSettingCommand, "Ctrl+T", Qt::CTRL | Qt::Key_T},
                         Case{Id::kExitCommand, "Ctrl+X", Qt::CTRL | Qt::Key_X}}) {
        SCOPED_TRACE(c.command);
        auto* action = dlg.findChild<QAction*>(c.command);
        ASSERT_NE(action, nullptr);
        auto* menu = qobject_cast<QMenu*>(action->parent());
        ASSERT_NE(menu, nullptr);
        QStyleOptionMenuItem option;
        // Taking initStyleOption's address through MenuPeek gives a QMenu member pointer that can
        // be called on the action's own menu.
        const auto draw = &MenuPeek::initStyleOption;
        (menu->*draw)(&option, action);
        // The drawn text is the caption plus the shortcut, so a count of 1 means the key is not
        // written twice.
        EXPECT_EQ(option.text.count(QLatin1String(c.key)), 1) << option.text.toStdString();
        // Each command's key lives in a QShortcut named "key" followed by the command's object
        // name.
        auto* key = dlg.findChild<QShortcut*>(QStringLiteral("key") + c.command);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->key(), QKeySequence(c.combination));
    }

    // The key still runs its command.
    dlg.show();
    // The window must be active for Ctrl+T to reach its shortcut.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    bool opened = false;
    QTimer::singleShot(0, [&opened] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            opened = dialog->objectName() == u"CSettingDlg";
            dialog->reject();
        }
    });
    QTest::keyClick(&dlg, Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(opened);
}

// A saved showMode of 1 is restored by initialise: the view is simplified, the prompt hidden, its
// menu action checked, and the stored mode kept at 1.
TEST(QuorvelDlgStart, TheSavedViewIsRestored)
{
    QTemporaryDir home;
    FakeRecorder recorder(home.path());
    ConfigModel& model = recorder.model;
    model.start();
    model.config().NCH = "2";
    model.config().showMode = 1;
    CQuorvelDlg dlg(recorder.services());
    ASSERT_TRUE(dlg.initialise());
    EXPECT_EQ(dlg.viewMode(), 1);
    EXPECT_EQ(model.config().showMode, 1);
    EXPECT_TRUE(dlg.findChild<QWidget*>(Id::kPrompt)->isHidden());
    EXPECT_TRUE(dlg.findChild<QAction*>(Id::kSimplifiedViewCommand)->isChecked());
}

TEST_F(QuorvelDlgTest, SoundEditorOpensTheTakeOrSaysWhyNot)
{
    ASSERT_TRUE(dlg.initialise());
    // ctl1025 is the sound editor button.
    auto* editorButton = control<QPushButton>("ctl1025");
    ASSERT_TRUE(editorButton->isEnabled());
    editorButton->click(); // no take yet: nothing to open, nothing to say
    EXPECT_TRUE(prompts.texts().isEmpty());

    // Once a take exists, the editor path decides the outcome. Empty or blank means no editor is
    // set, a path that fails to start is named in the message, and /bin/true starts silently.
    // Every message ends with its bracketed second-language part.
    driver.lastFile = file("V10123A01.wav");
    struct Case
    {
        const char* editor;
        const char* said; // start of the message, or nothing
    };
    for (const Case c :
         {Case{"", "No sound editor is set: choose one as \"Cool Edit\" in Setting.[未设置"},
          Case{"  ", "No sound editor is set"},
          Case{"/nonexistent/editor", "The sound editor could not be started: /nonexistent/editor"},
          Case{"/bin/true", nullptr}}) {
        SCOPED_TRACE(c.editor);
        prompts.clear();
        model.config().CoolEditPath = c.editor;
        editorButton->click();
        if (!c.said) {
            EXPECT_TRUE(prompts.texts().isEmpty());
            continue;
        }
        ASSERT_EQ(prompts.texts().size(), 1);
        EXPECT_TRUE(prompts.texts()[0].startsWith(QString::fromUtf8(c.said)))
            << prompts.texts()[0].toStdString();
        EXPECT_TRUE(prompts.texts()[0].endsWith(u']'));
    }
}
