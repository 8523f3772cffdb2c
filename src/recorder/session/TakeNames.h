#pragma once

#include <QString>

struct RecordConfig;

// The names one take writes under: the session folder (results folder + session sub-path), the
// channel WAV name and the label and information file names.
struct TakeNames
{
    QString subPath;       // ["/" project] "/VEHIC1" lanCode "/BLOCK" xx "/SES" session
    QString sessionFolder; // results folder (or program folder) + subPath
    QString waveName;
    QString labelName;
    QString infoName;

    static TakeNames of(const RecordConfig& config, const QString& programFolder,
                        const QString& sessionId, const QString& utteranceId);
    static QString sessionSubPath(const RecordConfig& config, const QString& sessionId);
};
