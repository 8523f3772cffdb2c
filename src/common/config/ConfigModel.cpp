/*
 * Ties the folder paths, the file store and the in-memory configuration together for one program.
 * start and setConfigFolder both settle the configuration folder before they load. A save reports
 * its first failure through m_saveError.
 */
#include "ConfigModel.h"

#include "FolderSwap.h"
#include "PrintfText.h"

ConfigModel::ConfigModel(ConfigVariant variant, Deployment deployment, const QString& programFolder,
                         bool readOnly)
    : m_store(variant, std::move(deployment), programFolder, readOnly)
{
    // Set once here; applyDefaults carries leadingReaderRemoteDir over on every later load.
    if (variant == ConfigVariant::Recorder)
        m_config.leadingReaderRemoteDir = m_store.deployment().ftpRemoteRoot;
}

void ConfigModel::start()
{
    // A setting swap that a kill interrupted is finished before anything reads the setting,
    // including the configuration pointer it was about to write.
    const QStringList swapped = FolderSwap::recover(m_store.programFolder());
    m_paths.resolve(m_store.programFolder(), m_store.readOnly());
    // The last folder a recovered swap wrote takes precedence over the one resolve read.
    if (!swapped.isEmpty())
        m_paths.setConfigFolder(swapped.last());
    load();
}

void ConfigModel::load()
{
    m_store.load(m_paths.configFolder(), m_config, m_lists, m_profiles);
}

bool ConfigModel::save(const QString& folder)
{
    // Cleared first so an earlier failure's text does not outlive a successful save.
    m_saveError.clear();
    return m_store.save(folder, m_config, m_profiles, m_paths.configFolder(), &m_saveError);
}

QString ConfigModel::saveFailedText(const QString& failure)
{
    return PrintfText::format("The setting cannot be saved: %s[设置保存失败]",
                              qUtf8Printable(failure));
}

bool ConfigModel::setConfigFolder(const QString& path)
{
    if (!m_paths.setConfigFolder(path))
        return false;
    load();
    return true;
}
