#pragma once

#include <QString>

#include <array>

// The current recording information: who speaks which session, as chosen in the
// recording-information dialog. The values that are also configuration fields (EXN, REG, CAR, ...)
// live in RecordConfig. Plain data; GUI thread only.
struct RecordingInfo
{
    QString SCD; // local speaker id
    QString SES; // session id
    QString SEX;
    QString AGE;
    QString ageRange;
    QString SCC;
    std::array<QString, 8> CEQ; // CEQ[0] is CEQ1
    QString comment;
    QString promptFile;
};
