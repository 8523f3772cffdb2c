/*
 * Wraps a replaceable CWebLogger: recreate swaps it, write, startPass and upload forward only when
 * one exists, and view describes the cache folder's "*.log" files for the window. Before the first
 * recreate, records are dropped and the cache counts as empty.
 */
#include "LogCache.h"

#include "PrintfText.h"

#include <QDir>
#include <QFileInfo>

LogCache::LogCache(QString version) : m_version(std::move(version)) {}

void LogCache::recreate(const WebEndpoint& logService, const QString& cacheFolder)
{
    // The old logger stops (finishing its file) before the new one may start a pass.
    m_logger.reset();
    m_cacheFolder = cacheFolder;
    // m_cacheFolder is set first, so view and cacheEmpty list the same folder the new logger
    // writes to.
    m_logger = std::make_unique<CWebLogger>(logService, m_cacheFolder, m_version);
}

void LogCache::write(const QString& opType, int level, const QDateTime& time, const QString& text,
                     const QString& publicAddress, const QString& networkInfo)
{
    if (m_logger)
        m_logger->writeRecord(opType, level, time, text, publicAddress, networkInfo);
}

void LogCache::upload()
{
    if (!m_logger)
        return;
    // Stopping first ends a running pass instead of waiting behind it.
    m_logger->stop();
    m_logger->startPass();
}

void LogCache::startPass()
{
    if (m_logger)
        m_logger->startPass();
}

bool LogCache::cacheEmpty() const
{
    if (m_cacheFolder.isEmpty())
        return true;
    // An empty folder means no recreate yet; QDir on it would list the working directory instead.
    return QDir(m_cacheFolder).entryList({QStringLiteral("*.log")}, QDir::Files).isEmpty();
}

LogCache::View LogCache::view() const
{
    View v;
    const QStringList files =
        m_cacheFolder.isEmpty()
            ? QStringList()
            : QDir(m_cacheFolder).entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name);
    // The list holds only the first names in name order, but the idle count uses every file.
    v.names = files.mid(0, kListedFiles);
    v.busy = busy();
    v.uploadEnabled = !v.busy;
    // busy is true only with a logger, so filesLeft is read only then.
    v.status =
        v.busy ? PrintfText::format("Cached Logs: %d left, %s", m_logger->filesLeft(), "Uploading")
               : PrintfText::format("Cached Logs: %d left, %s", int(files.size()), "Idle");
    // Without a logger there is no rejected count or write error to add.
    if (!m_logger)
        return v;
    if (const int rejected = m_logger->rejectedCount(); rejected > 0)
        v.status += PrintfText::format(", %d rejected", rejected) + QStringLiteral("[被拒绝]");
    if (!m_logger->writeError().isEmpty())
        v.status += QStringLiteral(" | ") + m_logger->writeError();
    return v;
}
