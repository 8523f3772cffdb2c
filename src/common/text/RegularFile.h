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
    // Reads from file's position to its end, at most limit bytes. Reads in steps, so a small
    // file costs a small buffer whatever the limit (one read of the limit would allocate it).
    static QByteArray readAtMost(QFile& file, qint64 limit);
};
