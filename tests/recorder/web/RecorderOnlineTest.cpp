/*
 * Drives the recorder dialog against the service simulator and fakes for the driver, capture,
 * checks and prompts. It checks when web log records are written to the cache folder, how they are
 * delivered, and what closing does while unsent logs remain. Each fixture builds its members in
 * declaration order, so the simulator and configuration model exist before the dialog that is
 * given references to them. The online fixture initialises the dialog in SetUp and sets an
 * identity by hand. The login fixture scripts the login dialog and lets each test's initialise
 * call put the recorder online or offline.
 */
#include "ActionRecorder.h"
#include "ClientDlg.h"
#include "ConfigModel.h"
#include "FakeDriver.h"
#include "LogCache.h"
#include "ILoginDialogs.h"
#include "LogDlg.h"
#include "OnlineIdentity.h"
#include "PromptScript.h"
#include "QuorvelDlg.h"
#include "RecordingInfo.h"
#include "RecordingPrompts.h"
#include "ScriptedLogin.h"
#include "ServiceSimulator.h"
#include "StopSignals.h"
#include "TakeFakes.h"
#include "TestHome.h"
#include "WebLogger.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QDirIterator>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include <csignal>

namespace {

class RecorderOnlineTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.running());
        model.start();
        model.config().NCH = "4";
        model.config().headSilence = 0;
        model.config().tailSilence = 0;
        QFile prompt(file("prmt0123.txt"));
        ASSERT_TRUE(prompt.open(QIODevice::WriteOnly));
        // Two prompt lines with semicolon-separated fields; the records expected below carry
        // utterance A01 and content C1, both from the first line.
        prompt.write("A01;x;y;P1;C1\nA02;x;y;P2;C2\n");
        prompt.close();
        info.SCD = "S01";
        info.SES = "0123";
        info.promptFile = file("prmt0123.txt");
        // A take on the first and third channels only.
        capture.enabled = {true, false, true, false};
        ASSERT_TRUE(dlg.initialise());
    }
    // What the login does once it has an identity.
    void goOnline()
    {
        // These fields reappear in the records and the status bar, for example "SpeakerId:1001"
        // and "Project[P001]". showIdentity is called after they are set because the tests read
        // the status bar right afterwards.
        identity.online = true;
        identity.speakerId = "1001";
        identity.monitorId = "-1";
        identity.projectNo = "P001";
        identity.speakerName = "张三";
        identity.projectAuthorised = true;
        dlg.showIdentity();
    }
    void take()
    {
        // The first record call starts a take, which isRecording confirms, and the second stops
        // it; the stop is what writes the log records.
        dlg.controller().record();
        ASSERT_TRUE(dlg.controller().isRecording());
        dlg.controller().record();
    }
    void waitIdle()
    {
        // Polls every 10 ms for up to 20 seconds while the cache is busy, so a background delivery
        // pass ends before the simulator's stored logs are read. On timeout it returns without
        // failing, and the later checks report the problem.
        QElapsedTimer wait;
        wait.start();
        while (dlg.logCache().busy() && wait.elapsed() < 20000)
            QThread::msleep(10);
    }
    QStringList cached() const
    {
        // Only *.log files, sorted by name; a missing folder gives an empty list.
        return QDir(model.paths().logCacheFolder()).entryList({"*.log"}, QDir::Files, QDir::Name);
    }
    // The i-th label of the status bar. Pane 0 holds the identity and pane 1 the web log state;
    // the index must exist.
    QString pane(int i) { return dlg.findChild<QStatusBar*>()->findChildren<QLabel*>()[i]->text(); }
    static QString contentOf(const QByteArray& record)
    {
        // The content text of the first entry of "logs" in one stored JSON record; missing keys
        // give an empty string.
        return QJsonDocument::fromJson(record)["logs"][0]["content"].toString();
    }

    ServiceSimulator sim;
    // Takes sim.deployment(), so sim must be declared above it. dlg comes last because its
    // construction list refers to every other member.
    ConfigModel model{ConfigVariant::Recorder, sim.deployment(), folder()};
    PromptScript script;
    RecordingInfo info;
    OnlineIdentity identity;
    RecordingPrompts prompts;
    FakeDriver driver;
    FakeCapture capture;
    FakeChecks checks;
    CQuorvelDlg dlg{{model, script, info, identity, prompts, driver, capture, checks,
                     QStringLiteral("English"), QStringLiteral("0.1.0(0)")}};
};

TEST_F(RecorderOnlineTest, OfflineWritesNoRecords)
{
    // While offline, neither a take nor an upload report writes anything to the cache.
    EXPECT_EQ(pane(1), u"WebLog:Disabled");
    EXPECT_EQ(dlg.speakerWindow().windowTitle(), u"Client:None");
    take();
    dlg.actions().ftpUpload("0123.zip", "Action:Finished:Finished:ftp://ftp.test:21/r/0123.zip");
    EXPECT_TRUE(cached().isEmpty());
}

TEST_F(RecorderOnlineTest, OnlineTakeWritesOneRecordPerChannelAndTheyAreDelivered)
{
    goOnline();
    EXPECT_EQ(pane(1), u"WebLog:Enabled");
    EXPECT_EQ(pane(0), u"Speaker[张三(1001)]|Auth[Yes]|Project[P001]");
    EXPECT_EQ(dlg.speakerWindow().windowTitle(), u"Client:张三(1001)");
    take();
    // One record per enabled channel: capture enables channels 0 and 2, so the take leaves two
    // files.
    ASSERT_EQ(cached().size(), 2);

    CWebLogger* logger = dlg.logCache().logger();
    ASSERT_NE(logger, nullptr);
    // runPass delivers within this call. Afterwards the cache must be empty and the simulator must
    // hold both records; lastError explains a failure.
    logger->runPass();
    EXPECT_TRUE(cached().isEmpty()) << qPrintable(logger->lastError());
    const QList<QByteArray> stored = sim.storedLogs();
    ASSERT_EQ(stored.size(), 2);
    QStringList texts{contentOf(stored[0]), contentOf(stored[1])};
    // Sorted so that the c0 record comes before the c2 record whatever order they were delivered
    // in.
    texts.sort();
    const QString common = "ProjectNumber:P001\nTask:-1\nTaskFile:prmt0123.txt\nSpeakerId:1001\n"
                           "MonitorID:-1\nUtteranceID:A01\nLogTime:";
    for (const QString& t : texts) {
        EXPECT_TRUE(t.startsWith(common)) << qPrintable(t);
        EXPECT_TRUE(t.contains("\nContent:C1\n")) << qPrintable(t);
    }
    EXPECT_TRUE(texts[0].contains("/c0/V10123A01.wav\nAction: Start_Record:"));
    EXPECT_TRUE(texts[1].contains("/c2/V10123A01.wav\nAction: Start_Record:"));
    EXPECT_EQ(QJsonDocument::fromJson(stored[0])["logs"][0]["opType"].toString(), u"RecordFinish");
}

TEST_F(RecorderOnlineTest, UploadTaskRecordStartsAPass)
{
    goOnline();
    // The upload report starts a delivery pass on its own, so the test waits for the cache to go
    // idle instead of calling runPass.
    dlg.actions().ftpUpload("0123.zip", "Action:Finished:Finished:ftp://ftp.test:21/r/0123.zip");
    waitIdle();
    const QList<QByteArray> stored = sim.storedLogs();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(contentOf(stored[0]).startsWith(
        "ProjectNumber:P001\nTask:-1\nTaskFile:0123.zip\nSpeakerId:1001\nMonitorID:-1\nLogTime:"));
    EXPECT_TRUE(
        contentOf(stored[0]).contains("\nAction:Finished:Finished:ftp://ftp.test:21/r/0123.zip"
                                      "\nPublic IP:"));
}

TEST_F(RecorderOnlineTest, ClosingWithUnsentLogsOffersTheLogWindow)
{
    QDir().mkpath(model.paths().logCacheFolder());
    // 150 empty cache files: the log window lists 100 of them while its status line counts all
    // 150.
    for (int i = 0; i < 150; ++i) {
        QFile f(model.paths().logCacheFolder() + QString("Logs_%1.log").arg(i));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    dlg.show();
    // Answering Yes to the unsent-log question keeps the dialog open and shows the log window.
    // Answering No on the second close lets the dialog close.
    prompts.scriptAnswer(IUserPrompts::Answer::Yes);
    dlg.close();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(prompts.texts().constLast().startsWith("Unuploaded Log detected!"));
    EXPECT_TRUE(dlg.logWindow().isVisible());
    EXPECT_EQ(dlg.logWindow().findChild<QListWidget*>("logList")->count(), 100);
    EXPECT_EQ(dlg.logWindow().findChild<QLabel*>("logStatus")->text(),
              u"Cached Logs: 150 left, Idle");

    prompts.scriptAnswer(IUserPrompts::Answer::No);
    dlg.close();
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(RecorderOnlineTest, StopSignalClosesWithoutAskingAndKeepsTheLogs)
{
    QDir().mkpath(model.paths().logCacheFolder());
    QFile log(model.paths().logCacheFolder() + "Logs_0.log");
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.close();
    dlg.show();
    StopSignals::install();
    ASSERT_EQ(raise(SIGTERM), 0);
    // Counted right after the signal; the count must not grow while the dialog closes, so no
    // question is asked.
    const qsizetype asked = prompts.texts().size();
    QTRY_VERIFY_WITH_TIMEOUT(!dlg.isVisible(), 5000);
    StopSignals::reset();
    EXPECT_EQ(prompts.texts().size(), asked);
    EXPECT_TRUE(QFile::exists(log.fileName()));
}

TEST_F(RecorderOnlineTest, MenuShowsTheLogWindow)
{
    // The menu entry is found by its object name and must open the log window.
    QAction* entry = dlg.findChild<QAction*>("cmd32779");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), u"&Log Upload/上传日志");
    entry->trigger();
    EXPECT_TRUE(dlg.logWindow().isVisible());
    EXPECT_EQ(dlg.logWindow().windowTitle(), u"Log Cache");
}

class RecorderLoginTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.running());
        model.start();
        model.config().NCH = "4";
        model.config().headSilence = 0;
        model.config().tailSilence = 0;
        // Preset to the same project number that the scripted login entry gives.
        model.config().project_no = "P001";
        QFile prompt(file("prmt0123.txt"));
        ASSERT_TRUE(prompt.open(QIODevice::WriteOnly));
        prompt.write("A01;x;y;P1;C1\n");
        prompt.close();
        info.SCD = "S01";
        info.SES = "0123";
        info.promptFile = file("prmt0123.txt");
        capture.enabled = {true, false, false, false};
    }
    QString pane(int i) { return dlg.findChild<QStatusBar*>()->findChildren<QLabel*>()[i]->text(); }

    ServiceSimulator sim;
    ConfigModel model{ConfigVariant::Recorder, sim.deployment(), folder()};
    PromptScript script;
    RecordingInfo info;
    OnlineIdentity identity;
    RecordingPrompts prompts;
    FakeDriver driver;
    FakeCapture capture;
    FakeChecks checks;
    ScriptedLogin login;
    // The {} and nullptr fill the two parameters before the login, so &login makes the dialog use
    // the scripted login instead of a real one.
    CQuorvelDlg dlg{{model,
                     script,
                     info,
                     identity,
                     prompts,
                     driver,
                     capture,
                     checks,
                     QStringLiteral("English"),
                     QStringLiteral("0.1.0(0)"),
                     {},
                     nullptr,
                     &login}};
};

TEST_F(RecorderLoginTest, StartUpLoginPutsTheRecorderOnlineAndKeepsThePasswordInMemory)
{
    const QString password = QStringLiteral("pw1");
    // One scripted press of Login with project, user name and password; after it the status shows
    // the identity the simulator returns.
    login.entries = {{LoginEntry::Button::Login, "P001", "speaker1", password}};
    ASSERT_TRUE(dlg.initialise());
    EXPECT_EQ(pane(1), u"WebLog:Enabled");
    EXPECT_EQ(pane(0), u"Speaker[张三(1001)]|Auth[Yes]|Project[P001]");
    EXPECT_EQ(dlg.speakerWindow().windowTitle(), u"Client:张三(1001)");
    for (const char* button : {"cmdRemoveProject", "ctl1009"})
        EXPECT_TRUE(dlg.findChild<QPushButton*>(button)->isVisibleTo(&dlg)) << button;

    dlg.controller().record();
    ASSERT_TRUE(dlg.controller().isRecording());
    dlg.controller().record();
    // Saving writes the configuration to disk, so the file scan below also covers it.
    model.save();
    // The finish may deliver the records at once; wait for that pass to end.
    QElapsedTimer wait;
    wait.start();
    while (dlg.logCache().busy() && wait.elapsed() < 20000)
        QThread::msleep(10);
    const QList<QByteArray> delivered = sim.storedLogs();
    for (const QByteArray& record : delivered)
        EXPECT_FALSE(record.contains(password.toUtf8()));
    // The take must have written records, either already delivered or still cached; if both are
    // empty, the password checks would prove nothing.
    EXPECT_TRUE(!delivered.isEmpty() || !QDir(model.paths().logCacheFolder()).isEmpty())
        << "the take wrote log records";
    int files = 0;
    // Every file under the test folder, hidden ones included, is searched for the password both as
    // UTF-8 and as UTF-16 little-endian, where each of p, w and 1 is followed by a zero byte.
    for (QDirIterator it(folder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(f.fileName());
        const QByteArray bytes = f.readAll();
        ++files;
        EXPECT_FALSE(bytes.contains(password.toUtf8())) << qPrintable(f.fileName());
        EXPECT_FALSE(bytes.contains(QByteArray("p\0w\0\x31\0", 6))) << qPrintable(f.fileName());
    }
    // Guards against a scan that finds too few files to mean anything.
    EXPECT_GT(files, 3) << "the configuration and the take were written";
}

TEST_F(RecorderLoginTest, OfflineAndExitAtTheLogin)
{
    // Offline is pressed, so no user name or password is given, and the online-only buttons stay
    // hidden.
    login.entries = {{LoginEntry::Button::Offline, "P001", {}, {}}};
    ASSERT_TRUE(dlg.initialise());
    EXPECT_EQ(pane(1), u"WebLog:Disabled");
    EXPECT_EQ(dlg.speakerWindow().windowTitle(), u"Client:None");
    for (const char* button : {"cmdRemoveProject", "ctl1009"})
        EXPECT_FALSE(dlg.findChild<QPushButton*>(button)->isVisibleTo(&dlg)) << button;

    // With no scripted entries left, the login ends as Exit, so initialise returns false.
    login.entries.clear();
    EXPECT_FALSE(dlg.initialise()) << "Exit ends the program";
}

} // namespace
