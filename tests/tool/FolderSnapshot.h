#pragma once

#include <QCryptographicHash>
#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>

// Every entry under a folder with its size, modification time and contents digest, sorted: what
// a test compares before and after a command that must write nothing.
inline QStringList folderSnapshot(const QString& dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        QString line = info.filePath().mid(dir.size());
        if (!info.isDir()) {
            QFile f(info.filePath());
            const QByteArray digest =
                f.open(QIODevice::ReadOnly)
                    ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5).toHex()
                    : QByteArray("unreadable");
            line += QStringLiteral(" %1 %2 ")
                        .arg(info.size())
                        .arg(info.lastModified().toMSecsSinceEpoch()) +
                    QString::fromLatin1(digest);
        }
        out.append(line);
    }
    out.sort();
    return out;
}
