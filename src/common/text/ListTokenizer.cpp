/*
 * Collects the runs of non-separator characters. i runs one past the end so the last run is
 * closed: "a,,b," gives "a" and "b".
 */
#include "ListTokenizer.h"

QStringList ListTokenizer::split(QStringView line, QStringView separators)
{
    QStringList fields;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= line.size(); ++i) {
        const bool isSeparator = i == line.size() || separators.contains(line[i]);
        if (isSeparator) {
            if (start >= 0)
                fields.append(line.sliced(start, i - start).toString());
            start = -1;
        } else if (start < 0) {
            start = i;
        }
    }
    return fields;
}
