#include "MimeAppsList.h"

#include <QList>

#include <optional>

namespace {

const QByteArray kGroup = QByteArrayLiteral("[Default Applications]");

// The file as lines that keep their own ends ("\n", "\r\n", or none for a last line without).
QList<QByteArray> linesOf(const QByteArray& file)
{
    QList<QByteArray> lines;
    qsizetype begin = 0;
    while (begin < file.size()) {
        const qsizetype end = file.indexOf('\n', begin);
        const qsizetype next = end < 0 ? file.size() : end + 1;
        lines.append(file.sliced(begin, next - begin));
        begin = next;
    }
    return lines;
}

bool isHeader(const QByteArray& line)
{
    const QByteArray text = line.trimmed();
    return text.startsWith('[') && text.endsWith(']');
}

// The value of line when it is the key line of mimeType.
std::optional<QByteArray> valueOf(const QByteArray& line, const QByteArray& mimeType)
{
    const qsizetype equals = line.indexOf('=');
    if (equals < 0 || line.left(equals).trimmed() != mimeType)
        return std::nullopt;
    return line.mid(equals + 1).trimmed();
}

struct Group
{
    qsizetype header = -1; // line index of "[Default Applications]", -1 when absent
    qsizetype end = -1;    // index of the next header or the line count
    qsizetype key = -1;    // line index of mimeType's line, -1 when absent
};

Group findGroup(const QList<QByteArray>& lines, const QByteArray& mimeType)
{
    Group g;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed() == kGroup) {
            g.header = i;
            break;
        }
    }
    if (g.header < 0)
        return g;
    g.end = g.header + 1;
    while (g.end < lines.size() && !isHeader(lines[g.end]))
        ++g.end;
    for (qsizetype i = g.header + 1; i < g.end; ++i) {
        if (valueOf(lines[i], mimeType)) {
            g.key = i;
            break;
        }
    }
    return g;
}

// The line end used after a header line, so an added line matches the user's file.
QByteArray lineEndOf(const QByteArray& line)
{
    return line.endsWith("\r\n") ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
}

QList<QByteArray> entriesOf(const QByteArray& value)
{
    QList<QByteArray> entries;
    for (const QByteArray& e : value.split(';')) {
        if (!e.trimmed().isEmpty())
            entries.append(e.trimmed());
    }
    return entries;
}

} // namespace

QByteArray MimeAppsList::defaultOf(const QByteArray& file, const QByteArray& mimeType)
{
    const QList<QByteArray> lines = linesOf(file);
    const Group g = findGroup(lines, mimeType);
    if (g.key < 0)
        return {};
    const QList<QByteArray> entries = entriesOf(*valueOf(lines[g.key], mimeType));
    return entries.value(0);
}

QByteArray MimeAppsList::withDefault(const QByteArray& file, const QByteArray& mimeType,
                                     const QByteArray& desktopId)
{
    QList<QByteArray> lines = linesOf(file);
    const Group g = findGroup(lines, mimeType);
    const QByteArray entry = mimeType + '=' + desktopId;
    if (g.key >= 0) {
        lines[g.key] = entry + lineEndOf(lines[g.key]);
    } else if (g.header >= 0) {
        if (!lines[g.header].endsWith('\n'))
            lines[g.header] += '\n';
        lines.insert(g.header + 1, entry + lineEndOf(lines[g.header]));
    } else {
        if (!lines.isEmpty() && !lines.last().endsWith('\n'))
            lines.last() += '\n';
        lines.append(kGroup + '\n');
        lines.append(entry + '\n');
    }
    return lines.join();
}

QByteArray MimeAppsList::withoutDefault(const QByteArray& file, const QByteArray& mimeType,
                                        const QByteArray& desktopId)
{
    QList<QByteArray> lines = linesOf(file);
    const Group g = findGroup(lines, mimeType);
    if (g.key < 0 || entriesOf(*valueOf(lines[g.key], mimeType)) != QList<QByteArray>{desktopId})
        return file;
    lines.removeAt(g.key);
    // A header left with nothing under it up to the next group or the end is the one added with
    // the line.
    if (g.end - 1 == g.header + 1)
        lines.removeAt(g.header);
    return lines.join();
}
