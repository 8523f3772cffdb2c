#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The configuration tool's process: the command line (nothing, a package opened from the
// desktop, or "/Uninstall"), the configuration model, the main window with its pages. GUI thread
// only.
class CQuorvelConfigApp
{
public:
    // What the program does beyond its own windows: the file-type registration's dialog behind
    // "Setting..." and its removal for "/Uninstall". An unset hook leaves the menu entry disabled
    // and makes "/Uninstall" fail.
    struct FileTypeHooks
    {
        std::function<void()> settingDialog;
        std::function<bool()> unregister;
    };

    CQuorvelConfigApp(QString programFolder, FileTypeHooks hooks);

    // False for a command line that ends without a window ("/Uninstall").
    static bool showsWindow(const QStringList& arguments);

    // Runs the command line given as the arguments after the program name; returns the exit
    // code. "/Uninstall" ends without a window.
    int run(const QStringList& arguments);

private:
    QString m_programFolder;
    FileTypeHooks m_hooks;
};
