#include "ConfigModel.h"
#include "ErrorList.h"
#include "RecorderStandIns.h"
#include "LineFile.h"
#include "MeasureFile.h"
#include "OnlineIdentity.h"
#include "PromptScript.h"
#include "RecorderSession.h"
#include "RecordingInfo.h"
#include "RecordingPrompts.h"
#include "TakeFakes.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <memory>
#include <semaphore>

namespace {

// Records what the session shows; the window's switches are plain fields.
class FakeRecorderView : public IRecorderView
{
public:
    Switches current;
    Utterance utterance;
    Channels channels;
    QStringList uploads;
    QString total;
    bool speaker = false;

    Switches switches() const override { return current; }
    void setRecordButton(const QString&, bool) override {}
    void setNavigationEnabled(bool) override {}
    void setTakeCommandsEnabled(bool) override {}
    void prepareWaveforms(const std::array<bool, 4>&) override {}
    void setRecordingTick(bool) override {}
    void setSpeakerCue(bool) override {}
    void clearSpeakerPause() override {}
    bool speakerVisible() const override { return speaker; }
    void showThankYou() override {}
    void refreshWaveforms() override {}
    void setTotalTime(const QString& text) override { total = text; }
    void nextUtterance() override {}
    void showMembers() override {}
    void addUploadTask(const QString& localPath, const QString& taskName) override
    {
        uploads << localPath + " " + taskName;
    }
    void showUtterance(const Utterance& u) override { utterance = u; }
    void showChannels(const Channels& c) override { channels = c; }
    void showConfiguration(const Configuration& c) override { configuration = c; }
    void showInputs(const QStringList&, const std::array<int, 4>& selected) override
    {
        inputs = selected;
    }
    Configuration configuration;
    std::array<int, 4> inputs{};
};

} // namespace

// One program folder with a four-utterance prompt file; each test opens sessions on it the way
// the window does, as often as it likes (a restart is a new RecorderSession on the same folder).
class RecorderSessionTest : public TempFolderTest, protected RecorderStandIns
{
protected:
    RecorderSessionTest() : RecorderStandIns(folder()) {}
    void SetUp() override
    {
        model.start();
        model.config().NCH = "2";
        model.config().sampleRate = 48000;
        model.config().ftpEnabled = true;
        writePrompt("prmt0123.txt", "A01;x;y;P1;C1\nA02;x;y;P2;C2\nA03;x;y;P3;C3\nA04;x;y;P4;C4\n");
        info.SCD = "S01";
        info.SES = "0123";
        info.promptFile = file("prmt0123.txt");
        driver.loaded = true;
        driver.enabled = {true, true, false, false};
        restart();
    }
    void writePrompt(const QString& name, const QByteArray& text)
    {
        QFile prompt(file(name));
        ASSERT_TRUE(prompt.open(QIODevice::WriteOnly));
        prompt.write(text);
    }
    // The recorder starting again on the same folder.
    void restart(TakeController::Ending ending = TakeController::Ending::Inline)
    {
        session.reset();
        script = PromptScript();
        session = std::make_unique<RecorderSession>(
            RecorderSession::Services{model,
                                      script,
                                      info,
                                      identity,
                                      prompts,
                                      driver,
                                      capture,
                                      checks,
                                      view,
                                      {},
                                      ending,
                                      [this] { return stopRequested.load(); }});
        session->openSession();
    }
    void take()
    {
        session->controller().record();
        session->controller().record();
    }
    QString sessionFolder() const { return folder() + "/VEHIC1ZH/BLOCK01/SES0123"; }
    QString errorList() const { return sessionFolder() + "/errorList.txt"; }

    FakeRecorderView view;
    std::atomic<bool> stopRequested{false};
    std::unique_ptr<RecorderSession> session;
};

TEST_F(RecorderSessionTest, ResumeGoesToTheFirstUtteranceWithoutAnAcceptedTake)
{
    capture.frames = 48000 * 291 / 100; // 2.91 s
    take();
    take();
    checks.qualityPasses = false;
    take();                            // A03 rejected
    EXPECT_EQ(view.total, "00:00:06"); // 5.82 s, rounded, never cut to whole seconds per take
    prompts.clear();

    restart();
    EXPECT_EQ(script.currentId(), "A03");
    EXPECT_EQ(view.utterance.position, "3/4");
    EXPECT_EQ(view.utterance.total, "00:00:06");
    EXPECT_EQ(prompts.texts(), QStringList{RecorderSession::resumeText("A03", 2, 4)});

    // A prompt file chosen again is the same session: it resumes too.
    session->openSession();
    EXPECT_EQ(script.currentId(), "A03");
}

TEST_F(RecorderSessionTest, DialogsKeepThePositionUnlessTheSessionChanges)
{
    take();
    session->select(2);
    struct Case
    {
        const char* what;
        std::function<void()> change;
        QString expected;
    };
    const Case cases[] = {
        {"nothing", [] {}, "A03"},
        {"a setting", [this] { model.config().tailSilence = 900; }, "A03"},
        {"the speaker's details", [this] { info.AGE = "33"; }, "A03"},
        {"another session", [this] { info.SES = "0456"; }, "A01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session->select(2);
        c.change();
        session->followChanges();
        EXPECT_EQ(script.currentId(), c.expected);
    }
}

TEST_F(RecorderSessionTest, AnAcceptedTakeIsRecordedAgainOnlyWhenTheOperatorSaysSo)
{
    take(); // A01 accepted; AutoNext is the view's switch
    session->select(0);
    prompts.clear();
    take(); // unscripted: the default answer is No
    EXPECT_EQ(capture.takes, 1);
    EXPECT_EQ(prompts.shown().value(0).text, TakeController::recordAgainText("A01"));
    EXPECT_EQ(prompts.shown().value(0).buttons, IUserPrompts::Buttons::YesNoDefaultNo);

    prompts.scriptAnswer(IUserPrompts::Answer::Yes);
    take();
    EXPECT_EQ(capture.takes, 2);

    // A rejected take is redone without a question.
    checks.qualityPasses = false;
    session->select(1);
    take();
    prompts.clear();
    checks.qualityPasses = true;
    take();
    EXPECT_EQ(capture.takes, 4);
    EXPECT_FALSE(prompts.texts().contains(TakeController::recordAgainText("A02")));
}

TEST_F(RecorderSessionTest, MarksAreKeptAcrossDialogsAndRestarts)
{
    session->setErrorClass("Typos");
    take();
    info.AGE = "40"; // Script → OK on the same session
    session->followChanges();
    take();
    const QStringList lines = LineFile::read(errorList()).value_or(QStringList{});
    EXPECT_EQ(ErrorList::errorClasses(lines).value("A01"), "Typos");
    EXPECT_EQ(ErrorList::errorClasses(lines).value("A02"), PromptScript::kNoError);

    restart();
    EXPECT_EQ(script.errorClasses().value(0), "Typos");
}

TEST_F(RecorderSessionTest, TheEndListsRejectedAndUncheckedTakesAndClosesTheSession)
{
    checks.qualityPasses = false;
    take(); // A01 rejected
    checks.qualityPasses = true;
    session->select(1);
    take();
    // A03 as a crash leaves it: a channel file without a verdict.
    QDir().mkpath(sessionFolder() + "/c0");
    QFile(sessionFolder() + "/c0/V10123A03.wav").open(QIODevice::WriteOnly);
    prompts.scriptAnswer(IUserPrompts::Answer::Ok); // the resume notice
    prompts.scriptAnswer(IUserPrompts::Answer::No); // not checked now
    restart();
    ASSERT_EQ(script.currentId(), "A01");
    EXPECT_TRUE(prompts.texts().contains(RecorderSession::uncheckedText({"A03"})));

    session->select(3);
    prompts.clear();
    take(); // the last utterance: the finish question names what is missing
    ASSERT_FALSE(prompts.texts().isEmpty());
    EXPECT_TRUE(prompts.texts().first().contains("A01;A03"))
        << prompts.texts().first().toStdString();
    EXPECT_TRUE(prompts.texts().contains(QStringLiteral("句子录制结束,缺失文件编号：;A01;A03")));
    EXPECT_TRUE(session->controller().progress().finished());
    EXPECT_EQ(view.uploads.size(), 1);

    // Closed: no take records into it, and no second upload is queued.
    prompts.clear();
    session->select(3);
    session->controller().record();
    EXPECT_EQ(prompts.texts(), QStringList{TakeController::finishedText()});
    EXPECT_EQ(view.uploads.size(), 1);
    // The finished prompt file has moved on; the operator opens it from there.
    info.promptFile = folder() + "/record/prmt0123.txt";
    restart(); // the default answer keeps it closed
    EXPECT_TRUE(session->controller().progress().finished());
    EXPECT_TRUE(prompts.texts().contains(RecorderSession::reopenText()));

    // Reopened on purpose, it records again and its one upload task is queued again.
    prompts.scriptAnswer(IUserPrompts::Answer::Yes);
    restart();
    EXPECT_FALSE(session->controller().progress().finished());
}

TEST_F(RecorderSessionTest, UncheckedTakesCountOnceChecked)
{
    QDir().mkpath(sessionFolder() + "/c0");
    QFile(sessionFolder() + "/c0/V10123A01.wav").open(QIODevice::WriteOnly);
    prompts.scriptAnswer(IUserPrompts::Answer::Ok);  // the resume notice
    prompts.scriptAnswer(IUserPrompts::Answer::Yes); // check them now
    restart();
    EXPECT_EQ(session->controller().progress().take("A01").state,
              SessionProgress::TakeState::Accepted);
    EXPECT_EQ(prompts.texts().constLast(), "Checked takes:[已检测录音]\nA01: accepted[合格]");
    restart();
    EXPECT_EQ(script.currentId(), "A02");
}

TEST_F(RecorderSessionTest, StripsShowOnlyTheCurrentUtterancesTakeAndItsWarnings)
{
    checks.crossWarnings = {"CH1 and CH0 carry the same signal"};
    view.current.autoNext = false;
    take();
    const QString path = sessionFolder() + "/c0/V10123A01.wav";
    ASSERT_TRUE(MeasureFile::write(path, MeasureFile::kSnr, 30.0));
    IRecorderView::Channels strips = session->channels();
    EXPECT_EQ(strips[0].wavePath, path);
    EXPECT_EQ(strips[0].caption, "CH0|SNR(30.0)");
    EXPECT_FALSE(strips[0].warning.isEmpty());

    session->move(1); // A02: no take
    strips = session->channels();
    EXPECT_TRUE(strips[0].wavePath.isEmpty());
    EXPECT_EQ(strips[0].caption, "CH0");
    EXPECT_TRUE(strips[0].warning.isEmpty());

    session->move(-1);
    session->move(1);
    session->move(-1); // back on A01: one warning line, never appended again
    EXPECT_EQ(view.channels[0].warning,
              strips[0].warning.isEmpty() ? session->channels()[0].warning : strips[0].warning);
    EXPECT_EQ(session->channels()[0].warning.count("same signal"), 1);
}

TEST_F(RecorderSessionTest, TakeEndsOnAWorkerAndTheEventLoopKeepsRunning)
{
    restart(TakeController::Ending::InBackground);
    std::binary_semaphore release{0};
    capture.onEnd = [&release] { release.acquire(); };
    session->controller().record();
    ASSERT_TRUE(session->controller().isRecording());
    session->controller().record(); // Stop: returns at once
    EXPECT_TRUE(session->controller().isEnding());

    // The GUI thread is free: timers fire, and a second Stop is ignored.
    bool ticked = false;
    QTimer::singleShot(10, [&ticked] { ticked = true; });
    QTRY_VERIFY_WITH_TIMEOUT(ticked, 2000);
    session->controller().record();
    EXPECT_EQ(capture.takes, 1);

    QSignalSpy ended(&session->controller(), &TakeController::takeEnded);
    release.release();
    ASSERT_TRUE(ended.wait(5000));
    EXPECT_FALSE(session->controller().isRecording());
    EXPECT_EQ(script.currentId(), "A02");
}

TEST_F(RecorderSessionTest, AStopSignalEndsTheTakeWithoutBoxesAndClosesTheWindow)
{
    restart(TakeController::Ending::InBackground);
    checks.qualityPasses = false;
    QSignalSpy close(session.get(), &RecorderSession::closeRequested);
    session->controller().record();
    prompts.clear();
    stopRequested = true;
    ASSERT_TRUE(close.wait(5000));
    EXPECT_FALSE(session->controller().isRecording());
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join('|').toStdString();
    // The verdict is on disk all the same.
    EXPECT_TRUE(QFile::exists(errorList()));
    EXPECT_EQ(session->controller().progress().take("A01").state,
              SessionProgress::TakeState::Rejected);
}

TEST_F(RecorderSessionTest, UpdateSettingTakesTheValuesBeforeTheDriverStarts)
{
    // The driver start-up sees what it is to record: one press is enough.
    QString rateAtStart;
    driver.onStartUp = [&] { rateAtStart = QString::number(model.config().sampleRate); };
    EXPECT_TRUE(
        session->updateSetting({"Quorvel Virtual Driver", "16000", "24", "3, signed", "3"}));
    EXPECT_EQ(rateAtStart, "16000");
    EXPECT_EQ(model.config().SSB, "24");
    EXPECT_EQ(view.configuration.nch, "3");
    EXPECT_EQ(view.configuration.channels, 3);
    EXPECT_TRUE(view.configuration.bitsList.contains("24"));

    for (const char* nch : {"12abc", "0", "5", ""}) {
        SCOPED_TRACE(nch);
        prompts.clear();
        EXPECT_FALSE(
            session->updateSetting({"Quorvel Virtual Driver", "48000", "16", "2, signed", nch}));
        EXPECT_EQ(model.config().NCH, "3");
        EXPECT_EQ(prompts.texts(), QStringList{"Please enter an integer between 1 and 4."});
    }
}

TEST_F(RecorderSessionTest, APromptFileTooLargeToReadIsRefusedWithTheLimit)
{
    QFile prompt(file("prmt0123.txt"));
    ASSERT_TRUE(prompt.resize(LineFile::kMaxReadBytes + 1)); // sparse
    prompts.clear();
    restart();
    EXPECT_EQ(script.count(), 0);
    ASSERT_EQ(prompts.texts().size(), 1);
    EXPECT_EQ(prompts.texts().first(), script.refusalText());
    EXPECT_TRUE(prompts.texts().first().contains("64 MiB"));
}

TEST_F(RecorderSessionTest, AFinishCutShortBeforeItsUploadIsQueuedAtTheNextStartOnce)
{
    // The kill between the finish's first step and its upload task, as the state file keeps it.
    take();
    SessionProgress& progress = session->controller().progress();
    ASSERT_TRUE(progress.markFinishing("ZH-SES0123"));
    restart();
    EXPECT_TRUE(view.uploads.isEmpty());
    session->queuePendingUploads();
    EXPECT_EQ(view.uploads, QStringList{sessionFolder() + " ZH-SES0123"});
    restart();
    session->queuePendingUploads();
    EXPECT_EQ(view.uploads.size(), 1);
}
