/*
 * Builds, parses and rewrites errorList.txt lines of the form
 * "[id]\t<class>\tReq:prompt\tAns:content", optionally followed by "\tComment:text". write reads
 * the existing file and keeps its comments through comments(). It updates the comment of the
 * utterance just taken, then regenerates every line from the prompt script with lines(). The
 * script therefore decides which lines exist and in what order.
 */
#include "ErrorList.h"

#include "LineFile.h"

#include <QDir>

QStringList ErrorList::lines(const PromptScript& script, const QHash<QString, QString>& comments)
{
    QStringList out;
    // ids, errorClasses, prompts and contents are indexed by the same i, so each must hold at
    // least script.count() entries.
    for (int i = 0; i < script.count(); ++i) {
        QString line = u'[' + script.ids()[i] + QStringLiteral("]\t<") + script.errorClasses()[i] +
                       QStringLiteral(">\tReq:") + script.prompts()[i] + QStringLiteral("\tAns:") +
                       script.contents()[i];
        // An empty comment adds no tag, so clearing a comment leaves the line ending after the
        // content.
        if (const QString comment = comments.value(script.ids()[i]); !comment.isEmpty())
            line += QString::fromLatin1(kCommentTag) + comment;
        out.append(line);
    }
    return out;
}

QHash<QString, QString> ErrorList::comments(const QStringList& lines)
{
    QHash<QString, QString> out;
    const QString tag = QString::fromLatin1(kCommentTag);
    for (const QString& line : lines) {
        // write turns tabs into spaces, so a comment cannot contain the tag and the last match is
        // the comment column. For example, "[A01]\t<E>\tReq:p\tAns:c\tComment:hum" gives id "A01"
        // and comment "hum". A tag found before the id's end is ignored.
        const qsizetype at = line.lastIndexOf(tag);
        const qsizetype idEnd = line.indexOf(QStringLiteral("]\t"));
        if (at < 0 || !line.startsWith(u'[') || idEnd < 0 || idEnd > at)
            continue;
        out.insert(line.mid(1, idEnd - 1), line.mid(at + tag.size()));
    }
    return out;
}

QHash<QString, QString> ErrorList::errorClasses(const QStringList& lines)
{
    QHash<QString, QString> out;
    for (const QString& line : lines) {
        // "[id]\t<class>\t..."
        const qsizetype idEnd = line.indexOf(QStringLiteral("]\t<"));
        if (!line.startsWith(u'[') || idEnd < 0)
            continue;
        // The search starts after the 3 characters of "]\t<". For example, "[A01]\t<E2>\t..." has
        // idEnd 4, so the class starts at 7, classEnd is 9, and the class is "E2".
        const qsizetype classEnd = line.indexOf(QStringLiteral(">\t"), idEnd + 3);
        if (classEnd < 0)
            continue;
        out.insert(line.mid(1, idEnd - 1), line.mid(idEnd + 3, classEnd - idEnd - 3));
    }
    return out;
}

bool ErrorList::write(const QString& programFolder, const QString& sessionSubPath,
                      const QString& sessionId, const QString& speakerId,
                      const PromptScript& script, const QString& takeId, const QString& takeComment)
{
    if (sessionId.isEmpty() || speakerId.isEmpty() || script.errorClasses().isEmpty())
        return false;
    const QString folder = programFolder + sessionSubPath;
    // The results folder may differ from the program folder, so this one may not exist yet.
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/errorList.txt");
    // A missing or unreadable file simply yields no earlier comments.
    QHash<QString, QString> kept = comments(LineFile::read(path).value_or(QStringList{}));
    if (!takeId.isEmpty()) {
        // A comment is one column of one line: tabs and line breaks would split it.
        QString comment = takeComment;
        comment.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
        kept.insert(takeId, comment.trimmed());
    }
    // Comments for ids the script no longer holds are dropped, because lines() only walks the
    // script.
    return LineFile::replace(path, lines(script, kept));
}
