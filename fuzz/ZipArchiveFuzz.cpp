// Feeds arbitrary bytes to the archive reader as a downloaded archive: lists the entries,
// extracts them all and then each into a fresh folder. Whatever the bytes, nothing may appear
// beside that folder.
#include "ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir work;
    const QString archive = work.filePath(QStringLiteral("in.zip"));
    const QString target = work.filePath(QStringLiteral("out"));
    {
        QFile file(archive);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            return 0;
    }
    CZipArchive zip;
    // Small limits keep a declared bomb cheap; every entry is then tried on its own as well.
    zip.setExtractLimits({1 << 20, 4 << 20, 100, 64 << 10});
    if (zip.open(archive)) {
        zip.extractAll(target);
        for (int i = 0; i < zip.entryCount(); ++i) {
            if (zip.entryName(i).isNull())
                __builtin_trap();
            zip.extract(i, target);
        }
    }
    zip.close();
    const QStringList beside =
        QDir(work.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (!beside.isEmpty() && beside != QStringList{QStringLiteral("in.zip")} &&
        beside != QStringList({QStringLiteral("in.zip"), QStringLiteral("out")}))
        __builtin_trap();
    QDir(target).removeRecursively();
    return 0;
}
