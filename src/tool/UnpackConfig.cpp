/*
 * Turns a ConfigPackage that has been read into a setting folder under the program folder.
 * import() folds every entry into a RecordConfig and a list set. rebase() moves paths under the
 * packing machine's program folder to this one. unpack() writes everything into a temporary
 * folder, then FolderSwap::replace gives it the package's name, optionally moves an existing
 * setting aside, and records it as the configuration folder. target() and nameRefusal() decide
 * whether a name may be used at all. The Result carries either a failure text or the lists,
 * together with the backup, the skipped keys and the kept paths.
 */
#include "UnpackConfig.h"

#include "ConfigModel.h"
#include "FolderSwap.h"
#include "LineFile.h"
#include "NumberText.h"
#include "PackageKeys.h"
#include "PathName.h"
#include "PrintfText.h"
#include "ValueCipher.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using Entry = ConfigPackage::Entry;

// A package value goes into a positional line file: a line break inside it would shift every
// line after it, so breaks become spaces.
QString oneLine(QString value)
{
    // CR and LF each become one space, so "a\r\nb" becomes "a  b" with two spaces.
    value.replace(u'\r', u' ');
    value.replace(u'\n', u' ');
    return value;
}

QStringList valuesOf(const Entry& entry)
{
    QStringList values;
    for (const ConfigPackage::Item& item : entry.items) {
        // Items without a value attribute are left out, so the list can be shorter than
        // entry.items.
        if (const auto v = item.attribute(u"value"))
            values.append(oneLine(*v));
    }
    return values;
}

// The value of the last item carrying mark, whatever the mark's value.
std::optional<QString> markedValue(const Entry& entry, const QString& mark)
{
    std::optional<QString> selected;
    // A later marked item overrides an earlier one. When no item is marked the result is empty,
    // and the callers then leave their selection unchanged.
    for (const ConfigPackage::Item& item : entry.items) {
        const auto v = item.attribute(u"value");
        if (v && item.has(mark))
            selected = oneLine(*v);
    }
    return selected;
}

void applyScalar(const LineField& field, const QString& key, const Entry& entry, RecordConfig& c)
{
    std::optional<QString> found;
    // Only the first item counts for a scalar. A missing item or a missing value reads as empty
    // text.
    if (!entry.items.isEmpty())
        found = entry.items.first().attribute(u"value");
    const QString value = oneLine(found.value_or(QString()));

    // A non-empty remote folder always ends in "/", so "up" becomes "up/". An empty value keeps
    // the previous folder.
    if (key == u"ftpremotedir") {
        if (!value.isEmpty())
            c.ftpRemoteDir = value.endsWith(u'/') ? value : value + u'/';
        return;
    }
    // The package holds the password enciphered, and it is deciphered before it reaches the
    // configuration, even when the text is empty.
    if (key == u"ftppass") {
        c.ftpPass = ValueCipher::decipher(value);
        return;
    }
    const LineField::Ref ref = field.ref(c);
    // Text fields take the value even when it is empty. recordPlace and REP mirror each other, so
    // whichever of the two keys comes later in the package sets both.
    if (auto* const* text = std::get_if<QString*>(&ref)) {
        **text = value;
        if (key == u"recordplace")
            c.REP = value;
        else if (key == u"rep")
            c.recordPlace = value;
        return;
    }
    // Number and flag fields keep their previous value when the package gives empty text.
    if (!value.isEmpty())
        field.assign(c, value);
}

void applyChannelMap(const Entry& entry, RecordConfig& c)
{
    for (const ConfigPackage::Item& item : entry.items) {
        const auto value = item.attribute(u"value");
        const auto index = item.attribute(u"index");
        if (!value || !index)
            continue;
        // value is the channel and index is the input, so value "2" with index "5" sets
        // channelIndex[2] = 5. Channels outside the array and negative inputs are skipped.
        const int channel = NumberText::toInt(*value);
        const int input = NumberText::toInt(*index);
        if (channel >= 0 && channel < int(c.channelIndex.size()) && input >= 0)
            c.channelIndex[std::size_t(channel)] = input;
    }
}

void applyMicInfo(const Entry& entry, MicInfoNode& mic)
{
    for (const ConfigPackage::Item& item : entry.items) {
        const auto name = item.attribute(u"name");
        const auto value = item.attribute(u"value");
        // Empty values and unknown names leave the microphone fields unchanged.
        if (!name || !value || value->isEmpty())
            continue;
        if (*name == u"dBV")
            mic.dBV = NumberText::toFloat(*value);
        else if (*name == u"gain")
            mic.gain = NumberText::toFloat(*value);
        else if (*name == u"Vpp")
            mic.Vpp = NumberText::toFloat(*value);
    }
}

// A list key the reader knows, with the selection its default marks set (none for plain lists).
struct ListKey
{
    const char* name;
    QString RecordConfig::*selection;
};

// The first four keys only fill the list set. Each of the others also sets the RecordConfig member
// its default mark selects.
const ListKey kListKeys[] = {
    {"LAN", nullptr},
    {"CAR", nullptr},
    {"GENDER", nullptr},
    {"SCC", nullptr},
    {"WTC", &RecordConfig::WTC},
    {"SSB", &RecordConfig::SSB},
    {"SNB", &RecordConfig::SNB},
    {"QNT", &RecordConfig::QNT},
    {"SBF", &RecordConfig::SBF},
    {"SPP", &RecordConfig::SPP},
};

QString textOf(const Entry& entry)
{
    // Dereferenced without a check: import() calls this only after testing entry.text.
    QString text = *entry.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

// Bytes of the UTF-16LE file a text block becomes: the mark, and CR LF for every LF.
qint64 encodedSize(const QString& text)
{
    // Two bytes for the mark, plus two per UTF-16 unit, plus one more unit per LF for its CR. For
    // "a\nb" that is 2 + 2 * (3 + 1) = 10 bytes.
    return 2 + 2 * (qint64(text.size()) + text.count(u'\n'));
}

bool writeText(const QString& path, const QString& text)
{
    QString crlf = text;
    crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    // The mark goes first, followed by the CR LF text as LineFile encodes it.
    const QByteArray bytes = QByteArray("\xFF\xFE", 2) + LineFile::encodeText(crlf);
    QFile file(path);
    // Success needs the whole buffer written and flushed; a short write counts as failure.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size() && file.flush();
}

// A free name beside the setting: NAME + suffix, then NAME + suffix + "-2", "-3", ...
QString freeName(const QString& folder, const QString& base)
{
    QString candidate = folder + u'/' + base;
    // A symbolic link counts as taken even when its target is missing. The candidates are base,
    // then base-2, base-3 and so on, until one is free.
    for (int n = 2; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++n)
        candidate = folder + u'/' + base + PrintfText::format("-%d", n);
    return candidate;
}

} // namespace

QString UnpackConfig::Result::failureText() const
{
    return QStringLiteral("Unpackage Failed\n") + failure;
}

QString UnpackConfig::Result::skippedText() const
{
    // Empty when no list was skipped, so the caller can leave out the line.
    if (skippedKeys.isEmpty())
        return {};
    QStringList keys;
    for (const QString& key : skippedKeys)
        keys.append(PathName::printable(key));
    return QStringLiteral("Lists skipped, their language code is not letters and digits: ") +
           keys.join(QStringLiteral(", ")) +
           QStringLiteral("[语言代码只能包含字母和数字，已跳过这些列表]");
}

QString UnpackConfig::Result::keptText() const
{
    if (keptPaths.isEmpty())
        return {};
    // Converted to UTF-8 once because the format prints the joined paths twice.
    const QByteArray kept = keptPaths.join(QStringLiteral(", ")).toUtf8();
    return PrintfText::format(
        "These folders of the package were kept as they are; check that "
        "they exist here: %s[配置包中的这些文件夹已原样保留，请确认本机存在：%s]",
        kept.constData(), kept.constData());
}

QStringList UnpackConfig::rebase(Import& imported, const QString& programFolder)
{
    RecordConfig& c = imported.config;
    // Both sides are cleaned, so a trailing "/" does not matter and the prefix test stops at a "/"
    // boundary. With packing folder /old/p and program folder /new/q, /old/p/scripts becomes
    // /new/q/scripts, while /old/pp is not moved.
    const QString from = QDir::cleanPath(imported.packingFolder);
    const QString here = QDir::cleanPath(programFolder);
    QStringList kept;
    for (const auto& [name, path] :
         {std::pair{"scriptPath", &c.scriptPath}, std::pair{"resultPath", &c.resultPath},
          std::pair{"pronoucerPath", &c.pronoucerPath}}) {
        const QString clean = QDir::cleanPath(*path);
        // Without a packing folder nothing is moved, because the empty cleaned value would make
        // every absolute path start with from + "/".
        if (!imported.packingFolder.isEmpty() && (clean == from || clean.startsWith(from + u'/'))) {
            *path = here + clean.mid(from.size());
            continue;
        }
        // Absolute paths outside this program folder are left unchanged and reported as name=path.
        // Relative paths and paths already under this folder are not reported.
        if (QDir::isAbsolutePath(*path) && clean != here && !clean.startsWith(here + u'/'))
            kept.append(QString::fromLatin1(name) + u'=' + *path);
    }
    return kept;
}

UnpackConfig::Import UnpackConfig::import(const ConfigPackage& package, RecordConfig config)
{
    Import out;
    out.config = std::move(config);
    RecordConfig& c = out.config;
    // Older packages have no monitor-login or manual-pause keys: those take their defaults, not
    // the values of whatever setting was current.
    const RecordConfig defaults;
    c.monitorLogin = defaults.monitorLogin;
    c.manualPause = defaults.manualPause;
    c.manualPauseLength = defaults.manualPauseLength;
    // Entries apply in package order, so a key repeated later overrides the earlier value.
    for (const Entry& entry : package.entries) {
        const QString key = PackageKeys::folded(entry.key);
        // The scalar table is checked first, so a key found there never reaches the list or
        // special-key branches below.
        if (const LineField* field = PackageKeys::scalar(entry.key)) {
            applyScalar(*field, key, entry, c);
            continue;
        }
        if (key == u"programfolder") {
            // Only the first value counts. An entry without values gives an empty packingFolder,
            // which rebase() treats as "move nothing".
            out.packingFolder = valuesOf(entry).value(0);
            continue;
        }
        if (key == u"channelindex") {
            applyChannelMap(entry, c);
            continue;
        }
        if (key == u"speaker_dist" || key == u"session_dist") {
            // An element without text writes no file.
            if (entry.text)
                (key == u"speaker_dist" ? out.speakerText : out.sessionText) = textOf(entry);
            continue;
        }
        if (key == u"cqconfignodelist") {
            QStringList lines = valuesOf(entry);
            // Empty lines are dropped before the profile file is written.
            lines.removeAll(QString());
            out.profileLines = lines;
            continue;
        }
        if (key == u"mit" || key == u"mip") {
            // "mit" becomes the list name "MIT". Items marked "mit1" to "mit4" set selections[0]
            // to selections[3].
            const QString name = key.toUpper();
            std::array<QString, 4>& selections = key == u"mit" ? c.mit : c.mip;
            out.lists.list(name) = valuesOf(entry);
            for (std::size_t ch = 0; ch < selections.size(); ++ch) {
                if (auto v = markedValue(entry, key + QString::number(ch + 1)))
                    selections[ch] = *v;
            }
            continue;
        }
        const ListKey* list = nullptr;
        // There is no break, but the names differ once folded, so at most one candidate matches.
        for (const ListKey& candidate : kListKeys) {
            if (key == PackageKeys::folded(QString::fromLatin1(candidate.name)))
                list = &candidate;
        }
        if (list) {
            out.lists.list(QLatin1String(list->name)) = valuesOf(entry);
            if (list->selection) {
                if (auto v = markedValue(entry, QStringLiteral("default")))
                    c.*(list->selection) = *v;
            }
            continue;
        }
        if (key.startsWith(u"ceq")) {
            // The one character after "CEQ" is the list number: CEQ12 is list 1.
            if (key.size() > 3 && key[3] >= u'1' && key[3] <= u'8')
                out.lists.list(QStringLiteral("CEQ") + key[3]) = valuesOf(entry);
            continue;
        }
        if (key.startsWith(u"reg") || key.startsWith(u"acc")) {
            // The language code comes from the original key, keeping its case, so "REGen" gives
            // the code "en".
            const QString code = entry.key.mid(3);
            // An unsafe code writes no list and is recorded for skippedText().
            if (!CValueListSet::isSafeLanguageCode(code)) {
                out.skippedKeys.append(entry.key);
                continue;
            }
            const bool reg = key.startsWith(u"reg");
            (reg ? out.lists.regLists() : out.lists.accLists())[code] = valuesOf(entry);
            if (auto v = markedValue(entry, QStringLiteral("default")))
                (reg ? c.REG : c.ACC) = *v;
            continue;
        }
        if (key.startsWith(u"micinfo")) {
            if (key.size() > 7 && key[7] >= u'1' && key[7] <= u'4')
                applyMicInfo(entry, c.micInfo[std::size_t(key[7].unicode() - u'1')]);
            continue;
        }
        // Unknown keys are ignored.
    }
    // Derived after all entries, so it follows the final lanCode: lanCode "en" gives
    // "SpeechDat_Car_en".
    c.DBN = PrintfText::format("SpeechDat_Car_%s", qUtf8Printable(c.lanCode));
    return out;
}

std::optional<QString> UnpackConfig::nameRefusal(const QString& name)
{
    // The length is checked before the path rules, so an overlong name always gets the length
    // message.
    if (name.size() > kMaxNameLength)
        return PrintfText::format("The setting name is longer than %d characters.",
                                  int(kMaxNameLength)) +
               QStringLiteral("[设置名称超过100个字符]");
    // A drive colon means another folder to the platform the package may come from.
    if (!PathName::isSafe(name) || name.contains(u':'))
        return PathName::refusalText(QStringLiteral("setting name"), name);
    return std::nullopt;
}

UnpackConfig::Target UnpackConfig::target(const ConfigModel& model, const QString& name)
{
    Target t;
    if (const auto refusal = nameRefusal(name)) {
        t.refusal = *refusal;
        return t;
    }
    const QString program = model.paths().programFolder();
    const QString folder = program + u'/' + name;
    // Besides names that leave the program folder, a name that resolves to the program folder
    // itself is also refused.
    if (!PathName::staysUnder(program, folder) ||
        QDir::cleanPath(folder) == QDir::cleanPath(program)) {
        t.refusal = PathName::refusalText(QStringLiteral("setting name"), name);
        return t;
    }
    const QFileInfo info(folder);
    // A symbolic link counts as existing even when its target is missing.
    t.exists = info.exists() || info.isSymLink();
    // Only a real folder that holds conf.txt may be replaced. A link, a file, or a folder without
    // conf.txt refuses the name.
    if (t.exists && (info.isSymLink() || !info.isDir() ||
                     !QFileInfo(folder + QStringLiteral("/conf.txt")).isFile())) {
        t.refusal =
            PrintfText::format("%s exists and is not a setting folder.", qUtf8Printable(folder)) +
            QStringLiteral("[该名称已被占用，且不是设置文件夹]");
        return t;
    }
    t.folder = folder;
    return t;
}

UnpackConfig::Result UnpackConfig::run(ConfigModel& model, const QString& packagePath,
                                       Existing existing)
{
    QString error;
    const std::optional<ConfigPackage> package = ConfigPackage::readFile(packagePath, &error);
    // A package that cannot be read carries only the reader's error text, with no lists.
    if (!package) {
        Result result;
        result.failure = error;
        return result;
    }
    return unpack(model, *package, existing);
}

UnpackConfig::Result UnpackConfig::unpack(ConfigModel& model, const ConfigPackage& package,
                                          Existing existing)
{
    Result result;
    // Returns a copy of result with the failure set, so lists stay empty and any fields already
    // filled are kept.
    const auto fail = [&result](const QString& reason) {
        result.failure = reason;
        return result;
    };

    const Target t = target(model, package.name);
    if (!t.refusal.isEmpty())
        return fail(t.refusal);
    const QString& targetFolder = t.folder;
    const bool exists = t.exists;
    const QString program = model.paths().programFolder();

    // Starts from the current configuration with the store's defaults applied, and the package's
    // entries are then laid over it.
    RecordConfig start = model.config();
    model.store().applyDefaults(start);
    Import imported = import(package, std::move(start));
    result.keptPaths = rebase(imported, program);
    for (const auto& [text, file] : {std::pair{&imported.speakerText, "speaker_dist.txt"},
                                     std::pair{&imported.sessionText, "session_dist.txt"}}) {
        // Checked before anything is written, so an oversized text leaves no temporary folder
        // behind.
        if (*text && encodedSize(**text) > kMaxDistributionBytes)
            return fail(PrintfText::format("The text for %s is larger than 1 MiB.", file) +
                        QStringLiteral("[分布文件文本超过1 MiB]"));
    }

    // The setting is complete in a temporary folder before it takes the name.
    QTemporaryDir temp(program + QStringLiteral("/.unpack-XXXXXX"));
    // The temporary folder is created inside the program folder, next to its target. Until
    // setAutoRemove(false), every early return deletes it.
    if (!temp.isValid())
        return fail(PrintfText::format("Cannot create a folder in %s: %s", qUtf8Printable(program),
                                       qUtf8Printable(temp.errorString())) +
                    QStringLiteral("[无法创建文件夹]"));
    const QString folder = temp.path();
    const QString cannotWrite =
        PrintfText::format("Cannot write the setting into %s.", qUtf8Printable(program)) +
        QStringLiteral("[无法写入设置]");

    if (imported.speakerText &&
        !writeText(folder + QStringLiteral("/speaker_dist.txt"), *imported.speakerText))
        return fail(cannotWrite);
    if (imported.sessionText &&
        !writeText(folder + QStringLiteral("/session_dist.txt"), *imported.sessionText))
        return fail(cannotWrite);
    CQConfigList profiles;
    if (imported.profileLines) {
        if (!LineFile::write(folder + QStringLiteral("/cqConfigList.txt"), *imported.profileLines))
            return fail(cannotWrite);
        // Profiles are read back from the file just written, so the store saves exactly what the
        // package gave.
        profiles.load(folder);
    }
    if (!imported.lists.save(folder) ||
        !model.store().save(folder, imported.config, profiles, folder))
        return fail(cannotWrite);

    // Swapped in one step; a kill on the way is finished by the next start (ConfigModel).
    const QString aside =
        exists && existing == Existing::Backup
            ? freeName(program,
                       package.name + QLatin1String(kBackupMark) +
                           QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")))
            : QString();
    // Automatic removal stops before the swap because the folder is about to take the target's
    // name. If the swap fails, it is removed by hand below.
    temp.setAutoRemove(false);
    bool configured = false;
    if (!FolderSwap::replace(folder, targetFolder, aside,
                             [&] { configured = model.setConfigFolder(targetFolder); })) {
        QDir(folder).removeRecursively();
        return fail(
            PrintfText::format("Cannot move the setting into %s.", qUtf8Printable(targetFolder)) +
            QStringLiteral("[无法放置设置文件夹]"));
    }
    // Filled before the appConf.conf check, so even that failure reports where the setting and any
    // backup now are.
    result.backupFolder = aside;
    result.settingFolder = targetFolder;
    result.skippedKeys = imported.skippedKeys;
    // The lists are pointed at the distribution files in the final folder, not in the temporary
    // one they were written to.
    if (imported.speakerText)
        imported.lists.setSpeakerDistPath(targetFolder + QStringLiteral("/speaker_dist.txt"));
    if (imported.sessionText)
        imported.lists.setSessionDistPath(targetFolder + QStringLiteral("/session_dist.txt"));
    // The folder is in place but not recorded as the configuration folder, so this is a failure
    // and no lists are returned.
    if (!configured)
        return fail(PrintfText::format("The setting is in %s, but %s could not be written.",
                                       qUtf8Printable(targetFolder),
                                       qUtf8Printable(model.paths().appConfPath())) +
                    QStringLiteral("[无法写入appConf.conf]"));
    // Lists are set only here, after every step has succeeded, so a Result with lists always means
    // a complete unpack.
    result.lists = std::move(imported.lists);
    return result;
}
