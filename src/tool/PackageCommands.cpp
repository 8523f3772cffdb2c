/*
 * Runs the pack and unpack commands and prompts the user at each step. pack checks that a set is
 * loaded and a name exists before PackConfig writes; unpack asks only when it would overwrite a
 * setting and then replaces it, while open always shows the PackageChanges summary and keeps the
 * old setting as a backup. Both unpack paths end in finish or failed, which show any warnings or
 * the failure and return the result.
 */
#include "PackageCommands.h"

#include "ConfigModel.h"
#include "IUserPrompts.h"
#include "PackageChanges.h"
#include "PackConfig.h"

PackageCommands::PackageCommands(ConfigModel& model, IUserPrompts& prompts)
    : m_model(model), m_prompts(prompts)
{
}

bool PackageCommands::pack(const CValueListSet* lists, const QString& path,
                           const std::optional<QString>& name)
{
    if (!lists) {
        m_prompts.inform(QStringLiteral("Load or Unpack Config Before Packing."), title());
        return false;
    }
    // An explicit name wins over the one derived from the file title.
    const QString settingName = name.value_or(PackConfig::settingNameOf(path));
    // A path such as "D:\out\.qvconf" gives an empty name and is refused here.
    if (path.isEmpty() || settingName.isEmpty()) {
        m_prompts.inform(QStringLiteral("Filename is empty, Pack aborted."), title());
        return false;
    }
    QString error;
    if (!PackConfig::write(m_model, *lists, settingName, path, &error)) {
        m_prompts.message(error, title(), IUserPrompts::Buttons::Ok, IUserPrompts::Icon::Error);
        return false;
    }
    return true;
}

std::optional<UnpackConfig::Result> PackageCommands::unpack(const QString& path)
{
    if (path.isEmpty()) {
        m_prompts.inform(QStringLiteral("No Quorvel config file is selected, unpack aborted."),
                         title());
        return std::nullopt;
    }
    QString error;
    const std::optional<ConfigPackage> package = ConfigPackage::readFile(path, &error);
    if (!package)
        return failed(error);
    // Only a setting folder is asked about: a refused name names none.
    const UnpackConfig::Target target = UnpackConfig::target(m_model, package->name);
    if (!target.refusal.isEmpty())
        return failed(target.refusal);
    // Confirmation is asked only when a setting of that name already exists; a new name unpacks
    // without a question.
    if (target.exists &&
        !m_prompts.askYesNo(
            QStringLiteral("Unpacking this configuration will overwrite your existing one, "
                           "continue?"),
            QStringLiteral("Config Overwrite Confirmation"))) {
        m_prompts.inform(QStringLiteral("User canceled, unpack aborted."), title());
        return std::nullopt;
    }
    return finish(UnpackConfig::unpack(m_model, *package, UnpackConfig::Existing::Replace));
}

UnpackConfig::Result PackageCommands::open(const QString& path)
{
    QString error;
    const std::optional<ConfigPackage> package = ConfigPackage::readFile(path, &error);
    if (!package)
        return failed(error);
    const UnpackConfig::Target target = UnpackConfig::target(m_model, package->name);
    if (!target.refusal.isEmpty())
        return failed(target.refusal);
    // start is a copy, so the preview import below works on it and not on the model's
    // configuration.
    RecordConfig start = m_model.config();
    m_model.store().applyDefaults(start);
    UnpackConfig::Import imported = UnpackConfig::import(*package, std::move(start));
    // Paths are rebased onto this machine's program folder before the question, so the summary
    // shows the paths that would be set here.
    UnpackConfig::rebase(imported, m_model.paths().programFolder());
    if (!m_prompts.askYesNo(PackageChanges::question(package->name, target.exists, imported.config),
                            QStringLiteral("Config Package Confirmation"))) {
        m_prompts.inform(QStringLiteral("User canceled, unpack aborted."), title());
        UnpackConfig::Result result;
        // canceled tells the caller the user refused, as distinct from a failure with a reason.
        result.canceled = true;
        return result;
    }
    return finish(UnpackConfig::unpack(m_model, *package, UnpackConfig::Existing::Backup));
}

UnpackConfig::Result PackageCommands::finish(UnpackConfig::Result result)
{
    // A result without lists is a failure; its reason is shown through failed.
    if (!result.lists)
        return failed(result.failure);
    for (const QString& warning : {result.skippedText(), result.keptText()}) {
        if (!warning.isEmpty())
            m_prompts.message(warning, title(), IUserPrompts::Buttons::Ok,
                              IUserPrompts::Icon::Warning);
    }
    return result;
}

// Builds the failed result and shows its text as an error, so every caller can return it at once.
UnpackConfig::Result PackageCommands::failed(const QString& reason)
{
    UnpackConfig::Result result;
    result.failure = reason;
    m_prompts.message(result.failureText(), title(), IUserPrompts::Buttons::Ok,
                      IUserPrompts::Icon::Error);
    return result;
}
