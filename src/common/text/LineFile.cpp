/*
 * Reads and writes the system's line files. read opens only regular files, caps the byte count and
 * hands the bytes to decode, which picks the encoding from a byte-order mark and splits the text
 * into lines; records filters those lines further. All the writers share encode's UTF-16LE form
 * and differ only in how the bytes reach the disk: in place, through a temporary file, or with
 * owner-only permissions.
 */
#include "LineFile.h"

#include "RegularFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

std::optional<QStringList> LineFile::read(const QString& path)
{
    QFile file(path);
    if (!RegularFile::openForReading(file))
        return std::nullopt;
    return decode(RegularFile::readAtMost(file, kMaxReadBytes));
}

QStringList LineFile::records(const QString& path)
{
    QStringList out;
    for (const QString& line : read(path).value_or(QStringList())) {
        // A line of only spaces or tabs counts as blank and ends the records.
        if (line.trimmed().isEmpty())
            break;
        if (!line.startsWith(u'#'))
            out.append(line);
    }
    return out;
}

QStringList LineFile::decode(QByteArrayView bytes)
{
    QString text;
    // FF FE selects UTF-16LE and EF BB BF selects UTF-8, and the mark is dropped in both cases.
    // Anything else, a UTF-16BE mark included, is read as UTF-8.
    if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE) {
        text = decodeText(bytes.sliced(2));
    } else if (bytes.size() >= 3 && uchar(bytes[0]) == 0xEF && uchar(bytes[1]) == 0xBB &&
               uchar(bytes[2]) == 0xBF) {
        text = QString::fromUtf8(bytes.sliced(3));
    } else {
        text = QString::fromUtf8(bytes);
    }

    // Text mode: a line ends at LF, and a CR right before it belongs to the line end.
    QStringList lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        qsizetype stop = end;
        // The CR is dropped only before an LF, and a final LF adds no empty line: "a\r\nb\r" gives
        // "a" and "b\r", and "a\n" gives just "a".
        if (stop > start && end < text.size() && text[stop - 1] == u'\r')
            --stop;
        lines.append(text.sliced(start, stop - start));
        start = end + 1;
    }
    return lines;
}

QByteArray LineFile::encodeText(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

QString LineFile::decodeText(QByteArrayView utf16le)
{
    // Half the byte count, rounded down, so an odd last byte is ignored: 5 bytes give 2
    // characters.
    QString text(utf16le.size() / 2, Qt::Uninitialized);
    const auto* p = reinterpret_cast<const uchar*>(utf16le.data());
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(char16_t(p[2 * i] | (p[2 * i + 1] << 8)));
    return text;
}

QByteArray LineFile::encode(const QStringList& lines)
{
    // FF FE comes first; every line, the last one included, ends in CR LF as two UTF-16LE units.
    QByteArray bytes("\xFF\xFE", 2);
    for (const QString& line : lines) {
        bytes.append(encodeText(line));
        bytes.append("\r\0\n\0", 4);
    }
    return bytes;
}

namespace {

bool failed(const QFileDevice& file, QString* error)
{
    if (error)
        *error =
            QDir::toNativeSeparators(file.fileName()) + QStringLiteral(": ") + file.errorString();
    return false;
}

} // namespace

bool LineFile::writeSecret(const QString& path, const QStringList& lines, QString* error)
{
    constexpr QFileDevice::Permissions kOwner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile file(path);
    // Opening with kOwner sets the mode only on a new file. setPermissions narrows an existing
    // file too, and both happen before any byte is written.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, kOwner) ||
        !file.setPermissions(kOwner))
        return failed(file, error);
    const QByteArray bytes = encode(lines);
    if (file.write(bytes) != bytes.size() || !file.flush())
        return failed(file, error);
    return true;
}

bool LineFile::write(const QString& path, const QStringList& lines, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return failed(file, error);
    const QByteArray bytes = encode(lines);
    if (file.write(bytes) != bytes.size())
        return failed(file, error);
    return true;
}

bool LineFile::replace(const QString& path, const QStringList& lines, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed(file, error);
    const QByteArray bytes = encode(lines);
    if (file.write(bytes) != bytes.size() || !file.commit())
        return failed(file, error);
    return true;
}
