/*
 * Composes a take's .info file: eight "Key: value" lines linking the web identity to the local
 * speaker, session, prompt file and utterance, written through LineFile::replace.
 */
#include "InfoFile.h"

#include "LineFile.h"

#include <QFileInfo>

QString InfoFile::fileName(const QString& sessionId, const QString& utteranceId)
{
    // For example, session "S01" and utterance "U5" give "Web_S01_U5.info".
    return QStringLiteral("Web_") + sessionId + u'_' + utteranceId + QStringLiteral(".info");
}

QStringList InfoFile::lines(const OnlineIdentity& identity, const RecordingInfo& info,
                            const QString& utteranceId)
{
    // Offline, all three web id lines carry this text, while PublicIP is written as given either
    // way.
    const QString offline = QStringLiteral("(Offline Mode)");
    return {
        "WebSpeakerId: " + (identity.online ? identity.speakerId : offline),
        "WebMonitorId: " + (identity.online ? identity.monitorId : offline),
        "WebProjectId: " + (identity.online ? identity.projectNo : offline),
        "LocalSpeakerId: " + info.SCD,
        "LocalSessionId: " + info.SES,
        "PromptFileName: " + QFileInfo(info.promptFile).fileName(),
        "UtteranceID: " + utteranceId,
        "PublicIP: " + identity.publicAddress,
    };
}

bool InfoFile::write(const QString& sessionFolder, const OnlineIdentity& identity,
                     const RecordingInfo& info, const QString& utteranceId)
{
    // The name uses info.SES, the same value as the LocalSessionId line.
    return LineFile::replace(sessionFolder + u'/' + fileName(info.SES, utteranceId),
                             lines(identity, info, utteranceId));
}
