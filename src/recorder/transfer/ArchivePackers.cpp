/*
 * Returns a lambda that zips the folder with CZipArchive, whose progress callback returns false
 * once cancel is set.
 */
#include "ArchivePackers.h"

#include "ZipArchive.h"

CMyFileUploader::Packer ArchivePackers::standard()
{
    return [](const QString& folder, const QString& archive, QString& error,
              const std::atomic<bool>& cancel) {
        CZipArchive zip;
        if (zip.packFolder(archive, folder, [&cancel](qint64, qint64) { return !cancel; }))
            return true;
        error = zip.errorText();
        return false;
    };
}
