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
            if (variant == ConfigVariant::Recorder)
                break;
            continue;
        }
        values.append(line);
    }
    return values;
}

QString LabelValueList::regFileName(const QString& lanCode)
{
    return QStringLiteral("REG") + lanCode + QStringLiteral(".txt");
}

QString LabelValueList::accFileName(const QString& lanCode)
{
    return QStringLiteral("ACC") + lanCode + QStringLiteral(".txt");
}
