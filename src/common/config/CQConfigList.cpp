/*
 * Keeps the named quality-check profiles in a name-sorted map and converts each to and from one
 * tab-separated line of cqConfigList.txt. The constructor and load both put the built-in default
 * entry in first, so a file line with the same name replaces it, and save leaves it out again.
 * parseLine reads the fields in the order line writes them, leaves missing trailing fields at the
 * member defaults and clamps the silences the way a conf.txt load does.
 */
#include "CQConfigList.h"

#include "LineFile.h"
#include "ListTokenizer.h"
#include "NumberText.h"

#include <algorithm>

const QString& CQConfigList::defaultName()
{
    static const QString name = QStringLiteral("[Default]");
    return name;
}

CQConfigList::CQConfigList()
{
    // Added here as well as in load, so find(defaultName()) succeeds on a list that was never
    // loaded.
    put(CQConfigNode{});
}

QString CQConfigList::line(const CQConfigNode& n)
{
    // The fields are written in the order parseLine reads them. A field added to one must go at
    // the same position in the other, or every later column shifts.
    const auto i = [](int v) { return NumberText::fromInt(v); };
    const auto r = [](float v) { return NumberText::fromReal(v); };
    return QStringList{n.name,
                       i(n.headSilence),
                       i(n.minLength),
                       i(n.tailSilence),
                       r(n.splib_winSize),
                       i(n.splib_clipMethod),
                       r(n.splib_clipThreshold),
                       r(n.splib_snrThreshold),
                       i(n.upperbound),
                       r(n.upperThreshold),
                       i(n.lowerbound),
                       r(n.lowerThreshold),
                       i(n.checkMask),
                       i(n.snrMethod)}
        .join(u'\t');
}

CQConfigNode CQConfigList::parseLine(const QString& text)
{
    const QStringList f = ListTokenizer::split(text, u"\t");
    CQConfigNode n;
    int k = 0;
    // Hands out the fields one by one and nullptr once they run out. For example, a line of 5
    // fields sets the name and the first four numbers and leaves the other nine at their defaults.
    // Fields after the fourteenth are ignored.
    const auto next = [&]() -> const QString* { return k < f.size() ? &f[k++] : nullptr; };
    const auto integer = [&](int& v) {
        if (const QString* s = next())
            v = NumberText::toInt(*s);
    };
    const auto real = [&](float& v) {
        if (const QString* s = next())
            v = NumberText::toFloat(*s);
    };
    if (const QString* s = next())
        n.name = *s;
    integer(n.headSilence);
    integer(n.minLength);
    integer(n.tailSilence);
    real(n.splib_winSize);
    integer(n.splib_clipMethod);
    real(n.splib_clipThreshold);
    real(n.splib_snrThreshold);
    integer(n.upperbound);
    real(n.upperThreshold);
    integer(n.lowerbound);
    real(n.lowerThreshold);
    integer(n.checkMask);
    integer(n.snrMethod);
    // The same bound as a conf.txt load: applying a profile must not make a take wait for days.
    n.headSilence = std::clamp(n.headSilence, 0, RecordConfig::kMaxSilenceMs);
    n.tailSilence = std::clamp(n.tailSilence, 0, RecordConfig::kMaxSilenceMs);
    return n;
}

void CQConfigList::load(const QString& folder)
{
    m_profiles.clear();
    // Clearing first drops profiles no longer in the file. A file line named like the default, or
    // a repeated name, replaces the earlier entry because put assigns.
    put(CQConfigNode{});
    for (const QString& text : LineFile::records(folder + QStringLiteral("/cqConfigList.txt")))
        put(parseLine(text));
}

bool CQConfigList::save(const QString& folder, QString* error) const
{
    QStringList lines;
    // std::map iterates in name order, so the file comes out sorted by name whatever order the
    // profiles were read or added in.
    for (const auto& [name, node] : m_profiles) {
        if (name != defaultName())
            lines.append(line(node));
    }
    return LineFile::write(folder + QStringLiteral("/cqConfigList.txt"), lines, error);
}

std::optional<CQConfigNode> CQConfigList::find(const QString& name) const
{
    const auto it = m_profiles.find(name);
    if (it == m_profiles.end())
        return std::nullopt;
    // Returns a copy; changes to it reach the list only when it is put back.
    return it->second;
}
