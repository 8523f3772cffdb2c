#pragma once

#include "OnlineIdentity.h"
#include "RecordingInfo.h"

#include <QString>
#include <QStringList>

// The information file of a take, "Web_" + session + "_" + utterance + ".info": ties the take to
// the online identity. GUI thread only.
class InfoFile
{
public:
    static QString fileName(const QString& sessionId, const QString& utteranceId);
    static QStringList lines(const OnlineIdentity& identity, const RecordingInfo& info,
                             const QString& utteranceId);
    // Replaces the file; false when it cannot be written.
    static bool write(const QString& sessionFolder, const OnlineIdentity& identity,
                      const RecordingInfo& info, const QString& utteranceId);
};
