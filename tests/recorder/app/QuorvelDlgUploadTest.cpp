/*
 * The fixture starts a local FTP server with a rate limit on a temporary root and points the FTP
 * settings at it. It builds an upload queue whose archive step writes a fixed 1.5 MB payload and
 * whose authorisation check reads identity.projectAuthorised, then hands that queue to the dialog
 * through services(). The upload window's tick is driven by hand through tickUntil, which polls
 * every 50 ms for up to 30 s. The test follows a task from queued to finished and checks the
 * remote file against the payload.
 */
#include "ConfigModel.h"
#include "FakeRecorder.h"
#include "FtpDlg.h"
#include "OnlineIdentity.h"
#include "PromptScript.h"
#include "QuorvelDlg.h"
#include "RecordingInfo.h"
#include "RecordingPrompts.h"
#include "TakeFakes.h"
#include "TestFtpServer.h"
#include "TestHome.h"
#include "UploadQueue.h"
#include "RecorderControlIds.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QThread>

namespace Id = RecorderControlIds;

// The recorder's side of uploads: a finished session is queued, waits for the project's
// authorisation, shows its count in the status bar and holds the window open on request.
class QuorvelDlgUploadTest : public TempFolderTest, protected FakeRecorder
{
protected:
    QuorvelDlgUploadTest() : FakeRecorder(folder()) {}
    void SetUp() override
    {
        if (!TestFtpServer::available())
            GTEST_SKIP() << "python3-pyftpdlib is not installed";
        ASSERT_TRUE(QDir().mkpath(folder() + "/root/up"));
        // The rate limit keeps the 1.5 MB transfer running across several ticks, so the test can
        // close the window while the task is still uploading.
        ASSERT_TRUE(server.start(folder() + "/root", {"--rate", "300000"}));
        model.start();
        RecordConfig& c = model.config();
        c.headSilence = c.tailSilence = 0;
        c.lanCode = "ZH";
        c.ftpEnabled = true;
        c.ftpHost = "127.0.0.1";
        c.ftpPort = server.port();
        c.ftpUser = TestFtpServer::kUser;
        c.ftpPass = TestFtpServer::kPassword;
        c.ftpRemoteDir = "/up/";
        QFile prompt(file("prmt0123.txt"));
        ASSERT_TRUE(prompt.open(QIODevice::WriteOnly));
        prompt.write("A01;x;y;P1;C1\n");
        prompt.close();
        info.SCD = "S01";
        info.SES = "0123";
        info.promptFile = file("prmt0123.txt");
        uploads = std::make_unique<CUploadQueue>(CUploadQueue::Services{
            model.config(), model.store().deployment(),
            [this](const QString&, const QString& archive, QString&, const std::atomic<bool>&) {
                QFile f(archive);
                return f.open(QIODevice::WriteOnly) && f.write(payload) == payload.size();
            },
            [this] { return identity.projectAuthorised; }, folder() + "/cache"});
        // Only the uploads service is overridden; the rest come from FakeRecorder.
        dlg = std::make_unique<CQuorvelDlg>(services({.uploads = uploads.get()}));
    }
    QString paneText() const
    {
        for (const QLabel* l : dlg->findChildren<QLabel*>()) {
            if (l->text().startsWith("FTP:"))
                return l->text();
        }
        return {};
    }
    bool tickUntil(const std::function<bool()>& condition)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition() && timer.elapsed() < 30000) {
            dlg->uploadWindow()->runTick();
            QThread::msleep(50);
        }
        return condition();
    }

    const QByteArray payload = QByteArray(1500000, 'z');
    TestFtpServer server;
    std::unique_ptr<CUploadQueue> uploads;
    std::unique_ptr<CQuorvelDlg> dlg;
};

TEST_F(QuorvelDlgUploadTest, FinishedSessionUploadsOnceAuthorised)
{
    ASSERT_TRUE(dlg->initialise());
    dlg->show();
    dlg->controller().record();
    dlg->controller().record(); // the only utterance: the session finishes
    ASSERT_EQ(uploads->tasks().size(), 1u);
    const auto task = uploads->tasks()[0];
    // The name is the language code, then SES and the session: ZH-SES0123.
    EXPECT_EQ(task->taskName(), "ZH-SES0123");
    EXPECT_EQ(task->localPath(), folder() + "/VEHIC1ZH/BLOCK01/SES0123");

    EXPECT_FALSE(dlg->uploadWindow()->runTick()); // offline: queued, not sent
    EXPECT_EQ(task->stateName(), "Initializing");
    // The pane reads done/total: 0 of 1 task.
    EXPECT_EQ(paneText(), "FTP:0/1");

    auto* menu = dlg->findChild<QAction*>(Id::kFtpUploadCommand);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->text(), "&FTP Upload/上传数据");
    menu->trigger();
    EXPECT_TRUE(dlg->uploadWindow()->isVisible());
    dlg->uploadWindow()->hide();

    identity.projectAuthorised = true;
    ASSERT_TRUE(tickUntil([&] { return task->state() == CMyFileUploader::Uploading; }));
    prompts.clear();
    // Yes keeps the dialog open and shows the upload window instead of exiting.
    prompts.scriptAnswer(IUserPrompts::Answer::Yes);
    dlg->close();
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(dlg->uploadWindow()->isVisible());
    ASSERT_EQ(prompts.texts().size(), 1);
    EXPECT_TRUE(prompts.texts()[0].startsWith("FTP Uploader Still Working!\nYes --- Check "
                                              "Progress\n NO --- Force Exit"));

    // Waits for Finished or any state ordered after it, then checks that it is exactly Finished.
    ASSERT_TRUE(tickUntil([&] { return task->state() >= CMyFileUploader::Finished; }));
    EXPECT_EQ(task->stateName(), "Finished");
    dlg->uploadWindow()->runTick();
    EXPECT_EQ(paneText(), "FTP:1/1");
    // The server stores the archive as the task name plus .zip in the /up/ folder.
    QFile remote(folder() + "/root/up/ZH-SES0123.zip");
    ASSERT_TRUE(remote.open(QIODevice::ReadOnly));
    EXPECT_EQ(remote.readAll(), payload);

    prompts.clear();
    dlg->close(); // nothing running: no question
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(prompts.texts().filter("FTP Uploader").isEmpty());
}
