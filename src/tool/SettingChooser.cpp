#include "SettingChooser.h"

#include "PackageKeys.h"
#include "UnpackConfig.h"

#include <QDir>
#include <QFileInfo>

SettingChooser::Rows SettingChooser::list(const QString& programFolder, const QString& configFolder)
{
    Rows rows;
    // Sorted by name: the system's own listing order differs from one file system to another.
    const QFileInfoList entries =
        QDir(programFolder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (!QFileInfo(entry.filePath() + QStringLiteral("/conf.txt")).isFile())
            continue;
        const QString name = entry.fileName();
        const qsizetype dot = name.lastIndexOf(u'.');
        // A backup an opened package left keeps its whole name, or it would show as a second row
        // of the setting it was taken from.
        const bool backup =
            dot >= 0 && name.mid(dot).startsWith(QLatin1String(UnpackConfig::kBackupMark));
        QString caption = dot >= 0 && !backup ? name.left(dot) : name;
        if (rows.current < 0 && sameFolder(entry.filePath(), configFolder)) {
            rows.current = int(rows.folders.size());
            caption += QStringLiteral(" (Current)");
        }
        rows.folders.append(entry.filePath());
        rows.captions.append(caption);
    }
    return rows;
}

bool SettingChooser::sameFolder(const QString& a, const QString& b)
{
    return PackageKeys::folded(QDir::cleanPath(a)) == PackageKeys::folded(QDir::cleanPath(b));
}
