#pragma once

#include <QStringList>

// "zip pack" and "zip unpack": the recorder's session archives by hand, through the same archive
// component the uploader uses. Main thread; blocks on file I/O.
class ZipCommand
{
public:
    // FOLDER: packs it into "FOLDER.zip" beside it, as the uploader names its archive.
    // Returns the exit code: 0 done, 1 failed (the reason on stderr), 2 usage error.
    static int pack(const QStringList& arguments);
    // ARCHIVE FOLDER: extracts every entry below FOLDER, one line per entry; stops at the first
    // entry that fails. Exit codes as pack's.
    static int unpack(const QStringList& arguments);
};
