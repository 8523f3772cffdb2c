/*
 * Runs whole uploads against the local server and judges them both by the files on the server's
 * disk and by the task's state, status text and logged messages. Each test adds one task and
 * drives the queue by calling tick(), through runUntilFinal() or waitFor(). Tests that must act
 * during a transfer throttle the server with --rate and first wait until some bytes have been
 * sent.
 */
#include "LineFile.h"
#include "RecordingPrompts.h"
#include "TaskListFile.h"
#include "UploadFixture.h"

#include <QDateTime>
#include <QRegularExpression>

class UploaderTest : public UploadFixture
{
};

TEST_F(UploaderTest, UploadFinishesAndMovesTheOlderArchiveToBackup)
{
    ASSERT_TRUE(startServer());
    const QByteArray older = pattern(5000, 1);
    // An older archive already sits at the target name, so the upload must move it aside first.
    ASSERT_TRUE(writeFile(remoteArchive(), older));
    const QByteArray bytes = pattern(700000, 2);
    ASSERT_TRUE(writeFile(session() + "/data.bin", bytes));

    auto queue = makeQueue();
    queue->addTask(session(), "ZH-SES0123");
    const auto task = queue->tasks()[0];
    // One second of slack on each side, as the backup's stamp has whole seconds only.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    ASSERT_TRUE(runUntilFinal(*queue, task));
    const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);
    EXPECT_EQ(task->stateName(), "Finished") << task->messages().join('\n').toStdString();
    EXPECT_EQ(readFile(remoteArchive()), bytes);
    EXPECT_EQ(task->statusText(), "Upload File: 700000/700000(100%) Done.");

    const QStringList backups = QDir(root() + "/up/bkUp").entryList(QDir::Files);
    ASSERT_EQ(backups.size(), 1);
    // Fourteen digits, read below as yyyyMMddHHmmss.
    const auto match = QRegularExpression("^ZH-SES0123-(\\d{14})\\.zip$").match(backups[0]);
    ASSERT_TRUE(match.hasMatch()) << backups[0].toStdString();
    const QDateTime stamp = QDateTime::fromString(match.captured(1), "yyyyMMddHHmmss");
    // The digits are taken as UTC, which the bounds from currentDateTimeUtc() confirm.
    const QDateTime stampUtc(stamp.date(), stamp.time(), Qt::UTC);
    EXPECT_GE(stampUtc, before);
    EXPECT_LE(stampUtc, after);
    // The backup holds the older archive's bytes unchanged.
    EXPECT_EQ(readFile(root() + "/up/bkUp/" + backups[0]), older);

    const QStringList messages = task->messages();
    EXPECT_TRUE(messages.contains(QString("OnPreSendFile: strSourceFile=%1|strTargetFile=/up/"
                                          "ZH-SES0123.zip|lFileSize=700000")
                                      .arg(archive())));
    EXPECT_TRUE(messages.contains("Transfer Complete.(700000 Bytes)"));
    // The older archive was moved by rename, as this RNFR shows.
    EXPECT_TRUE(messages.contains("OnSendCommand: RNFR /up/ZH-SES0123.zip"));
    // The password is masked in the log.
    EXPECT_TRUE(messages.contains("OnSendCommand: PASS ********"));

    // One more tick before the record callback and the queue status are checked.
    queue->tick();
    // The record's address is the remote file without .zip, with the server's port.
    EXPECT_EQ(records, QStringList{QString("ZH-SES0123|Action:Finished:Finished:ftp://"
                                           "127.0.0.1:%1/up/ZH-SES0123")
                                       .arg(server.port())});
    EXPECT_EQ(queue->statusText(), "FTP:1/1");
}

TEST_F(UploaderTest, PassiveListingFailingFallsBackToActive)
{
    // --active-only makes the server refuse passive mode with 502, as checked below; the upload
    // still finishes, so it went on in active mode.
    ASSERT_TRUE(startServer({"--active-only"}));
    const QByteArray bytes = pattern(100000, 3);
    ASSERT_TRUE(writeFile(session() + "/data.bin", bytes));
    auto queue = makeQueue();
    queue->addTask(session(), "ZH-SES0123");
    const auto task = queue->tasks()[0];
    ASSERT_TRUE(runUntilFinal(*queue, task));
    EXPECT_EQ(task->stateName(), "Finished") << task->messages().join('\n').toStdString();
    EXPECT_EQ(readFile(remoteArchive()), bytes);
    EXPECT_TRUE(task->messages().contains("OnResponse: 502 Passive mode not allowed here."));
}

// A new project's audio folder does not exist on the server yet, nor does its parent.
TEST_F(UploaderTest, MissingRemoteFoldersAreMade)
{
    ASSERT_TRUE(startServer());
    // Neither p42 nor audios exists below /up, so both levels must be created.
    config.ftpRemoteDir = "/up/p42/audios";
    const QByteArray bytes = pattern(1000, 11);
    ASSERT_TRUE(writeFile(session() + "/data.bin", bytes));
    auto queue = makeQueue();
    queue->addTask(session(), "ZH-SES0123");
    const auto task = queue->tasks()[0];
    ASSERT_TRUE(runUntilFinal(*queue, task));
    EXPECT_EQ(task->stateName(), "Finished") << task->messages().join('\n').toStdString();
    EXPECT_EQ(readFile(root() + "/up/p42/audios/ZH-SES0123.zip"), bytes);
}

TEST_F(UploaderTest, ServerKilledMidTransferIsAnErrorUntilReset)
{
    // Throttled so the 3,000,000-byte transfer is still running when the server is killed.
    ASSERT_TRUE(startServer({"--rate", "500000"}));
    const QByteArray bytes = pattern(3000000, 4);
    ASSERT_TRUE(writeFile(session() + "/data.bin", bytes));
    auto queue = makeQueue();
    queue->addTask(session(), "ZH-SES0123");
    const auto task = queue->tasks()[0];
    // Waits until bytes have gone out: a status starting "Upload File: 0/" means the transfer has
    // begun with nothing sent.
    ASSERT_TRUE(waitFor([&] {
        queue->tick();
        return task->statusText().startsWith("Upload File: ") &&
               !task->statusText().startsWith("Upload File: 0/");
    }));
    server.kill();
    ASSERT_TRUE(runUntilFinal(*queue, task));
    // Losing the server ends in Error, and the task stays there until reset.
    EXPECT_EQ(task->stateName(), "Error");
    EXPECT_TRUE(task->statusText().endsWith(" Upload Error.")) << task->statusText().toStdString();

    ASSERT_TRUE(server.restart());
    // An Error task is reset without a question, so a fresh RecordingPrompts with no scripted
    // answer suffices.
    queue->resetTask(0, *std::make_unique<RecordingPrompts>());
    EXPECT_EQ(task->stateName(), "Initializing");
    // After the reset the whole file is sent again and arrives complete.
    ASSERT_TRUE(runUntilFinal(*queue, task));
    EXPECT_EQ(task->stateName(), "Finished") << task->messages().join('\n').toStdString();
    EXPECT_EQ(readFile(remoteArchive()), bytes);
}

TEST_F(UploaderTest, CancelDuringTransferEndsCanceledInTime)
{
    ASSERT_TRUE(startServer({"--rate", "200000"}));
    ASSERT_TRUE(writeFile(session() + "/data.bin", pattern(4000000, 5)));
    auto queue = makeQueue();
    queue->addTask(session(), "ZH-SES0123");
    const auto task = queue->tasks()[0];
    ASSERT_TRUE(waitFor([&] {
        queue->tick();
        return task->statusText().startsWith("Upload File: ") &&
               !task->statusText().startsWith("Upload File: 0/");
    }));
    QElapsedTimer timer;
    timer.start();
    // cancel() returns with the worker stopped, within kCancelWaitMs, even though the throttled
    // transfer has far to go.
    task->cancel();
    EXPECT_LT(timer.elapsed(), CMyFileUploader::kCancelWaitMs);
    EXPECT_FALSE(task->isRunning());
    EXPECT_EQ(task->stateName(), "Canceled");
}

TEST_F(UploaderTest, OfflineRecorderQueuesButDoesNotUpload)
{
    ASSERT_TRUE(startServer());
    ASSERT_TRUE(writeFile(session() + "/data.bin", pattern(1000, 6)));
    // Cleared before the queue exists, so no tick ever sees it authorised.
    identity.projectAuthorised = false;
    auto queue = makeQueue();
    queue->addTask(session(), "ZH-SES0123");
    const auto task = queue->tasks()[0];
    for (int i = 0; i < 4; ++i) {
        // Each tick returns false: not even packing starts, as the absent archive shows below.
        EXPECT_FALSE(queue->tick());
        QThread::msleep(20);
    }
    EXPECT_EQ(task->stateName(), "Initializing");
    EXPECT_FALSE(QFile::exists(archive()));
    // The task is counted but not finished: 0 of 1.
    EXPECT_EQ(queue->statusText(), "FTP:0/1");

    // The flag is read through the lambda, so authorising lets the same queue go on.
    identity.projectAuthorised = true;
    ASSERT_TRUE(runUntilFinal(*queue, task));
    EXPECT_EQ(task->stateName(), "Finished");
}

// A backup the server refuses must not let the new archive be appended to the old one.
TEST_F(UploaderTest, RefusedBackupEndsInErrorAndLeavesTheOlderArchive)
{
    // The server's permission list is narrowed so the rename that moves the older archive aside is
    // refused.
    ASSERT_TRUE(startServer({"--perm", "elradmwMT"}));
    const QByteArray older = pattern(5000, 7);
    ASSERT_TRUE(writeFile(remoteArchive(), older));
    ASSERT_TRUE(writeFile(session() + "/data.bin", pattern(20000, 8)));
    auto queue = makeQueue();
    queue->addTask(session(), "ZH-SES0123");
    const auto task = queue->tasks()[0];
    ASSERT_TRUE(runUntilFinal(*queue, task));
    EXPECT_EQ(task->stateName(), "Error");
    // The older archive is untouched once the backup failed: nothing was written over or onto it.
    EXPECT_EQ(readFile(remoteArchive()), older);
}

TEST_F(UploaderTest, PackingFailureIsAnErrorWithItsText)
{
    ASSERT_TRUE(startServer());
    // No data.bin was written, so the copy packer fails.
    auto queue = makeQueue();
    queue->addTask(session(), "ZH-SES0123");
    const auto task = queue->tasks()[0];
    ASSERT_TRUE(runUntilFinal(*queue, task));
    EXPECT_EQ(task->stateName(), "Error");
    // The packer's error text becomes the task's status.
    EXPECT_EQ(task->statusText(), "Damaged or not a zip file.");
}

// The uploader's restart: a task that was uploading starts over, a failed one stays failed.
TEST_F(UploaderTest, RestartReloadsTheTaskList)
{
    ASSERT_TRUE(startServer({"--rate", "200000"}));
    ASSERT_TRUE(writeFile(session() + "/data.bin", pattern(4000000, 9)));
    // Given a cache folder, the queue keeps its task list there.
    const QString cache = folder() + "/_Cache/_ftp/";
    ASSERT_TRUE(QDir().mkpath(cache));
    {
        auto queue = makeQueue(cache);
        // This folder does not exist, so the task fails while packing; its Error state is kept in
        // the list.
        queue->addTask(folder() + "/missing", "ZH-SES0001");
        queue->addTask(session(), "ZH-SES0123");
        const auto failed = queue->tasks()[0];
        const auto uploading = queue->tasks()[1];
        ASSERT_TRUE(runUntilFinal(*queue, failed));
        // The second task must be sending when the block ends and the queue is destroyed.
        ASSERT_TRUE(waitFor([&] {
            queue->tick();
            return uploading->state() == CMyFileUploader::Uploading &&
                   uploading->statusText().startsWith("Upload File:");
        }));
    }
    // The profile's list name: user, host and port, then the remote folder /up as $up.
    const QString list = cache + QString("ftpuser@127.0.0.1#%1$up").arg(server.port());
    const auto lines = LineFile::read(list);
    ASSERT_TRUE(lines);
    // The failed task was saved with state 1002 and the uploading one with 3.
    EXPECT_EQ(*lines, (QStringList{folder() + "/missing\tZH-SES0001\t1002",
                                   session() + "\tZH-SES0123\t3"}));

    auto queue = makeQueue(cache);
    ASSERT_EQ(queue->tasks().size(), 2u);
    EXPECT_EQ(queue->tasks()[0]->state(), CMyFileUploader::Error);
    // State 3 reads back as Initializing, so the interrupted upload starts over on the next run.
    EXPECT_EQ(queue->tasks()[1]->state(), CMyFileUploader::Initializing);
    EXPECT_EQ(queue->tasks()[1]->localPath(), session());
}

TEST_F(UploaderTest, SettingsChangeDuringAnUploadAsksFirst)
{
    ASSERT_TRUE(startServer({"--rate", "200000"}));
    ASSERT_TRUE(writeFile(session() + "/data.bin", pattern(4000000, 10)));
    const QString cache = folder() + "/cache";
    ASSERT_TRUE(QDir().mkpath(cache));
    auto queue = makeQueue(cache);
    queue->addTask(session(), "ZH-SES0123");
    const auto task = queue->tasks()[0];
    ASSERT_TRUE(waitFor([&] {
        queue->tick();
        return task->state() == CMyFileUploader::Uploading;
    }));

    RecordingPrompts prompts;
    config.ftpHost = "ftp.other.example.com";
    prompts.scriptAnswer(IUserPrompts::Answer::Cancel);
    // Cancel keeps the transfer and the old profile: refreshSettings() returns false and writes
    // the old host back into config.
    EXPECT_FALSE(queue->refreshSettings(prompts));
    EXPECT_EQ(prompts.texts(), QStringList{"Ftp is active, change setting will cause current "
                                           "transfer to abort. Conitue?"});
    EXPECT_EQ(prompts.shown()[0].title, "FTP Setting Change");
    EXPECT_EQ(config.ftpHost, "127.0.0.1");
    EXPECT_TRUE(task->isRunning());

    config.ftpHost = "ftp.other.example.com";
    prompts.scriptAnswer(IUserPrompts::Answer::Ok);
    // Ok cancels the running task and switches profile; the new profile has no saved list, so the
    // queue is empty.
    EXPECT_TRUE(queue->refreshSettings(prompts));
    EXPECT_EQ(task->stateName(), "Canceled");
    EXPECT_TRUE(queue->tasks().empty());
    EXPECT_EQ(queue->settings().host, "ftp.other.example.com");
    // The old profile's list keeps the task for when that profile comes back.
    const auto old =
        TaskListFile::read(cache + QString("/ftpuser@127.0.0.1#%1$up").arg(server.port()));
    ASSERT_EQ(old.size(), 1u);
    EXPECT_EQ(old[0].taskName, "ZH-SES0123");
}
