/*
 * Runs the pronunciation-download command against a local FTP server. The fixture starts the
 * server over a projects/P001 tree and writes a one-line prompt file. The test packs an index and
 * its wave into pronounce.zip in that project folder, points the config's FTP settings, project
 * number and unpack folder at it, then builds and initialises the main dialog. Triggering the menu
 * action opens a modal dialog, so a zero-delay timer queued first does the clicking from inside
 * that dialog's event loop. The checks cover the highlight while the dialog is still open and
 * after it closes.
 */
#include "ConfigModel.h"
#include "FakeDriver.h"
#include "OnlineIdentity.h"
#include "PRONOUNCEDLG.h"
#include "PromptScript.h"
#include "QuorvelDlg.h"
#include "RecordingInfo.h"
#include "RecordingPrompts.h"
#include "TakeFakes.h"
#include "TestFtpServer.h"
#include "TestHome.h"
#include "ZipArchive.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

// The main window's side of the leading-reader download: its menu command opens the dialog, and
// the content box marks the words of the package it unpacked.
class QuorvelDlgPronounceTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        // Without the Python FTP library there is no server to start, so the test is skipped
        // rather than failed.
        if (!TestFtpServer::available())
            GTEST_SKIP() << "python3-pyftpdlib is not installed";
        // The remote path the dialog uses is ftpRemoteRoot plus project_no, which gives
        // /projects/P001 here.
        ASSERT_TRUE(QDir().mkpath(folder() + "/ftp/projects/P001"));
        ASSERT_TRUE(server.start(folder() + "/ftp"));
        QFile prompt(file("prmt0001A.txt"));
        ASSERT_TRUE(prompt.open(QIODevice::WriteOnly));
        // Only the last field of the prompt line reaches the content box, as the check after
        // initialise shows.
        prompt.write("A01;x;y;请朗读：;今天天气很好。\n");
    }

    TestFtpServer server;
};

TEST_F(QuorvelDlgPronounceTest, MenuCommandDownloadsAndTheContentBoxMarksTheNewWords)
{
    // The package: an index with a word of the prompt, and its recording.
    const QString staging = file("staging");
    ASSERT_TRUE(QDir().mkpath(staging));
    QFile index(staging + "/_pronounce.txt");
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    // The index key is a substring of the prompt text, so exactly one selection is expected.
    index.write("\xEF\xBB\xBF天气\tweather.wav\r\n");
    index.close();
    QFile wave(staging + "/weather.wav");
    ASSERT_TRUE(wave.open(QIODevice::WriteOnly));
    // Only the RIFF marker is written; nothing in this test plays the file.
    wave.write("RIFF");
    wave.close();
    CZipArchive zip;
    ASSERT_TRUE(zip.packFolder(folder() + "/ftp/projects/P001/pronounce.zip", staging));

    Deployment deployment;
    deployment.ftpRemoteRoot = "/projects";
    ConfigModel model(ConfigVariant::Recorder, deployment, folder());
    model.start();
    RecordConfig& c = model.config();
    c.ftpHost = "127.0.0.1";
    c.ftpPort = server.port();
    c.ftpUser = TestFtpServer::kUser;
    c.ftpPass = TestFtpServer::kPassword;
    c.project_no = "P001";
    c.pronoucerPath = file("pronouce");
    PromptScript script;
    RecordingInfo info{"0001", "0001A", "", "", "", "", {}, "", file("prmt0001A.txt")};
    OnlineIdentity identity;
    RecordingPrompts prompts;
    FakeDriver driver;
    FakeCapture capture;
    FakeChecks checks;
    CQuorvelDlg dlg(
        {model, script, info, identity, prompts, driver, capture, checks, "中文", "0.1.0(0)"});
    ASSERT_TRUE(dlg.initialise());
    auto* content = dlg.findChild<QTextEdit*>("ctl1047");
    ASSERT_EQ(content->toPlainText(), "今天天气很好。");
    EXPECT_TRUE(content->extraSelections().isEmpty());

    bool driven = false;
    // A zero-delay timer is needed because trigger() blocks in the modal dialog until it closes.
    // The timer then fires inside that dialog's loop.
    QTimer::singleShot(0, [&] {
        auto* pronounce = qobject_cast<CPRONOUNCEDLG*>(QApplication::activeModalWidget());
        ASSERT_NE(pronounce, nullptr);
        EXPECT_EQ(pronounce->windowTitle(), "下载领读数据");
        pronounce->findChild<QPushButton*>("ctl1223")->click();
        // The first prompt text is posted when the download and unzip finish, so it serves as the
        // completion signal.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !prompts.texts().isEmpty(); }, 30000));
        // Marked as soon as the package is in place, with the dialog still open.
        EXPECT_EQ(content->extraSelections().size(), 1);
        pronounce->findChild<QPushButton*>("exit")->click();
        driven = true;
    });
    dlg.findChild<QAction*>("cmdPronounce")->trigger();
    // If this is still false, trigger() returned without the lambda running, so the dialog never
    // came up modally.
    EXPECT_TRUE(driven);
    EXPECT_EQ(prompts.texts(), QStringList{"download and unzip finish."});
    ASSERT_EQ(content->extraSelections().size(), 1);
    EXPECT_EQ(content->extraSelections()[0].cursor.selectedText(), "天气");
}
