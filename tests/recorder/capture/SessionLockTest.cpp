/*
 * Checks SessionLock's lock on a session folder across objects and processes, and the file names
 * SessionPaths derives for a take.
 */
#include "SessionLock.h"
#include "SessionPaths.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

class SessionLockTest : public TempFolderTest
{
};

TEST_F(SessionLockTest, OneHolderPerSessionAndReleasedWithTheObject)
{
    const QString session = file("SES0001A");
    ASSERT_TRUE(QDir().mkpath(session));
    {
        // A folder given with a trailing slash is the same session, and its holder may acquire it
        // again.
        SessionLock first;
        ASSERT_TRUE(first.acquire(session));
        EXPECT_TRUE(first.acquire(session + u'/')) << "the same folder again";
        SessionLock second;
        EXPECT_FALSE(second.acquire(session));
        EXPECT_TRUE(SessionLock::heldElsewhere(session));
        EXPECT_FALSE(second.holds(session));
    }
    // Leaving the block destroyed the holder, so a new object can acquire the lock.
    SessionLock later;
    EXPECT_TRUE(later.acquire(session));
}

TEST_F(SessionLockTest, LockOfADeadProcessIsReclaimed)
{
    const QString session = file("SES0002A");
    ASSERT_TRUE(QDir().mkpath(session));
    // A child takes the lock and dies without releasing it, as a SIGKILL leaves it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Never deleted, and _exit skips destructors, so the child ends without releasing the lock
        // and the lock file stays.
        auto* lock = new SessionLock;
        _exit(lock->acquire(session) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(QFile::exists(SessionLock::lockPath(session)));
    // With its owner gone, the lock counts as not held and can be taken again.
    EXPECT_FALSE(SessionLock::heldElsewhere(session));
    SessionLock lock;
    EXPECT_TRUE(lock.acquire(session));
}

TEST(SessionPaths, InterruptedTakeName)
{
    // The interrupted name goes before .wav, while the part name is appended after it.
    EXPECT_EQ(SessionPaths::interruptedPath(QStringLiteral("/r/c0/V10001AA01.wav")),
              QStringLiteral("/r/c0/V10001AA01.interrupted.wav"));
    EXPECT_EQ(SessionPaths::partPath(QStringLiteral("/r/c0/V1A.wav")),
              QStringLiteral("/r/c0/V1A.wav.part"));
}
