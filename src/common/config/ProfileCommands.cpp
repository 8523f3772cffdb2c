/*
 * Carries out the Quick Set commands on a copy of the page and on the shared CQConfigList,
 * reporting each outcome through IUserPrompts. Each command first checks the name, and any early
 * return gives the page back unchanged. save and remove then call stored. For the recorder, stored
 * writes the list to the profile folder, and the success message appears only when that write
 * succeeds. For the tool, stored does nothing because the tool writes its profiles with the
 * setting.
 */
#include "ProfileCommands.h"

#include "ConfigModel.h"
#include "IUserPrompts.h"

ProfileCommands::ProfileCommands(ConfigVariant variant, CQConfigList& profiles,
                                 IUserPrompts& prompts, QString profileFolder)
    : m_variant(variant), m_profiles(profiles), m_prompts(prompts),
      m_profileFolder(std::move(profileFolder))
{
}

QualityPageValues ProfileCommands::load(QualityPageValues page)
{
    const auto profile = m_profiles.find(page.profileName);
    if (!profile) {
        m_prompts.inform(QStringLiteral("Quick set profile not found."));
        return page;
    }
    // The page's snrMethod is kept before the profile overwrites it, because the tool keeps its
    // own value while the recorder takes the profile's.
    const int pageSnrMethod = page.values.snrMethod;
    page.values = *profile;
    // Only the nine box bits are kept: a profile mask of 0xFFFF becomes 0x1FF.
    page.values.checkMask &= kBoxMask;
    if (m_variant == ConfigVariant::Tool)
        page.values.snrMethod = pageSnrMethod;
    m_prompts.inform(QStringLiteral("Profile successfully loaded."));
    return page;
}

QualityPageValues ProfileCommands::save(QualityPageValues page)
{
    const QString& name = page.profileName;
    if (name.trimmed().isEmpty()) {
        m_prompts.inform(QStringLiteral("Profile name is empty!"));
        return page;
    }
    // The comparison is exact, so only the name exactly as defaultName gives it is protected.
    if (name == CQConfigList::defaultName()) {
        m_prompts.inform(QStringLiteral("[Default] profile cannot be changed."));
        return page;
    }
    const auto existing = m_profiles.find(name);
    if (existing) {
        // Declining returns before put, so neither the list nor the box changes.
        if (!m_prompts.askYesNo(QStringLiteral("Profile already exists, overwrite?"),
                                QStringLiteral("Save Profile")))
            return page;
    } else {
        page.profileBox.append(name);
    }

    CQConfigNode node = page.values;
    node.name = name;
    node.checkMask &= kBoxMask;
    if (m_variant == ConfigVariant::Tool)
        node.snrMethod = existing ? existing->snrMethod : 0;
    // The list holds the new node before the write; if the recorder's write fails, stored reports
    // the failure and no success message is shown.
    m_profiles.put(node);
    if (stored())
        m_prompts.inform(QStringLiteral("Profile successfully saved."));
    return page;
}

bool ProfileCommands::stored()
{
    // The tool writes its profiles with the setting.
    if (m_variant != ConfigVariant::Recorder)
        return true;
    QString failure;
    // save fills failure with the reason, which saveFailedText combines into the message.
    if (m_profiles.save(m_profileFolder, &failure))
        return true;
    m_prompts.inform(ConfigModel::saveFailedText(failure));
    return false;
}

QualityPageValues ProfileCommands::remove(QualityPageValues page)
{
    const QString& name = page.profileName;
    if (name.trimmed().isEmpty()) {
        m_prompts.inform(QStringLiteral("Profile name is empty!"));
        return page;
    }
    if (name == CQConfigList::defaultName()) {
        m_prompts.inform(QStringLiteral("[Default] profile cannot be deteleted."));
        return page;
    }
    if (!m_profiles.remove(name)) {
        m_prompts.inform(QStringLiteral("Profile not found."));
        return page;
    }
    // The entry of the deleted name leaves the box, whatever was selected: a typed name leaves
    // no selection, and removing the selection instead would drop the wrong profile from view.
    page.profileBox.removeAll(name);
    page.profileSelection = -1;
    if (stored())
        m_prompts.inform(QStringLiteral("Profile successfully deleted."));
    return page;
}
