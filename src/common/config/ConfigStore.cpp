/*
 * Maps each positional line file onto RecordConfig members through tables of named field
 * accessors, applying the recorder's or the tool's rules while loading and saving. A load starts
 * from fresh defaults and then reads the files in a fixed order, so later files can override what
 * earlier ones set. It then bounds values that could stall a take. A save attempts every file even
 * after one fails, keeps trailing lines it does not know in two of them, and reports only the
 * first failure. namedValues walks the same tables to list every value by name.
 */
#include "ConfigStore.h"

#include "CQConfigList.h"
#include "LineFile.h"
#include "ListTokenizer.h"
#include "NumberText.h"
#include "SessionLists.h"
#include "ValueCipher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString kDefaultDriver = QStringLiteral("Focusrite USB ASIO");

// Joins with '/', which Qt accepts as the separator on every platform.
QString at(const QString& folder, const char* name)
{
    return folder + u'/' + QLatin1String(name);
}

// Captures the member pointer, so one table entry can read or write the same field of any
// RecordConfig passed to it later.
template <typename T> LineField field(const char* name, T RecordConfig::*member)
{
    return {QString::fromUtf8(name),
            [member](RecordConfig& c) -> LineField::Ref { return &(c.*member); }};
}

// Like field, but addresses element i of an array member. i is not checked against N here, so
// every table entry must pass an index below N.
template <typename T, std::size_t N>
LineField element(const char* name, std::array<T, N> RecordConfig::*member, std::size_t i)
{
    return {QString::fromUtf8(name),
            [member, i](RecordConfig& c) -> LineField::Ref { return &(c.*member)[i]; }};
}

// Reads the lines of a positional file into its fields; empty and missing lines keep defaults.
void readFields(const std::vector<LineField>& fields, const QStringList& lines,
                RecordConfig& config)
{
    // Only lines that have a field are read. A conf.txt of 3 lines fills the first 3 fields, and
    // lines past the table's end are ignored.
    const auto n = std::min<qsizetype>(lines.size(), qsizetype(fields.size()));
    for (qsizetype i = 0; i < n; ++i) {
        if (!lines[i].isEmpty())
            fields[std::size_t(i)].assign(config, lines[i]);
    }
}

// Values that would make a take wait for days or name an input no driver has: channel indexes
// outside 0..kMaxChannelIndex keep the channel's default, silences are clamped to
// 0..kMaxSilenceMs.
void boundLoadedValues(RecordConfig& config)
{
    // A default-constructed RecordConfig supplies the fallback for each channel. For example, a
    // stored index of -1, or of kMaxChannelIndex + 1, becomes that channel's default index.
    const RecordConfig defaults;
    for (std::size_t c = 0; c < config.channelIndex.size(); ++c) {
        int& index = config.channelIndex[c];
        if (index < 0 || index > RecordConfig::kMaxChannelIndex)
            index = defaults.channelIndex[c];
    }
    // Silences are clamped, not reset: a headSilence of -5 becomes 0, and one above kMaxSilenceMs
    // becomes kMaxSilenceMs.
    config.headSilence = std::clamp(config.headSilence, 0, RecordConfig::kMaxSilenceMs);
    config.tailSilence = std::clamp(config.tailSilence, 0, RecordConfig::kMaxSilenceMs);
}

QStringList formatFields(const std::vector<LineField>& fields, RecordConfig& config)
{
    QStringList lines;
    // One line per field in table order, so the written file has exactly as many lines as the
    // table has entries.
    for (const LineField& f : fields)
        lines.append(f.format(config));
    return lines;
}

} // namespace

ConfigStore::ConfigStore(ConfigVariant variant, Deployment deployment, QString programFolder,
                         bool readOnly)
    : m_variant(variant), m_deployment(std::move(deployment)),
      m_programFolder(std::move(programFolder)), m_readOnly(readOnly)
{
}

void ConfigStore::makeFolder(const QString& path) const
{
    // A read-only store leaves the file system untouched here. save calls QDir::mkpath itself and
    // is not bound by this.
    if (!m_readOnly)
        QDir().mkpath(path);
}

const std::vector<LineField>& ConfigStore::confFields()
{
    using C = RecordConfig;
    // The vector's order is the line order of conf.txt: entry i reads and writes line i. Inserting
    // or removing an entry shifts every later line of existing files, so new fields belong at the
    // end. The table is built once, on first use.
    static const std::vector<LineField> fields = {
        field("scriptPath", &C::scriptPath),
        field("line 2 text", &C::line2Text),
        field("lanCode", &C::lanCode),
        field("CoolEditPath", &C::CoolEditPath),
        field("ASIODriverName", &C::ASIODriverName),
        field("headSilence", &C::headSilence),
        field("tailSilence", &C::tailSilence),
        field("sampleRate", &C::sampleRate),
        field("carName", &C::carName),
        field("recordPlace", &C::recordPlace),
        field("EXN", &C::EXN),
        field("REG", &C::REG),
        field("ACC", &C::ACC),
        field("WTC", &C::WTC),
        field("REP", &C::REP),
        field("PersonCode", &C::PersonCode),
        field("tel", &C::tel),
        field("addr", &C::addr),
        field("SPP", &C::SPP),
        element("mit1", &C::mit, 0),
        element("mit2", &C::mit, 1),
        element("mit3", &C::mit, 2),
        element("mit4", &C::mit, 3),
        element("mip1", &C::mip, 0),
        element("mip2", &C::mip, 1),
        element("mip3", &C::mip, 2),
        element("mip4", &C::mip, 3),
        field("LHD", &C::LHD),
        field("SSB", &C::SSB),
        field("SNB", &C::SNB),
        field("QNT", &C::QNT),
        field("SBF", &C::SBF),
        field("NCH", &C::NCH),
        element("channelIndex[0]", &C::channelIndex, 0),
        element("channelIndex[1]", &C::channelIndex, 1),
        element("channelIndex[2]", &C::channelIndex, 2),
        element("channelIndex[3]", &C::channelIndex, 3),
        field("minLength", &C::minLength),
        field("splib_winSize", &C::splib_winSize),
        field("splib_clipMethod", &C::splib_clipMethod),
        field("splib_clipThreshold", &C::splib_clipThreshold),
        field("splib_snrThreshold", &C::splib_snrThreshold),
        field("upperbound", &C::upperbound),
        field("upperThreshold", &C::upperThreshold),
        field("lowerbound", &C::lowerbound),
        field("lowerThreshold", &C::lowerThreshold),
        field("isAutoScroll", &C::isAutoScroll),
        field("autoScrollInterval", &C::autoScrollInterval),
        field("checkMask", &C::checkMask),
        field("hideAnswer", &C::hideAnswer),
        field("resultPath", &C::resultPath),
        field("showMode", &C::showMode),
        field("snrMethod", &C::snrMethod),
    };
    return fields;
}

const std::vector<LineField>& ConfigStore::ftpFields()
{
    using C = RecordConfig;
    // ftp.txt line order. save replaces index 4 (ftpPass) with the enciphered password, so ftpPass
    // must stay the fifth entry.
    static const std::vector<LineField> fields = {
        field("ftpEnabled", &C::ftpEnabled), field("ftpHost", &C::ftpHost),
        field("ftpPort", &C::ftpPort),       field("ftpUser", &C::ftpUser),
        field("ftpPass", &C::ftpPass),       field("ftpRemoteDir", &C::ftpRemoteDir),
        field("ftpPassive", &C::ftpPassive),
    };
    return fields;
}

// The tool shows no monitor-login or manual-pause field, but reads and writes them back: its
// save must not cut the recorder's lines off.
const std::vector<LineField>& ConfigStore::onlineFields()
{
    using C = RecordConfig;
    static const std::vector<LineField> fields = {
        field("project_no", &C::project_no), field("logHost", &C::logHost),
        field("logPort", &C::logPort),       field("usrHost", &C::usrHost),
        field("usrPort", &C::usrPort),       field("monitor login", &C::monitorLogin),
    };
    return fields;
}

const std::vector<LineField>& ConfigStore::vadFields()
{
    using C = RecordConfig;
    // Only these eight lines are known. save keeps any further lines of vad_check.txt through
    // keepingLaterLines.
    static const std::vector<LineField> fields = {
        field("vadEnabled", &C::vadEnabled),
        field("vadMinCount", &C::vadMinCount),
        field("vadMinLength", &C::vadMinLength),
        field("vadMode", &C::vadMode),
        field("vadMaxCount", &C::vadMaxCount),
        field("vadMaxLength", &C::vadMaxLength),
        field("manual pause", &C::manualPause),
        field("manual pause length", &C::manualPauseLength),
    };
    return fields;
}

QString ConfigStore::micInfoLine(const MicInfoNode& mic)
{
    // Three tab-separated reals in the order readMicInfo splits them: dBV, gain, Vpp.
    return NumberText::fromReal(mic.dBV) + u'\t' + NumberText::fromReal(mic.gain) + u'\t' +
           NumberText::fromReal(mic.Vpp);
}

void ConfigStore::applyDefaults(RecordConfig& config) const
{
    // Built from scratch so that nothing an earlier load read survives. Only the values copied
    // from config below carry over.
    RecordConfig defaults;
    defaults.sampleRate = 0;
    defaults.project_no = config.project_no;
    defaults.manualPause = config.manualPause;
    defaults.manualPauseLength = config.manualPauseLength;
    defaults.leadingReaderRemoteDir = config.leadingReaderRemoteDir;
    defaults.logHost = m_deployment.logHost;
    defaults.usrHost = m_deployment.usrHost;
    defaults.logPort = m_deployment.logPort;
    defaults.usrPort = m_deployment.usrPort;

    // Only the recorder takes a driver, a language and a full FTP login from its defaults and the
    // deployment. The tool's defaults set just an anonymous FTP user and the deployment's tool
    // password.
    if (isRecorder()) {
        defaults.lanCode = QStringLiteral("ZH");
        defaults.ASIODriverName = kDefaultDriver;
        defaults.ftpEnabled = true;
        defaults.ftpHost = m_deployment.ftpHost;
        defaults.ftpPort = m_deployment.ftpPort;
        defaults.ftpUser = m_deployment.ftpUser;
        defaults.ftpPass = m_deployment.ftpPass;
        // With no project number, uploads go to the deployment's remote root; otherwise they go to
        // that project's audio folder.
        defaults.ftpRemoteDir = defaults.project_no.isEmpty()
                                    ? m_deployment.ftpRemoteRoot
                                    : m_deployment.projectAudioDir(defaults.project_no);
        defaults.scriptPath = m_programFolder + QStringLiteral("/corpus");
        defaults.recordFolder = m_programFolder + QStringLiteral("/record");
        defaults.pronoucerPath = m_programFolder + QStringLiteral("/pronouce");
        // These folders are created at load time, before any file is read, unless the store is
        // read-only.
        makeFolder(defaults.scriptPath);
        makeFolder(defaults.recordFolder);
        makeFolder(defaults.pronoucerPath);
    } else {
        defaults.ftpUser = QStringLiteral("anonymous");
        defaults.ftpPass = m_deployment.toolFtpPass;
    }
    config = std::move(defaults);
}

void ConfigStore::load(const QString& folder, RecordConfig& config, SessionLists& lists,
                       CQConfigList& profiles) const
{
    // Defaults come first: every field that a missing or short file does not mention keeps its
    // default, not the previous load's value.
    applyDefaults(config);

    readConf(folder, config);
    lists.load(folder);
    // The first line of lock.txt is the password; an empty file gives an empty string through
    // QStringList::value.
    if (const auto lock = LineFile::read(at(folder, "lock.txt")))
        config.lockPassword = lock->value(0);
    // readFtp runs before readOnline. The recorder's FTP folder is first computed from the project
    // number kept by applyDefaults, then recomputed if online.txt supplies a non-empty one.
    readFtp(folder, config);
    readOnline(folder, config);
    readMicInfo(folder, config);
    readLeadingReader(folder, config);
    readVad(folder, config);
    // Only the recorder reads prolist.txt.
    if (isRecorder())
        readProlist(folder, config);
    config.exclusionCheck = true;
    // A load always reads the profiles from this folder. save, by contrast, takes a separate
    // profile folder.
    profiles.load(folder);
}

void ConfigStore::readConf(const QString& folder, RecordConfig& config) const
{
    if (const auto lines = LineFile::read(at(folder, "conf.txt")))
        readFields(confFields(), *lines, config);
    // The bounds apply even without conf.txt, and after every conf.txt value has been assigned.
    boundLoadedValues(config);
    // The recorder's overrides hold whether or not conf.txt exists, so that a recorder started on
    // an empty folder still has its corpus and result folders and its own SNR method.
    if (isRecorder())
        applyRecorderOverrides(config);
    // Derived last, so the name follows whatever language code the file or the defaults gave: the
    // fixed prefix followed by, for example, ZH.
    config.DBN = QStringLiteral("SpeechDat_Car_") + config.lanCode;
}

void ConfigStore::applyRecorderOverrides(RecordConfig& config) const
{
    // The defaults made the corpus folder; conf.txt cannot empty the language or driver (empty
    // lines keep the default).
    config.scriptPath = m_programFolder + QStringLiteral("/corpus");
    // Zero counts as unset: a stored upperbound of 0 becomes 31000 and a snrMethod of 0 becomes 1,
    // while any other stored value is kept.
    if (config.upperbound == 0)
        config.upperbound = 31000;
    // The result folder is always the program folder, whatever conf.txt says.
    config.resultPath = m_programFolder;
    makeFolder(config.resultPath);
    if (config.snrMethod == 0)
        config.snrMethod = 1;
}

void ConfigStore::readFtp(const QString& folder, RecordConfig& config) const
{
    const auto lines = LineFile::read(at(folder, "ftp.txt"));
    // Without ftp.txt, both variants keep the defaults' FTP settings.
    if (!lines)
        return;
    if (isRecorder()) {
        // The recorder keeps its built-in profile; only the remote folder follows the project.
        config.ftpRemoteDir = m_deployment.projectAudioDir(config.project_no);
        return;
    }
    readFields(ftpFields(), *lines, config);
    // The file holds the enciphered password, while the in-memory value is plain text; save
    // enciphers it again.
    config.ftpPass = ValueCipher::decipher(config.ftpPass);
}

void ConfigStore::readOnline(const QString& folder, RecordConfig& config) const
{
    const auto lines = LineFile::read(at(folder, "online.txt"));
    if (!lines)
        return;
    readFields(onlineFields(), *lines, config);
    // For both variants, a non-empty project number sets the upload folder. For the tool, this
    // overrides the ftpRemoteDir read from ftp.txt.
    if (!config.project_no.isEmpty())
        config.ftpRemoteDir = m_deployment.projectAudioDir(config.project_no);
    // The recorder reads the project number and monitor login from the file but always uses the
    // deployment's log and user hosts and ports.
    if (isRecorder()) {
        config.logHost = m_deployment.logHost;
        config.logPort = m_deployment.logPort;
        config.usrHost = m_deployment.usrHost;
        config.usrPort = m_deployment.usrPort;
    }
}

void ConfigStore::readMicInfo(const QString& folder, RecordConfig& config)
{
    std::size_t next = 0;
    // Records fill micInfo from the front, and reading stops once every slot is filled. A record
    // with fewer than three fields leaves the rest of its slot at the default; for example, a
    // single value sets only dBV.
    for (const QString& line : LineFile::records(at(folder, "mic_info.txt"))) {
        if (next == config.micInfo.size())
            break;
        const QStringList parts = ListTokenizer::split(line, u"\t");
        MicInfoNode& mic = config.micInfo[next++];
        if (parts.size() > 0)
            mic.dBV = NumberText::toFloat(parts[0]);
        if (parts.size() > 1)
            mic.gain = NumberText::toFloat(parts[1]);
        if (parts.size() > 2)
            mic.Vpp = NumberText::toFloat(parts[2]);
    }
}

void ConfigStore::readLeadingReader(const QString& folder, RecordConfig& config)
{
    const QStringList records = LineFile::records(at(folder, "leading_reader.txt"));
    // With several records the last one wins; with none, the default path stays.
    if (!records.isEmpty())
        config.pronoucerPath = records.last();
}

void ConfigStore::readVad(const QString& folder, RecordConfig& config) const
{
    if (const auto lines = LineFile::read(at(folder, "vad_check.txt")))
        readFields(vadFields(), *lines, config);
}

void ConfigStore::readProlist(const QString& folder, RecordConfig& config)
{
    const auto lines = LineFile::read(at(folder, "prolist.txt"));
    if (!lines)
        return;
    // Apart from empty lines, every line other than True or False is an exclusion entry, kept in
    // file order. A later True or False line replaces an earlier one.
    for (const QString& line : *lines) {
        if (line == u"True")
            config.exclusionCheck = true;
        else if (line == u"False")
            config.exclusionCheck = false;
        else if (!line.isEmpty())
            config.exclusionList.append(line);
    }
}

namespace {

// The lines written, followed by those of the existing file past them: a program that knows
// fewer lines of a file than another must not cut the other's off.
QStringList keepingLaterLines(const QString& path, QStringList lines)
{
    if (const auto old = LineFile::read(path); old && old->size() > lines.size())
        lines += old->mid(lines.size());
    return lines;
}

} // namespace

bool ConfigStore::save(const QString& folder, RecordConfig& config, const CQConfigList& profiles,
                       const QString& profileFolder, QString* error) const
{
    // Every file is attempted even after a failure, so that one bad file costs no others; the
    // result says whether all of them were written.
    // The configured folder is made when missing (a program folder without its testSetting):
    // the files are then written instead of failing one by one.
    QDir().mkpath(folder);
    // A setting folder holds the FTP password: only its owner may list or enter it. The program
    // folder keeps its own mode.
    if (QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) !=
        QDir::cleanPath(QFileInfo(m_programFolder).absoluteFilePath()))
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    bool ok = true;
    QString failure;
    // Records the outcome of one write. Only the first failure's text, which the failing call has
    // just put in failure, is copied to error; later failures only keep ok false.
    auto written = [&](bool done) {
        if (!done && ok && error)
            *error = failure;
        ok = ok && done;
    };
    written(LineFile::write(at(folder, "conf.txt"), formatFields(confFields(), config), &failure));
    // lock.txt is written only when the password has exactly 32 characters; otherwise any existing
    // file is left as it is.
    if (config.lockPassword.size() == 32)
        written(LineFile::writeSecret(at(folder, "lock.txt"), {config.lockPassword}, &failure));

    QStringList ftp = formatFields(ftpFields(), config);
    // Index 4 is ftpPass in ftpFields. The plain value from formatFields is replaced before
    // anything is written.
    ftp[4] = ValueCipher::encipher(config.ftpPass);
    written(LineFile::writeSecret(at(folder, "ftp.txt"), ftp, &failure));

    if (isRecorder()) {
        QFile::remove(at(folder, "prolist.txt"));
        // The check flag goes on the first line and the exclusion entries follow, one per line, as
        // readProlist reads them.
        QStringList prolist{config.exclusionCheck ? QStringLiteral("True")
                                                  : QStringLiteral("False")};
        prolist += config.exclusionList;
        written(LineFile::write(at(folder, "prolist.txt"), prolist, &failure));
    }
    config.exclusionCheck = true;

    const QString online = at(folder, "online.txt");
    written(LineFile::write(online, keepingLaterLines(online, formatFields(onlineFields(), config)),
                            &failure));
    QStringList mics;
    // One line per micInfo slot, always the full array, so a later load refills the same number of
    // slots.
    for (const MicInfoNode& mic : config.micInfo)
        mics.append(micInfoLine(mic));
    written(LineFile::write(at(folder, "mic_info.txt"), mics, &failure));
    written(LineFile::write(at(folder, "leading_reader.txt"), {config.pronoucerPath}, &failure));
    const QString vad = at(folder, "vad_check.txt");
    written(
        LineFile::write(vad, keepingLaterLines(vad, formatFields(vadFields(), config)), &failure));
    // The profiles go to profileFolder, which may differ from folder; a failure there is counted
    // through the same written rule.
    written(profiles.save(profileFolder, &failure));
    return ok;
}

QList<std::pair<QString, QString>> ConfigStore::namedValues(const RecordConfig& config) const
{
    // Works on a copy so the fields can be formatted through the same non-const path formatFields
    // uses, leaving config untouched.
    RecordConfig copy = config;
    QList<std::pair<QString, QString>> values;
    auto add = [&](const std::vector<LineField>& fields) {
        for (const LineField& f : fields)
            values.append({f.name, f.format(copy)});
    };
    add(confFields());
    values.append({QStringLiteral("lockPassword"), copy.lockPassword});
    add(ftpFields());
    add(onlineFields());
    values.append({QStringLiteral("pronoucerPath"), copy.pronoucerPath});
    add(vadFields());
    if (isRecorder()) {
        values.append({QStringLiteral("exclusion check"),
                       copy.exclusionCheck ? QStringLiteral("True") : QStringLiteral("False")});
        // Joined with ';' so the whole list shows as one value.
        values.append({QStringLiteral("exclusion list"), copy.exclusionList.join(u';')});
    }
    return values;
}
