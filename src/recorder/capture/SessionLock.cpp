/*
 * Holds a session through a QLockFile inside its folder until release or destruction. acquire
 * first releases any other session it held. heldElsewhere probes the same file without keeping it,
 * and both go through lockFile, so they share one staleness rule. Folders are compared after
 * QDir::cleanPath, so "a/b/" and "a/b" name one session.
 */
#include "SessionLock.h"

#include <QDir>
#include <QLockFile>

namespace {

std::unique_ptr<QLockFile> lockFile(const QString& sessionFolder)
{
    auto lock = std::make_unique<QLockFile>(SessionLock::lockPath(sessionFolder));
    // Only a dead holder makes a lock stale: a take may run for hours.
    lock->setStaleLockTime(0);
    return lock;
}

} // namespace

SessionLock::SessionLock() = default;

SessionLock::~SessionLock()
{
    release();
}

QString SessionLock::lockPath(const QString& sessionFolder)
{
    return sessionFolder + QStringLiteral("/.session.lock");
}

bool SessionLock::heldElsewhere(const QString& sessionFolder)
{
    // With no lock file nobody holds the session; checking first keeps the probe from creating
    // one.
    if (!QFile::exists(lockPath(sessionFolder)))
        return false;
    std::unique_ptr<QLockFile> lock = lockFile(sessionFolder);
    // tryLock succeeds when the file is free or its holder has died. The lock is let go at once,
    // so probing never keeps the session.
    if (lock->tryLock(0)) {
        lock->unlock();
        return false;
    }
    // Only LockFailedError means a live holder; any other error reports the session as not held.
    return lock->error() == QLockFile::LockFailedError;
}

bool SessionLock::acquire(const QString& sessionFolder)
{
    const QString folder = QDir::cleanPath(sessionFolder);
    // A session already held is kept as it is rather than released and taken again, which would
    // leave a moment for another process.
    if (holds(folder))
        return true;
    release();
    std::unique_ptr<QLockFile> lock = lockFile(folder);
    // tryLock(0) returns at once instead of waiting, so acquire never blocks.
    if (!lock->tryLock(0))
        return false;
    m_folder = folder;
    m_lock = std::move(lock);
    return true;
}

void SessionLock::release()
{
    if (m_lock)
        m_lock->unlock();
    m_lock.reset();
    m_folder.clear();
}

bool SessionLock::holds(const QString& sessionFolder) const
{
    return m_lock && m_folder == QDir::cleanPath(sessionFolder);
}

QString SessionLock::busyText(const QString& sessionFolder)
{
    return QStringLiteral(
               "The session is being recorded by another program.[该session正在被其他程序录制]\n") +
           QDir::toNativeSeparators(sessionFolder);
}
