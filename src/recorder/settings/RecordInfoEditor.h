#pragma once

#include "RecordInfoForm.h"
#include "RecordInfoLists.h"

#include <QList>
#include <QString>

#include <optional>

class ConfigModel;
class IUserPrompts;
class SessionLists;
struct RecordingInfo;

// The recording-information dialog's decisions: the opening values and choices, the speaker and
// session fill rules, the lock, the leading-reader browse, and the confirmation that stores the
// current recording information and the configuration and saves it. GUI thread only; confirm
// writes the configuration folder.
class RecordInfoEditor
{
public:
    // presetSpeakerId, when given, is shown and cannot be changed.
    RecordInfoEditor(ConfigModel& model, RecordingInfo& info, IUserPrompts& prompts,
                     const QList<int>& supportedRates, const QString& presetSpeakerId = {});

    const RecordInfoLists& lists() const { return m_lists; }
    const RecordInfoForm& opening() const { return m_opening; }

    // form.SCD was typed or chosen: its sessions, gender and ages.
    void chooseSpeaker(RecordInfoForm& form) const;
    // form.SES was typed or chosen: its SCC, prompt file and CEQ values.
    void chooseSession(RecordInfoForm& form) const;
    // The Lock box was ticked or unticked.
    void toggleLock(RecordInfoForm& form, bool ticked);
    void browseLeadingReader(RecordInfoForm& form);
    // Stores the form and saves the configuration. A port that is not, as a whole, an integer
    // from 1 to 65535, or an unlocked, changed NCH that is not one from 1 to 4, stores nothing: its
    // control ("ctl1121", "ctl1171") is returned after the standard validation message. The rate
    // is taken only when the driver supports it. A failed save is told with the file and why,
    // and an empty control name is returned.
    std::optional<QString> confirm(const RecordInfoForm& form);

    // A session chosen without the dialog (a prompt file): the speaker's gender and ages, the
    // session's SCC and CEQ values as choosing them in the dialog gives, empty where the lists
    // have no record; the extra comment starts empty.
    static void describe(const SessionLists& lists, RecordingInfo& info);

private:
    void readLists(const QList<int>& supportedRates);
    void fillOpening(const QString& presetSpeakerId);
    QStringList sessionsOf(const QString& speakerId) const;

    ConfigModel& m_model;
    RecordingInfo& m_info;
    IUserPrompts& m_prompts;
    RecordInfoLists m_lists;
    RecordInfoForm m_opening;
};
