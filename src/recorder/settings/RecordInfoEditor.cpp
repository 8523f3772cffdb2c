/*
 * Builds and applies the recording-information form. The constructor reads every list-box choice
 * from the configuration folder, then fills the opening form from the current recording
 * information and the configuration. The dialog edits a copy of that form and calls chooseSpeaker,
 * chooseSession, toggleLock and browseLeadingReader, which refill it in place. confirm checks the
 * ports and the channel count, writes the form back into the shared RecordingInfo and
 * RecordConfig, and saves the configuration. describe applies the same speaker and session fill to
 * a RecordingInfo without any form.
 */
#include "RecordInfoEditor.h"

#include "ConfigModel.h"
#include "IUserPrompts.h"
#include "LabelValueList.h"
#include "NumberText.h"
#include "RecordingInfo.h"
#include "SampleRateLock.h"

RecordInfoEditor::RecordInfoEditor(ConfigModel& model, RecordingInfo& info, IUserPrompts& prompts,
                                   const QList<int>& supportedRates, const QString& presetSpeakerId)
    : m_model(model), m_info(info), m_prompts(prompts)
{
    // readLists must run first, because fillOpening takes each empty CEQ's default from
    // m_lists.CEQ.
    readLists(supportedRates);
    fillOpening(presetSpeakerId);
}

void RecordInfoEditor::readLists(const QList<int>& supportedRates)
{
    const RecordConfig& c = m_model.config();
    // Each list file is read from the configuration folder for the model's variant. REG and ACC
    // take their file name from the language code, and the CEQ lists come from CEQ1.txt to
    // CEQ8.txt.
    const auto list = [&](const QString& name) {
        return LabelValueList::read(m_model.paths().inConfig(name), m_model.variant());
    };
    // Speaker ids keep the order in which the speaker lists yield them; only the ids are kept
    // here.
    for (const auto& [id, speaker] : m_model.lists().speakers())
        m_lists.speakerIds.append(id);
    // Rates are offered as decimal texts, the same form in which confirm looks up f.sampleRate.
    for (int rate : supportedRates)
        m_lists.sampleRates.append(NumberText::fromInt(rate));
    m_lists.GENDER = list(QStringLiteral("GENDER.txt"));
    m_lists.REG = list(LabelValueList::regFileName(c.lanCode));
    m_lists.ACC = list(LabelValueList::accFileName(c.lanCode));
    m_lists.CAR = list(QStringLiteral("CAR.txt"));
    m_lists.WTC = list(QStringLiteral("WTC.txt"));
    m_lists.SCC = list(QStringLiteral("SCC.txt"));
    m_lists.SSB = list(QStringLiteral("SSB.txt"));
    m_lists.SNB = list(QStringLiteral("SNB.txt"));
    m_lists.QNT = list(QStringLiteral("QNT.txt"));
    m_lists.SBF = list(QStringLiteral("SBF.txt"));
    for (std::size_t i = 0; i < m_lists.CEQ.size(); ++i)
        m_lists.CEQ[i] = list(QStringLiteral("CEQ%1.txt").arg(i + 1));
    m_lists.SPP = list(QStringLiteral("SPP.txt"));
    m_lists.MIT = list(QStringLiteral("MIT.txt"));
    m_lists.MIP = list(QStringLiteral("MIP.txt"));
}

void RecordInfoEditor::fillOpening(const QString& presetSpeakerId)
{
    const RecordConfig& c = m_model.config();
    RecordInfoForm& f = m_opening;
    // Speaker and session values come from the current recording; the rest come from the
    // configuration.
    f.SCD = m_info.SCD;
    f.SES = m_info.SES;
    f.SEX = m_info.SEX;
    f.AGE = m_info.AGE;
    f.ageRange = m_info.ageRange;
    f.SCC = m_info.SCC;
    f.promptFile = m_info.promptFile;
    // An empty CEQ shows the list's first entry, which is what the box preselects.
    for (std::size_t i = 0; i < f.CEQ.size(); ++i)
        f.CEQ[i] = m_info.CEQ[i].isEmpty() && !m_lists.CEQ[i].isEmpty() ? m_lists.CEQ[i].first()
                                                                        : m_info.CEQ[i];
    f.EXN = c.EXN;
    f.REG = c.REG;
    f.CAR = c.carName;
    f.ACC = c.ACC;
    f.WTC = c.WTC;
    f.REP = c.REP;
    f.PersonCode = c.PersonCode;
    f.tel = c.tel;
    f.addr = c.addr;
    f.sampleRate = NumberText::fromInt(c.sampleRate);
    f.SSB = c.SSB;
    f.SNB = c.SNB;
    f.QNT = c.QNT;
    f.SBF = c.SBF;
    f.NCH = c.NCH;
    // The box shows as locked whenever SampleRateLock::isLocked finds the configured lock password
    // sets a lock.
    f.locked = SampleRateLock::isLocked(c.lockPassword);
    f.SPP = c.SPP;
    f.MIT = c.mit;
    f.MIP = c.mip;
    f.LHD = c.LHD;
    f.DBN = c.DBN;
    f.project_no = c.project_no;
    f.logHost = c.logHost;
    f.logPort = NumberText::fromInt(c.logPort);
    f.usrHost = c.usrHost;
    f.usrPort = NumberText::fromInt(c.usrPort);
    f.pronoucerPath = c.pronoucerPath;

    // A preset id replaces the current speaker and pins it; only SCD and the offered sessions
    // change, not the gender or ages.
    if (!presetSpeakerId.isEmpty()) {
        f.SCD = presetSpeakerId;
        f.speakerFixed = true;
    }
    // The session box offers the shown speaker's sessions from the start.
    f.sessions = sessionsOf(f.SCD);
}

QStringList RecordInfoEditor::sessionsOf(const QString& speakerId) const
{
    // The sessions are held as one '|'-joined text and empty parts are dropped, so "S1||S2|" gives
    // S1 and S2.
    return m_model.lists().sessionsOfSpeaker(speakerId).split(u'|', Qt::SkipEmptyParts);
}

void RecordInfoEditor::chooseSpeaker(RecordInfoForm& form) const
{
    // The sessions are refreshed even for an unknown id, which empties gender and ages. The age
    // range joins the bounds with a hyphen, so 20 and 30 give "20-30".
    form.sessions = sessionsOf(form.SCD);
    const auto speaker = m_model.lists().speaker(form.SCD);
    form.SEX = speaker ? speaker->gender : QString();
    form.AGE = speaker ? speaker->age : QString();
    form.ageRange = speaker ? speaker->ageLower + u'-' + speaker->ageUpper : QString();
}

void RecordInfoEditor::chooseSession(RecordInfoForm& form) const
{
    // The prompt file is derived from the script path and session id: session 0012 under
    // scriptPath "corpus" gives "corpus/prmt0012.txt". An unknown session empties SCC, the prompt
    // file and all eight CEQ values.
    const auto session = m_model.lists().session(form.SES);
    form.SCC = session ? session->SCC : QString();
    form.promptFile = session ? m_model.config().scriptPath + QStringLiteral("/prmt") + form.SES +
                                    QStringLiteral(".txt")
                              : QString();
    form.CEQ = session ? session->CEQ : std::array<QString, 8>{};
}

void RecordInfoEditor::describe(const SessionLists& lists, RecordingInfo& info)
{
    // These are the same fills as chooseSpeaker and chooseSession, except that the sessions and
    // the prompt file are left as they are.
    const auto speaker = lists.speaker(info.SCD);
    info.SEX = speaker ? speaker->gender : QString();
    info.AGE = speaker ? speaker->age : QString();
    info.ageRange = speaker ? speaker->ageLower + u'-' + speaker->ageUpper : QString();
    const auto session = lists.session(info.SES);
    info.SCC = session ? session->SCC : QString();
    info.CEQ = session ? session->CEQ : std::array<QString, 8>{};
    info.comment.clear();
}

void RecordInfoEditor::toggleLock(RecordInfoForm& form, bool ticked)
{
    // The lock state is what SampleRateLock::toggle returns from the tick, the configured password
    // and the prompts, not the tick itself.
    form.locked = SampleRateLock::toggle(ticked, m_model.config().lockPassword, m_prompts);
}

void RecordInfoEditor::browseLeadingReader(RecordInfoForm& form)
{
    const auto folder = m_prompts.chooseFolder(
        QStringLiteral("Select the folder that contains _pronounce.txt and wav files."),
        form.pronoucerPath);
    // A cancelled folder choice leaves the path unchanged.
    if (folder)
        form.pronoucerPath = *folder;
}

std::optional<QString> RecordInfoEditor::confirm(const RecordInfoForm& f)
{
    // A port is read whole: "notaport" is no port 0.
    const std::optional<int> logPort = NumberText::wholeInt(f.logPort, 1, 65535);
    const std::optional<int> usrPort = NumberText::wholeInt(f.usrPort, 1, 65535);
    // The log port is checked before the user port, so only the first bad one is reported and
    // focused.
    for (const auto& [port, control] :
         {std::pair{logPort, "ctl1121"}, std::pair{usrPort, "ctl1128"}}) {
        if (!port) {
            m_prompts.message(QStringLiteral("Please enter an integer between 1 and 65535."), {},
                              IUserPrompts::Buttons::Ok, IUserPrompts::Icon::Warning);
            return QString::fromLatin1(control);
        }
    }
    RecordConfig& c = m_model.config();
    const bool locked = SampleRateLock::isLocked(c.lockPassword);
    // A typed NCH is read whole as well: "12abc" would be stored as typed and read back as 12.
    // The shown value passes unchanged: a fresh setting's 0 means "as many as the driver has".
    const bool nchTyped = f.NCH != m_opening.NCH;
    const std::optional<int> nch = NumberText::wholeInt(f.NCH, 1, 4);
    // When locked, NCH is neither checked nor stored.
    if (!locked && nchTyped && !nch) {
        m_prompts.message(QStringLiteral("Please enter an integer between 1 and 4."), {},
                          IUserPrompts::Buttons::Ok, IUserPrompts::Icon::Warning);
        return QStringLiteral("ctl1171");
    }
    // Nothing is written until every check has passed, so a rejected form leaves the recording
    // information and the configuration untouched.
    m_info.SCD = f.SCD;
    m_info.SES = f.SES;
    m_info.SEX = f.SEX;
    m_info.AGE = f.AGE;
    m_info.ageRange = f.ageRange;
    m_info.SCC = f.SCC;
    m_info.CEQ = f.CEQ;

    c.EXN = f.EXN;
    c.REG = f.REG;
    c.carName = f.CAR;
    c.ACC = f.ACC;
    c.WTC = f.WTC;
    c.REP = f.REP;
    // The record place is kept in two configuration fields, both taken from the same REP text.
    c.recordPlace = f.REP;
    m_info.promptFile = f.promptFile;
    c.PersonCode = f.PersonCode;
    c.addr = f.addr;
    c.tel = f.tel;

    // While locked, the rate and all the format fields keep their configured values.
    if (!locked) {
        // Only a rate the driver supports is taken; an empty box (no driver loaded, or a
        // configured rate the driver lacks) keeps the configured rate.
        if (m_lists.sampleRates.contains(f.sampleRate))
            c.sampleRate = NumberText::toInt(f.sampleRate);
        c.SNB = f.SNB;
        c.SBF = f.SBF;
        c.SSB = f.SSB;
        c.QNT = f.QNT;
        if (nchTyped)
            c.NCH = NumberText::fromInt(*nch);
    }

    c.SPP = f.SPP;
    m_info.comment = f.comment;
    c.mit = f.MIT;
    c.mip = f.MIP;
    c.LHD = f.LHD;
    c.DBN = f.DBN;
    c.project_no = f.project_no;
    c.logHost = f.logHost;
    // Both ports hold a value here, because a missing one has already returned.
    c.logPort = *logPort;
    c.usrHost = f.usrHost;
    c.usrPort = *usrPort;
    c.pronoucerPath = f.pronoucerPath;

    // A failed save keeps the dialog open: the operator must not take the values for kept.
    if (!m_model.save()) {
        m_prompts.message(ConfigModel::saveFailedText(m_model.saveError()), {},
                          IUserPrompts::Buttons::Ok, IUserPrompts::Icon::Warning);
        return QString();
    }
    // nullopt means stored and saved; a control name means invalid input, and an empty name means
    // a failed save.
    return std::nullopt;
}
