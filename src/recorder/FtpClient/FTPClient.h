#pragma once

#include "FTPFileStatus.h"
#include "LogonInfo.h"
#include "Reply.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <vector>

class QFile;
typedef void CURL;
typedef void CURLM;

namespace nsFTP {

class CNotification;

// A synchronous FTP/FTPS client over one libcurl handle, so that one control connection carries
// the login and every later command and transfer. Commands return 0 for a 2xx reply, 1 for a 4xx
// or 5xx reply and -1 for anything else (no connection, a broken or unreadable reply).
// Observers hear every command line, reply, chunk and failure on the thread of the operation.
// Threads: one thread runs the operations, which block (10 s without progress ends one);
// abort() may be called from any thread.
class CFTPClient
{
public:
    enum class Representation
    {
        Ascii,
        Image
    };

    explicit CFTPClient(int timeoutSeconds = 10);
    ~CFTPClient();
    CFTPClient(const CFTPClient&) = delete;
    CFTPClient& operator=(const CFTPClient&) = delete;

    void attachObserver(CNotification* observer);
    void detachObserver(CNotification* observer);

    // Connects, logs in and changes to "/"; a client that is logged in logs out first.
    bool login(const CLogonInfo& logon);
    // QUIT; the control connection is closed afterwards.
    int logout();
    bool isConnected() const { return m_connected; }

    int changeWorkingDirectory(const QString& path);
    int makeDirectory(const QString& path);
    // SIZE; size is set when the result is 0.
    int fileSize(const QString& path, qint64& size);
    // RNFR, then RNTO when the server is ready for it.
    int rename(const QString& from, const QString& to);

    // LIST of a remote folder over a passive or an active data connection.
    bool list(const QString& path, std::vector<CFTPFileStatus>& entries, bool passive);
    // Stores the local file; a shorter remote file of that name is completed (APPE from its
    // size) instead of sent again.
    bool uploadFile(const QString& localPath, const QString& remotePath,
                    Representation representation, bool passive);
    // Fetches the remote file onto the end of the local one, starting at the local size.
    bool downloadFile(const QString& remotePath, const QString& localPath,
                      Representation representation, bool passive);

    // Ends the running operation, and every later one until the next login, as soon as libcurl
    // next reports progress. Any thread.
    void abort() { m_abort = true; }
    bool isTransferring() const { return m_transferring; }

private:
    enum class Body
    {
        None,
        Upload,
        Download,
        Listing
    };
    struct Operation;
    friend struct Callbacks;

    void configure();
    int perform(const Operation& operation, int line);
    // Runs the set-up transfer to its end and notes whether a connection is left open.
    int drive();
    int command(const QString& line, int sourceLine, bool image = false);
    QByteArray url(const QString& path) const;
    void received(const QString& line);
    void reportError(const QString& text, int line);

    CURL* m_curl = nullptr;
    // Drives m_curl, and keeps the connection between operations.
    CURLM* m_multi = nullptr;
    int m_timeout;
    char m_errorBuffer[256] = {};
    std::vector<CNotification*> m_observers;
    CLogonInfo m_logon;
    bool m_connected = false;
    std::atomic<bool> m_abort{false};
    std::atomic<bool> m_transferring{false};

    // The reply being read and the last complete one.
    QString m_replyText;
    int m_replyCode = 0;
    bool m_inReply = false;
    CReply m_lastReply;

    // The body of the running transfer.
    Body m_body = Body::None;
    QFile* m_file = nullptr;
    QByteArray m_listing;
    qint64 m_bytes = 0;
    QString m_localError;
};

} // namespace nsFTP
