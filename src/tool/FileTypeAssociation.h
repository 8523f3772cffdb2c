#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Registers the configuration tool as the program that opens configuration packages (.qvconf),
// with freedesktop's mechanism, for the current user:
//   $XDG_DATA_HOME/mime/packages/quorvel-config.xml      the type and its glob *.qvconf
//   $XDG_DATA_HOME/applications/QuorvelConfig.desktop     MimeType= and Exec="<tool>" %f
//   $XDG_DATA_HOME/icons/hicolor/scalable/{mimetypes,apps} the package and tool icons
//   $XDG_CONFIG_HOME/mimeapps.list                        the default in [Default Applications]
// then refreshes the desktop's caches with update-mime-database and update-desktop-database when
// they are installed. The texts and icons come from the resource folder. Unregistering removes
// exactly these and keeps everything else of the user's. GUI thread or any one thread; blocks on
// file I/O and on the cache tools.
class FileTypeAssociation
{
public:
    static QString mimeType() { return QStringLiteral("application/x-quorvel-config"); }
    static QString desktopId() { return QStringLiteral("QuorvelConfig.desktop"); }

    // The user's XDG folders (their defaults under $HOME when unset).
    struct Folders
    {
        QString dataHome;
        QString configHome;

        static Folders fromEnvironment();
    };

    // What the association test found, part by part.
    struct Status
    {
        bool mimePackage = false;    // the package XML declares the type with its glob
        bool desktopEntry = false;   // the desktop entry opens the type
        QByteArray defaultDesktopId; // the user's default for the type, empty when none
        bool associated() const
        {
            return mimePackage && desktopEntry && defaultDesktopId == desktopId().toUtf8();
        }
    };

    // executable: the tool that opens packages; resources: the folder of quorvel-config.xml,
    // QuorvelConfig.desktop and the SVG icons.
    FileTypeAssociation(Folders folders, QString executable, QString resources);
    // This process's: the running executable, its resource folder and the XDG folders.
    static FileTypeAssociation ofProcess();

    // The tool's "/Uninstall": removes this user's registration without any window. False, the
    // reason logged, when a part could not be removed.
    static bool uninstall();

    Status status() const;
    bool isAssociated() const { return status().associated(); }

    // Writes the registration (replacing a default that named another program). False, with
    // errorString() set, at the first part that could not be written or a cache tool that failed.
    bool registerType();
    // Removes what registerType writes; false, with errorString() naming every part that could
    // not be removed, after trying all of them.
    bool unregisterType();
    // As the settings dialog's check box asks: registers or unregisters only when the state
    // differs, so confirming an unchanged dialog touches nothing.
    bool setAssociated(bool associated);
    const QString& errorString() const { return m_error; }

    // The files registerType writes, in the order it writes them (mimeapps.list last).
    QStringList writtenFiles() const;
    QString mimePackagePath() const;
    QString desktopEntryPath() const;
    QString mimeAppsPath() const;

    // The desktop entry's Exec value: the executable quoted as the desktop entry format requires,
    // then %f. Nothing for a path no desktop entry can hold (control characters, not absolute).
    static std::optional<QString> execLine(const QString& executable);

private:
    QString packageIconPath() const;
    QString toolIconPath() const;
    bool checkFolders();
    bool fail(const QString& text);
    bool writeFile(const QString& path, const QByteArray& bytes);
    bool copyResource(const QString& name, const QString& to);
    bool writeDesktopEntry();
    bool editMimeApps(bool associate);
    // Runs a cache tool on folder when it is installed; false only when it ran and failed.
    bool refreshCache(const QString& tool, const QString& folder);

    Folders m_folders;
    QString m_executable;
    QString m_resources;
    QString m_error;
};
