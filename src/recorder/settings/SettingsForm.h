#pragma once

#include "SettingsRecord.h"

#include <QList>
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

    // A number field's text as the operator typed it.
    struct TypedNumber
    {
        Field field;
        QString text;
    };

    SettingsForm(ConfigModel& model, IDriverControl& driver, IUserPrompts& prompts);

    // The fields that hold numbers, in the order they are checked.
    static QList<Field> numberFields();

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
    SettingsRecord browseCoolEdit(SettingsRecord record);

    SettingsRecord loadProfile(SettingsRecord record);
    SettingsRecord saveProfile(SettingsRecord record);
    SettingsRecord deleteProfile(SettingsRecord record);

    // The first typed number that is not, as a whole, a finite number in its field's range,
    // after showing the standard validation message; nothing when all are. A field's text is
    // read before the page turns it into a number, so that "12abc" is not taken for 12.
    std::optional<Field> checkTexts(const QList<TypedNumber>& typed);
    // The first value out of range (or not a finite number), after showing the standard
    // validation message; nothing when all values are in range.
    std::optional<Field> checkRanges(const SettingsRecord& record);
    // OK: stores the pages into the configuration (a typed configuration folder is switched to
    // first) and saves it. A value out of range, or a typed configuration folder that cannot be
    // made or recorded in appConf.conf, stores nothing and is returned after a message; a save
    // that fails is told with the file and why, and the folder field is returned.
    std::optional<Field> confirm(const SettingsRecord& record);

private:
    ProfileCommands profileCommands();
    std::optional<Field> refuse(const QString& message, Field field);
    static QString appConfText(const QString& path);

    ConfigModel& m_model;
    IDriverControl& m_driver;
    IUserPrompts& m_prompts;
};
