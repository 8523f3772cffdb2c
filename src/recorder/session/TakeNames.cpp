#include "TakeNames.h"

#include "RecordConfig.h"

QString TakeNames::sessionSubPath(const RecordConfig& config, const QString& sessionId)
{
    QString path;
    if (!config.project_no.isEmpty())
        path = u'/' + config.project_no;
    return path + QStringLiteral("/VEHIC1") + config.lanCode + QStringLiteral("/BLOCK") +
           sessionId.left(2) + QStringLiteral("/SES") + sessionId;
}

TakeNames TakeNames::of(const RecordConfig& config, const QString& programFolder,
                        const QString& sessionId, const QString& utteranceId)
{
    TakeNames n;
    n.subPath = sessionSubPath(config, sessionId);
    const QString root = config.resultPath.isEmpty() ? programFolder : config.resultPath;
    n.sessionFolder = root + n.subPath;
    n.waveName = filePrefix(sessionId) + utteranceId + QStringLiteral(".wav");
    return n;
}
