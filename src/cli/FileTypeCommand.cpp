/*
 * Parses the filetype subcommands' arguments and hands the work to a FileTypeAssociation built
 * from the environment's folders, an executable path and the process's resource folder. Each
 * subcommand returns 2 on bad arguments. register and unregister map the association's success to
 * 0 or 1, with its error text on stderr. status prints one line per part of the registration and
 * exits by whether the type is associated.
 */
#include "FileTypeCommand.h"

#include "AppPaths.h"
#include "FileTypeAssociation.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

namespace {

int usage(const char* text)
{
    QTextStream(stderr) << "usage: quorvel-cli filetype " << text << '\n';
    return 2;
}

// The operation has already run when this is called, so errorString describes that failure.
int finish(const FileTypeAssociation& association, bool ok)
{
    if (ok)
        return 0;
    QTextStream(stderr) << "quorvel-cli: " << association.errorString() << '\n';
    return 1;
}

FileTypeAssociation associationFor(const QString& executable)
{
    return FileTypeAssociation(FileTypeAssociation::Folders::fromEnvironment(), executable,
                               AppPaths::resourceFolderOfProcess());
}

} // namespace

int FileTypeCommand::registerType(const QStringList& arguments)
{
    // The default is QuorvelConfig in the folder of the running executable. Only the exact pair
    // "--exe PATH" overrides it; any other arguments are a usage error.
    QString exe = QCoreApplication::applicationDirPath() + QStringLiteral("/QuorvelConfig");
    if (arguments.size() == 2 && arguments[0] == u"--exe")
        exe = arguments[1];
    else if (!arguments.isEmpty())
        return usage("register [--exe PATH]");
    // Checked up front, so a missing or non-executable path fails here with a hint about --exe.
    const QFileInfo info(exe);
    if (!info.isFile() || !info.isExecutable()) {
        QTextStream(stderr) << "quorvel-cli: no QuorvelConfig program at " << exe
                            << " (give its path with --exe PATH)\n";
        return 1;
    }
    // The absolute path is passed, so a relative --exe value is resolved against the current
    // folder.
    FileTypeAssociation association = associationFor(info.absoluteFilePath());
    return finish(association, association.registerType());
}

int FileTypeCommand::unregisterType(const QStringList& arguments)
{
    if (!arguments.isEmpty())
        return usage("unregister");
    // An empty executable path is given; only register supplies one.
    FileTypeAssociation association = associationFor(QString());
    return finish(association, association.unregisterType());
}

int FileTypeCommand::status(const QStringList& arguments)
{
    if (!arguments.isEmpty())
        return usage("status");
    const FileTypeAssociation association = associationFor(QString());
    const FileTypeAssociation::Status s = association.status();
    QTextStream out(stdout);
    const auto yesNo = [](bool b) { return b ? "yes" : "no"; };
    out << "mime-type " << yesNo(s.mimePackage) << ' ' << association.mimePackagePath() << '\n'
        << "desktop-entry " << yesNo(s.desktopEntry) << ' ' << association.desktopEntryPath()
        << '\n'
        << "default " << (s.defaultDesktopId.isEmpty() ? QByteArray("-") : s.defaultDesktopId)
        << ' ' << association.mimeAppsPath() << '\n'
        << "associated " << yesNo(s.associated()) << '\n';
    // The exit code follows associated(), so an install script can test the registration with
    // status alone.
    return s.associated() ? 0 : 1;
}
