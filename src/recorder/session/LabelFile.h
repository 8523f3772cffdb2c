#pragma once

#include "RecordConfig.h"
#include "RecordingInfo.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The label file written after every take: "V1" + session + utterance + "." + lanCode + "V" in
// the session folder, UTF-16LE with CR LF lines. GUI thread only.
class LabelFile
{
public:
    struct Take
    {
        QString sessionSubPath; // e.g. "/VEHIC1ZH/BLOCK01/SES0123"; written with backslashes
        QString utteranceId;
        QString prompt;
        QString content;
        int end = 0; // the take's sample counter divided by NCH
    };

    static QString fileName(const QString& sessionId, const QString& utteranceId,
                            const QString& lanCode);
    static QStringList lines(const RecordConfig& config, const RecordingInfo& info,
                             const Take& take, const QDateTime& now);
    // Replaces the file; false when it cannot be written.
    static bool write(const QString& sessionFolder, const RecordConfig& config,
                      const RecordingInfo& info, const Take& take);
};
