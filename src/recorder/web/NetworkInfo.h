#pragma once

#include "WebEndpoint.h"

#include <QString>
#include <QStringList>

// What every action-log record says about the machine's network: the public address from the
// lookup service and the system's interface listing. Failures become the result text. Blocking
// (the lookup up to its 10 s connect time-out); any thread.
class NetworkInfo
{
public:
    // GET "/ip": the first 49 bytes of the answer; "!Failed to retrive Public IP: %s." on another
    // status, "Error:%s" when there was no exchange.
    static QString publicAddress(const WebEndpoint& lookup);
    // The output of "ip addr show" (standard output and error), unchanged; "CreatePipe() Failed\n"
    // or "CreateProcess() Failed.\n" when it cannot be run.
    static QString listing()
    {
        return listing({QStringLiteral("ip"), QStringLiteral("addr"), QStringLiteral("show")});
    }
    // The output of another listing command; the first word is looked up on PATH.
    static QString listing(const QStringList& command);
};
