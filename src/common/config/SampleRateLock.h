#pragma once

#include <QString>

class IUserPrompts;

// The password lock on the sample rate and format: ticking the Lock box asks for a password and
// keeps its digest, unticking asks for it again and clears the digest when it matches. GUI thread
// only; blocks in the input box.
class SampleRateLock
{
public:
    // Applies the operator's tick (or untick) to lockPassword; returns whether the box stays
    // ticked.
    static bool toggle(bool ticked, QString& lockPassword, IUserPrompts& prompts);
    static bool isLocked(const QString& lockPassword) { return !lockPassword.trimmed().isEmpty(); }
};
