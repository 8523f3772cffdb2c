#pragma once

#include <QString>

#include <memory>

class QLockFile;

// The lock that keeps two recorders (the window and `quorvel-cli record`, or two of either) from
// writing the same session folder at once. A lock left by a process that has died is reclaimed.
// GUI thread (or the command's main thread); never blocks.
class SessionLock
{
public:
    SessionLock();
    ~SessionLock();
    SessionLock(const SessionLock&) = delete;
    SessionLock& operator=(const SessionLock&) = delete;

    // The lock file inside a session folder (hidden, so that it is not taken for session data).
    static QString lockPath(const QString& sessionFolder);
    // Whether another live process holds the session, without taking it.
    static bool heldElsewhere(const QString& sessionFolder);

    // Takes the session (the folder must exist); true when this object holds it afterwards,
    // also when it already did. Another session held before is released first.
    bool acquire(const QString& sessionFolder);
    void release();
    bool holds(const QString& sessionFolder) const;

    // "The session is being recorded by another program[该session正在被其他程序录制]: <folder>"
    static QString busyText(const QString& sessionFolder);

private:
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
};
