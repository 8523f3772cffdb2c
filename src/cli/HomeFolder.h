#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTextStream>

#include <optional>

// The --home folder of a command: its clean absolute path, or nothing (after saying so on
// stderr) when there is no such folder.
struct HomeFolder
{
    static std::optional<QString> of(const QString& home)
    {
        const QFileInfo info(home);
        if (!info.isDir()) {
            QTextStream(stderr) << "quorvel-cli: no such folder: " << home << '\n';
            return std::nullopt;
        }
        return QDir::cleanPath(info.absoluteFilePath());
    }
};
