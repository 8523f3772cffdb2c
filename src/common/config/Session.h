#pragma once

#include <QString>

#include <array>

// One line of session_dist.txt: a session and the speaker who records it.
struct Session
{
    QString speakerId;
    QString sessionId;
    QString SCC;
    std::array<QString, 8> CEQ; // CEQ[0] is CEQ1
    QString batchId;

    bool operator==(const Session&) const = default;
};
