/*
 * Posts one JSON body to an endpoint path over a fresh session and returns that session's reply.
 */
#include "WebExchange.h"

#include "PrintfText.h"
#include "WebSession.h"

WebReply WebExchange::postJson(const WebEndpoint& endpoint, const QString& path,
                               const QByteArray& json)
{
    WebSession session(endpoint);
    WebSession::Request request;
    request.path = path;
    // Content-Length counts the JSON's bytes, not its characters.
    request.headers = {"Accept: text/plain", "Content-Type: application/json",
                       PrintfText::format("Content-Length: %d", int(json.size())).toLatin1()};
    request.body = json;
    return session.send(request);
}
