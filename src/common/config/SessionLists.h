#pragma once

#include "Session.h"
#include "SnrNode.h"
#include "Speaker.h"

#include <QString>

#include <map>
#include <optional>

// The recording campaign's lists: sessions (session_dist.txt), speakers (speaker_dist.txt) and
// per-prompt SNR ranges (snr.txt), held in maps keyed by their IDs. Loaded with the recording
// configuration; GUI thread only.
class SessionLists
{
public:
    void clear();
    // Clears the maps and reads the three files of folder; missing files leave them empty.
    void load(const QString& folder);

    std::optional<Session> session(const QString& sessionId) const;
    // "|" followed by a session ID, once per session line of the speaker, in file order.
    QString sessionsOfSpeaker(const QString& speakerId) const;
    std::optional<Speaker> speaker(const QString& speakerId) const;
    std::optional<SnrNode> snrRange(const QString& promptCode) const;

    const std::map<QString, Session>& sessions() const { return m_sessions; }
    const std::map<QString, Speaker>& speakers() const { return m_speakers; }
    const std::map<QString, SnrNode>& snrRanges() const { return m_snr; }

    // One record as a line of its file, in the file's column order.
    static QString sessionLine(const Session& session);
    static QString speakerLine(const Speaker& speaker);
    static QString snrLine(const SnrNode& node);

    static Session parseSession(const QString& line);
    static Speaker parseSpeaker(const QString& line);
    static SnrNode parseSnr(const QString& line);

private:
    std::map<QString, Session> m_sessions;
    std::map<QString, QString> m_speakerSessions;
    std::map<QString, Speaker> m_speakers;
    std::map<QString, SnrNode> m_snr;
};
