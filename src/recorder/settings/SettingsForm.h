#pragma once

#include "SettingsRecord.h"

#include <QString>

#include <optional>

class ConfigModel;
class IDriverControl;
class IUserPrompts;
class ProfileCommands;

// The decisions of the settings dialog: filling its record from the configuration, the lock box,
// the configuration-folder change, the browse buttons, Check All, the Quick Set commands, and
// Confirm, which validates the ranges and stores the pages in a fixed order before saving. GUI
// thread only; the prompts block.
class SettingsForm
{
public:
    // A value out of range: the page's class name and the control's id ("ctl1194").
    struct Field
    {
        QString page;
        QString control;
    };

    SettingsForm(ConfigModel& model, IDriverControl& driver, IUserPrompts& prompts);

    // The pages' values and choices as the configuration holds them now.
    SettingsRecord load() const;

    // The lock box was ticked (or unticked) by the operator: asks for the password and locks (or
    // unlocks) the configuration at once. The box must then show record.locked().
    SettingsRecord toggleLock(SettingsRecord record, bool ticked);
    // Sets all nine check boxes of the quality page to on.
    static void checkAll(SettingsRecord& record, bool on);

    // Button 1152: after the operator agreed and chose a folder, that folder becomes the
    // configuration folder and the pages are reloaded from it; nothing otherwise.
    std::optional<SettingsRecord> changeConfigFolder(const SettingsRecord& shown);
    SettingsRecord browseScriptPath(SettingsRecord record);
    SettingsRecord browseResultPath(SettingsRecord record);
    SettingsRecord browseCoolEdit(SettingsRecord record);

    SettingsRecord loadProfile(SettingsRecord record);
    SettingsRecord saveProfile(SettingsRecord record);
    SettingsRecord deleteProfile(SettingsRecord record);

    // The first value out of range, after showing the standard range message; nothing when all
    // values are in range.
    std::optional<Field> checkRanges(const SettingsRecord& record);
    // OK: stores the pages into the configuration (a typed configuration folder is switched to
    // first) and saves it. A value out of range stores nothing and is returned.
    std::optional<Field> confirm(const SettingsRecord& record);

private:
    ProfileCommands profileCommands();

    ConfigModel& m_model;
    IDriverControl& m_driver;
    IUserPrompts& m_prompts;
};
