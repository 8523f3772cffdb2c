#pragma once

#include "WebEndpoint.h"
#include "WebReply.h"

#include <QByteArray>
#include <QList>
#include <QString>

// One connection to one endpoint over libcurl: each send is one request, and requests in a row
// reuse the connection the server keeps open. No cookies, no redirects, no retries; TLS is
// always verified against the system store and the endpoint's CA file. Blocking; one thread
// at a time per session.
class WebSession
{
public:
    // The most of a body ever read: a larger one is an error, not an allocation.
    static constexpr qsizetype kMaxBody = 8 * 1024 * 1024;

    struct Request
    {
        QByteArray method = "POST"; // "POST" or "GET"
        QString path;               // with its query string
        QList<QByteArray> headers;  // in the order they are sent
        QByteArray body;            // sent with POST
        // true: the body is read only on status 200 (the designed exchange); false: read always.
        bool readOnlyOn200 = true;
        // How much of a body is kept; the rest is read and dropped. -1: all of it.
        qsizetype keep = -1;
    };

    explicit WebSession(WebEndpoint endpoint);
    ~WebSession();
    WebSession(const WebSession&) = delete;
    WebSession& operator=(const WebSession&) = delete;

    WebReply send(const Request& request);

    const WebEndpoint& endpoint() const { return m_endpoint; }

    // "Response larger than 8 MiB.[服务器响应过大]"
    static QString tooLargeText();

private:
    static size_t onData(char* data, size_t size, size_t count, void* self);

    WebEndpoint m_endpoint;
    void* m_curl = nullptr;
    // State of the running send, for the data callback.
    const Request* m_request = nullptr;
    WebReply* m_reply = nullptr;
    qsizetype m_received = 0;
    bool m_dropped = false; // a body that is not read: the transfer was ended on purpose
    bool m_tooLarge = false;
};
