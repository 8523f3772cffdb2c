#pragma once

#include "ConfigVariant.h"

#include <QString>
#include <QStringList>

// The values offered for one label field, one per line of a list file of the configuration
// folder (GENDER.txt, CEQ1.txt, REGZH.txt, ...). Lines are kept exactly as read. The recorder
// stops at the first line that is blank after trimming; the tool skips blank lines and reads on.
class LabelValueList
{
public:
    // A missing file gives an empty list.
    static QStringList read(const QString& path, ConfigVariant variant);
    // "REG" + lanCode + ".txt" and "ACC" + lanCode + ".txt"
    static QString regFileName(const QString& lanCode);
    static QString accFileName(const QString& lanCode);
};
