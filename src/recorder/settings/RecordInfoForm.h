#pragma once

#include <QString>
#include <QStringList>

#include <array>

// What the recording-information dialog shows and edits on its three pages, as plain texts, plus
// the state of its speaker, session and lock controls. Plain data; GUI thread only.
struct RecordInfoForm
{
    // "Speaker Info and Data Info"
    QString SCD;
    QString SES;
    QString REG;
    QString EXN;
    QString SEX;
    QString CAR;
    QString AGE;
    QString ageRange;
    QString ACC;
    QString WTC;
    QString promptFile; // "SES File"
    QString REP;
    QString SCC;
    QString PersonCode;
    QString tel;
    QString addr;
    QString sampleRate; // decimal text
    QString SSB;
    QString SNB;
    QString QNT;
    QString SBF;
    QString NCH;
    bool locked = false;       // the format controls are disabled and not stored
    bool speakerFixed = false; // the caller preset the speaker ID
    QStringList sessions;      // the sessions offered for SCD

    // "Recoding conditions"
    std::array<QString, 8> CEQ; // CEQ[0] is CEQ.1
    QString SPP;
    std::array<QString, 4> MIT;
    std::array<QString, 4> MIP;
    QString comment;

    // "Other Information"
    QString project_no;
    QString logHost;
    QString logPort;
    QString usrHost;
    QString usrPort;
    QString pronoucerPath;
    QString LHD;
    QString DBN;

    bool operator==(const RecordInfoForm&) const = default;
};
