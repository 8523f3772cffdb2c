#pragma once

#include "WebEndpoint.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <random>
#include <thread>

// The action log: each record is written as one small JSON file into the log cache folder, and
// an upload pass posts the cached files to the log service over one connection, deleting each
// file the service accepts. A file the service refuses with a status below 500 is kept for one
// more pass and then moved to "rejected/"; 500 and above, or no network, keep it cached.
// Records are written on the GUI thread; a pass runs on the logger's worker thread (or on the
// caller's, with runPass); busy, files left and the last error may be read from any thread.
class CWebLogger
{
public:
    static constexpr const char* kPath = "/api/Logger/WriteLog";
    // Sent with each record, followed by its cache file name: the record's identity, by which a
    // service drops a record it already stored.
    static constexpr const char* kRecordIdHeader = "X-Quorvel-Record: ";

    CWebLogger(WebEndpoint logService, QString cacheFolder, QString version,
               QString path = QString::fromLatin1(kPath));
    // Stops a running pass (the current file is finished first).
    ~CWebLogger();
    CWebLogger(const CWebLogger&) = delete;
    CWebLogger& operator=(const CWebLogger&) = delete;

    // Writes one record file: under a temporary name, renamed when complete. False (and
    // writeError() says why) when it could not be written.
    bool writeRecord(const QString& opType, int level, const QDateTime& actionTime,
                     const QString& text, const QString& publicAddress, const QString& networkInfo);
    // The record as it is cached and posted: compact UTF-8, members in their fixed order.
    static QByteArray recordJson(const QString& version, const QString& opType, int level,
                                 const QString& logTime, const QString& content);
    // The last write failure, empty after a record was written again.
    const QString& writeError() const { return m_writeError; }

    // Waits for a running pass, then starts one on the worker thread.
    void startPass();
    // Asks a running pass to end after its current file and waits for it.
    void stop();
    // One pass on the calling thread.
    void runPass();

    bool busy() const { return m_busy; }
    int filesLeft() const { return m_filesLeft; }
    // "Error:%s" of the last pass that met a transport failure.
    QString lastError() const;

    // The time-zone suffix of logTime, fixed when the logger is created.
    const QString& zoneSuffix() const { return m_zoneSuffix; }
    const QString& cacheFolder() const { return m_cacheFolder; }
    QString rejectedFolder() const { return m_cacheFolder + QStringLiteral("/rejected"); }
    // "*.log" files waiting in the cache, and those moved aside as rejected.
    QStringList cachedFiles() const;
    int rejectedCount() const;

private:
    QString freeName(const QDateTime& actionTime);
    void rejected(const QString& path);

    WebEndpoint m_endpoint;
    QString m_cacheFolder;
    QString m_version;
    QString m_path;
    QString m_zoneSuffix;
    std::mt19937 m_random;
    QString m_writeError;

    std::thread m_thread;
    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_filesLeft{0};
    mutable std::mutex m_errorLock;
    QString m_lastError;
};
