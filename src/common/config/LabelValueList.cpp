#include "LabelValueList.h"

#include "LineFile.h"

QStringList LabelValueList::read(const QString& path, ConfigVariant variant)
{
    QStringList values;
    const auto lines = LineFile::read(path);
    if (!lines)
        return values;
    for (const QString& line : *lines) {
        if (line.trimmed().isEmpty()) {
            // The recorder ends a list at a blank line; the tool keeps a line of blanks as an
            // entry and skips only empty lines.
            if (variant == ConfigVariant::Recorder)
                break;
            if (line.isEmpty())
                continue;
        }
        values.append(line);
    }
    return values;
}

bool LabelValueList::write(const QString& path, const QStringList& values)
{
    return LineFile::write(path, values);
}

QString LabelValueList::fileName(const QString& listName)
{
    return listName + QStringLiteral(".txt");
}

QString LabelValueList::regFileName(const QString& lanCode)
{
    return fileName(QStringLiteral("REG") + lanCode);
}

QString LabelValueList::accFileName(const QString& lanCode)
{
    return fileName(QStringLiteral("ACC") + lanCode);
}
