/*
 * Builds the action-log records from the online identity and the clock, then passes them to
 * LogCache::write with the public address and the network listing. Each record method returns at
 * once while the identity is offline. The clock is read once per record, so the record time and
 * its "LogTime:" text always agree. sessionFinish and ftpUpload then ask the cache for an upload
 * pass. Until refreshNetwork has run, records carry an empty network listing and whatever address
 * the identity already holds.
 */
#include "ActionRecorder.h"

#include "LogCache.h"
#include "NetworkInfo.h"
#include "OnlineIdentity.h"
#include "PreciseTime.h"

#include <QFileInfo>

ActionRecorder::ActionRecorder(OnlineIdentity& identity, LogCache& cache, Clock clock)
    : m_identity(identity), m_cache(cache), m_clock(std::move(clock))
{
    // An empty Clock falls back to the current local time, so m_clock can be called later without
    // a check.
    if (!m_clock)
        m_clock = [] { return QDateTime::currentDateTime(); };
}

QString ActionRecorder::commonLines(const OnlineIdentity& identity, const QString& taskFile)
{
    // Task is always -1, and every field ends in a newline, so callers append their next "Key:"
    // directly. For example, project "P1" and task file "a.txt" start with
    // "ProjectNumber:P1\nTask:-1\nTaskFile:a.txt\n".
    return QStringLiteral("ProjectNumber:") + identity.projectNo + QStringLiteral("\nTask:-1\n") +
           QStringLiteral("TaskFile:") + taskFile + QStringLiteral("\nSpeakerId:") +
           identity.speakerId + QStringLiteral("\nMonitorID:") + identity.monitorId + u'\n';
}

void ActionRecorder::refreshNetwork(const WebEndpoint& lookup)
{
    // The address is kept in the shared identity, so other users of it see the new value; the
    // listing stays here.
    m_identity.publicAddress = NetworkInfo::publicAddress(lookup);
    m_networkInfo = NetworkInfo::listing();
}

void ActionRecorder::write(const QString& opType, const QDateTime& time, const QString& text)
{
    // Level is always 0; address and listing are those of the last refreshNetwork.
    m_cache.write(opType, 0, time, text, m_identity.publicAddress, m_networkInfo);
}

void ActionRecorder::selectPrompt(const QString& promptFile, bool direct)
{
    if (!m_identity.online)
        return;
    const QDateTime now = m_clock();
    // TaskFile gets only the file name, while SelectedFile carries the path as given.
    write(direct ? QStringLiteral("SelectPromptDirect") : QStringLiteral("SelectPrompt"), now,
          commonLines(m_identity, QFileInfo(promptFile).fileName()) + QStringLiteral("LogTime:") +
              PreciseTime::text(now) + QStringLiteral("\nAction:SelectedFile:") + promptFile);
}

void ActionRecorder::recordFinish(const QString& promptFile, const QString& utteranceId,
                                  const QString& content, const QStringList& waveFiles,
                                  const QString& startStamp, const QString& endStamp)
{
    if (!m_identity.online)
        return;
    // The clock is read per wave file, so each channel record has its own time; an empty list
    // writes nothing.
    for (const QString& wave : waveFiles) {
        const QDateTime now = m_clock();
        write(QStringLiteral("RecordFinish"), now,
              commonLines(m_identity, QFileInfo(promptFile).fileName()) +
                  QStringLiteral("UtteranceID:") + utteranceId + QStringLiteral("\nLogTime:") +
                  PreciseTime::text(now) + QStringLiteral("\nContent:") + content +
                  QStringLiteral("\nFileName:") + wave + QStringLiteral("\nAction: Start_Record:") +
                  startStamp + QStringLiteral(",End_Record:") + endStamp);
    }
}

void ActionRecorder::sessionFinish(const QString& promptFile, const QString& batchId)
{
    if (!m_identity.online)
        return;
    const QDateTime now = m_clock();
    write(QStringLiteral("SessionFinish"), now,
          commonLines(m_identity, QFileInfo(promptFile).fileName()) + QStringLiteral("LogTime:") +
              PreciseTime::text(now) + QStringLiteral("\nAction:Finished:") + promptFile +
              QStringLiteral("\nBatchId:") + batchId);
    // The pass is requested only after the record has been handed to the cache.
    m_cache.startPass();
}

void ActionRecorder::ftpUpload(const QString& taskName, const QString& action)
{
    if (!m_identity.online)
        return;
    const QDateTime now = m_clock();
    write(QStringLiteral("FtpUpload"), now,
          commonLines(m_identity, taskName) + QStringLiteral("LogTime:") + PreciseTime::text(now) +
              u'\n' + action);
    // The action line follows LogTime unprefixed, since it carries its own "Action:" key.
    m_cache.startPass();
}
