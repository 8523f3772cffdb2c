#include "AppPaths.h"

#include "LineFile.h"

#include <QCoreApplication>
#include <QDir>

QString AppPaths::programFolderOfProcess()
{
    const QString home = qEnvironmentVariable("QUORVEL_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(QDir(home).absolutePath());
    return QCoreApplication::applicationDirPath();
}

QString AppPaths::resourceFolderOfProcess()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/res");
}

void AppPaths::resolve(const QString& programFolder, ConfigVariant variant, bool readOnly)
{
    m_programFolder = programFolder;
    QDir::setCurrent(m_programFolder);

    const auto lines = LineFile::read(appConfPath());
    if (lines)
        m_configFolder = lines->value(0);
    else if (variant == ConfigVariant::Recorder)
        m_configFolder = inProgram(QStringLiteral("testSetting"));
    else
        m_configFolder = m_programFolder;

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
    m_configFolder = path;
    return true;
}
