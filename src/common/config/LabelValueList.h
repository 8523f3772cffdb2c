#pragma once

#include "ConfigVariant.h"

#include <QString>
#include <QStringList>

// The values offered for one label field, one per line of a list file of the configuration
// folder (GENDER.txt, CEQ1.txt, REGZH.txt, ...). Lines are kept exactly as read. The recorder
// stops at the first line that is blank after trimming; the tool skips blank lines and reads on.
// The one reader and writer of these files for both programs (CValueListSet holds the tool's).
// Plain functions, any thread.
class LabelValueList
{
public:
    // A missing file gives an empty list.
    static QStringList read(const QString& path, ConfigVariant variant);
    // UTF-16LE with the mark, every entry followed by CR LF; an empty list leaves only the mark.
    // False when the file could not be written completely.
    static bool write(const QString& path, const QStringList& values);
    // The list file of a list name: "GENDER" gives "GENDER.txt".
    static QString fileName(const QString& listName);
    // "REG" + lanCode + ".txt" and "ACC" + lanCode + ".txt"
    static QString regFileName(const QString& lanCode);
    static QString accFileName(const QString& lanCode);
};
