/*
 * Shared setup for the upload tests: a temporary folder holding the FTP server's root and a
 * session folder, a server started on demand, and queues whose packer copies the session's
 * data.bin to the archive. Because the packer only copies, the bytes on the server can be compared
 * with those written. startServer() fills config with the server's address, credentials and
 * folder, so it runs before makeQueue(). The queue reaches identity and records through lambdas
 * capturing this, so the fixture outlives every queue it makes.
 */
#pragma once

#include "Deployment.h"
#include "MyFileUploader.h"
#include "OnlineIdentity.h"
#include "RecordConfig.h"
#include "TestFtpServer.h"
#include "TestHome.h"
#include "UploadQueue.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <memory>

// A session folder with one data file, a pyftpdlib server serving root(), and an upload queue
// whose packer copies the data file into the archive: the archive's bytes are known.
class UploadFixture : public TempFolderTest
{
protected:
    // The same size and seed always give the same bytes and different seeds differ, so an older
    // archive can be told from a newer one; the i / 977 term keeps the 256-byte cycle of i * 131
    // from repeating exactly.
    static QByteArray pattern(qint64 size, int seed)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        for (qint64 i = 0; i < size; ++i)
            bytes[i] = char((i * 131 + seed * 7 + i / 977) & 0xFF);
        return bytes;
    }
    static bool writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    static QByteArray readFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Packs by copying "data.bin" of the folder.
    static CMyFileUploader::Packer copyPacker()
    {
        return [](const QString& folder, const QString& archive, QString& error,
                  const std::atomic<bool>&) {
            // QFile::copy does not overwrite an existing file, so an archive left from an earlier
            // pack is removed first.
            QFile::remove(archive);
            if (QFile::copy(folder + "/data.bin", archive))
                return true;
            // Without data.bin the copy fails and the task shows this text, as
            // PackingFailureIsAnErrorWithItsText expects.
            error = "Damaged or not a zip file.";
            return false;
        };
    }
    // Ticks the queue until the task reached a final state or timeoutMs passed.
    static bool runUntilFinal(CUploadQueue& queue, const CUploadQueue::Task& task,
                              int timeoutMs = 30000)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            queue.tick();
            // A final state alone is not enough: the worker must also have stopped, so the caller
            // reads the task without a thread still changing it; Error counts as final here too.
            if (task->state() >= CMyFileUploader::Finished && !task->isRunning())
                return true;
            QThread::msleep(50);
        }
        return false;
    }
    // Polls every 20 ms; conditions that call tick() themselves drive the queue while waiting.
    static bool waitFor(const std::function<bool()>& condition, int timeoutMs = 20000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > timeoutMs)
                return false;
            QThread::msleep(20);
        }
        return true;
    }

    void SetUp() override
    {
        if (!TestFtpServer::available())
            GTEST_SKIP() << "python3-pyftpdlib is not installed";
        ASSERT_TRUE(QDir().mkpath(root() + "/up"));
        ASSERT_TRUE(QDir().mkpath(session()));
        // Authorised by default; the queue reads this flag through the lambda in makeQueue() each
        // time it asks, so a test can change it after the queue exists.
        identity.projectAuthorised = true;
    }
    QString root() const { return folder() + "/root"; }
    QString session() const { return folder() + "/VEHIC1ZH/BLOCK01/SES0123"; }
    QString archive() const { return session() + ".zip"; }
    // The server's root is root(), so this is where /up/ZH-SES0123.zip lands on disk.
    QString remoteArchive() const { return root() + "/up/ZH-SES0123.zip"; }

    bool startServer(const QStringList& options = {})
    {
        if (!server.start(root(), options))
            return false;
        config.ftpHost = "127.0.0.1";
        config.ftpPort = server.port();
        config.ftpUser = TestFtpServer::kUser;
        config.ftpPass = TestFtpServer::kPassword;
        config.ftpRemoteDir = "/up";
        config.ftpPassive = true;
        return true;
    }
    std::unique_ptr<CUploadQueue> makeQueue(const QString& cacheFolder = {})
    {
        return std::make_unique<CUploadQueue>(
            CUploadQueue::Services{config, deployment, copyPacker(),
                                   [this] { return identity.projectAuthorised; }, cacheFolder,
                                   [this](const QString& name, const QString& action) {
                                       // Each record is the task name and its action text joined
                                       // by '|'.
                                       records << name + '|' + action;
                                   }});
    }

    TestFtpServer server;
    RecordConfig config;
    Deployment deployment;
    OnlineIdentity identity;
    QStringList records;
};
