/*
 * Loads the campaign's three semicolon-separated lists into maps and converts single records to
 * and from lines. load clears everything first, then reads each file. A later line with the same
 * ID replaces an earlier one, while m_speakerSessions collects every session ID of a speaker. The
 * parse and line functions share one column order, with kCeqColumns mapping file columns to CEQ
 * slots. The lookups return a copy or nothing.
 */
#include "SessionLists.h"

#include "LineFile.h"
#include "ListTokenizer.h"
#include "NumberText.h"

namespace {

// session_dist.txt columns 4 to 11 hold the CEQ items in this order (CEQ numbers from 1).
constexpr int kCeqColumns[8] = {2, 1, 8, 6, 3, 5, 4, 7};

template <typename T> std::optional<T> find(const std::map<QString, T>& map, const QString& key)
{
    const auto it = map.find(key);
    if (it == map.end())
        return std::nullopt;
    // The mapped value is returned by copy, so callers cannot change the maps.
    return it->second;
}

} // namespace

void SessionLists::clear()
{
    m_sessions.clear();
    m_speakerSessions.clear();
    m_speakers.clear();
    m_snr.clear();
}

Session SessionLists::parseSession(const QString& line)
{
    const QStringList f = ListTokenizer::split(line, u";");
    Session s;
    // value() gives an empty text for a missing column, so a short line yields empty fields
    // instead of failing.
    s.speakerId = f.value(0);
    s.sessionId = f.value(1);
    s.SCC = f.value(2);
    for (int column = 0; column < 8; ++column)
        s.CEQ[std::size_t(kCeqColumns[column] - 1)] = f.value(3 + column);
    s.batchId = f.value(11);
    return s;
}

QString SessionLists::sessionLine(const Session& s)
{
    QStringList f{s.speakerId, s.sessionId, s.SCC};
    for (int column = 0; column < 8; ++column)
        f.append(s.CEQ[std::size_t(kCeqColumns[column] - 1)]);
    f.append(s.batchId);
    return f.join(u';');
}

Speaker SessionLists::parseSpeaker(const QString& line)
{
    const QStringList f = ListTokenizer::split(line, u";");
    return {f.value(0), f.value(1), f.value(2), f.value(3), f.value(4)};
}

QString SessionLists::speakerLine(const Speaker& s)
{
    return QStringList{s.speakerId, s.gender, s.ageLower, s.ageUpper, s.age}.join(u';');
}

SnrNode SessionLists::parseSnr(const QString& line)
{
    const QStringList f = ListTokenizer::split(line, u";");
    SnrNode node;
    node.name = f.value(0);
    for (std::size_t channel = 0; channel < node.range.size(); ++channel) {
        // Channel c reads f[1+2c] and f[2+2c]; channel 0 uses f[1] and f[2], and channel 3 uses
        // f[7] and f[8]. A missing column leaves kOpenLow or kOpenHigh.
        const auto first = qsizetype(1 + 2 * channel);
        if (first < f.size())
            node.range[channel].first = NumberText::toFloat(f[first]);
        if (first + 1 < f.size())
            node.range[channel].second = NumberText::toFloat(f[first + 1]);
    }
    return node;
}

QString SessionLists::snrLine(const SnrNode& node)
{
    QStringList f{node.name};
    for (const auto& [low, high] : node.range) {
        f.append(NumberText::fromReal(low));
        f.append(NumberText::fromReal(high));
    }
    return f.join(u';');
}

void SessionLists::load(const QString& folder)
{
    clear();
    if (const auto lines = LineFile::read(folder + QStringLiteral("/session_dist.txt"))) {
        // Every non-comment line makes a record, an empty one included.
        for (const QString& line : *lines) {
            if (line.startsWith(u'#'))
                continue;
            Session s = parseSession(line);
            // Lines "S1;A;..." and "S1;B;..." give "|A|B" for S1; a repeated session ID is
            // appended again.
            m_speakerSessions[s.speakerId] += u'|' + s.sessionId;
            // insert_or_assign keeps the last line of a repeated session ID.
            m_sessions.insert_or_assign(s.sessionId, std::move(s));
        }
    }
    for (const QString& line : LineFile::records(folder + QStringLiteral("/speaker_dist.txt"))) {
        Speaker s = parseSpeaker(line);
        // A repeated speaker ID keeps its last line, and snr.txt below does the same for prompt
        // names.
        m_speakers.insert_or_assign(s.speakerId, std::move(s));
    }
    for (const QString& line : LineFile::records(folder + QStringLiteral("/snr.txt"))) {
        SnrNode node = parseSnr(line);
        m_snr.insert_or_assign(node.name, std::move(node));
    }
}

std::optional<Session> SessionLists::session(const QString& sessionId) const
{
    return find(m_sessions, sessionId);
}

QString SessionLists::sessionsOfSpeaker(const QString& speakerId) const
{
    // A speaker with no session line gives an empty text.
    return find(m_speakerSessions, speakerId).value_or(QString());
}

std::optional<Speaker> SessionLists::speaker(const QString& speakerId) const
{
    return find(m_speakers, speakerId);
}

std::optional<SnrNode> SessionLists::snrRange(const QString& promptCode) const
{
    return find(m_snr, promptCode);
}
