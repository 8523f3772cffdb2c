/*
 * Moves the settings dialog's values between the configuration model and a SettingsRecord, in both
 * directions. load copies the configuration, the folders and the driver's lists into a record. The
 * command methods each take a record and return it with one part changed. confirm checks the
 * record, may switch to a typed configuration folder, writes the record into the configuration,
 * then saves it and the cross-check file. One table, numberRules, gives each number field's page,
 * control id and range, so the field list, the text checks and the value checks always agree.
 * Every refusal goes through refuse: it shows a warning and returns the field to focus.
 */
#include "SettingsForm.h"

#include "ConfigModel.h"
#include "CrossCheckSetting.h"
#include "IDriverControl.h"
#include "IUserPrompts.h"
#include "LabelValueList.h"
#include "NumberRange.h"
#include "PrintfText.h"
#include "ProfileCommands.h"
#include "SampleRateLock.h"
#include "SampleFormat.h"

#include <QDir>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// Used as -kNoBound..kNoBound for fields that have no limit on either side.
constexpr double kNoBound = NumberRange::kNoBound;

// Builds the dialog's lookup key, e.g. ("CTpMicInfo", 1037) gives {"CTpMicInfo", "ctl1037"}, which
// matches the controls' objectName scheme.
SettingsForm::Field fieldOf(const char* page, int control)
{
    return {QString::fromLatin1(page), QStringLiteral("ctl%1").arg(control)};
}

// A number field of the pages, its range and its value in a record.
struct NumberRule
{
    const char* page;
    int control;
    NumberRange range;
    double value;

    // Lets std::find match a rule against a Field. Both page and id must match, because the same
    // id can appear on more than one page.
    bool operator==(const SettingsForm::Field& field) const
    {
        return field.page == QLatin1String(page) &&
               field.control == QStringLiteral("ctl%1").arg(control);
    }
};

// The table's order is the order of checking, and the first failure wins. Values come from r;
// callers that pass a default record use only the page, id and range.
std::vector<NumberRule> numberRules(const SettingsRecord& r)
{
    const CQConfigNode& q = r.quality.values;
    // Int values are widened to double, so that whole and real rules can be checked the same way.
    const auto whole = [](const char* page, int control, int value, int min, int max) {
        return NumberRule{page, control, NumberRange::whole(min, max), double(value)};
    };
    const auto real = [](const char* page, int control, float value, double min, double max) {
        return NumberRule{page, control, NumberRange::real(min, max), double(value)};
    };
    std::vector<NumberRule> rules = {
        whole("CTpSystemSetting", 1161, r.autoScrollInterval, 0, INT_MAX),
        whole("CTpCheckQuality", 1190, q.headSilence, 0, RecordConfig::kMaxSilenceMs),
        whole("CTpCheckQuality", 1191, q.minLength, 0, INT_MAX),
        whole("CTpCheckQuality", 1192, q.tailSilence, 0, RecordConfig::kMaxSilenceMs),
        whole("CTpCheckQuality", 1198, q.upperbound, 0, INT_MAX),
        whole("CTpCheckQuality", 1200, q.lowerbound, 0, INT_MAX),
        real("CTpCheckQuality", 1194, q.splib_winSize, 0.001f, 100.0f),
        real("CTpCheckQuality", 1195, q.splib_clipThreshold, 0.0f, 100.0f),
        real("CTpCheckQuality", 1196, q.splib_snrThreshold, -kNoBound, kNoBound),
        real("CTpCheckQuality", 1201, q.upperThreshold, 0.0f, 100.0f),
        real("CTpCheckQuality", 1202, q.lowerThreshold, 0.0f, 100.0f),
        whole("CTpFtpInfo", 1120, r.ftpPort, 1, 65535),
    };
    // Each mic channel has three blocks of ids. Channel 0 uses dBV 1037, gain 1033 and Vpp 1041;
    // channel 3 uses 1040, 1036 and 1044. Rules are added one channel at a time, so all of channel
    // 0 is checked before channel 1.
    for (int ch = 0; ch < 4; ++ch) {
        const MicInfoNode& mic = r.mic[std::size_t(ch)];
        rules.push_back(real("CTpMicInfo", 1037 + ch, mic.dBV, -1000.0f, 0.0f));
        rules.push_back(real("CTpMicInfo", 1033 + ch, mic.gain, -1000.0f, 1000.0f));
        rules.push_back(real("CTpMicInfo", 1041 + ch, mic.Vpp, 0.0f, 1000.0f));
    }
    // The VAD rules come last, so they are checked after every mic field.
    rules.push_back(whole("CTpVadCheck", 1208, r.vadMinCount, 0, INT_MAX));
    rules.push_back(whole("CTpVadCheck", 1212, r.vadMaxCount, 0, INT_MAX));
    rules.push_back(real("CTpVadCheck", 1209, r.vadMinLength, -kNoBound, kNoBound));
    rules.push_back(real("CTpVadCheck", 1211, r.vadMaxLength, -kNoBound, kNoBound));
    rules.push_back(whole("CTpVadCheck", 1214, r.manualPauseLength, 0, INT_MAX));
    return rules;
}

} // namespace

SettingsForm::SettingsForm(ConfigModel& model, IDriverControl& driver, IUserPrompts& prompts)
    : m_model(model), m_driver(driver), m_prompts(prompts)
{
}

// The home and configuration folders come from AppPaths, not from RecordConfig.
SettingsRecord SettingsForm::load() const
{
    const RecordConfig& c = m_model.config();
    const AppPaths& paths = m_model.paths();
    SettingsRecord r;
    r.homePath = paths.programFolder();
    r.configPath = paths.configFolder();
    r.scriptPath = c.scriptPath;
    r.resultPath = c.resultPath;
    r.coolEditPath = c.CoolEditPath;
    r.lanCode = c.lanCode;
    r.asioDriverName = c.ASIODriverName;
    r.sampleRate = c.sampleRate;
    r.lockPassword = c.lockPassword;
    r.carName = c.carName;
    r.recordPlace = c.recordPlace;
    r.isAutoScroll = c.isAutoScroll;
    r.autoScrollInterval = c.autoScrollInterval;
    r.hideAnswer = c.hideAnswer;
    r.exclusionCheck = c.exclusionCheck;

    r.quality.values = CQConfigNode::of(c);
    // Keeps only the bits that have a box on the page, so bits the page cannot show do not reach
    // the dialog.
    r.quality.values.checkMask &= ProfileCommands::kBoxMask;
    for (const auto& entry : m_model.profiles().profiles())
        r.quality.profileBox.append(entry.first);

    r.ftpEnabled = c.ftpEnabled;
    r.ftpHost = c.ftpHost;
    r.ftpPort = c.ftpPort;
    r.ftpUser = c.ftpUser;
    r.ftpPass = c.ftpPass;
    r.ftpRemoteDir = c.ftpRemoteDir;
    r.ftpPassive = c.ftpPassive;

    r.mic = c.micInfo;

    r.vadEnabled = c.vadEnabled;
    r.vadMode = c.vadMode;
    r.vadMinCount = c.vadMinCount;
    r.vadMaxCount = c.vadMaxCount;
    r.vadMinLength = c.vadMinLength;
    r.vadMaxLength = c.vadMaxLength;
    r.manualPause = c.manualPause;
    r.manualPauseLength = c.manualPauseLength;
    // Rejects are read from their own file in the configuration folder, not from RecordConfig.
    r.crossRejects = CrossCheckSetting::rejects(m_model.paths());

    r.languages =
        LabelValueList::read(paths.inConfig(QStringLiteral("LAN.txt")), ConfigVariant::Recorder);
    r.drivers = m_driver.driverNames();
    r.supportedRates = m_driver.supportedRates();
    // Gives one line per rate in kSampleRates, e.g. "44100:OK!" if the driver lists 44100 and
    // "44100:Not Support!" if it does not.
    for (int rate : SampleFormat::kSampleRates)
        r.rateInfo.append(r.supportedRates.contains(rate)
                              ? PrintfText::format("%d:OK!", rate)
                              : PrintfText::format("%d:Not Support!", rate));
    return r;
}

SettingsRecord SettingsForm::toggleLock(SettingsRecord record, bool ticked)
{
    // The password is read back from the configuration after toggle, so the record shows whatever
    // toggle left there.
    SampleRateLock::toggle(ticked, m_model.config().lockPassword, m_prompts);
    record.lockPassword = m_model.config().lockPassword;
    return record;
}

void SettingsForm::checkAll(SettingsRecord& record, bool on)
{
    // Off clears every bit of the mask, and on sets exactly the box bits.
    record.quality.values.checkMask = on ? ProfileCommands::kBoxMask : 0;
}

std::optional<SettingsRecord> SettingsForm::changeConfigFolder(const SettingsRecord& shown)
{
    // Any answer other than Ok leaves everything unchanged.
    if (m_prompts.message(
            QStringLiteral("Change the config directory will lose the current setting, continue?"),
            QStringLiteral("Change Config Path"), IUserPrompts::Buttons::OkCancel,
            IUserPrompts::Icon::Question) != IUserPrompts::Answer::Ok)
        return std::nullopt;
    // The folder picker opens at the shown folder if it exists on disk, otherwise at the program
    // folder.
    const bool shownExists = !shown.configPath.isEmpty() && QDir(shown.configPath).exists();
    const auto folder =
        m_prompts.chooseFolder(QStringLiteral("Select the folder that contains setting file."),
                               shownExists ? shown.configPath : m_model.paths().programFolder());
    // A cancelled or empty choice changes nothing.
    if (!folder || folder->isEmpty())
        return std::nullopt;
    // If the folder cannot be recorded, a warning names the appConf file; the returned field is
    // not used here.
    if (!m_model.setConfigFolder(*folder)) {
        refuse(appConfText(m_model.paths().appConfPath()), {});
        return std::nullopt;
    }
    // The whole record is reloaded from the new folder, so any edits not yet saved are dropped, as
    // the prompt warned.
    return load();
}

SettingsRecord SettingsForm::browseCoolEdit(SettingsRecord record)
{
    // "All File" matches names without a dot too: programs here carry no extension.
    if (const auto file = m_prompts.chooseOpenFile(
            QString(), record.coolEditPath,
            QStringLiteral(
                "CoolEdit Excutive (coolpro2.exe);;Excutive File (*.exe);;All File (*)")))
        record.coolEditPath = *file;
    // If the file dialog is cancelled, the record comes back unchanged.
    return record;
}

ProfileCommands SettingsForm::profileCommands()
{
    // A new set of commands is made on each call, over the current configuration folder, so they
    // follow a folder change.
    return ProfileCommands(ConfigVariant::Recorder, m_model.profiles(), m_prompts,
                           m_model.paths().configFolder());
}

SettingsRecord SettingsForm::loadProfile(SettingsRecord record)
{
    // Only the quality part of the record is replaced; the same holds for saveProfile and
    // deleteProfile.
    record.quality = profileCommands().load(record.quality);
    return record;
}

SettingsRecord SettingsForm::saveProfile(SettingsRecord record)
{
    record.quality = profileCommands().save(record.quality);
    return record;
}

SettingsRecord SettingsForm::deleteProfile(SettingsRecord record)
{
    record.quality = profileCommands().remove(record.quality);
    return record;
}

QList<SettingsForm::Field> SettingsForm::numberFields()
{
    QList<Field> fields;
    // A default record is enough, because only the page and control of each rule are read.
    for (const NumberRule& rule : numberRules(SettingsRecord{}))
        fields.append(fieldOf(rule.page, rule.control));
    return fields;
}

QString SettingsForm::appConfText(const QString& path)
{
    return PrintfText::format("The configuration folder cannot be recorded in %s"
                              "[无法保存配置文件夹路径]",
                              qUtf8Printable(QDir::toNativeSeparators(path)));
}

std::optional<SettingsForm::Field> SettingsForm::refuse(const QString& message, Field field)
{
    // The warning has no title. Returning the field lets callers write "return refuse(...)".
    m_prompts.message(message, {}, IUserPrompts::Buttons::Ok, IUserPrompts::Icon::Warning);
    return field;
}

std::optional<SettingsForm::Field> SettingsForm::checkTexts(const QList<TypedNumber>& typed)
{
    const std::vector<NumberRule> rules = numberRules(SettingsRecord{});
    for (const TypedNumber& t : typed) {
        // Typed texts for fields not in the table are skipped.
        const auto rule = std::find(rules.begin(), rules.end(), t.field);
        if (rule == rules.end())
            continue;
        // take judges the whole text, so "12abc" fails here instead of being read as 12.
        if (!rule->range.take(t.text))
            return refuse(rule->range.message(), t.field);
    }
    return std::nullopt;
}

std::optional<SettingsForm::Field> SettingsForm::checkRanges(const SettingsRecord& r)
{
    for (const NumberRule& rule : numberRules(r)) {
        if (!rule.range.accepts(rule.value))
            return refuse(rule.range.message(), fieldOf(rule.page, rule.control));
    }
    return std::nullopt;
}

std::optional<SettingsForm::Field> SettingsForm::confirm(const SettingsRecord& r)
{
    // Ranges are checked before anything is stored, so a bad value leaves the configuration as it
    // was.
    if (auto bad = checkRanges(r))
        return bad;

    // A typed folder is switched to first, so that what the pages do not show comes from there.
    // An emptied field names no folder; a folder that does not exist yet is made, so that the
    // save below does not silently lose the settings. One that cannot be made or recorded
    // changes nothing.
    const bool newFolder =
        !r.configPath.trimmed().isEmpty() && r.configPath != m_model.paths().configFolder();
    const Field configField = fieldOf("CTpSystemSetting", 1151);
    // mkpath also succeeds when the folder already exists.
    if (newFolder && !QDir().mkpath(r.configPath))
        return refuse(PrintfText::format("The configuration folder cannot be created: "
                                         "%s[无法创建配置文件夹]",
                                         qUtf8Printable(QDir::toNativeSeparators(r.configPath))),
                      configField);
    if (newFolder && !m_model.setConfigFolder(r.configPath))
        return refuse(appConfText(m_model.paths().appConfPath()), configField);
    RecordConfig& c = m_model.config();
    c.CoolEditPath = r.coolEditPath;
    c.lanCode = r.lanCode;
    c.ASIODriverName = r.asioDriverName;
    // While the rate is locked, the stored rate is kept and the shown one is ignored.
    if (!SampleRateLock::isLocked(c.lockPassword))
        c.sampleRate = r.sampleRate;
    c.carName = r.carName;
    c.recordPlace = r.recordPlace;
    // REP is given the same value as recordPlace.
    c.REP = r.recordPlace;

    c.autoScrollInterval = r.autoScrollInterval;
    c.isAutoScroll = r.isAutoScroll;
    c.hideAnswer = r.hideAnswer;
    c.exclusionCheck = r.exclusionCheck;

    r.quality.values.applyTo(c);
    // As in load, only the box bits are kept after the quality values are applied.
    c.checkMask &= ProfileCommands::kBoxMask;

    c.ftpEnabled = r.ftpEnabled;
    c.ftpHost = r.ftpHost;
    c.ftpPort = r.ftpPort;
    c.ftpUser = r.ftpUser;
    c.ftpPass = r.ftpPass;
    // Ensures the path ends with a slash: "upload" becomes "upload/", and an empty path becomes
    // "/".
    c.ftpRemoteDir = r.ftpRemoteDir.endsWith(u'/') ? r.ftpRemoteDir : r.ftpRemoteDir + u'/';
    c.ftpPassive = r.ftpPassive;

    c.micInfo = r.mic;
    c.vadEnabled = r.vadEnabled;
    c.vadMode = r.vadMode;
    c.vadMinCount = r.vadMinCount;
    c.vadMaxCount = r.vadMaxCount;
    c.vadMinLength = r.vadMinLength;
    c.vadMaxLength = r.vadMaxLength;
    c.manualPause = r.manualPause;
    c.manualPauseLength = r.manualPauseLength;

    // A failed save keeps the dialog open on the folder field, so that the operator can retry or
    // choose another folder instead of believing the values were kept.
    if (!m_model.save())
        return refuse(ConfigModel::saveFailedText(m_model.saveError()), configField);
    // This runs only after the configuration has been saved, so if it fails the saved values stay
    // on disk; the message names the cross-check file.
    if (!CrossCheckSetting::write(m_model.paths(), r.crossRejects))
        return refuse(ConfigModel::saveFailedText(QDir::toNativeSeparators(m_model.paths().inConfig(
                          QString::fromLatin1(CrossCheckSetting::kFileName)))),
                      configField);
    // No field means the pages were accepted and the dialog can close.
    return std::nullopt;
}
