#pragma once

#include "WebEndpoint.h"
#include "WebLogger.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

// What the log-cache window shows and does, without the window: it owns the action logger
// (made again for every prompt selection), forwards records to it, starts and stops upload passes
// and describes the cache folder. GUI thread only; passes run on the logger's thread.
class LogCache
{
public:
    struct View
    {
        QStringList names; // the first 100 cached files
        QString status;    // "Cached Logs: %d left, Uploading" or "..., Idle", and more
        bool uploadEnabled = true;
        bool busy = false;
    };

    static constexpr int kListedFiles = 100;

    explicit LogCache(QString version);

    // A new logger for the service and cache folder; an earlier one is stopped (its current file
    // finished) first.
    void recreate(const WebEndpoint& logService, const QString& cacheFolder);
    CWebLogger* logger() { return m_logger.get(); }

    // Forwards to the logger, when there is one.
    void write(const QString& opType, int level, const QDateTime& time, const QString& text,
               const QString& publicAddress, const QString& networkInfo);
    // Stops a running pass and starts a new one.
    void upload();
    // Starts a pass once the running one (if any) has ended.
    void startPass();
    bool busy() const { return m_logger && m_logger->busy(); }
    // No "*.log" file waits in the cache folder.
    bool cacheEmpty() const;

    View view() const;

private:
    QString m_cacheFolder;
    QString m_version;
    std::unique_ptr<CWebLogger> m_logger;
};
