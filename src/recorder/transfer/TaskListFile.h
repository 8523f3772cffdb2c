#pragma once

#include <QString>

#include <vector>

struct FtpSettings;

// The task list of one FTP profile in the FTP cache folder: named "%s@%s#%d" (user, host, port)
// followed by the remote audio folder with every "\" and "/" made "$"; UTF-16LE with BOM, one
// "%s\t%s\t%d" line (local path, task name, state) per task. Written under a temporary name and
// renamed into place, so a crash leaves the old list or the new one. Plain functions, any thread.
class TaskListFile
{
public:
    struct Entry
    {
        QString localPath;
        QString taskName;
        int state = 0;
    };

    // The list's path; empty when the host is empty or the name cannot be a file name.
    static QString path(const QString& cacheFolder, const FtpSettings& settings);
    // The tasks of the file in order: unfinished ones (below 1000) in state 0, final ones as
    // stored; lines whose fields do not parse or whose task name cannot name a file are
    // skipped, and so is a repeated local path and task name. Nothing when the file is missing.
    static std::vector<Entry> read(const QString& path);
    // False when the list could not be written completely.
    static bool write(const QString& path, const std::vector<Entry>& entries);
};
