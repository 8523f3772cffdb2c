#pragma once

#include <QString>

#include <optional>

class IUserPrompts;

// The "..." beside a folder field: the folder browser with title opens at the field's folder
// when it exists and at the program folder otherwise. The chosen folder comes back without
// trailing separators; nothing on Cancel. GUI thread only; blocks in the browser.
class FolderChoice
{
public:
    static std::optional<QString> choose(IUserPrompts& prompts, const QString& title,
                                         const QString& current, const QString& programFolder);
};
