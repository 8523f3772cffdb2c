#pragma once

#include "PromptScript.h"

#include <QString>
#include <QStringList>

// "errorList.txt": every utterance of the prompt list with its error class, prompt and content.
// It lies under the program folder, whatever the results folder is. GUI thread only.
class ErrorList
{
public:
    static QStringList lines(const PromptScript& script);
    // Writes programFolder + sessionSubPath + "/errorList.txt" when the session id, the speaker id
    // and the error classes are all present; false when it wrote nothing.
    static bool write(const QString& programFolder, const QString& sessionSubPath,
                      const QString& sessionId, const QString& speakerId,
                      const PromptScript& script);
};
