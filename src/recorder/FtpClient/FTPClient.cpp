/*
 * Runs FTP sessions through libcurl, with one easy handle driven by a multi handle. login stores
 * the logon, configures the handle from scratch and connects by sending CWD /. Each later call
 * builds an Operation, which perform turns into per-run options before drive runs it to
 * completion. During a run, the debug callback feeds reply lines to received, which assembles them
 * into m_lastReply, and the read and write callbacks move data between libcurl and m_file or
 * m_listing; observers hear of commands, replies, bytes and errors throughout. m_connected, set by
 * drive from libcurl's live socket, gates every call after login.
 */
#include "FTPClient.h"

#include "FTPListParser.h"
#include "Notification.h"
#include "PrintfText.h"

#include <QFile>
#include <QStringList>
#include <QUrl>

#include <curl/curl.h>

#include <sys/select.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace nsFTP {

namespace {

// Passed to observers with the line number whenever an error is reported.
const QString kSourceFile = QStringLiteral("FtpClient/FTPClient.cpp");
// A listing larger than this is not a folder of session archives.
constexpr qsizetype kMaxListing = 64 * 1024 * 1024;
// libcurl's default chunk; the data loop runs at the speed of the connection, not of callbacks.
constexpr long kUploadBuffer = 256 * 1024;
// Waits for libcurl's next step, in ms: when it watches no socket (it then has nothing that would
// wake it), and when it does (as libcurl's own loop waits).
constexpr int kIdlePollMs = 1;
constexpr int kPollMs = 1000;

// Whether libcurl watches any socket of the multi handle.
bool watchesSockets(CURLM* multi)
{
    fd_set read;
    fd_set write;
    fd_set error;
    FD_ZERO(&read);
    FD_ZERO(&write);
    FD_ZERO(&error);
    // curl_multi_fdset leaves maxFd at -1 when it watches nothing. A failing call also reads as
    // idle, which selects the short wait.
    int maxFd = -1;
    return curl_multi_fdset(multi, &read, &write, &error, &maxFd) == CURLM_OK && maxFd >= 0;
}

void initialiseCurl()
{
    static std::once_flag once;
    // curl_global_init has to run once per process before handles are used; call_once keeps
    // several clients, on any threads, from running it again.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t discard(char*, size_t size, size_t count, void*)
{
    // Taking every byte keeps libcurl from failing the run with a write error; this is used for
    // runs that have no body to keep.
    return size * count;
}

} // namespace

// What one libcurl run does besides logging in: its path, its commands and its body.
struct CFTPClient::Operation
{
    QString path;         // remote path of the URL; empty for commands alone
    QStringList commands; // sent after the login, before any transfer
    // None sends commands only and opens no data connection. Listing collects into m_listing, and
    // Upload and Download move data through m_file.
    Body body = Body::None;
    // When false, the server connects back to the client (active mode).
    bool passive = true;
    bool ascii = false;
    qint64 offset = 0; // upload: appended from here; download: resumed from here
    // -1 tells libcurl that the size is unknown; an upload sets it to the bytes left to send.
    qint64 uploadSize = -1;
    // Makes libcurl open a new connection instead of reusing one it kept from an earlier run;
    // login sets it.
    bool freshConnection = false;
};

// libcurl's callbacks, which reach the client's private state.
struct Callbacks
{
    // Handles libcurl's verbose output, where only header lines count: server reply lines coming
    // in and command lines going out. Everything else, data included, is ignored. Reply lines go
    // to received. Outgoing lines are split at the first space into command and arguments for the
    // observers, and the arguments of PASS are masked so the password never reaches them.
    static int debug(CURL*, curl_infotype type, char* data, size_t size, void* user)
    {
        auto* client = static_cast<CFTPClient*>(user);
        if (type != CURLINFO_HEADER_OUT && type != CURLINFO_HEADER_IN)
            return 0;
        QString line = QString::fromUtf8(data, qsizetype(size));
        while (line.endsWith(u'\n') || line.endsWith(u'\r'))
            line.chop(1);
        if (type == CURLINFO_HEADER_IN) {
            client->received(line);
            return 0;
        }
        const qsizetype space = line.indexOf(u' ');
        const QString command = space < 0 ? line : line.left(space);
        QString arguments = space < 0 ? QString() : line.mid(space + 1);
        if (command.compare(u"PASS", Qt::CaseInsensitive) == 0)
            arguments = QStringLiteral("********");
        for (CNotification* o : client->m_observers)
            o->onSendCommand(command, arguments);
        return 0;
    }

    // Upload source. CURL_READFUNC_ABORT ends the run with an error; m_localError is set first so
    // that perform reports the file's own message. A read of 0 at end of file ends the upload
    // normally, and checking m_abort here stops an upload between chunks.
    static size_t read(char* buffer, size_t size, size_t count, void* user)
    {
        auto* client = static_cast<CFTPClient*>(user);
        if (client->m_abort)
            return CURL_READFUNC_ABORT;
        const qint64 got = client->m_file->read(buffer, qint64(size * count));
        if (got < 0) {
            client->m_localError = client->m_file->errorString();
            return CURL_READFUNC_ABORT;
        }
        client->m_bytes += got;
        for (CNotification* o : client->m_observers)
            o->onBytesSent(buffer, got);
        return size_t(got);
    }

    // Download and listing sink. Returning 0, fewer bytes than offered, makes libcurl fail the run
    // with a write error. A listing is capped at kMaxListing: with 10 bytes short of 64 MiB
    // already stored, a 4 KiB chunk is refused.
    static size_t write(char* buffer, size_t size, size_t count, void* user)
    {
        auto* client = static_cast<CFTPClient*>(user);
        const qint64 length = qint64(size * count);
        if (client->m_body == CFTPClient::Body::Listing) {
            if (client->m_listing.size() + length > kMaxListing)
                return 0;
            client->m_listing.append(buffer, length);
        } else if (client->m_file->write(buffer, length) != length) {
            client->m_localError = client->m_file->errorString();
            return 0;
        }
        client->m_bytes += length;
        for (CNotification* o : client->m_observers)
            o->onBytesReceived(buffer, length);
        return size_t(length);
    }

    static int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        // This is called throughout every run because NOPROGRESS is off, and a nonzero return
        // aborts the run, so m_abort stops even a run that moves no data.
        return static_cast<CFTPClient*>(user)->m_abort ? 1 : 0;
    }
};

CFTPClient::CFTPClient(int timeoutSeconds) : m_timeout(timeoutSeconds)
{
    initialiseCurl();
    m_curl = curl_easy_init();
    // Either handle may come back null; perform and login check m_curl, and drive checks m_multi.
    m_multi = curl_multi_init();
}

CFTPClient::~CFTPClient()
{
    // QUIT is sent only on a live connection that is not being aborted.
    if (m_connected && !m_abort)
        logout();
    if (m_curl)
        curl_easy_cleanup(m_curl);
    if (m_multi)
        curl_multi_cleanup(m_multi);
}

void CFTPClient::attachObserver(CNotification* observer)
{
    // A second attach of the same observer is ignored, so it is told of each event once. The list
    // holds raw pointers, and nothing here deletes them.
    if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void CFTPClient::detachObserver(CNotification* observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer),
                      m_observers.end());
}

void CFTPClient::configure()
{
    CURL* c = m_curl;
    // The reset drops every option of an earlier login before the new ones are set; perform sets
    // the per-run options again each time.
    curl_easy_reset(c);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // libcurl writes its detailed message into m_errorBuffer, which lives as long as the handle;
    // perform clears it before each run.
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, m_errorBuffer);
    // Verbose output has to be on for the debug callback to be called, and reply tracking depends
    // on that callback.
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, &Callbacks::debug);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Callbacks::progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &discard);
    curl_easy_setopt(c, CURLOPT_UPLOAD_BUFFERSIZE, kUploadBuffer);
    // Every wait for the server ends after the timeout: connecting, replies, accepting an
    // active data connection, and a transfer that stops moving.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(m_timeout));
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(m_timeout));
    curl_easy_setopt(c, CURLOPT_ACCEPTTIMEOUT_MS, long(m_timeout) * 1000L);
    // Fewer than 1 byte per second for m_timeout seconds counts as a stalled transfer.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(m_timeout));
    // Paths are used as given, with no CWD walk: the server's folder never matters.
    curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(c, CURLOPT_USERNAME, m_logon.user.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, m_logon.password.toUtf8().constData());
    if (!m_logon.account.isEmpty())
        curl_easy_setopt(c, CURLOPT_FTP_ACCOUNT, m_logon.account.toUtf8().constData());
    // TryTls falls back to plain FTP when the server refuses TLS, while RequireTls fails instead
    // and covers the data connections too. In both cases the peer and the host name are verified,
    // against caFile when one is given.
    long ssl = CURLUSESSL_NONE;
    if (m_logon.security == CLogonInfo::Security::TryTls)
        ssl = CURLUSESSL_TRY;
    else if (m_logon.security == CLogonInfo::Security::RequireTls)
        ssl = CURLUSESSL_ALL;
    curl_easy_setopt(c, CURLOPT_USE_SSL, ssl);
    curl_easy_setopt(c, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!m_logon.caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, QFile::encodeName(m_logon.caFile).constData());
}

QByteArray CFTPClient::url(const QString& path) const
{
    QString host = m_logon.host;
    if (host.contains(u':') && !host.startsWith(u'['))
        host = u'[' + host + u']';
    // The first "/" after the port only separates; an absolute path keeps its own "/".
    return "ftp://" + QUrl::toPercentEncoding(host, ":[]") + ':' +
           QByteArray::number(m_logon.port) + '/' + QUrl::toPercentEncoding(path, "/");
}

int CFTPClient::perform(const Operation& op, int line)
{
    CURL* c = m_curl;
    if (!c) {
        reportError(QStringLiteral("libcurl could not start error"), line);
        return CURLE_FAILED_INIT;
    }
    // All per-run state is cleared so that a reply, an error or a byte count from an earlier run
    // is never read as this run's.
    m_errorBuffer[0] = '\0';
    m_inReply = false;
    m_replyText.clear();
    m_lastReply = {};
    m_localError.clear();
    m_bytes = 0;
    m_body = op.body;
    m_listing.clear();

    curl_slist* commands = nullptr;
    for (const QString& command : op.commands)
        commands = curl_slist_append(commands, command.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_URL, url(op.path).constData());
    curl_easy_setopt(c, CURLOPT_QUOTE, commands);
    // With no body, libcurl opens no data connection; an empty path makes the URL name only the
    // server.
    curl_easy_setopt(c, CURLOPT_NOBODY, op.body == Body::None ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_UPLOAD, op.body == Body::Upload ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_FRESH_CONNECT, op.freshConnection ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, op.ascii ? 1L : 0L);
    // "-": an active data connection listens on the address of the control connection.
    curl_easy_setopt(c, CURLOPT_FTPPORT, op.passive ? nullptr : "-");
    // An upload with an offset above 0 appends the rest of the local file; a download with an
    // offset resumes from that byte.
    curl_easy_setopt(c, CURLOPT_APPEND, op.body == Body::Upload && op.offset > 0 ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_RESUME_FROM_LARGE,
                     curl_off_t(op.body == Body::Download ? op.offset : 0));
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(op.uploadSize));
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &Callbacks::read);
    curl_easy_setopt(c, CURLOPT_READDATA, this);
    if (op.body == Body::Download || op.body == Body::Listing) {
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Callbacks::write);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, this);
    } else {
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &discard);
    }

    const bool transfer = op.body != Body::None;
    // While this is set, list, upload and download refuse to start, so an observer cannot begin a
    // transfer inside one.
    if (transfer)
        m_transferring = true;
    const auto rc = CURLcode(drive());
    if (transfer)
        m_transferring = false;
    // The quote list is unset before it is freed, so the handle never points at freed memory.
    curl_easy_setopt(c, CURLOPT_QUOTE, nullptr);
    curl_slist_free_all(commands);
    m_body = Body::None;

    if (rc != CURLE_OK) {
        // The local file's message comes first, then libcurl's detailed message, then the generic
        // text for rc. An OS errno is appended in hex, so 111 shows as 0x0000006f.
        QString text = !m_localError.isEmpty() ? m_localError
                       : m_errorBuffer[0]      ? QString::fromUtf8(m_errorBuffer)
                                               : QString::fromUtf8(curl_easy_strerror(rc));
        long osError = 0;
        curl_easy_getinfo(c, CURLINFO_OS_ERRNO, &osError);
        reportError(osError != 0 ? PrintfText::format("%s error 0x%08x", qUtf8Printable(text),
                                                      unsigned(osError))
                                 : PrintfText::format("%s error", qUtf8Printable(text)),
                    line);
    }
    return rc;
}

// Returns -1 when not connected or when the run fails, 0 for a completion reply and 1 for a
// negative one; any other reply, such as an intermediate one, also gives -1.
int CFTPClient::command(const QString& line, int sourceLine, bool image)
{
    if (!m_connected)
        return -1;
    Operation op;
    // Servers may give sizes only in image type, and a listing (or a connection that libcurl
    // had to make anew) leaves ASCII.
    if (image)
        op.commands << QStringLiteral("*TYPE I");
    // "*": libcurl passes a refusal on instead of dropping the connection over it.
    op.commands << u'*' + line;
    if (perform(op, sourceLine) != CURLE_OK)
        return -1;
    if (m_lastReply.isPositiveCompletion())
        return 0;
    return m_lastReply.isNegative() ? 1 : -1;
}

// Assembles reply lines into replies. "230-Welcome", "Hi" and "230 Done" make one reply with code
// 230, its three lines joined by CRLF, delivered to observers once, at the last line. A first line
// without three leading digits becomes a reply of its own with code 0.
void CFTPClient::received(const QString& line)
{
    const bool numbered =
        line.size() >= 3 && line[0].isDigit() && line[1].isDigit() && line[2].isDigit();
    if (!m_inReply) {
        m_replyCode = numbered ? line.left(3).toInt() : 0;
        m_replyText = line;
        if (numbered && line.size() > 3 && line[3] == u'-') {
            m_inReply = true;
            return;
        }
    } else {
        m_replyText += QStringLiteral("\r\n") + line;
        // Only a line with the same code followed by a space, or the code alone, ends the reply;
        // every other line, numbered or not, joins its text.
        if (!(numbered && line.left(3).toInt() == m_replyCode &&
              (line.size() == 3 || line[3] == u' ')))
            return;
        m_inReply = false;
    }
    m_lastReply = {m_replyCode, m_replyText};
    for (CNotification* o : m_observers)
        o->onResponse(m_lastReply);
}

int CFTPClient::drive()
{
    // libcurl's own loop (curl_easy_perform) sleeps a second whenever a step leaves it no socket
    // to watch and no timer: after an EPSV or PASV reply on a control connection that has been
    // idle, the data connection then opened a second late. Here such a step is taken within a
    // millisecond; every other wait is libcurl's own, on its sockets and timers.
    m_connected = false;
    // A handle that cannot be attached fails the run as not started, and m_connected stays false.
    if (!m_multi || curl_multi_add_handle(m_multi, m_curl) != CURLM_OK)
        return CURLE_FAILED_INIT;
    CURLcode result = CURLE_OK;
    for (;;) {
        int running = 0;
        CURLMcode mc = curl_multi_perform(m_multi, &running);
        bool done = running == 0;
        int queued = 0;
        // Every queued message is read. Either no transfer left running or a done message for this
        // handle ends the loop.
        while (const CURLMsg* message = curl_multi_info_read(m_multi, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == m_curl) {
                result = message->data.result;
                done = true;
            }
        }
        if (mc == CURLM_OK && !done)
            mc = curl_multi_poll(m_multi, nullptr, 0,
                                 watchesSockets(m_multi) ? kPollMs : kIdlePollMs, nullptr);
        // A failure of the multi handle leaves its text in m_errorBuffer for perform to report.
        if (mc != CURLM_OK) {
            std::snprintf(m_errorBuffer, sizeof m_errorBuffer, "%s", curl_multi_strerror(mc));
            result = CURLE_FAILED_INIT;
            break;
        }
        if (done)
            break;
    }
    // Asked while the handle is still attached: once removed it reports no connection.
    curl_socket_t socket = CURL_SOCKET_BAD;
    curl_easy_getinfo(m_curl, CURLINFO_ACTIVESOCKET, &socket);
    m_connected = socket != CURL_SOCKET_BAD;
    curl_multi_remove_handle(m_multi, m_curl);
    return result;
}

void CFTPClient::reportError(const QString& text, int line)
{
    for (CNotification* o : m_observers)
        o->onInternalError(text, kSourceFile, line);
}

// Connects anew with the given logon. Any open session is quit first and m_abort is cleared. The
// handle is then configured from scratch, and CWD / over a fresh connection makes libcurl connect
// and log in. Success needs both a clean run and a connection that is still open afterwards.
bool CFTPClient::login(const CLogonInfo& logon)
{
    if (m_connected)
        logout();
    m_abort = false;
    m_logon = logon;
    if (!m_curl) {
        reportError(QStringLiteral("libcurl could not start error"), __LINE__);
        return false;
    }
    configure();
    Operation op;
    op.commands = {QStringLiteral("CWD /")};
    op.freshConnection = true;
    return perform(op, __LINE__) == CURLE_OK && m_connected;
}

int CFTPClient::logout()
{
    const int result = command(QStringLiteral("QUIT"), __LINE__);
    // The server closes after its reply; libcurl notices when the handle is next used.
    m_connected = false;
    return result;
}

int CFTPClient::changeWorkingDirectory(const QString& path)
{
    return command(QStringLiteral("CWD ") + path, __LINE__);
}

int CFTPClient::makeDirectory(const QString& path)
{
    return command(QStringLiteral("MKD ") + path, __LINE__);
}

// On success, size is read from the reply after its code, so "213 1024" gives 1024. On failure
// size is left unchanged and the result is command's, or -1 when the reply holds no valid number.
int CFTPClient::fileSize(const QString& path, qint64& size)
{
    const int result = command(QStringLiteral("SIZE ") + path, __LINE__, true);
    if (result != 0)
        return result;
    bool ok = false;
    const qint64 value = m_lastReply.text.mid(4).trimmed().toLongLong(&ok);
    if (!ok || value < 0)
        return -1;
    size = value;
    return 0;
}

// RNTO is sent only after RNFR gets an intermediate reply. command reports that reply as -1, so
// m_lastReply decides instead. Otherwise a refusal gives 1 and anything else gives -1.
int CFTPClient::rename(const QString& from, const QString& to)
{
    const int result = command(QStringLiteral("RNFR ") + from, __LINE__);
    if (!m_lastReply.isPositiveIntermediate())
        return result == 1 ? 1 : -1;
    return command(QStringLiteral("RNTO ") + to, __LINE__);
}

bool CFTPClient::list(const QString& path, std::vector<CFTPFileStatus>& entries, bool passive)
{
    entries.clear();
    if (!m_connected || m_transferring)
        return false;
    Operation op;
    // A trailing "/" makes libcurl list the folder rather than fetch a file.
    op.path = path.endsWith(u'/') ? path : path + u'/';
    op.body = Body::Listing;
    op.passive = passive;
    for (CNotification* o : m_observers)
        o->onBeginReceivingData();
    const int rc = perform(op, __LINE__);
    // The listing is taken out and the member is cleared at once, so the client does not hold a
    // large listing after this call.
    const QByteArray listing = m_listing;
    m_listing.clear();
    for (CNotification* o : m_observers)
        o->onEndReceivingData(m_bytes);
    if (rc != CURLE_OK)
        return false;
    // Lines are split on LF only, and each one goes to the parser, which decides what counts as an
    // entry; a listing with no line it can parse still returns true.
    for (const QByteArray& line : listing.split('\n')) {
        if (auto status = CFTPListParser::parse(QString::fromUtf8(line)))
            entries.push_back(std::move(*status));
    }
    return true;
}

bool CFTPClient::uploadFile(const QString& localPath, const QString& remotePath,
                            Representation representation, bool passive)
{
    if (!m_connected || m_transferring)
        return false;
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly)) {
        reportError(PrintfText::format("%s error", qUtf8Printable(file.errorString())), __LINE__);
        return false;
    }
    // Resumes by size. A remote file of 400 bytes against a local one of 1000 seeks to 400 and
    // appends 600. A missing or empty remote file sends all 1000 from 0, and equal sizes append
    // nothing.
    const qint64 localSize = file.size();
    qint64 offset = 0;
    qint64 remoteSize = 0;
    if (fileSize(remotePath, remoteSize) == 0 && remoteSize > 0)
        offset = remoteSize;
    for (CNotification* o : m_observers)
        o->onPreSendFile(localPath, remotePath, localSize);
    bool done = false;
    // A remote file longer than the local one, or a failed seek, is refused without any transfer.
    if (offset <= localSize && file.seek(offset)) {
        Operation op;
        op.path = remotePath;
        op.body = Body::Upload;
        op.passive = passive;
        op.ascii = representation == Representation::Ascii;
        op.offset = offset;
        op.uploadSize = localSize - offset;
        // m_file is set only for the run, because the read callback dereferences it.
        m_file = &file;
        done = perform(op, __LINE__) == CURLE_OK;
        m_file = nullptr;
    } else {
        reportError(QStringLiteral("The server holds a longer file than the one to send error"),
                    __LINE__);
    }
    // Observers get the bytes actually sent; this is 0 after a refusal, because the run in
    // fileSize reset the count.
    for (CNotification* o : m_observers)
        o->onPostSendFile(localPath, remotePath, m_bytes);
    return done;
}

bool CFTPClient::downloadFile(const QString& remotePath, const QString& localPath,
                              Representation representation, bool passive)
{
    if (!m_connected || m_transferring)
        return false;
    QFile file(localPath);
    // Appending keeps what an earlier attempt wrote, and its size becomes the resume offset: with
    // 300 bytes already on disk, the download resumes at byte 300.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        reportError(PrintfText::format("%s error", qUtf8Printable(file.errorString())), __LINE__);
        return false;
    }
    qint64 remoteSize = -1;
    // -1 tells observers that the size is unknown.
    if (fileSize(remotePath, remoteSize) != 0)
        remoteSize = -1;
    for (CNotification* o : m_observers)
        o->onPreReceiveFile(remotePath, localPath, remoteSize);
    for (CNotification* o : m_observers)
        o->onBeginReceivingData();
    Operation op;
    op.path = remotePath;
    op.body = Body::Download;
    op.passive = passive;
    op.ascii = representation == Representation::Ascii;
    op.offset = file.size();
    m_file = &file;
    bool done = perform(op, __LINE__) == CURLE_OK;
    m_file = nullptr;
    // Buffered writes are flushed before success is reported, and a failed flush fails the
    // download.
    if (!file.flush()) {
        reportError(PrintfText::format("%s error", qUtf8Printable(file.errorString())), __LINE__);
        done = false;
    }
    for (CNotification* o : m_observers)
        o->onEndReceivingData(m_bytes);
    for (CNotification* o : m_observers)
        o->onPostReceiveFile(remotePath, localPath, m_bytes);
    return done;
}

} // namespace nsFTP
