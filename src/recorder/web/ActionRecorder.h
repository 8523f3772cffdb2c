#pragma once

#include "WebEndpoint.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

class LogCache;
struct OnlineIdentity;

// The action-log records of the recorder's operations: their texts from the online identity,
// handed to the log cache with the public address and the network listing. Nothing is recorded
// while offline. GUI thread only; refreshNetwork blocks for the address lookup.
class ActionRecorder
{
public:
    using Clock = std::function<QDateTime()>;

    ActionRecorder(OnlineIdentity& identity, LogCache& cache, Clock clock = {});

    // Looks the public address (kept in the identity) and the network listing up again.
    void refreshNetwork(const WebEndpoint& lookup);
    const QString& networkInfo() const { return m_networkInfo; }

    // "SelectPromptDirect" when the file was picked directly, else "SelectPrompt".
    void selectPrompt(const QString& promptFile, bool direct);
    // One "RecordFinish" record per channel file, in channel order.
    void recordFinish(const QString& promptFile, const QString& utteranceId, const QString& content,
                      const QStringList& waveFiles, const QString& startStamp,
                      const QString& endStamp);
    // "SessionFinish", then an upload pass.
    void sessionFinish(const QString& promptFile, const QString& batchId);
    // "FtpUpload" when an upload task has ended, then an upload pass. The upload queue calls this
    // with the task's name and its action line
    // ("Action:Finished:<state>:ftp://host:port/dir/name").
    void ftpUpload(const QString& taskName, const QString& action);

    // "ProjectNumber:%s\nTask:-1\nTaskFile:%s\nSpeakerId:%s\nMonitorID:%s\n"
    static QString commonLines(const OnlineIdentity& identity, const QString& taskFile);

private:
    void write(const QString& opType, const QDateTime& time, const QString& text);

    OnlineIdentity& m_identity;
    LogCache& m_cache;
    Clock m_clock;
    QString m_networkInfo;
};
