/*
 * Packs a folder into a zip archive beside it, or extracts an archive, through CZipArchive;
 * results go to stdout and archive errors to stderr.
 */
#include "ZipCommand.h"

#include "ZipArchive.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

int failed(const QString& text)
{
    QTextStream(stderr) << "quorvel-cli: " << text << '\n';
    return 1;
}

} // namespace

int ZipCommand::pack(const QStringList& arguments)
{
    if (arguments.size() != 1 || arguments[0].startsWith(u'-')) {
        QTextStream(stderr) << "usage: quorvel-cli zip pack FOLDER\n";
        return 2;
    }
    const QFileInfo folder(arguments[0]);
    if (!folder.isDir())
        return failed(QStringLiteral("no such folder: ") + arguments[0]);
    // Run from /work, "sessions/S01" becomes "/work/sessions/S01.zip".
    const QString archive = QDir::cleanPath(folder.absoluteFilePath()) + QStringLiteral(".zip");
    CZipArchive zip;
    if (!zip.packFolder(archive, folder.absoluteFilePath()))
        return failed(zip.errorText());
    QTextStream(stdout) << QDir::toNativeSeparators(archive) << '\n';
    return 0;
}

int ZipCommand::unpack(const QStringList& arguments)
{
    // Exactly two paths are required, and neither may look like an option.
    if (arguments.size() != 2 || arguments[0].startsWith(u'-') || arguments[1].startsWith(u'-')) {
        QTextStream(stderr) << "usage: quorvel-cli zip unpack ARCHIVE FOLDER\n";
        return 2;
    }
    CZipArchive zip;
    if (!zip.open(arguments[0]))
        return failed(zip.errorText());
    QTextStream out(stdout);
    if (!zip.extractAll(arguments[1], [&](int done) {
            // The callback gets the count of entries done so far, so the entry just extracted is
            // done - 1; returning true lets extraction go on.
            out << zip.entryName(done - 1) << '\n';
            return true;
        }))
        return failed(zip.errorText());
    return 0;
}
