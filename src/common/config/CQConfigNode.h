#pragma once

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
};
