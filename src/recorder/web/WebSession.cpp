/*
 * Sends HTTP requests through one libcurl easy handle kept for the session's lifetime, which lets
 * consecutive requests reuse the connection. The constructor runs the process-wide library set-up
 * once and creates the handle. send configures the handle for each request and points m_request
 * and m_reply at that call's objects so that the static onData callback can reach them. It then
 * performs the transfer, clears those pointers and turns the outcome into a WebReply. onData
 * enforces the 8 MiB cap, the readOnlyOn200 rule and the keep limit.
 */
#include "WebSession.h"

#include <curl/curl.h>

#include <mutex>

namespace {

void initialiseLibrary()
{
    // libcurl's global set-up is not safe to race: the first session of the process does it.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

WebSession::WebSession(WebEndpoint endpoint) : m_endpoint(std::move(endpoint))
{
    initialiseLibrary();
    // The handle may be null; send then reports "Out of memory" without trying.
    m_curl = curl_easy_init();
}

WebSession::~WebSession()
{
    if (m_curl)
        curl_easy_cleanup(static_cast<CURL*>(m_curl));
}

QString WebSession::tooLargeText()
{
    return QStringLiteral("Response larger than 8 MiB.[服务器响应过大]");
}

// Returning fewer bytes than given makes libcurl abort with a write error. Example with keep =
// 5000 and chunks of 4000: the first chunk keeps 4000, the second keeps 1000, later chunks keep
// nothing, yet all are accepted.
size_t WebSession::onData(char* data, size_t size, size_t count, void* self)
{
    auto* s = static_cast<WebSession*>(self);
    const size_t bytes = size * count;
    // The status is known when the first body data arrives; a status other than 200 ends the
    // transfer at once and marks it as deliberate.
    if (s->m_request->readOnlyOn200) {
        long status = 0;
        curl_easy_getinfo(static_cast<CURL*>(s->m_curl), CURLINFO_RESPONSE_CODE, &status);
        if (status != 200) {
            s->m_dropped = true;
            return 0;
        }
    }
    // The cap counts every byte received, including those beyond keep that are discarded.
    if (s->m_received + qsizetype(bytes) > kMaxBody) {
        s->m_tooLarge = true;
        return 0;
    }
    s->m_received += qsizetype(bytes);
    const qsizetype keep = s->m_request->keep;
    const qsizetype room = keep < 0 ? qsizetype(bytes) : keep - s->m_reply->body.size();
    if (room > 0)
        s->m_reply->body.append(data, std::min(room, qsizetype(bytes)));
    return bytes;
}

WebReply WebSession::send(const Request& request)
{
    WebReply reply;
    auto* curl = static_cast<CURL*>(m_curl);
    if (!curl) {
        reply.internetError = QStringLiteral("Out of memory");
        return reply;
    }
    // The error buffer lives on this stack frame only, so it is detached from the handle right
    // after the transfer.
    char errorText[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;
    for (const QByteArray& h : request.headers)
        headers = curl_slist_append(headers, h.constData());
    // Bodies go at once, without waiting for a "100 Continue" the services never send.
    headers = curl_slist_append(headers, "Expect:");

    const QByteArray url = m_endpoint.url(request.path).toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // Only http and https URLs are followed.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Without signals, so timeouts work from any thread, such as the logger's worker.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Quorvel");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // The system store stays in use through its folder; the CA file is trusted besides it.
    if (!m_endpoint.caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, m_endpoint.caFile.toLocal8Bit().constData());
    if (m_endpoint.connectTimeoutMs > 0)
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(m_endpoint.connectTimeoutMs));
    // Any method other than "GET" is sent as a POST with the body.
    if (request.method == "GET") {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        // libcurl reads the body from request's buffer during the transfer, and request outlives
        // it.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.constData());
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WebSession::onData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);

    // The callback's state is set just before the transfer and cleared just after, so it never
    // points at a finished call.
    m_request = &request;
    m_reply = &reply;
    m_received = 0;
    m_dropped = false;
    m_tooLarge = false;
    const CURLcode code = curl_easy_perform(curl);
    m_request = nullptr;
    m_reply = nullptr;
    // The handle keeps no pointer to the freed header list or to the dead error buffer for the
    // next send.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);

    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // A transfer ended on purpose is not an error: the reply keeps the server's status and an
    // empty body.
    if (code == CURLE_OK || (code == CURLE_WRITE_ERROR && m_dropped)) {
        reply.status = int(status);
        if (m_dropped)
            reply.body.clear();
        return reply;
    }
    // Error text, in order of preference: the size cap, libcurl's detailed message, then the
    // generic text for the code.
    reply.body.clear();
    if (m_tooLarge)
        reply.internetError = tooLargeText();
    else if (errorText[0] != '\0')
        reply.internetError = QString::fromUtf8(errorText);
    else
        reply.internetError = QString::fromUtf8(curl_easy_strerror(code));
    return reply;
}
