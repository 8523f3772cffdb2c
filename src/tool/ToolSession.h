#pragma once

#include "SettingChooser.h"
#include "ValueListSet.h"

#include <QString>

#include <optional>

class ConfigModel;
class IUserPrompts;

// The configuration tool's main-window state and commands, headless: the configuration path it
// saves into, the current value list set, the setting it starts on (the current one or a package
// from the desktop), New and Load after the chooser, Pack and Unpack after their file dialogs, and
// OK's save. Messages go through IUserPrompts. GUI thread; blocks on file I/O.
class ToolSession
{
public:
    ToolSession(ConfigModel& model, IUserPrompts& prompts);

    // Start-up on the configuration folder the model was started with.
    void startCurrent();
    // Start-up on a package opened from the desktop: unpacked once the operator has seen what it
    // changes and agreed (declined: the current setting, as startCurrent). The note saying where
    // an earlier setting of its name was kept, or empty.
    QString openPackage(const QString& path);

    // The chooser was confirmed: Load makes the selected setting current; Create copies it into
    // a new setting named newName under the program folder, which becomes the configuration path
    // while appConf.conf keeps naming the copied one. False when nothing was loaded or saved.
    bool choose(SettingChooser::Mode mode, const QString& selectedFolder, const QString& newName);

    // Makes folder the configuration folder (appConf.conf rewritten) and loads it with its lists.
    bool loadSetting(const QString& folder);
    // Saves the recording configuration and the lists into folder, the profiles into the
    // configuration folder; a message when any file could not be written.
    bool saveSetting(const QString& folder);

    // Pack and Unpack after their file dialogs (an empty path when confirmed without one), with a
    // message naming the file when done. Pack packs what the pages show (they have been taken):
    // when that differs from the saved setting it first asks whether to save it (Cancel packs
    // nothing). unpack is true when the tool now stands on another setting (or, after a
    // failure, on none).
    bool pack(const QString& path);
    bool unpack(const QString& path);

    // Whether the configuration or the lists differ from what the configuration path holds.
    bool hasUnsavedChanges() const;

    // OK, after the pages took their controls' values: saves into the configuration path unless
    // it is empty or the program folder. False when the save failed.
    bool confirm();

    const ConfigModel& model() const { return m_model; }
    const QString& configPath() const { return m_configPath; }
    CValueListSet* lists() { return m_lists ? &*m_lists : nullptr; }

private:
    void takeUnpacked(std::optional<CValueListSet> lists);
    // The configuration path is a setting OK saves (not empty, not the program folder).
    bool savesSetting() const;

    ConfigModel& m_model;
    IUserPrompts& m_prompts;
    QString m_configPath;
    std::optional<CValueListSet> m_lists;
};
