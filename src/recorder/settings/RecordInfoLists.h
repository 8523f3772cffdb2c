#pragma once

#include <QStringList>

#include <array>

// The choices the recording-information dialog offers in its list boxes, read when it opens.
// Plain data; GUI thread only.
struct RecordInfoLists
{
    QStringList speakerIds;
    QStringList sampleRates;
    QStringList GENDER;
    QStringList REG;
    QStringList ACC;
    QStringList CAR;
    QStringList WTC;
    QStringList SCC;
    QStringList SSB;
    QStringList SNB;
    QStringList QNT;
    QStringList SBF;
    std::array<QStringList, 8> CEQ;
    QStringList SPP;
    QStringList MIT;
    QStringList MIP;
};
