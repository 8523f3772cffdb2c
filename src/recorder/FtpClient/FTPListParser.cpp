/*
 * Turns one line of a LIST reply into a CFTPFileStatus. It tries the Unix pattern first and the
 * MS-DOS pattern second, and gives nullopt when neither matches.
 */
#include "FTPListParser.h"

#include <QRegularExpression>

namespace nsFTP {

std::optional<CFTPFileStatus> CFTPListParser::parse(const QString& line)
{
    // "drwxr-xr-x 2 user group 4096 Jan  1 12:00 name" (the owner columns vary in number)
    static const QRegularExpression unixLine(
        QStringLiteral(R"(^([-dlcbps])[-rwxsStTl]{9}[+.@]?\s+(?:\S+\s+){2,3}?(\d+)\s+)"
                       R"(\w{3}\s+\d{1,2}\s+(?:\d{1,2}:\d{2}|\d{4})\s(.+)$)"));
    // "01-31-24  09:15PM       <DIR>          name" or "...   1234 name"
    static const QRegularExpression dosLine(QStringLiteral(
        R"(^\d{2}-\d{2}-\d{2,4}\s+\d{1,2}:\d{2}(?:[AaPp][Mm])?\s+(<DIR>|\d+)\s+(.+)$)"));

    // Trimming removes the line end and any leading blanks, so the ^ and $ anchors match the entry
    // itself.
    const QString text = line.trimmed();
    if (const auto m = unixLine.match(text); m.hasMatch()) {
        CFTPFileStatus status;
        // Only "d" and "l" set a flag; other type letters such as c, b, p or s give a plain entry
        // with both flags false.
        status.isDirectory = m.captured(1) == u"d";
        status.isLink = m.captured(1) == u"l";
        status.size = m.captured(2).toLongLong();
        status.name = m.captured(3);
        if (status.isLink)
            status.name = status.name.section(QStringLiteral(" -> "), 0, 0);
        return status;
    }
    if (const auto m = dosLine.match(text); m.hasMatch()) {
        CFTPFileStatus status;
        status.isDirectory = m.captured(1) == u"<DIR>";
        // A <DIR> line carries no byte count, so it gets -1, the listing's mark for an unknown
        // size.
        status.size = status.isDirectory ? -1 : m.captured(1).toLongLong();
        status.name = m.captured(2);
        return status;
    }
    return std::nullopt;
}

} // namespace nsFTP
