/*
 * Holds the tool's current setting as two pieces of state, the configuration path and the optional
 * list set, and changes them together through start-up, the chooser, Pack, Unpack and OK. Package
 * work goes through a new PackageCommands on each call. Loading first records the folder through
 * ConfigModel::setConfigFolder, and only then changes the path and the lists. Saving writes the
 * model and the lists into the same folder. An empty path, or the program folder, means OK saves
 * nothing. After a failed unpack the path is cleared and default lists are used.
 */
#include "ToolSession.h"

#include "ConfigModel.h"
#include "IUserPrompts.h"
#include "PackageCommands.h"
#include "PrintfText.h"
#include "SessionLists.h"
#include "UnpackConfig.h"

#include <QDir>

ToolSession::ToolSession(ConfigModel& model, IUserPrompts& prompts)
    : m_model(model), m_prompts(prompts)
{
}

void ToolSession::startCurrent()
{
    // The path is read back from the model, so the session starts on the folder the model holds,
    // together with that folder's lists.
    m_configPath = m_model.paths().configFolder();
    m_lists = CValueListSet::load(m_configPath);
}

QString ToolSession::openPackage(const QString& path)
{
    const UnpackConfig::Result result = PackageCommands(m_model, m_prompts).open(path);
    // When the package is declined, the tool falls back to the current setting as if it had
    // started normally.
    if (result.canceled) {
        startCurrent();
        return {};
    }
    takeUnpacked(result.lists);
    // An empty backupFolder means nothing was moved aside, so there is no note to return.
    if (result.backupFolder.isEmpty())
        return {};
    // Converted to UTF-8 once because the format prints the path twice.
    const QByteArray kept = QDir::toNativeSeparators(result.backupFolder).toUtf8();
    return PrintfText::format("The earlier setting was kept in %s[原有设置已保存到 %s]",
                              kept.constData(), kept.constData());
}

bool ToolSession::choose(SettingChooser::Mode mode, const QString& selectedFolder,
                         const QString& newName)
{
    if (selectedFolder.isEmpty()) {
        m_prompts.inform(QStringLiteral("No setting is loaded!"), PackageCommands::title());
        return false;
    }
    if (mode == SettingChooser::Mode::Load)
        return loadSetting(selectedFolder);

    // The new name comes from the operator, but it still names a folder under the program
    // folder only, and an existing setting of that name is replaced only when agreed.
    const UnpackConfig::Target target = UnpackConfig::target(m_model, newName);
    // A refused name (too long, unsafe, leaving the program folder, or taken by something that is
    // not a setting) is shown, and nothing changes.
    if (!target.refusal.isEmpty()) {
        m_prompts.message(target.refusal, PackageCommands::title(), IUserPrompts::Buttons::Ok,
                          IUserPrompts::Icon::Warning);
        return false;
    }
    // Copying a setting onto its own folder needs no question. Otherwise an existing setting is
    // replaced only when the answer is Yes.
    if (target.exists && !SettingChooser::sameFolder(target.folder, selectedFolder) &&
        !m_prompts.askYesNo(
            PrintfText::format("A setting named %s exists already. Replace it?[设置 %s 已存在，"
                               "是否覆盖？]",
                               qUtf8Printable(newName), qUtf8Printable(newName)),
            PackageCommands::title()))
        return false;
    // The selected folder is loaded first, which records it in appConf.conf and reads its lists.
    // Only after that is the path switched to the new folder, so the save writes a copy there.
    if (!loadSetting(selectedFolder))
        return false;
    m_configPath = target.folder;
    return saveSetting(m_configPath);
}

bool ToolSession::loadSetting(const QString& folder)
{
    // Without appConf.conf naming it the setting is not loaded: OK would otherwise save the
    // previous setting's values over the chosen one.
    if (!m_model.setConfigFolder(folder)) {
        // The path and the lists keep their earlier values, so the session stays on the previous
        // setting.
        m_prompts.message(
            PrintfText::format(
                "The configuration folder cannot be recorded in %s"
                "[无法保存配置文件夹路径]",
                qUtf8Printable(QDir::toNativeSeparators(m_model.paths().appConfPath()))),
            PackageCommands::title(), IUserPrompts::Buttons::Ok, IUserPrompts::Icon::Warning);
        return false;
    }
    m_configPath = folder;
    m_lists = CValueListSet::load(folder);
    return true;
}

bool ToolSession::saveSetting(const QString& folder)
{
    // Every file is attempted even after a failure; the message says the setting is incomplete.
    bool ok = QDir().mkpath(folder);
    // The call comes before "&& ok", so it runs even after an earlier step failed. A false from
    // any step makes the whole save false.
    ok = m_model.save(folder) && ok;
    if (m_lists)
        ok = m_lists->save(folder) && ok;
    if (!ok)
        m_prompts.message(PrintfText::format("The setting could not be saved completely in %s"
                                             "[设置未能完整保存到 %s]",
                                             qUtf8Printable(QDir::toNativeSeparators(folder)),
                                             qUtf8Printable(QDir::toNativeSeparators(folder))),
                          PackageCommands::title(), IUserPrompts::Buttons::Ok,
                          IUserPrompts::Icon::Error);
    return ok;
}

bool ToolSession::pack(const QString& path)
{
    // The question is asked only when there are lists, a path was chosen, OK would save this
    // setting, and the pages differ from its files.
    if (lists() && !path.isEmpty() && savesSetting() && hasUnsavedChanges()) {
        const auto answer = m_prompts.message(
            QStringLiteral("The setting has changes that are not saved. Save them before "
                           "packing?[设置有未保存的修改，打包前先保存吗？]"),
            PackageCommands::title(), IUserPrompts::Buttons::YesNoCancel,
            IUserPrompts::Icon::Question);
        if (answer == IUserPrompts::Answer::Cancel)
            return false;
        // No packs what the pages show without saving. Yes packs only after the save succeeds.
        if (answer == IUserPrompts::Answer::Yes && !saveSetting(m_configPath))
            return false;
    }
    if (!PackageCommands(m_model, m_prompts).pack(lists(), path))
        return false;
    const QByteArray file = QDir::toNativeSeparators(path).toUtf8();
    m_prompts.inform(PrintfText::format("The setting was packed into %s[设置已打包到 %s]",
                                        file.constData(), file.constData()),
                     PackageCommands::title());
    return true;
}

bool ToolSession::unpack(const QString& path)
{
    const auto result = PackageCommands(m_model, m_prompts).unpack(path);
    if (!result)
        return false;
    takeUnpacked(result->lists);
    // A failed unpack returns no lists, and its failure was already shown by PackageCommands, so
    // only success is announced here.
    if (result->lists) {
        const QByteArray file = QDir::toNativeSeparators(path).toUtf8();
        const QByteArray folder = QDir::toNativeSeparators(m_configPath).toUtf8();
        m_prompts.inform(PrintfText::format("%s was unpacked into %s[%s 已解包到 %s]",
                                            file.constData(), folder.constData(), file.constData(),
                                            folder.constData()),
                         PackageCommands::title());
    }
    return true;
}

bool ToolSession::hasUnsavedChanges() const
{
    // The files are loaded into a copy of the current configuration, so the model itself is left
    // unchanged.
    RecordConfig saved = m_model.config();
    SessionLists sessionLists;
    CQConfigList profiles;
    m_model.store().load(m_configPath, saved, sessionLists, profiles);
    // Compared as the files would hold them: a save normalises some values.
    const ConfigStore& store = m_model.store();
    if (store.namedValues(saved) != store.namedValues(m_model.config()) ||
        saved.micInfo != m_model.config().micInfo)
        return true;
    // The lists count as changed when they differ from a fresh load of the same folder. With no
    // lists, only the configuration is compared.
    return m_lists && *m_lists != CValueListSet::load(m_configPath);
}

bool ToolSession::savesSetting() const
{
    // The program folder is compared with sameFolder, so a difference only in the case of A to Z
    // still counts as the program folder.
    return !m_configPath.isEmpty() &&
           !SettingChooser::sameFolder(m_configPath, m_model.paths().programFolder());
}

void ToolSession::takeUnpacked(std::optional<CValueListSet> lists)
{
    // A successful unpack made the new setting the configuration folder, so the path is read back
    // from the model.
    if (lists) {
        m_lists = std::move(lists);
        m_configPath = m_model.paths().configFolder();
    } else {
        // On failure, default lists are shown and the path is cleared, so OK saves nothing over
        // any folder.
        m_lists = CValueListSet::withDefaults();
        m_configPath.clear();
    }
}

bool ToolSession::confirm()
{
    // When there is no setting to save, OK succeeds without writing anything.
    return !savesSetting() || saveSetting(m_configPath);
}
