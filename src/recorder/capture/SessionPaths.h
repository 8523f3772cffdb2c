#pragma once

#include <QString>
#include <QStringList>

struct RecordConfig;

// Where a take's files go: the session folder, the channel folders and the WAV file name, and the
// result files beside a WAV file that a new take removes. Pure functions.
class SessionPaths
{
public:
    // resultPath (or the program folder when it is empty), then ["/" project_no] "/VEHIC1" lanCode
    // "/BLOCK" + the first two characters of the session id + "/SES" + the session id.
    static QString sessionFolder(const RecordConfig& config, const QString& programFolder,
                                 const QString& sessionId);
    static QString channelFolder(const QString& sessionFolder, int channel);
    static QString waveFileName(const QString& sessionId, const QString& utteranceId);
    // Suffixes of the measure files written beside a WAV file (".snr", ...).
    static const QStringList& resultSuffixes();
};
