#pragma once

#include <QString>

namespace nsFTP {

// Where and as whom a client logs in, and how the connection is protected. Plain data.
struct CLogonInfo
{
    enum class Security
    {
        None,      // plain FTP
        TryTls,    // explicit TLS (AUTH TLS) when the server offers it, plain otherwise
        RequireTls // explicit TLS on control and data connections, or no login
    };

    QString host;
    quint16 port = 21;
    QString user;
    QString password;
    QString account;
    Security security = Security::None;
    QString caFile; // PEM certificates the server is verified with; the system's when empty
};

} // namespace nsFTP
