/*
 * Builds the folder and file names that one take writes under, and checks them before anything is
 * written. of() joins the results folder (or the program folder when none is set) with the session
 * sub-path and names the channel WAV. refusal() checks each name part and the longest companion
 * file name, then checks that the session folder stays under its root, and returns the first
 * problem as text.
 */
#include "TakeNames.h"

#include "PathName.h"
#include "RecordConfig.h"

#include <QDir>

// Example: project_no "P1", lanCode "EN", session "0123" gives "/P1/VEHIC1EN/BLOCK01/SES0123";
// with an empty project number the path starts at "/VEHIC1".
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

QString TakeNames::refusal(const RecordConfig& config, const QString& programFolder,
                           const QString& sessionId, const QString& utteranceId)
{
    const struct
    {
        const char* what;
        const QString& name;
        bool optional;
    } names[] = {
        {"session id", sessionId, false},
        {"utterance id", utteranceId, false},
        {"language code", config.lanCode, false},
        {"project number", config.project_no, true},
    };
    // The project number is skipped only when it is empty; a non-empty one must pass the same
    // check as the other names. The first failing name is the only one reported.
    for (const auto& n : names) {
        if ((n.optional && n.name.isEmpty()) || PathName::isSafe(n.name))
            continue;
        return PathName::refusalText(QString::fromLatin1(n.what), n.name);
    }
    const TakeNames take = of(config, programFolder, sessionId, utteranceId);
    // The longest companion of a channel file is its unfinished log, "NAME.wav.log.part".
    if ((take.waveName + QStringLiteral(".log.part")).toUtf8().size() > 255)
        return PathName::refusalText(QStringLiteral("utterance id (too long)"), utteranceId);
    const QString root = config.resultPath.isEmpty() ? programFolder : config.resultPath;
    // This runs after each part has passed isSafe, as a check on the joined folder.
    if (!PathName::staysUnder(root, take.sessionFolder))
        return PathName::refusalText(QStringLiteral("session folder"), take.sessionFolder);
    return {};
}
