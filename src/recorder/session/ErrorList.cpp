#include "ErrorList.h"

#include "LineFile.h"

#include <QDir>

QStringList ErrorList::lines(const PromptScript& script)
{
    QStringList out;
    for (int i = 0; i < script.count(); ++i) {
        out.append(u'[' + script.ids()[i] + QStringLiteral("]\t<") + script.errorClasses()[i] +
                   QStringLiteral(">\tReq:") + script.prompts()[i] + QStringLiteral("\tAns:") +
                   script.contents()[i]);
    }
    return out;
}

bool ErrorList::write(const QString& programFolder, const QString& sessionSubPath,
                      const QString& sessionId, const QString& speakerId,
                      const PromptScript& script)
{
    if (sessionId.isEmpty() || speakerId.isEmpty() || script.errorClasses().isEmpty())
        return false;
    const QString folder = programFolder + sessionSubPath;
    // The results folder may differ from the program folder, so this one may not exist yet.
    QDir().mkpath(folder);
    return LineFile::write(folder + QStringLiteral("/errorList.txt"), lines(script));
}
