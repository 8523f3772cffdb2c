/*
 * Describes one quality-check profile as a plain value and copies its thirteen parameters into and
 * out of a RecordConfig. The member initialisers double as the built-in default profile. The
 * defaulted operator== compares the name too, so two profiles with equal parameters but different
 * names are unequal.
 */
#pragma once

#include "RecordConfig.h"

#include <QString>

// A named set of the thirteen quality-check parameters (a quick-set profile). The member
// initialisers are the values of the built-in "[Default]" profile.
struct CQConfigNode
{
    QString name = QStringLiteral("[Default]");
    int headSilence = 0;
    int minLength = 0;
    int tailSilence = 0;
    float splib_winSize = 0.02f;
    int splib_clipMethod = 1;
    float splib_clipThreshold = 0.0f;
    float splib_snrThreshold = 5.0f;
    int upperbound = 0;
    float upperThreshold = 0.0f;
    int lowerbound = 0;
    float lowerThreshold = 0.0f;
    int checkMask = 0;
    int snrMethod = 0;

    bool operator==(const CQConfigNode&) const = default;

    // The configuration's quality parameters as a profile (named name), and back.
    static CQConfigNode of(const RecordConfig& config, const QString& name = {});
    void applyTo(RecordConfig& config) const;
};

// Braced initialisation fills members in declaration order, so this list must follow the member
// order above. The name defaults to empty, not to the built-in profile's name.
inline CQConfigNode CQConfigNode::of(const RecordConfig& c, const QString& name)
{
    return {name,
            c.headSilence,
            c.minLength,
            c.tailSilence,
            c.splib_winSize,
            c.splib_clipMethod,
            c.splib_clipThreshold,
            c.splib_snrThreshold,
            c.upperbound,
            c.upperThreshold,
            c.lowerbound,
            c.lowerThreshold,
            c.checkMask,
            c.snrMethod};
}

// The name is not copied: applying a profile changes only the parameters in the configuration.
inline void CQConfigNode::applyTo(RecordConfig& c) const
{
    c.headSilence = headSilence;
    c.minLength = minLength;
    c.tailSilence = tailSilence;
    c.splib_winSize = splib_winSize;
    c.splib_clipMethod = splib_clipMethod;
    c.splib_clipThreshold = splib_clipThreshold;
    c.splib_snrThreshold = splib_snrThreshold;
    c.upperbound = upperbound;
    c.upperThreshold = upperThreshold;
    c.lowerbound = lowerbound;
    c.lowerThreshold = lowerThreshold;
    c.checkMask = checkMask;
    c.snrMethod = snrMethod;
}
