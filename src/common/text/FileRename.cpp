/*
 * Uses std::rename, which replaces an existing target; true on success.
 */
#include "FileRename.h"

#include <QFile>

#include <cstdio>

bool FileRename::over(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}
