/*
 * Applies a tick or untick of the lock box through a masked input prompt, storing or clearing an
 * MD5 digest in lockPassword. The return value is read back from lockPassword, so the box follows
 * the stored digest rather than the click.
 */
#include "SampleRateLock.h"

#include "IUserPrompts.h"
#include "ValueCipher.h"

bool SampleRateLock::toggle(bool ticked, QString& lockPassword, IUserPrompts& prompts)
{
    if (ticked) {
        const auto password =
            prompts.inputText(QStringLiteral("Input the password for unlock"),
                              QStringLiteral("password"), IUserPrompts::Echo::Masked);
        // A cancelled or empty entry stores an empty digest, so the tick returns false and the box
        // unticks.
        lockPassword =
            password && !password->isEmpty() ? ValueCipher::lockDigest(*password) : QString();
    } else {
        const auto password = prompts.inputText(QStringLiteral("Input the password to unlock"),
                                                QString(), IUserPrompts::Echo::Masked);
        // A wrong password changes nothing and says nothing.
        if (password && isLocked(lockPassword) &&
            ValueCipher::lockDigest(*password) == lockPassword)
            lockPassword.clear();
    }
    // An untick with the wrong password keeps the digest, so this returns true and the box stays
    // ticked.
    return isLocked(lockPassword);
}
