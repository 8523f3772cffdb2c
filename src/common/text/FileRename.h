#pragma once

#include <QString>

// Puts a completed file in place of another in one step (rename(2)): a reader, or a crash, sees
// either the old file or the new one, never neither. QFile::rename refuses an existing target.
// Plain function, any thread; errno tells why it failed.
class FileRename
{
public:
    static bool over(const QString& from, const QString& to);
};
