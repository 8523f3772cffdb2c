/*
 * Loads, saves and resets the configuration tool's value lists of one settings folder. load reads
 * the REG and ACC files it finds by name pattern and every single list by its name, notes which
 * distribution files exist, then fills lists that are still empty with built-in defaults. save
 * writes everything back and copies the distribution files in. The constructor creates one key per
 * list name, and every member below relies on those keys. Each file step goes on after a failure
 * and folds its result into one flag.
 */
#include "ValueListSet.h"

#include "ConfigVariant.h"
#include "FileRename.h"
#include "LabelValueList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The LAN list's built-in default: one upper-case code per space-separated entry.
const QStringList kLanguageCodes =
    QStringLiteral(
        "AA AF AK SQ AM AR AN HY AS AV AE AY AZ BM BA EU BE BN BH BI BS BR BG MY CA CH CE NY ZH CV "
        "KW CO CR HR CS DA DV NL DZ EN EO ET EE FO FJ FI FR FF GL KA DE EL GN GU HT HA HE HZ HI HO "
        "HU IA ID IE GA IG IK IO IS IT IU JA JV KL KN KR KS KK KM KI RW KY KV KG KO KU KJ LA LB LG "
        "LI LN LO LT LU LV GV MK MG MS ML MT MI MR MH MN NA NV NB ND NE NG NN NO II NR OC OJ CU OM "
        "OR OS PA PI FA PL PS PT QU RM RN RO RU SA SC SD SE SM SG SR GD SN SI SK SL SO ST ES SU SW "
        "SS SV TA TE TG TH TI BO TK TL TN TO TR TS TT TW TY UG UK UR UZ VE VI VO WA CY WO FY XH YI "
        "YO ZA ZU")
        .split(u' ');

QString at(const QString& folder, const QString& name)
{
    return folder + u'/' + name;
}

// Files named prefix + two characters + ".txt" (the letters of prefix and extension in any
// case, as the platform the lists come from matches them), mapped to lists by those two.
void loadCodeLists(const QString& folder, const QString& prefix, CValueListSet::ListMap& map)
{
    // Hidden files are included and the order is by name, so when two names give the same two
    // characters ("REGen.txt" and "regen.txt" both give "en"), the later one wins.
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo& file : files) {
        const QString name = file.fileName();
        // The size test fixes the code at exactly two characters: "REGen.txt" has 3 + 2 + 4 = 9 =
        // 3 + 6 characters, while "REGeng.txt" is skipped.
        if (name.size() != prefix.size() + 6 || !name.startsWith(prefix, Qt::CaseInsensitive) ||
            !name.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive))
            continue;
        map[name.mid(prefix.size(), 2)] =
            LabelValueList::read(file.filePath(), ConfigVariant::Tool);
    }
}

bool saveCodeLists(const QString& folder, const QString& prefix, const CValueListSet::ListMap& map)
{
    bool ok = true;
    for (const auto& [code, values] : map) {
        // An unsafe code is never turned into a path, but it still makes the whole save report
        // false.
        if (!CValueListSet::isSafeLanguageCode(code)) {
            ok = false;
            continue;
        }
        // Each write or remove runs before "&& ok" is evaluated, so one failure never skips the
        // remaining codes. An empty list removes its file instead of writing an empty one.
        const QString path = at(folder, LabelValueList::fileName(prefix + code));
        if (!values.isEmpty())
            ok = LabelValueList::write(path, values) && ok;
        else if (QFileInfo::exists(path))
            ok = QFile::remove(path) && ok;
    }
    return ok;
}

// Copies the distribution file at source over folder/name unless it already is that file.
bool copyDistribution(const QString& source, const QString& folder, const QString& name)
{
    const QFileInfo from(source);
    // Having no distribution file to carry counts as success.
    if (source.isEmpty() || !from.isFile())
        return true;
    const QString target = at(folder, name);
    const QFileInfo to(target);
    // A file is never copied onto itself: the string test catches the same path, and the canonical
    // test catches the same file reached another way.
    if (source == target || (to.exists() && from.canonicalFilePath() == to.canonicalFilePath()))
        return true;
    // Copy beside the target, then replace it: a failed copy leaves the old file in place.
    const QString part = target + QStringLiteral(".part");
    // QFile::copy does not overwrite, so a leftover .part file would make every later copy fail.
    QFile::remove(part);
    if (!QFile::copy(source, part))
        return false;
    if (!FileRename::over(part, target)) {
        QFile::remove(part);
        return false;
    }
    return true;
}

} // namespace

CValueListSet::CValueListSet()
{
    // One empty entry per name, so withDefaults, load and clear iterate over all single lists and
    // equality compares the same keys.
    for (const QString& name : listNames())
        m_lists[name];
}

const QStringList& CValueListSet::listNames()
{
    static const QStringList names = {
        QStringLiteral("CAR"),    QStringLiteral("CEQ1"), QStringLiteral("CEQ2"),
        QStringLiteral("CEQ3"),   QStringLiteral("CEQ4"), QStringLiteral("CEQ5"),
        QStringLiteral("CEQ6"),   QStringLiteral("CEQ7"), QStringLiteral("CEQ8"),
        QStringLiteral("GENDER"), QStringLiteral("LAN"),  QStringLiteral("MIT"),
        QStringLiteral("MIP"),    QStringLiteral("QNT"),  QStringLiteral("SBF"),
        QStringLiteral("SCC"),    QStringLiteral("SNB"),  QStringLiteral("SPP"),
        QStringLiteral("SSB"),    QStringLiteral("WTC"),
    };
    return names;
}

QStringList CValueListSet::builtInDefaults(const QString& listName)
{
    if (listName == u"GENDER")
        return {QStringLiteral("F"), QStringLiteral("M")};
    if (listName == u"LAN")
        return kLanguageCodes;
    if (listName == u"QNT")
        return {QStringLiteral("RAW"), QStringLiteral("PCM")};
    if (listName == u"SBF")
        return {QStringLiteral("lohi")};
    if (listName == u"SNB")
        return {QStringLiteral("2, signed"), QStringLiteral("3, signed")};
    if (listName == u"SSB")
        return {QStringLiteral("16"), QStringLiteral("24")};
    return {};
}

bool CValueListSet::isSafeLanguageCode(const QString& code)
{
    if (code.size() > kMaxCodeLength)
        return false;
    for (QChar c : code) {
        const char16_t u = c.unicode();
        // Only explicit ASCII ranges pass, so 'é', '.', '/' and '-' all fail. "en" and "" pass; a
        // 17-character code fails on length.
        if (!((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')))
            return false;
    }
    return true;
}

CValueListSet CValueListSet::withDefaults()
{
    CValueListSet set;
    for (auto& [name, values] : set.m_lists)
        values = builtInDefaults(name);
    return set;
}

CValueListSet CValueListSet::load(const QString& folder)
{
    CValueListSet set;
    loadCodeLists(folder, QStringLiteral("ACC"), set.m_acc);
    loadCodeLists(folder, QStringLiteral("REG"), set.m_reg);
    for (const QString& name : listNames())
        set.m_lists[name] =
            LabelValueList::read(at(folder, LabelValueList::fileName(name)), ConfigVariant::Tool);
    const QString speaker = at(folder, QStringLiteral("speaker_dist.txt"));
    const QString session = at(folder, QStringLiteral("session_dist.txt"));
    // A path is kept only when the file exists, so save copies just what was found.
    set.m_speakerDistPath = QFileInfo::exists(speaker) ? speaker : QString();
    set.m_sessionDistPath = QFileInfo::exists(session) ? session : QString();
    // Defaults go in only after reading, so a list file with entries replaces them entirely.
    for (auto& [name, values] : set.m_lists) {
        if (values.isEmpty())
            values = builtInDefaults(name);
    }
    return set;
}

bool CValueListSet::save(const QString& folder) const
{
    if (!QDir().mkpath(folder))
        return false;
    bool ok = saveCodeLists(folder, QStringLiteral("ACC"), m_acc);
    ok = saveCodeLists(folder, QStringLiteral("REG"), m_reg) && ok;
    for (const QString& name : listNames())
        ok = LabelValueList::write(at(folder, LabelValueList::fileName(name)), list(name)) && ok;
    ok = copyDistribution(m_speakerDistPath, folder, QStringLiteral("speaker_dist.txt")) && ok;
    ok = copyDistribution(m_sessionDistPath, folder, QStringLiteral("session_dist.txt")) && ok;
    return ok;
}

void CValueListSet::clear()
{
    // The keys stay and only their entries go, so the list names still resolve after clear.
    for (auto& [name, values] : m_lists)
        values.clear();
    m_reg.clear();
    m_acc.clear();
    m_speakerDistPath.clear();
    m_sessionDistPath.clear();
}

const QStringList& CValueListSet::list(const QString& name) const
{
    // An unknown name gets a shared empty list instead of inserting into a const set, unlike the
    // non-const overload.
    static const QStringList none;
    const auto it = m_lists.find(name);
    return it == m_lists.end() ? none : it->second;
}
