#pragma once

#include <QString>

// The program folder and the configuration folder, from which every other path is built.
// One record per process, resolved once at start-up; GUI thread only.
class AppPaths
{
public:
    // The program folder of this process: $QUORVEL_HOME when set; else, for an installed program,
    // the per-user folder (seeded on first use, see seedFolder); else the executable's folder.
    static QString programFolderOfProcess();
    // The installed data of the running program (<prefix>/share/quorvel, found relative to the
    // executable), or empty when it runs from a build tree. Holding the demo setting in "demo"
    // is what makes a program installed.
    static QString installedDataFolder();
    // The icons, desktop entries and MIME type of the running program: the installed data's
    // "res", else "res" beside the executable. Never a data folder the user can change.
    static QString resourceFolderOfProcess();
    // $XDG_DATA_HOME/quorvel: the program folder of an installed program.
    static QString userProgramFolder();
    // Copies the folder seed to folder unless folder exists. The copy is made under a temporary
    // name beside folder and renamed into place, so an interrupted first start is done again
    // next time instead of leaving half a setting. False, with error set, when it failed.
    static bool seedFolder(const QString& seed, const QString& folder, QString& error);

    // Reads appConf.conf (without it both programs use "testSetting", so that the tool opens and
    // saves the setting the recorder records with) and creates the cache folders unless
    // readOnly. Never fails.
    void resolve(const QString& programFolder, bool readOnly = false);

    const QString& programFolder() const { return m_programFolder; }
    const QString& configFolder() const { return m_configFolder; }
    QString logCacheFolder() const { return m_programFolder + QStringLiteral("/_Cache/_logs/"); }
    QString ftpCacheFolder() const { return m_programFolder + QStringLiteral("/_Cache/_ftp/"); }
    // The verdicts of recorded sessions' takes.
    QString sessionCacheFolder() const
    {
        return m_programFolder + QStringLiteral("/_Cache/_sessions/");
    }
    QString appConfPath() const { return m_programFolder + QStringLiteral("/appConf.conf"); }
    // A file or folder of the configuration folder, e.g. inConfig("conf.txt").
    QString inConfig(const QString& name) const { return m_configFolder + u'/' + name; }
    QString inProgram(const QString& name) const { return m_programFolder + u'/' + name; }

    // Makes path the configuration folder and rewrites appConf.conf; false, with nothing
    // changed, when the file could not be written.
    bool setConfigFolder(const QString& path);

private:
    QString m_programFolder;
    QString m_configFolder;
};
