#pragma once

#include "WebEndpoint.h"
#include "WebReply.h"

#include <QByteArray>
#include <QString>

// The one exchange every service call makes: a new connection, a POST of a compact JSON body
// with "Accept: text/plain", "Content-Type: application/json" and "Content-Length: %d" (bytes)
// in that order, the status, and on status 200 the whole body (at most 8 MiB); any other status
// leaves the body unread. Blocking, on the calling thread; calls share nothing.
class WebExchange
{
public:
    static WebReply postJson(const WebEndpoint& endpoint, const QString& path,
                             const QByteArray& json);
};
