#pragma once

#include "MicInfoNode.h"
#include "ProfileCommands.h"
#include "SampleRateLock.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// Everything the six pages of the settings dialog show: the values being edited and the
// choices their boxes offer. Plain data; GUI thread only.
struct SettingsRecord
{
    // System Setting
    QString homePath; // read-only
    QString configPath;
    QString scriptPath;
    QString resultPath;
    QString coolEditPath;
    QString lanCode;
    QString asioDriverName;
    int sampleRate = 0;
    QString lockPassword; // lock digest; empty when unlocked
    QString carName;
    QString recordPlace;
    bool isAutoScroll = false;
    int autoScrollInterval = 0;
    bool hideAnswer = false;
    bool exclusionCheck = false;

    // Quality Check: values.checkMask holds the nine check boxes; the Quick Set box is part of it
    QualityPageValues quality;

    // FTP Info
    bool ftpEnabled = false;
    QString ftpHost;
    int ftpPort = 0;
    QString ftpUser;
    QString ftpPass;
    QString ftpRemoteDir;
    bool ftpPassive = false;

    // Mic Info, channels 1 to 4
    std::array<MicInfoNode, 4> mic;

    // VAD Check
    bool vadEnabled = false;
    int vadMode = 0;
    int vadMinCount = 0;
    int vadMaxCount = 0;
    float vadMinLength = 0.0f;
    float vadMaxLength = 0.0f;
    bool manualPause = false;
    int manualPauseLength = 0;

    // Whether cross-channel warnings reject a take (crossCheck.txt, not the configuration file)
    bool crossRejects = false;

    // Choices offered by the boxes
    QStringList languages;     // LAN.txt
    QStringList drivers;       // installed driver names
    QList<int> supportedRates; // the Sample Rate box
    QStringList rateInfo;      // the Samplerate Info lines

    bool locked() const { return SampleRateLock::isLocked(lockPassword); }
};
