#pragma once

#include "CQConfigList.h"
#include "CQConfigNode.h"
#include "ConfigVariant.h"

#include <QString>
#include <QStringList>

class IUserPrompts;

// The quality page's values as the Quick Set commands see them. values.checkMask holds the nine
// check boxes (bit 0 Head Silence to bit 8 Check Lower Bound); values.name is unused.
struct QualityPageValues
{
    QString profileName;       // typed or selected in the profile box
    QStringList profileBox;    // the box's entries
    int profileSelection = -1; // selected entry of the box, -1 for none
    CQConfigNode values;
};

// Load, Save and Delete of the Quick Set box, shared by the recorder's settings dialog and the
// configuration tool's quality page. Each takes the page's values and returns them as the page
// must show them next. The recorder writes the profile file at once; the tool only changes the
// list in memory and leaves snrMethod to the page. GUI thread only.
class ProfileCommands
{
public:
    static constexpr int kBoxMask = 0x1FF;

    ProfileCommands(ConfigVariant variant, CQConfigList& profiles, IUserPrompts& prompts,
                    QString profileFolder);

    QualityPageValues load(QualityPageValues page);
    QualityPageValues save(QualityPageValues page);
    QualityPageValues remove(QualityPageValues page);

private:
    // Writes the recorder's profiles at once; a failure is told with the file and why.
    bool stored();

    ConfigVariant m_variant;
    CQConfigList& m_profiles;
    IUserPrompts& m_prompts;
    QString m_profileFolder;
};
