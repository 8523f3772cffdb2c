#pragma once

#include "RecordConfig.h"

#include <QString>

// What a configuration package opened from the desktop would change, as the question the tool
// asks before applying it: the setting it becomes (and whether it replaces one), the servers it
// points at and the paths it sets, each program path checked to be an executable file here.
// A double-clicked file may come from anyone, so nothing of it applies unseen. Pure.
class PackageChanges
{
public:
    // config: the package applied over the current configuration (UnpackConfig::import).
    static QString question(const QString& settingName, bool replaces, const RecordConfig& config);
    // How a program path is shown: the path and whether it names an executable file.
    static QString programLine(const QString& path);
};
