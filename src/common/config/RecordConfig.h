#pragma once

#include "MicInfoNode.h"

#include <QString>
#include <QStringList>

#include <array>

// The recording configuration: one process-wide record, loaded from and saved to the
// configuration folder by ConfigStore. Field names are the keys the configuration package uses.
// Plain data; GUI thread only.
struct RecordConfig
{
    // Bounds a load applies to values read from files. A channel index names one of a driver's
    // at most 64 entries; a silence margin above 10 s is a broken file (a take waits its tail
    // silence before it ends).
    static constexpr int kMaxChannelIndex = 63;
    static constexpr int kMaxSilenceMs = 10000;

    // Paths and driver
    QString scriptPath;
    QString line2Text; // loaded and saved unchanged, read by nothing else
    QString lanCode;
    QString CoolEditPath;
    QString ASIODriverName;
    int sampleRate = 48000; // the load's default is 0; 48000 holds only before the first load
    std::array<int, 4> channelIndex{0, 1, 2, 3};
    QString resultPath;
    QString recordFolder; // recorder only, not stored
    QString pronoucerPath;

    // Recording-information defaults
    QString carName;
    QString recordPlace;
    QString EXN;
    QString REG;
    QString ACC;
    QString WTC;
    QString REP;
    QString PersonCode;
    QString tel;
    QString addr;
    QString SPP;
    std::array<QString, 4> mit;
    std::array<QString, 4> mip;
    QString LHD;
    QString SSB = QStringLiteral("16");
    QString SNB = QStringLiteral("2, signed");
    QString QNT = QStringLiteral("PCM");
    QString SBF = QStringLiteral("lohi");
    QString NCH = QStringLiteral("0");
    QString DBN; // derived from lanCode after every load, never stored

    // Quality-check parameters
    int headSilence = 500;
    int tailSilence = 500;
    int minLength = 100;
    float splib_winSize = 0.02f;
    int splib_clipMethod = 1;
    float splib_clipThreshold = 0.0f;
    int snrMethod = 0;
    float splib_snrThreshold = 5.0f;
    int upperbound = 31000;
    float upperThreshold = 0.0f;
    int lowerbound = 0;
    float lowerThreshold = 0.0f;
    int checkMask = 0xFFFF;

    // Operation options
    bool isAutoScroll = true;
    int autoScrollInterval = 5000;
    bool hideAnswer = false;
    int showMode = 0;
    QString lockPassword;

    // FTP profile
    bool ftpEnabled = false;
    QString ftpHost;
    int ftpPort = 21;
    QString ftpUser;
    QString ftpPass; // plain text in memory, enciphered in ftp.txt
    QString ftpRemoteDir = QStringLiteral("/");
    bool ftpPassive = true;
    QString leadingReaderRemoteDir; // recorder only, not stored; set by the login flows

    // Web services
    QString project_no;
    QString logHost;
    int logPort = 32100;
    QString usrHost;
    int usrPort = 80;
    bool monitorLogin = false; // recorder only

    // Microphones of recording channels 1 to 4
    std::array<MicInfoNode, 4> micInfo;

    // VAD check
    bool vadEnabled = false;
    int vadMode = 2;
    int vadMinCount = 2;
    int vadMaxCount = 100;
    float vadMinLength = 0.5f;
    float vadMaxLength = 1.5f;
    bool manualPause = false;     // recorder only; kept across loads
    int manualPauseLength = 1500; // recorder only; kept across loads

    // Project exclusion (recorder only)
    QStringList exclusionList;
    bool exclusionCheck = true;

    bool operator==(const RecordConfig&) const = default;
};
