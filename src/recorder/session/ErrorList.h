#pragma once

#include "PromptScript.h"

#include <QHash>
#include <QString>
#include <QStringList>

// "errorList.txt": every utterance of the prompt list with its error class, prompt and content,
// and a comment column with the warnings of its last take where there were any. It lies under
// the program folder, whatever the results folder is. GUI thread only.
class ErrorList
{
public:
    // What starts the comment column of a line.
    static constexpr const char* kCommentTag = "\tComment:";

    // comments by utterance id; lines without one end after the content, as they always have.
    static QStringList lines(const PromptScript& script,
                             const QHash<QString, QString>& comments = {});
    // The comments of a list file's lines, by utterance id.
    static QHash<QString, QString> comments(const QStringList& lines);
    // The error class of each line of a list file, by utterance id.
    static QHash<QString, QString> errorClasses(const QStringList& lines);
    // Writes programFolder + sessionSubPath + "/errorList.txt" when the session id, the speaker id
    // and the error classes are all present; false when it wrote nothing. The comments already in
    // the file stay; the taken utterance's is replaced by takeComment (none clears it).
    static bool write(const QString& programFolder, const QString& sessionSubPath,
                      const QString& sessionId, const QString& speakerId,
                      const PromptScript& script, const QString& takeId = {},
                      const QString& takeComment = {});
};
