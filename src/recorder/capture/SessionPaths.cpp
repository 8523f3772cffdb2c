#include "SessionPaths.h"

#include "RecordConfig.h"

QString SessionPaths::sessionFolder(const RecordConfig& config, const QString& programFolder,
                                    const QString& sessionId)
{
    QString path = config.resultPath.isEmpty() ? programFolder : config.resultPath;
    if (!config.project_no.isEmpty())
        path += u'/' + config.project_no;
    return path + QStringLiteral("/VEHIC1") + config.lanCode + QStringLiteral("/BLOCK") +
           sessionId.left(2) + QStringLiteral("/SES") + sessionId;
}

QString SessionPaths::channelFolder(const QString& sessionFolder, int channel)
{
    return sessionFolder + QStringLiteral("/c%1").arg(channel);
}

QString SessionPaths::waveFileName(const QString& sessionId, const QString& utteranceId)
{
    return QStringLiteral("V1") + sessionId + utteranceId + QStringLiteral(".wav");
}

const QStringList& SessionPaths::resultSuffixes()
{
    static const QStringList suffixes{".snr", ".clp", ".spl", ".vad1", ".vad2"};
    return suffixes;
}
