#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// Splits a list line the way the list files expect: any character of the separator set ends a
// field, consecutive separators count as one and leading ones are skipped, so no field is empty.
class ListTokenizer
{
public:
    static QStringList split(QStringView line, QStringView separators);
};
