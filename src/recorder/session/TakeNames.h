#pragma once

#include <QString>

struct RecordConfig;

// The names one take writes under: the session folder (results folder + session sub-path) and
// the channel WAV name.
struct TakeNames
{
    QString subPath;       // ["/" project] "/VEHIC1" lanCode "/BLOCK" xx "/SES" session
    QString sessionFolder; // results folder (or program folder) + subPath
    QString waveName;

    // Why a take of these names must not be written (a name that is not one plain path part, a
    // file name too long for the file system, a folder outside the results folder); empty when
    // it may.
    static QString refusal(const RecordConfig& config, const QString& programFolder,
                           const QString& sessionId, const QString& utteranceId);
    static TakeNames of(const RecordConfig& config, const QString& programFolder,
                        const QString& sessionId, const QString& utteranceId);
    static QString sessionSubPath(const RecordConfig& config, const QString& sessionId);
    // What every file name of a session's takes starts with.
    static QString filePrefix(const QString& sessionId) { return QStringLiteral("V1") + sessionId; }
};
