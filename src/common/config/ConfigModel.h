#pragma once

#include "AppPaths.h"
#include "CQConfigList.h"
#include "ConfigStore.h"
#include "RecordConfig.h"
#include "SessionLists.h"

// The process-wide configuration of one program: its folders, the recording configuration, the
// session lists and the quality-check profiles, with the program's load and save rules. Owned by
// the application object and passed by reference; GUI thread only.
class ConfigModel
{
public:
    // A read-only model creates no folders while it resolves and loads (it can still save).
    ConfigModel(ConfigVariant variant, Deployment deployment, const QString& programFolder,
                bool readOnly = false);

    // Resolves the folders from appConf.conf and loads the configuration folder.
    void start();
    // Reloads everything from the configuration folder.
    void load();
    // Saves the configuration into folder; the profiles go to the configuration folder. False
    // when any file could not be written; saveError() then names the first and why.
    bool save(const QString& folder);
    bool save() { return save(m_paths.configFolder()); }
    // Points appConf.conf at path; once it is written, reloads from there. False when
    // appConf.conf could not be written (nothing is reloaded then).
    bool setConfigFolder(const QString& path);

    ConfigVariant variant() const { return m_store.variant(); }
    const QString& saveError() const { return m_saveError; }
    // The operator's message for a save that failed: failure names the file and why.
    static QString saveFailedText(const QString& failure);
    const AppPaths& paths() const { return m_paths; }
    const ConfigStore& store() const { return m_store; }
    RecordConfig& config() { return m_config; }
    const RecordConfig& config() const { return m_config; }
    SessionLists& lists() { return m_lists; }
    const SessionLists& lists() const { return m_lists; }
    CQConfigList& profiles() { return m_profiles; }
    const CQConfigList& profiles() const { return m_profiles; }

private:
    AppPaths m_paths;
    ConfigStore m_store;
    RecordConfig m_config;
    SessionLists m_lists;
    CQConfigList m_profiles;
    QString m_saveError;
};
