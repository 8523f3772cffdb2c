/*
 * Opens the folder browser at a start folder chosen from the field, then trims trailing separators
 * from the answer; an empty answer counts as Cancel.
 */
#include "FolderChoice.h"

#include "IUserPrompts.h"

#include <QFileInfo>

std::optional<QString> FolderChoice::choose(IUserPrompts& prompts, const QString& title,
                                            const QString& current, const QString& programFolder)
{
    // An empty field is never looked up on disk and falls back to the program folder, as a path
    // that is not a folder does.
    const bool exists = !current.isEmpty() && QFileInfo(current).isDir();
    auto folder = prompts.chooseFolder(title, exists ? current : programFolder);
    if (!folder || folder->isEmpty())
        return std::nullopt;
    // The root keeps its one separator.
    while (folder->size() > 1 && (folder->endsWith(u'/') || folder->endsWith(u'\\')))
        folder->chop(1);
    // Example: "C:\data\" comes back as "C:\data", while "/" stays "/".
    return folder;
}
