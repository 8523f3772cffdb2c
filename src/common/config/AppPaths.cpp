/*
 * Decides where a process keeps its data and which configuration folder it uses.
 * programFolderOfProcess chooses the program folder, seeding a per-user copy of the installed demo
 * setting when needed. resolve then makes that folder current and reads appConf.conf, and
 * setConfigFolder changes the configuration folder in memory and on disk together.
 */
#include "AppPaths.h"

#include "LineFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTemporaryDir>

Q_LOGGING_CATEGORY(lcPaths, "quorvel.config.paths")

namespace {

bool copyTree(const QString& from, const QString& to, QString& error)
{
    // Hidden entries and subfolders are included, and each target path is rebuilt from the entry's
    // path relative to from.
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry = it.nextFileInfo();
        const QString target = to + u'/' + QDir(from).relativeFilePath(entry.filePath());
        const bool done =
            entry.isDir() ? QDir().mkpath(target) : QFile::copy(entry.filePath(), target);
        // The copy stops at the first entry that fails and names it in error.
        if (!done) {
            error = QStringLiteral("cannot copy %1 to %2").arg(entry.filePath(), target);
            return false;
        }
    }
    return true;
}

} // namespace

QString AppPaths::programFolderOfProcess()
{
    const QString home = qEnvironmentVariable("QUORVEL_HOME");
    // A set QUORVEL_HOME takes precedence even in an installed program, and is made absolute
    // against the current folder.
    if (!home.isEmpty())
        return QDir::cleanPath(QDir(home).absolutePath());
    const QString data = installedDataFolder();
    if (data.isEmpty())
        return QCoreApplication::applicationDirPath();
    // The install prefix is not the user's to write in: settings, caches and takes go to a
    // folder of the user's own, which starts as a copy of the demo setting.
    const QString folder = userProgramFolder();
    QString error;
    // A failed seeding only logs a warning; the folder is returned anyway, and it may not exist.
    if (!seedFolder(data + QStringLiteral("/demo"), folder, error))
        qCWarning(lcPaths).noquote()
            << "The demo setting was not copied to" << folder << ":" << error;
    return folder;
}

QString AppPaths::installedDataFolder()
{
    const QString data = QDir::cleanPath(QCoreApplication::applicationDirPath() + u'/' +
                                         QStringLiteral(QUORVEL_DATA_FROM_BIN));
    // The data folder counts only when it holds "demo".
    return QFileInfo(data + QStringLiteral("/demo")).isDir() ? data : QString();
}

QString AppPaths::resourceFolderOfProcess()
{
    const QString data = installedDataFolder();
    return (data.isEmpty() ? QCoreApplication::applicationDirPath() : data) +
           QStringLiteral("/res");
}

QString AppPaths::userProgramFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/quorvel");
}

bool AppPaths::seedFolder(const QString& seed, const QString& folder, QString& error)
{
    const QFileInfo target(folder);
    // An existing entry of any kind, or a symlink even when broken, is left untouched and reported
    // as success.
    if (target.exists() || target.isSymLink())
        return true;
    if (!QFileInfo(seed).isDir()) {
        error = QStringLiteral("no such folder: %1").arg(seed);
        return false;
    }
    const QString parent = target.absolutePath();
    if (!QDir().mkpath(parent)) {
        error = QStringLiteral("cannot create %1").arg(parent);
        return false;
    }
    // The staging folder is created beside the target, so the final rename stays within one parent
    // folder; if the copy fails, QTemporaryDir removes the staging folder on return.
    QTemporaryDir staging(parent + u'/' + target.fileName() + QStringLiteral(".seed-XXXXXX"));
    if (!staging.isValid()) {
        error = staging.errorString();
        return false;
    }
    if (!copyTree(seed, staging.path(), error))
        return false;
    if (!QDir().rename(staging.path(), folder)) {
        // Another program of the suite seeded it at the same moment.
        if (QFileInfo(folder).isDir())
            return true;
        error = QStringLiteral("cannot rename %1 to %2").arg(staging.path(), folder);
        return false;
    }
    // After the rename the staging path no longer exists; turning auto-removal off keeps the
    // destructor from acting on it.
    staging.setAutoRemove(false);
    return true;
}

void AppPaths::resolve(const QString& programFolder, bool readOnly)
{
    m_programFolder = programFolder;
    // Every later relative path in the process resolves against the program folder from here on.
    QDir::setCurrent(m_programFolder);

    const auto lines = LineFile::read(appConfPath());
    m_configFolder = lines ? lines->value(0) : inProgram(QStringLiteral("testSetting"));

    if (readOnly)
        return;
    QDir().mkpath(logCacheFolder());
    QDir().mkpath(ftpCacheFolder());
}

bool AppPaths::setConfigFolder(const QString& path)
{
    // Truncating write: no tail of an older, longer path may stay behind the new line.
    if (!LineFile::write(appConfPath(), {path}))
        return false;
    // The path in memory changes only after the file is written, so a failed write leaves both as
    // they were.
    m_configFolder = path;
    return true;
}
