/*
 * Builds each measure file's name from the channel path plus a suffix, then writes, reads or
 * removes that file; writing truncates the file and encodes the number as text after the UTF-16LE
 * mark.
 */
#include "MeasureFile.h"

#include "LineFile.h"
#include "NumberText.h"

#include <QFile>

void MeasureFile::remove(const QString& wavePath, const char* suffix)
{
    QFile::remove(wavePath + QLatin1String(suffix));
}

bool MeasureFile::write(const QString& wavePath, const char* suffix, double value)
{
    QFile file(wavePath + QLatin1String(suffix));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = encode(value);
    return file.write(bytes) == bytes.size();
}

std::optional<double> MeasureFile::read(const QString& wavePath, const char* suffix)
{
    const auto lines = LineFile::read(wavePath + QLatin1String(suffix));
    if (!lines)
        return std::nullopt;
    return NumberText::toReal(lines->value(0));
}

QByteArray MeasureFile::encode(double value)
{
    // FF FE is the UTF-16LE byte-order mark, placed before the encoded text.
    return QByteArray("\xFF\xFE", 2) + LineFile::encodeText(NumberText::fromReal(value));
}
