/*
 * Keeps the upload task list of one FTP profile in a cache file, one tab-separated line per task
 * with local path, task name and state. Reading drops malformed, unsafe and repeated lines;
 * writing goes through QSaveFile, so a failed write leaves the old file.
 */
#include "TaskListFile.h"

#include "FtpSettings.h"
#include "LineFile.h"
#include "PathName.h"
#include "PrintfText.h"

#include <QSaveFile>

QString TaskListFile::path(const QString& cacheFolder, const FtpSettings& settings)
{
    // No host gives an empty path. User "u", host "h", port 21 and remoteDir "/a/" give the name
    // "u@h#21$a$".
    if (settings.host.isEmpty())
        return {};
    QString name = PrintfText::format("%s@%s#%d", qUtf8Printable(settings.user),
                                      qUtf8Printable(settings.host), settings.port) +
                   settings.remoteDir;
    name.replace(u'\\', u'$').replace(u'/', u'$');
    if (!PathName::isSafe(name))
        return {};
    return cacheFolder.endsWith(u'/') ? cacheFolder + name : cacheFolder + u'/' + name;
}

std::vector<TaskListFile::Entry> TaskListFile::read(const QString& path)
{
    std::vector<Entry> entries;
    const auto lines = LineFile::read(path);
    if (!lines)
        return entries;
    for (const QString& line : *lines) {
        const QStringList fields = line.split(u'\t');
        if (fields.size() != 3)
            continue;
        bool ok = false;
        // A state below 1000 comes back as 0, so an unfinished task starts over; 1002 stays Error.
        const int state = fields[2].trimmed().toInt(&ok);
        if (!ok || fields[0].isEmpty() || !PathName::isSafe(fields[1]))
            continue;
        // The first line for a local path and task name pair wins.
        const bool known = std::any_of(entries.begin(), entries.end(), [&](const Entry& e) {
            return e.localPath == fields[0] && e.taskName == fields[1];
        });
        if (!known)
            entries.push_back({fields[0], fields[1], state < 1000 ? 0 : state});
    }
    return entries;
}

bool TaskListFile::write(const QString& path, const std::vector<Entry>& entries)
{
    QStringList lines;
    for (const Entry& e : entries)
        lines << PrintfText::format("%s\t%s\t%d", qUtf8Printable(e.localPath),
                                    qUtf8Printable(e.taskName), e.state);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = LineFile::encode(lines);
    // A short write is cancelled, so the previous file stays as it was.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
