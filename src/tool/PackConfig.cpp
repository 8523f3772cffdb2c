/*
 * Builds a configuration package entry by entry and saves it. Builder holds a copy of the
 * configuration and appends one entry per call to the package it owns, so the order of calls in
 * build is the order of keys in the package; build runs it once and take moves the result out.
 * write prints that package and saves it through QSaveFile, and settingNameOf derives the setting
 * name from a package path.
 */
#include "PackConfig.h"

#include "ConfigModel.h"
#include "LineFile.h"
#include "NumberText.h"
#include "PackageKeys.h"
#include "PrintfText.h"
#include "ValueCipher.h"
#include "ValueListSet.h"

#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace {

using Entry = ConfigPackage::Entry;
using Item = ConfigPackage::Item;

// An item with the single attribute "value"; every list entry starts from one.
Item valueItem(const QString& value)
{
    return Item{{{QStringLiteral("value"), value}}};
}

class Builder
{
public:
    Builder(const ConfigModel& model, const CValueListSet& lists)
        : m_model(model), m_lists(lists), m_config(model.config())
    {
    }

    // The key must name a field of the PackageKeys table; the entry is stored under the field's
    // own name with the value the field formats from the copied configuration.
    void scalar(const char* key)
    {
        const LineField* field = PackageKeys::scalar(QString::fromLatin1(key));
        add(field->name, {valueItem(field->format(m_config))});
    }
    // Bypasses the field table, for values build works out itself, such as the enciphered ftpPass
    // and the program folder.
    void scalar(const char* key, const QString& value)
    {
        add(QLatin1String(key), {valueItem(value)});
    }
    void plain(const QString& key, const QStringList& values)
    {
        QList<Item> items;
        for (const QString& v : values)
            items.append(valueItem(v));
        add(key, std::move(items));
    }
    // The set's list of the same name, with nothing marked.
    void plain(const char* key) { plain(QLatin1String(key), m_lists.list(QLatin1String(key))); }
    // Every entry equal to the selection is marked; markIt false marks none.
    void selectable(const QString& key, const QStringList& values, const QString& selection,
                    bool markIt = true)
    {
        QList<Item> items;
        for (const QString& v : values) {
            Item item = valueItem(v);
            // Duplicate entries equal to the selection each get the mark.
            if (markIt && v == selection)
                item.attributes.append({QStringLiteral("default"), QStringLiteral("true")});
            items.append(std::move(item));
        }
        add(key, std::move(items));
    }
    void selectable(const char* key, const QString& selection)
    {
        selectable(QLatin1String(key), m_lists.list(QLatin1String(key)), selection);
    }
    void perChannel(const char* key, const char* mark, const std::array<QString, 4>& selections)
    {
        QList<Item> items;
        for (const QString& v : m_lists.list(QLatin1String(key))) {
            Item item = valueItem(v);
            for (std::size_t c = 0; c < selections.size(); ++c) {
                // One attribute per channel that chooses this value: with mit[0] and mit[2] both
                // "X", the "X" item gets mit1 and mit3; a selection absent from the list marks
                // nothing.
                if (v == selections[c])
                    item.attributes.append(
                        {QLatin1String(mark) + QString::number(c + 1), QStringLiteral("true")});
            }
            items.append(std::move(item));
        }
        add(QLatin1String(key), std::move(items));
    }
    void codeLists(const char* prefix, const CValueListSet::ListMap& map, const QString& selection)
    {
        // One entry per language code, keyed prefix plus code, in the map's order; only the list
        // of the configured lanCode carries the selection mark, the others list values alone.
        for (const auto& [code, values] : map)
            selectable(QLatin1String(prefix) + code, values, selection, code == m_config.lanCode);
    }
    void channelMap()
    {
        // NCH may say more than the four channels there are; none below 1.
        const int channels =
            std::clamp(NumberText::toInt(m_config.NCH), 0, int(m_config.channelIndex.size()));
        QList<Item> items;
        // With NCH "6" and four channel indexes this gives items 0 to 3, each value paired with
        // its channelIndex; a count of 0 or below gives an entry with no items.
        for (int c = 0; c < channels; ++c)
            items.append(Item{{{QStringLiteral("value"), NumberText::fromInt(c)},
                               {QStringLiteral("index"),
                                NumberText::fromInt(m_config.channelIndex[std::size_t(c)])}}});
        add(QStringLiteral("channelIndex"), std::move(items));
    }
    void distribution(const char* key, const QString& recordedPath)
    {
        // An empty recorded path falls back to the key plus ".txt" in the configuration folder,
        // such as speaker_dist.txt.
        const QString path =
            recordedPath.isEmpty()
                ? m_model.paths().inConfig(QString::fromLatin1(key) + QStringLiteral(".txt"))
                : recordedPath;
        // A missing file adds no entry at all, rather than an empty one.
        if (!QFileInfo::exists(path))
            return;
        // Trimmed lines up to the first blank one, each ended by LF; an unreadable file gives
        // an empty text.
        QString text;
        for (const QString& line : LineFile::read(path).value_or(QStringList())) {
            const QString trimmed = line.trimmed();
            if (trimmed.isEmpty())
                break;
            text += trimmed + u'\n';
        }
        // This entry has no items; its content is the collected text.
        m_package.entries.append(Entry{QLatin1String(key), {}, text});
    }
    void profiles()
    {
        QList<Item> items;
        for (const auto& [name, node] : m_model.profiles().profiles()) {
            // The default profile is left out; every other profile becomes one line item.
            if (name != CQConfigList::defaultName())
                items.append(valueItem(CQConfigList::line(node)));
        }
        add(QStringLiteral("cqConfigNodeList"), std::move(items));
    }
    void micInfo()
    {
        for (std::size_t c = 0; c < m_config.micInfo.size(); ++c) {
            const MicInfoNode& mic = m_config.micInfo[c];
            const auto item = [](const char* name, float value) {
                return Item{{{QStringLiteral("name"), QLatin1String(name)},
                             {QStringLiteral("value"), NumberText::fromReal(value)}}};
            };
            // Keys micInfo1 onward, one per microphone, each with dBV, gain and Vpp items that
            // hold a name and the number as text.
            add(PrintfText::format("micInfo%d", int(c + 1)),
                {item("dBV", mic.dBV), item("gain", mic.gain), item("Vpp", mic.Vpp)});
        }
    }

    const RecordConfig& config() const { return m_config; }
    const CValueListSet& lists() const { return m_lists; }
    // Moves the package out; the builder is spent after this.
    ConfigPackage take() { return std::move(m_package); }
    void setName(const QString& name) { m_package.name = name; }

private:
    void add(const QString& key, QList<Item> items)
    {
        // Item entries carry no text; only distribution sets text.
        m_package.entries.append(Entry{key, std::move(items), std::nullopt});
    }

    const ConfigModel& m_model;
    const CValueListSet& m_lists;
    RecordConfig m_config; // a copy: the field table formats through non-const references
    ConfigPackage m_package;
};

} // namespace

ConfigPackage PackConfig::build(const ConfigModel& model, const CValueListSet& lists,
                                const QString& name)
{
    // Entries are appended in call order, so the calls below fix the key order of the package;
    // moving a call moves its key in the file.
    Builder b(model, lists);
    // Refers to the builder's copy, not to the model.
    const RecordConfig& c = b.config();
    b.setName(name);
    b.scalar("scriptPath");
    b.scalar("resultPath");
    b.scalar("lanCode");
    b.plain("LAN");
    b.scalar("CoolEditPath");
    b.scalar("ASIODriverName");
    b.scalar("sampleRate");
    b.channelMap();
    b.scalar("carName");
    b.plain("CAR");
    b.plain("GENDER");
    b.distribution("speaker_dist", lists.speakerDistPath());
    b.distribution("session_dist", lists.sessionDistPath());
    b.plain("SCC");
    // The tool keeps no CEQ selection: it is empty, and so is the entry it could mark.
    for (int n = 1; n <= 8; ++n)
        b.selectable(PrintfText::format("CEQ%d", n), lists.list(PrintfText::format("CEQ%d", n)),
                     QString());
    b.scalar("recordPlace");
    b.scalar("EXN");
    // REG and ACC each become one entry per language code rather than a single list.
    b.codeLists("REG", lists.regLists(), c.REG);
    b.codeLists("ACC", lists.accLists(), c.ACC);
    b.selectable("WTC", c.WTC);
    b.scalar("REP");
    b.scalar("PersonCode");
    b.scalar("tel");
    b.scalar("addr");
    b.selectable("SSB", c.SSB);
    b.selectable("SNB", c.SNB);
    b.selectable("QNT", c.QNT);
    b.scalar("NCH");
    b.selectable("SBF", c.SBF);
    b.selectable("SPP", c.SPP);
    b.perChannel("MIT", "mit", c.mit);
    b.perChannel("MIP", "mip", c.mip);
    b.scalar("LHD");
    b.scalar("lockPassword");
    for (const char* key :
         {"headSilence", "tailSilence", "minLength", "splib_winSize", "splib_clipMethod",
          "splib_clipThreshold", "snrMethod", "splib_snrThreshold", "upperbound", "lowerbound",
          "upperThreshold", "lowerThreshold", "checkMask"})
        b.scalar(key);
    b.profiles();
    for (const char* key : {"isAutoScroll", "autoScrollInterval", "hideAnswer", "showMode",
                            "ftpEnabled", "ftpHost", "ftpPort", "ftpUser"})
        b.scalar(key);
    // Passed through ValueCipher rather than formatted from the field table.
    b.scalar("ftpPass", ValueCipher::encipher(c.ftpPass));
    for (const char* key : {"ftpRemoteDir", "ftpPassive", "project_no", "logHost", "logPort",
                            "usrHost", "usrPort", "pronoucerPath"})
        b.scalar(key);
    b.micInfo();
    for (const char* key : {"vadEnabled", "vadMode", "vadMinCount", "vadMaxCount", "vadMinLength",
                            "vadMaxLength", "monitorLogin", "manualPause", "manualPauseLength"})
        b.scalar(key);
    // Lets the receiving machine move paths under this program folder onto its own.
    b.scalar("programFolder", model.paths().programFolder());
    return b.take();
}

bool PackConfig::write(const ConfigModel& model, const CValueListSet& lists, const QString& name,
                       const QString& path, QString* error)
{
    const QByteArray bytes = build(model, lists, name).print();
    // QSaveFile writes to a temporary file and only commit replaces path, so a failed open, short
    // write or commit leaves any existing file as it was.
    QSaveFile file(path);
    // A short write counts as a failure too; error must point to a string, since it is written
    // without a check.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = PrintfText::format("Cannot write the package %s: %s", qUtf8Printable(path),
                                    qUtf8Printable(file.errorString())) +
                 QStringLiteral("[无法写入配置包]");
        return false;
    }
    return true;
}

QString PackConfig::settingNameOf(const QString& path)
{
    // Either separator counts; with none, lastIndexOf gives -1 and mid(0) keeps the whole path.
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const QString title = path.mid(slash + 1);
    const qsizetype dot = title.lastIndexOf(u'.');
    // A title without a dot stays whole; a title of ".qvconf" alone gives an empty name, which
    // pack then refuses.
    return dot < 0 ? title : title.left(dot);
}
