#include "FolderSwap.h"

#include "FileRename.h"
#include "LineFile.h"
#include "PathName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

Q_LOGGING_CATEGORY(lcSwap, "quorvel.common.folderswap")

// What a marker holds: names in one parent folder, and the new folder's identity, which tells
// after a kill which of two folders is the new one (a rename keeps it).
struct Swap
{
    QString parent;
    QString fresh;
    QString target;
    QString aside;
    quint64 device = 0;
    quint64 inode = 0;

    QString at(const QString& name) const { return parent + u'/' + name; }
    QString marker() const { return at(QLatin1String(FolderSwap::kMarkerPrefix) + target); }
    // Where the old folder waits when the file system cannot exchange.
    QString held() const { return at(fresh + QStringLiteral(".old")); }
};

QByteArray path(const QString& p)
{
    return QFile::encodeName(p);
}

std::optional<struct stat> linkStat(const QString& p)
{
    struct stat st = {};
    if (::lstat(path(p).constData(), &st) != 0)
        return std::nullopt;
    return st;
}

bool isFresh(const Swap& s, const QString& p)
{
    const auto st = linkStat(p);
    return st && S_ISDIR(st->st_mode) && quint64(st->st_dev) == s.device &&
           quint64(st->st_ino) == s.inode;
}

void syncFolder(const QString& folder)
{
    const int fd = ::open(path(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool writeMarker(const Swap& s)
{
    QSaveFile file(s.marker());
    const QByteArray bytes = LineFile::encode(
        {s.fresh, s.target, s.aside, QString::number(s.device), QString::number(s.inode)});
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

std::optional<Swap> readMarker(const QString& folder, const QString& name)
{
    const auto lines = LineFile::read(folder + u'/' + name);
    if (!lines || lines->size() < 5)
        return std::nullopt;
    Swap s{folder,
           lines->at(0),
           lines->at(1),
           lines->at(2),
           lines->at(3).toULongLong(),
           lines->at(4).toULongLong()};
    // Only plain names in this folder are ever touched.
    if (!PathName::isSafe(s.fresh) || !PathName::isSafe(s.target) ||
        (!s.aside.isEmpty() && !PathName::isSafe(s.aside)) ||
        name != QLatin1String(FolderSwap::kMarkerPrefix) + s.target)
        return std::nullopt;
    return s;
}

// The old folder, wherever the swap left it, goes aside or away.
void putAway(const Swap& s, const QString& old)
{
    if (!QFileInfo(old).isDir() || QFileInfo(old).isSymLink() || isFresh(s, old))
        return;
    if (!s.aside.isEmpty()) {
        if (!FileRename::over(old, s.at(s.aside)))
            qCWarning(lcSwap) << "the earlier folder stays at" << old;
    } else if (!QDir(old).removeRecursively()) {
        qCWarning(lcSwap) << "the earlier folder could not be removed completely:" << old;
    }
}

// Runs the swap from whatever step it reached; true when target holds the new folder.
bool complete(const Swap& s)
{
    const QString fresh = s.at(s.fresh);
    const QString target = s.at(s.target);
    if (!isFresh(s, target)) {
        if (!isFresh(s, fresh))
            return false;
        if (!linkStat(target)) {
            if (!FileRename::over(fresh, target))
                return false;
        } else if (::renameat2(AT_FDCWD, path(fresh).constData(), AT_FDCWD,
                               path(target).constData(), RENAME_EXCHANGE) != 0) {
            if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
                return false;
            // Two steps: a kill between them leaves no target, and the next start moves the
            // new folder in.
            if (!FileRename::over(target, s.held()) || !FileRename::over(fresh, target))
                return false;
        }
        syncFolder(s.parent);
    }
    putAway(s, fresh);
    putAway(s, s.held());
    return true;
}

// Not swapped: a folder moved aside by the first of two renames takes its name back.
void restore(const Swap& s)
{
    if (!linkStat(s.at(s.target)) && QFileInfo(s.held()).isDir() &&
        !FileRename::over(s.held(), s.at(s.target)))
        qCWarning(lcSwap) << "the earlier folder stays at" << s.held();
}

} // namespace

bool FolderSwap::replace(const QString& fresh, const QString& target, const QString& aside,
                         const std::function<void()>& finished)
{
    const QFileInfo freshInfo(fresh);
    const auto st = linkStat(fresh);
    if (!st || !S_ISDIR(st->st_mode))
        return false;
    Swap s{freshInfo.absolutePath(),     freshInfo.fileName(),
           QFileInfo(target).fileName(), aside.isEmpty() ? QString() : QFileInfo(aside).fileName(),
           quint64(st->st_dev),          quint64(st->st_ino)};
    if (QFileInfo(target).absolutePath() != s.parent ||
        (!aside.isEmpty() && QFileInfo(aside).absolutePath() != s.parent))
        return false;
    if (!writeMarker(s))
        return false;
    syncFolder(s.parent);
    if (!complete(s)) {
        restore(s);
        QFile::remove(s.marker());
        return false;
    }
    if (finished)
        finished();
    QFile::remove(s.marker());
    return true;
}

QStringList FolderSwap::recover(const QString& folder)
{
    QStringList done;
    const QStringList markers =
        QDir(folder).entryList({QLatin1String(kMarkerPrefix) + u'*'}, QDir::Files | QDir::Hidden);
    for (const QString& name : markers) {
        const std::optional<Swap> s = readMarker(folder, name);
        if (!s) {
            qCWarning(lcSwap) << "unreadable swap marker" << name;
            continue;
        }
        if (complete(*s)) {
            done.append(s->at(s->target));
        } else {
            restore(*s);
            qCWarning(lcSwap) << "a swap into" << s->target << "could not be finished";
        }
        QFile::remove(s->marker());
    }
    return done;
}
