#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Puts a complete folder in the place of another in one step (renameat2 RENAME_EXCHANGE; two
// renames where the file system cannot exchange). Before the first step a marker beside the
// folders records the swap, so that a kill at any point leaves the old folder or the new one
// under the name, and recover() at the next start finishes the swap and removes the marker.
// Plain functions, any thread; they block on file I/O.
class FolderSwap
{
public:
    // The marker's name is this and the target's name.
    static constexpr char kMarkerPrefix[] = ".swap-";

    // Moves fresh (a complete folder in the same parent folder) to target. An existing target
    // ends at aside (a free name in the same folder), or is removed when aside is empty.
    // finished runs after the swap and before the marker goes, and must be safe to run again
    // (recover's caller repeats it). False when the swap could not start (nothing changed).
    static bool replace(const QString& fresh, const QString& target, const QString& aside,
                        const std::function<void()>& finished = {});
    // Finishes every swap in folder that a kill interrupted; the targets that now hold their
    // new folder.
    static QStringList recover(const QString& folder);
};
