#pragma once

#include <QString>

class IUserPrompts;

// The prompt file's bookkeeping when a session is finished: the session keeps a copy, and the file
// leaves the prompt corpus for the record folder. No file is ever copied onto itself, and the
// prompt file is removed only once an identical copy is in place, so a failure never loses it.
// Failures are told to the operator. GUI thread only; blocks on the (small) file copies.
class PromptFileKeeper
{
public:
    PromptFileKeeper(IUserPrompts& prompts, QString promptFile, QString sessionFolder,
                     QString recordFolder);

    // Puts a copy of the prompt file into the session folder, replacing an earlier copy in one
    // rename. True when the copy is there, also when the prompt file is that copy.
    bool copyToSession();

    // Moves the prompt file into the record folder. A different file of the same name there is
    // kept and the moved one gets the first free numbered name ("prmt0001A(1).txt"). Nothing
    // moves when the prompt file is already in the record folder or is the session's copy, or when
    // there is no record folder. False when the file could not be moved.
    bool moveToRecord();

private:
    QString sessionCopy() const;
    // target with "(n)" before its suffix.
    static QString numbered(const QString& target, int n);
    bool copyFile(const QString& from, const QString& to);
    void tellCopyFailed(const QString& from, const QString& to, const QString& reason);

    IUserPrompts& m_prompts;
    QString m_promptFile;
    QString m_sessionFolder;
    QString m_recordFolder;
};
