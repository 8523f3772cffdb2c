/*
 * Builds the FTP window on a queue that loads three saved tasks from a task list written into the
 * temporary folder. The tests then work the window only through its child widgets: buttons are
 * found by object name and clicked, and rows are read from the ctlTasks tree. Every question goes
 * to RecordingPrompts, whose scripted answer decides what happens, so these object names must
 * match the window's widgets.
 */
#include "Bilingual.h"
#include "FtpDlg.h"
#include "RecordConfig.h"
#include "RecordingPrompts.h"
#include "TaskListFile.h"
#include "TestHome.h"
#include "UploadQueue.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>

// The window over a queue that never uploads (no authorisation), loaded from a task list.
class FtpDlgTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        config.ftpHost = "ftp.example.com";
        config.ftpUser = "ftpuser";
        config.ftpRemoteDir = "/p/audios/";
        // The list's path is derived from these settings, so they are filled in first; the queue
        // below derives the same path from config and folder() and loads the three tasks from it.
        FtpSettings s = FtpSettings::of(config, deployment);
        // State 1000 shows as Finished and 1002 as Error, so two of the three tasks are finished
        // and SES2 is the failed one.
        ASSERT_TRUE(
            TaskListFile::write(TaskListFile::path(folder(), s), {{"/r/SES1", "ZH-SES1", 1000},
                                                                  {"/r/SES2", "ZH-SES2", 1002},
                                                                  {"/r/SES3", "ZH-SES3", 1000}}));
        // Authorisation always answers false, so ticks start nothing and the states written above
        // stay as they are in every test.
        queue = std::make_unique<CUploadQueue>(
            CUploadQueue::Services{config, deployment, {}, [] { return false; }, folder()});
        dlg = std::make_unique<CFtpDlg>(*queue, prompts, Bilingual::chineseName());
        list = dlg->findChild<QTreeWidget*>("ctlTasks");
        ASSERT_TRUE(list);
    }
    QStringList row(int i) const
    {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        // Columns 0 to 2: the task name, the state's text, and a third column that is empty for
        // the Error row checked below.
        return {item->text(0), item->text(1), item->text(2)};
    }
    void select(int i) { list->setCurrentItem(list->topLevelItem(i)); }
    void click(const char* name) { dlg->findChild<QPushButton*>(name)->click(); }

    RecordConfig config;
    Deployment deployment;
    RecordingPrompts prompts;
    std::unique_ptr<CUploadQueue> queue;
    // Declared after queue, so it is destroyed before the queue it was built on.
    std::unique_ptr<CFtpDlg> dlg;
    QTreeWidget* list = nullptr;
};

TEST_F(FtpDlgTest, ShowsTheTasksAndTheServer)
{
    EXPECT_EQ(dlg->windowTitle(), "FTP 传输...");
    EXPECT_EQ(dlg->findChild<QPushButton*>("btnClearFinished")->text(), "清除完毕");
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(row(1), (QStringList{"ZH-SES2", "Error", ""}));
    EXPECT_EQ(dlg->findChild<QLineEdit*>("ctlAddress")->text(),
              "ftp://ftp.example.com:21/p/audios/");
    QSignalSpy status(dlg.get(), &CFtpDlg::statusChanged);
    // With nothing authorised the tick returns false yet still emits one status: finished tasks
    // over all tasks, here 2/3.
    EXPECT_FALSE(dlg->runTick());
    ASSERT_EQ(status.size(), 1);
    EXPECT_EQ(status[0][0].toString(), "FTP:2/3");
}

TEST_F(FtpDlgTest, ResettingAFinishedTaskAsksFirst)
{
    click("btnReset"); // nothing selected: nothing happens
    EXPECT_TRUE(prompts.texts().isEmpty());

    select(0);
    // Cancel keeps the Finished state, as checked below.
    prompts.scriptAnswer(IUserPrompts::Answer::Cancel);
    click("btnReset");
    EXPECT_EQ(prompts.texts(), QStringList{"This task was finished, reset it will overwrite "
                                           "previous upload, continue?"});
    EXPECT_EQ(prompts.shown()[0].title, "Overwrite Alert");
    EXPECT_EQ(prompts.shown()[0].buttons, IUserPrompts::Buttons::OkCancel);
    EXPECT_EQ(row(0)[1], "Finished");

    prompts.scriptAnswer(IUserPrompts::Answer::Ok);
    click("btnReset");
    EXPECT_EQ(row(0)[1], "Initializing");

    prompts.clear();
    select(1);
    click("btnReset"); // an error is reset without a question
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(row(1)[1], "Initializing");
}

TEST_F(FtpDlgTest, DeleteAndClear)
{
    // Removes rows 0 and 2, both Finished, leaving the Error task SES2 as the only row.
    click("btnClearFinished");
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(row(0)[0], "ZH-SES2");
    click("btnClearFinished"); // nothing finished: nothing changes
    EXPECT_EQ(list->topLevelItemCount(), 1);
    select(0);
    click("btnDelete");
    EXPECT_EQ(list->topLevelItemCount(), 0);
    // Deleting the last task also rewrites the task list file, which now reads back empty.
    EXPECT_TRUE(TaskListFile::read(queue->taskListPath()).empty());
}
