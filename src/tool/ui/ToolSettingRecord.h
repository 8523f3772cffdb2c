#pragma once

#include <QString>

// What the configuration tool's "Setting..." dialog shows and returns.
struct ToolSettingRecord
{
    QString version;         // "%u.%u.%u(%u)"
    bool associated = false; // .qvconf files open with the tool
};
