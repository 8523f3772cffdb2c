/*
 * Drives the take controller through starting, stopping and judging takes against a fake view,
 * capture and checks. It asserts on the prompts, view events and files that result. Each test
 * starts with a two-utterance prompt file loaded into the script and session 0123 of speaker S01,
 * so a take of A01 lands under VEHIC1ZH/BLOCK01/SES0123 in the temp folder. A first record call
 * starts a take and a second stops it. The controller then runs the checks and writes the label,
 * info and error-list files. An accepted take moves on; the last utterance may finish the session,
 * moving the prompt file and queuing an upload.
 */
#include "ConfigModel.h"
#include "CrossCheckSetting.h"
#include "TakeFakes.h"
#include "LineFile.h"
#include "OnlineIdentity.h"
#include "PromptScript.h"
#include "RecordingInfo.h"
#include "RecordingPrompts.h"
#include "TakeController.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>

#include <map>

namespace {

// Turns each view call into a short text in events, with "+" or "-" for an enabled state, so tests
// can search for calls and compare their order. Switches come from current and the recheck answer
// from authorisedAtRecheck.
class FakeView : public ITakeView
{
public:
    Switches current;
    QStringList events;
    bool speaker = true;

    Switches switches() const override { return current; }
    void setRecordButton(const QString& caption, bool enabled) override
    {
        events << caption + (enabled ? "+" : "-");
    }
    void setNavigationEnabled(bool enabled) override { events << (enabled ? "nav+" : "nav-"); }
    void setTakeCommandsEnabled(bool enabled) override { events << (enabled ? "cmd+" : "cmd-"); }
    void prepareWaveforms(const std::array<bool, 4>&) override { events << "waves"; }
    void setRecordingTick(bool running) override { events << (running ? "tick+" : "tick-"); }
    void setSpeakerCue(bool) override {}
    void clearSpeakerPause() override {}
    bool speakerVisible() const override { return speaker; }
    void showThankYou() override { events << "thanks"; }
    void refreshWaveforms() override { events << "refresh"; }
    void showCrossChannelWarnings(const QStringList& texts) override
    {
        events << "cross:" + texts.join('|');
    }
    void setTotalTime(const QString& text) override { events << text; }
    void nextUtterance() override { events << "next"; }
    void showMembers() override {}
    void addUploadTask(const QString& localPath, const QString& taskName) override
    {
        events << "upload " + localPath + " " + taskName;
    }
    bool recheckAuthorisation() override
    {
        events << "recheck";
        return authorisedAtRecheck;
    }
    // Answer given when the controller asks to recheck authorisation; false unless a test sets it.
    bool authorisedAtRecheck = false;
};

} // namespace

class TakeControllerTest : public TempFolderTest
{
protected:
    // The model is started before the prompt file is written and loaded. Recording is enabled
    // last, so every test begins able to record.
    void SetUp() override
    {
        model.start();
        QFile prompt(file("prmt0123.txt"));
        ASSERT_TRUE(prompt.open(QIODevice::WriteOnly));
        prompt.write("A01;x;y;P1;C1\nA02;x;y;P2;C2\n");
        prompt.close();
        ASSERT_TRUE(script.load(file("prmt0123.txt")));
        info.SCD = "S01";
        info.SES = "0123";
        info.promptFile = file("prmt0123.txt");
        controller.setRecordEnabled(true);
    }
    // The folder a take is expected to land in; it follows info.SES, so tests that change the
    // session id get the new folder.
    QString session() const { return folder() + "/VEHIC1ZH/BLOCK01/SES" + info.SES; }
    // One whole take: the first call starts recording, the second stops it and has it judged.
    void take()
    {
        controller.record();
        controller.record();
    }
    // A take of an utterance that may have an accepted take already: the operator confirms it.
    void retake()
    {
        if (controller.progress().take(script.currentId()).state ==
            SessionProgress::TakeState::Accepted)
            prompts.scriptAnswer(IUserPrompts::Answer::Yes);
        take();
    }

    ConfigModel model{ConfigVariant::Recorder, Deployment{}, folder()};
    PromptScript script;
    RecordingInfo info;
    OnlineIdentity identity;
    RecordingPrompts prompts;
    FakeView view;
    FakeCapture capture;
    FakeChecks checks;
    // Declared after every object it is given, so members initialise in declaration order and all
    // of them exist before the controller is built.
    TakeController controller{{model, script, info, identity, prompts, view, capture, checks}};
};

// Four record calls but three texts: with recording disabled the call says nothing. No take is
// ever started.
TEST_F(TakeControllerTest, RefusesWithoutDriverSessionOrSpeaker)
{
    capture.loaded = false;
    controller.record();
    capture.loaded = true;
    info.SES.clear();
    controller.record();
    info.SES = "0123";
    info.SCD.clear();
    controller.record();
    controller.setRecordEnabled(false);
    controller.record();
    EXPECT_EQ(prompts.texts(),
              (QStringList{"No compatible driver load or wrong settings.[未加载驱动或设置错误]",
                           "Speaker/session is not available.[发音人或session无效]",
                           "Speaker/session is not available.[发音人或session无效]"}));
    EXPECT_EQ(capture.takes, 0);
}

TEST_F(TakeControllerTest, AcceptedTakeWritesItsFilesAndMovesOn)
{
    controller.record();
    EXPECT_TRUE(controller.isRecording());
    // Only one of the two cues, the one made while recording, leaves a marker.
    controller.cue();
    controller.record();
    EXPECT_FALSE(controller.isRecording());
    controller.cue();
    EXPECT_EQ(capture.markers.size(), 1u);
    EXPECT_EQ(capture.folder, session());
    EXPECT_EQ(capture.wave, "V10123A01.wav");
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(checks.spans, 2);
    EXPECT_EQ(capture.processed, 1);
    EXPECT_TRUE(view.events.contains("next"));
    // The view ends with the record button enabled under its idle caption, ready for the next
    // utterance.
    EXPECT_EQ(view.events.last(), "Record(&R)+");

    // The label's DIR line uses backslashes, and END holds the take's length in frames, as in the
    // LabelFile test.
    const QStringList label = *LineFile::read(session() + "/V10123A01.ZHV");
    EXPECT_EQ(label[5], "DIR: \\VEHIC1ZH\\BLOCK01\\SES0123");
    EXPECT_EQ(label[8], "END: 48000");
    EXPECT_TRUE(QFile::exists(session() + "/Web_0123_A01.info"));
    EXPECT_TRUE(QFile::exists(folder() + "/VEHIC1ZH/BLOCK01/SES0123/errorList.txt"));
}

// Everything is changed after the take starts. The written files still carry session 0123, 16000
// Hz, two channels and speaker S01, F, and no folder appears for the new language or session. So
// the files use what held when the take began.
TEST_F(TakeControllerTest, StopWritesWhatTheTakeStartedWith)
{
    const QString ses = session();
    info.SEX = "F";
    model.config().NCH = "2";
    model.config().sampleRate = 16000;
    controller.record();
    ASSERT_TRUE(controller.isRecording());
    EXPECT_TRUE(view.events.contains("cmd-"));
    EXPECT_FALSE(view.events.contains("cmd+"));
    // Everything the window could change under a running take.
    info = RecordingInfo{};
    info.SES = "0999";
    info.promptFile = file("prmt0999.txt");
    model.config().lanCode = "EN";
    model.config().NCH = "1";
    model.config().sampleRate = 8000;
    controller.record();
    EXPECT_FALSE(controller.isRecording());
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join('|').toStdString();
    // Take commands are enabled again only after the recording tick stops.
    EXPECT_GT(view.events.lastIndexOf("cmd+"), view.events.indexOf("tick-"));

    const auto label = LineFile::read(ses + "/V10123A01.ZHV");
    ASSERT_TRUE(label);
    EXPECT_EQ((*label)[2], "SES: 0123");
    EXPECT_EQ((*label)[14], "SAM: 16000");
    EXPECT_EQ((*label)[19], "NCH: 2");
    EXPECT_EQ((*label)[21], "SCD: S01");
    EXPECT_EQ((*label)[22], "SEX: F");
    const auto infoFile = LineFile::read(ses + "/Web_0123_A01.info");
    ASSERT_TRUE(infoFile);
    EXPECT_EQ((*infoFile)[3], "LocalSpeakerId: S01");
    EXPECT_EQ((*infoFile)[5], "PromptFileName: prmt0123.txt");
    EXPECT_TRUE(QFile::exists(ses + "/errorList.txt"));
    EXPECT_FALSE(QDir(folder() + "/VEHIC1EN").exists());
    EXPECT_FALSE(QDir(folder() + "/VEHIC1ZH/BLOCK09").exists());
}

// One take failing four ways gives three texts: the VAD failure with its part count, the missing
// channel-1 wave because frames[1] is empty, and one rejection text joining the quality reason
// with the drop text for 3. A rejected take does not move on.
TEST_F(TakeControllerTest, RejectionsCollectEveryReason)
{
    view.current.vad = true;
    checks.qualityPasses = false;
    checks.vadPasses = false;
    checks.frames[1] = std::nullopt;
    capture.dropped = 3;
    take();
    const QStringList texts = prompts.texts();
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[0], "VAD Check Failed:\n2 parts\n语音分段不符合要求\n");
    EXPECT_EQ(texts[1], "Wav File Not Exist.\n未发现wav文件\n" + session() + "/c1/V10123A01.wav");
    EXPECT_EQ(texts[2], "The result is not accepted! Please redo.[请重录]\nToo noisy\n" +
                            TakeController::dropText(3));
    EXPECT_FALSE(view.events.contains("next"));
    // Rejected takes still get their label file.
    EXPECT_TRUE(QFile::exists(session() + "/V10123A01.ZHV"));

    prompts.clear();
    checks = FakeChecks{};
    capture.dropped = 0;
    // A zero frame count for channel 0 reports a wave with no data, and it is the first text.
    checks.frames[0] = 0u;
    take();
    EXPECT_EQ(prompts.texts().first(), "Wav File is 0 length in data.\nwav文件格式异常，无数据\n");
}

TEST_F(TakeControllerTest, CrossChannelWarningsAreReportedUnlessTheSettingRejects)
{
    const QString warning =
        "CH1 gain is -20.0 dB from the other channels.[CH1增益与其他通道不一致]";
    // Reads the first line of the session's error list, the line for A01.
    const auto errorLine = [this] {
        return LineFile::read(session() + "/errorList.txt")->value(0);
    };
    // The cross-channel check gets one wave path per channel. Its warnings are shown in the view
    // and stored as the take's comment, but by default they do not reject.
    checks.crossWarnings = {warning};
    take();
    EXPECT_EQ(checks.crossFiles,
              (std::vector<std::pair<int, QString>>{{0, session() + "/c0/V10123A01.wav"},
                                                    {1, session() + "/c1/V10123A01.wav"}}));
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_TRUE(view.events.contains("next"));
    EXPECT_TRUE(view.events.contains("cross:" + warning));
    EXPECT_EQ(errorLine(), "[A01]\t<No error>\tReq:P1\tAns:C1\tComment:" + warning);

    // With the setting written as true, the warning alone rejects the take: the prompts hold only
    // the rejection and the controller stays on A01.
    ASSERT_TRUE(CrossCheckSetting::write(model.paths(), true));
    view.events.clear();
    retake();
    prompts.clear();
    view.events.clear();
    retake();
    EXPECT_EQ(prompts.texts(),
              QStringList{"The result is not accepted! Please redo.[请重录]\n" + warning + "\n"});
    EXPECT_FALSE(view.events.contains("next"));

    // Without the quality checks there is no cross-channel check either; a clean take clears
    // the comment.
    view.current.quality = false;
    checks.crossFiles.clear();
    retake();
    EXPECT_TRUE(checks.crossFiles.empty());
    // An empty cross event still reaches the view, which clears the warnings shown for the earlier
    // take.
    EXPECT_TRUE(view.events.contains("cross:"));
    EXPECT_EQ(errorLine(), "[A01]\t<No error>\tReq:P1\tAns:C1");
}

TEST_F(TakeControllerTest, PromptSnrRangeGoesToTheQualityCheck)
{
    QDir().mkpath(folder() + "/testSetting");
    // The snr line for A01 holds two ranges, 10 to 40 and 5 to 6, and they reach the quality check
    // in that order as floats.
    ASSERT_TRUE(LineFile::write(folder() + "/testSetting/snr.txt", {"A01;10;40;5;6"}));
    model.load();
    take();
    ASSERT_EQ(checks.ranges.size(), 2u);
    EXPECT_EQ(checks.ranges[0], std::make_pair(10.0f, 40.0f));
    EXPECT_EQ(checks.ranges[1], std::make_pair(5.0f, 6.0f));
}

// On the last utterance with auto-next off, finishing asks a question; Cancel leaves the session
// open and the prompt file in the corpus.
TEST_F(TakeControllerTest, LastUtteranceFinishesTheSession)
{
    view.current.autoNext = false;
    script.select(1);
    prompts.scriptAnswer(IUserPrompts::Answer::Cancel);
    take();
    EXPECT_EQ(prompts.texts().size(), 1); // the question alone
    EXPECT_TRUE(QFile::exists(file("prmt0123.txt")));

    prompts.clear();
    // The retake asks to record A02 again, then shows a second text titled Session Finishing that
    // names A01, never taken here. It reports the missing ids and declares the session finished.
    // The prompt file then sits in the session and record folders and has left the corpus.
    retake();
    EXPECT_EQ(prompts.texts(), (QStringList{TakeController::recordAgainText("A02"),
                                            prompts.texts()[1], "句子录制结束,缺失文件编号：;A01",
                                            "This session is finished[这个session录制结束]"}));
    EXPECT_TRUE(prompts.texts()[1].contains("A01"));
    EXPECT_EQ(prompts.shown()[1].title, "Session Finishing");
    EXPECT_TRUE(view.events.contains("thanks"));
    EXPECT_TRUE(QFile::exists(session() + "/prmt0123.txt"));
    EXPECT_TRUE(QFile::exists(folder() + "/record/prmt0123.txt"));
    EXPECT_FALSE(QFile::exists(file("prmt0123.txt")));
}

TEST_F(TakeControllerTest, FinishedSessionIsQueuedForUploadWhenUploadsAreOn)
{
    view.current.autoNext = false;
    model.config().lanCode = "ZH";
    // Each pass uses a session of its own. Cancel on the first take keeps the session open with no
    // upload. Only with uploads on does the retake queue the session folder, named by language
    // code and session.
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        info.SES = enabled ? "0123" : "0124";
        model.config().ftpEnabled = enabled;
        view.events.clear();
        script.select(1);
        prompts.scriptAnswer(IUserPrompts::Answer::Cancel); // back to the last utterance
        take();
        EXPECT_TRUE(view.events.filter("upload").isEmpty());
        script.select(1);
        retake();
        EXPECT_EQ(view.events.filter("upload"),
                  enabled ? QStringList{"upload " + session() + " ZH-SES0123"} : QStringList{});
    }
}

TEST_F(TakeControllerTest, UnauthorisedSpeakerKeepsThePromptFileUntilAuthorised)
{
    view.current.autoNext = false;
    model.config().ftpEnabled = true;
    // Per row: whether the identity is online and authorised, the recheck's answer, whether a
    // recheck is expected, and whether the prompt file leaves the corpus.
    struct Row
    {
        bool online;
        bool authorised;
        bool authorisedAtRecheck;
        bool rechecked;
        bool moved;
    };
    const Row rows[] = {{false, false, false, false, true},
                        {true, true, false, false, true},
                        {true, false, false, true, false},
                        {true, false, true, true, true}};
    int sessionNo = 123;
    for (const Row& row : rows) {
        SCOPED_TRACE(QStringLiteral("online %1 authorised %2 at recheck %3")
                         .arg(row.online)
                         .arg(row.authorised)
                         .arg(row.authorisedAtRecheck)
                         .toStdString());
        // An earlier row may have moved the prompt file, so it is restored from the session copy
        // and the record copy removed; each row starts alike.
        QFile::remove(folder() + "/record/prmt0123.txt");
        if (!QFile::exists(file("prmt0123.txt"))) {
            ASSERT_TRUE(QFile::copy(session() + "/prmt0123.txt", file("prmt0123.txt")));
        }
        // Every row finishes a session of its own: a finished one takes no more takes.
        info.SES = QStringLiteral("0%1").arg(sessionNo++);
        identity.online = row.online;
        identity.projectAuthorised = row.authorised;
        view.authorisedAtRecheck = row.authorisedAtRecheck;
        view.events.clear();
        prompts.clear();
        script.select(1);
        take();
        // Only an online speaker not authorised for the project is rechecked. The file stays only
        // when that recheck also fails, and the upload is queued in every row.
        EXPECT_EQ(view.events.contains("recheck"), row.rechecked);
        EXPECT_EQ(view.events.filter("upload").size(), 1)
            << prompts.texts().join('|').toStdString();
        EXPECT_EQ(QFile::exists(file("prmt0123.txt")), !row.moved);
        EXPECT_EQ(QFile::exists(folder() + "/record/prmt0123.txt"), row.moved);
    }
}

TEST_F(TakeControllerTest, FinishingNeverLosesThePromptFile)
{
    view.current.autoNext = false;
    const QByteArray bytes = "A01;x;y;P1;C1\nA02;x;y;P2;C2\n";
    const QString record = folder() + "/record";
    const auto put = [](const QString& path, const QByteArray& content) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(content), content.size());
    };
    const auto contentOf = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    // Reopens the session, clears its finished flag and retakes A02 with the given prompt path, so
    // the session finishes again from that location.
    const auto finish = [&](const QString& prompt) {
        prompts.clear();
        info.promptFile = prompt;
        // The operator reopens the finished session on purpose.
        controller.openSession();
        controller.progress().setFinished(false);
        script.select(1);
        retake();
        EXPECT_TRUE(prompts.texts().contains("This session is finished[这个session录制结束]"));
    };
    {
        SCOPED_TRACE("opened from the record folder");
        put(record + "/prmt0123.txt", bytes);
        finish(record + "/prmt0123.txt");
        EXPECT_EQ(contentOf(record + "/prmt0123.txt"), bytes);
        EXPECT_EQ(contentOf(session() + "/prmt0123.txt"), bytes);
    }
    {
        SCOPED_TRACE("opened from the session folder");
        finish(session() + "/prmt0123.txt");
        EXPECT_EQ(contentOf(session() + "/prmt0123.txt"), bytes);
    }
    {
        // A different file already in the record folder keeps its name; the prompt goes to
        // prmt0123(1).txt and leaves the corpus.
        SCOPED_TRACE("an older file of the name in the record folder");
        put(record + "/prmt0123.txt", "OLD");
        finish(file("prmt0123.txt"));
        EXPECT_EQ(contentOf(record + "/prmt0123.txt"), "OLD");
        EXPECT_EQ(contentOf(record + "/prmt0123(1).txt"), bytes);
        EXPECT_FALSE(QFile::exists(file("prmt0123.txt")));
    }
    {
        SCOPED_TRACE("the session copy fails");
        put(file("prmt0125.txt"), bytes);
        // A folder at the session copy's path makes the copy fail: one failure text, the corpus
        // file intact and nothing in the record folder.
        ASSERT_TRUE(QDir().mkpath(session() + "/prmt0125.txt"));
        finish(file("prmt0125.txt"));
        EXPECT_EQ(prompts.texts().filter("[文本文件复制失败，原文件保留]").size(), 1);
        EXPECT_EQ(contentOf(file("prmt0125.txt")), bytes);
        EXPECT_FALSE(QFile::exists(record + "/prmt0125.txt"));
    }
}

TEST_F(TakeControllerTest, TakesThatCannotBeWrittenAreRefusedOrRejected)
{
    // A name that would leave the results folder: nothing starts.
    info.SES = "01/../../x";
    controller.record();
    EXPECT_FALSE(controller.isRecording());
    EXPECT_EQ(capture.takes, 0);
    ASSERT_EQ(prompts.texts().size(), 1);
    EXPECT_TRUE(prompts.texts()[0].startsWith("Name not allowed in a file path: session id"));
    info.SES = "0123";

    // The capture refuses (another program records the session, a file cannot be created).
    prompts.clear();
    capture.refusal = "Audio file write failed: x[录音文件写入失败]";
    controller.record();
    EXPECT_FALSE(controller.isRecording());
    EXPECT_EQ(capture.takes, 0);
    EXPECT_EQ(prompts.texts(), QStringList{capture.refusal});
    // After a refused start, the last three events enable navigation, take commands and the record
    // button again.
    EXPECT_EQ(view.events.mid(view.events.size() - 3),
              (QStringList{"nav+", "cmd+", "Record(&R)+"}));
    capture.refusal.clear();

    // A write fails while recording: the tick ends the take, which is rejected whatever its
    // checks say, and stays on the utterance.
    prompts.clear();
    controller.record();
    // poll drives the recording tick. The first poll keeps the take running; once the capture ends
    // with a failed write, the next poll ends the take and rejects it.
    controller.poll();
    EXPECT_TRUE(controller.isRecording());
    capture.endNow = true;
    capture.writeFails = true;
    controller.poll();
    EXPECT_FALSE(controller.isRecording());
    ASSERT_EQ(prompts.texts().size(), 1);
    EXPECT_EQ(prompts.texts()[0], "The result is not accepted! Please redo.[请重录]\n"
                                  "Audio file write failed: c0[录音文件写入失败]\n");
    EXPECT_FALSE(view.events.contains("next"));
    capture.endNow = false;
    capture.writeFails = false;

    // A label file that cannot be written rejects the take too.
    prompts.clear();
    const QString label = session() + "/V10123A01.ZHV";
    QFile::remove(label);
    ASSERT_TRUE(QDir().mkpath(label)); // a folder where the file should go
    take();
    ASSERT_EQ(prompts.texts().size(), 1);
    EXPECT_EQ(prompts.texts()[0], "The result is not accepted! Please redo.[请重录]\n"
                                  "Label file write failed: " +
                                      label + "[标注文件写入失败]\n")
        << prompts.texts()[0].toStdString();
}

// A retake whose writes fail keeps A01 accepted and its label file byte for byte. The last text
// names V10123A01.failed.wav.
TEST_F(TakeControllerTest, AReTakeThatCannotBeWrittenLeavesTheEarlierTakeAsItWas)
{
    view.current.autoNext = false;
    take();
    const QString label = session() + "/V10123A01.ZHV";
    const QByteArray before = [&] {
        QFile f(label);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(before.isEmpty());
    capture.writeFails = true;
    capture.frames = 100;
    prompts.clear();
    retake();
    EXPECT_EQ(controller.progress().take("A01").state, SessionProgress::TakeState::Accepted);
    QFile f(label);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_TRUE(prompts.texts().constLast().contains("V10123A01.failed.wav"))
        << prompts.texts().join('|').toStdString();
}
