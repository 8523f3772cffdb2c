/*
 * Opens files by descriptor with POSIX calls and checks what was opened with fstat. The descriptor
 * is then handed to QFile, which closes it from then on. readAtMost reads an opened file in
 * bounded steps.
 */
#include "RegularFile.h"

#include <QFile>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool RegularFile::openForReading(QFile& file)
{
    // Without O_NONBLOCK the open itself waits for a writer when the name is a FIFO; the type is
    // then checked on the open descriptor, so the name cannot change between check and use.
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(),
                          O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat info = {};
    // O_NONBLOCK is cleared once the type is known, so later reads wait for data as usual. On any
    // failure the descriptor is closed here, because QFile has not taken it.
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

bool RegularFile::openListed(QFile& file, quint64 device, quint64 inode)
{
    // O_NOFOLLOW makes the open fail when the last part is a link. The device and inode comparison
    // then refuses a different file that now has the same name.
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(),
                          O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat info = {};
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || quint64(info.st_dev) != device ||
        quint64(info.st_ino) != inode || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

QByteArray RegularFile::readAtMost(QFile& file, qint64 limit)
{
    constexpr qint64 kStep = 256 * 1024;
    QByteArray out;
    // A limit of 0 or less gives an empty array, and an empty chunk means end of file or a read
    // error. With a limit of 600 KiB on a larger file, the reads are 256, 256 and 88 KiB.
    while (out.size() < limit) {
        const QByteArray chunk = file.read(std::min(kStep, limit - out.size()));
        if (chunk.isEmpty())
            break;
        out.append(chunk);
    }
    return out;
}
