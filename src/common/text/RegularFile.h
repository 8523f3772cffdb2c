#pragma once

#include <QByteArray>
#include <QtGlobal>

class QFile;

// Opens files for reading only when they are regular files. A FIFO, device or folder named where
// a file is expected would block the open, never end or fail in the middle of a read; those are
// treated as unreadable instead. Plain functions, any thread.
class RegularFile
{
public:
    // Opens file (by its fileName()) read-only; false, with file closed, when the name is missing,
    // unreadable or not a regular file after symbolic links.
    static bool openForReading(QFile& file);
    // Opens file read-only without following a link in its last part, and only when what opened
    // is the regular file with that device and inode numbers (as listed earlier): a file swapped
    // for a link or for another file since then is refused.
    static bool openListed(QFile& file, quint64 device, quint64 inode);
    // Reads from file's position to its end, at most limit bytes. Reads in steps, so a small
    // file costs a small buffer whatever the limit (one read of the limit would allocate it).
    static QByteArray readAtMost(QFile& file, qint64 limit);
};
