#pragma once

#include <QString>
#include <QStringList>

// Where a take's channel files go inside the session folder, and the result files beside a WAV
// file that a new take removes. Pure functions.
class SessionPaths
{
public:
    // The session folder followed by "/c0" .. "/c3".
    static QString channelFolder(const QString& sessionFolder, int channel);
    // Suffixes of the measure files written beside a WAV file (".snr", ...).
    static const QStringList& resultSuffixes();
};
