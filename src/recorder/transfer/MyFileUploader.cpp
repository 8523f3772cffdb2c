/*
 * Runs one upload task. start() launches a detached worker holding a shared_ptr to the task, and
 * the worker goes through login, packing, an archive check, remote folder creation, backup of an
 * older archive and the upload, reporting each step through setState and the status and message
 * texts. The FTP client reports commands, replies and byte counts through the CNotification
 * callbacks, which fill the message list and the progress text under m_mutex. A generation counter
 * ties each worker to the current run: restart() on the GUI thread increments it, so a worker left
 * behind by a cancel or reset can no longer change the state.
 */
#include "MyFileUploader.h"

#include "FTPClient.h"
#include "PrintfText.h"
#include "RegularFile.h"

#include <QFile>

#include <chrono>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int kTimeoutSeconds = 10;

long long ll(qint64 value)
{
    return static_cast<long long>(value);
}

} // namespace

// Built with new because the constructor is private; shared ownership is what lets start() call
// shared_from_this.
std::shared_ptr<CMyFileUploader> CMyFileUploader::create(QString localPath, QString taskName,
                                                         Packer packer, int state)
{
    return std::shared_ptr<CMyFileUploader>(
        new CMyFileUploader(std::move(localPath), std::move(taskName), std::move(packer), state));
}

CMyFileUploader::CMyFileUploader(QString localPath, QString taskName, Packer packer, int state)
    : m_localPath(std::move(localPath)), m_taskName(std::move(taskName)),
      m_packer(std::move(packer)), m_client(std::make_unique<nsFTP::CFTPClient>(kTimeoutSeconds)),
      m_state(state)
{
    // Registers this task for the client's callbacks; the destructor removes it again.
    m_client->attachObserver(this);
}

CMyFileUploader::~CMyFileUploader()
{
    m_client->detachObserver(this);
}

QString CMyFileUploader::stateName(int state)
{
    switch (state) {
    case Initializing:
        return QStringLiteral("Initializing");
    case Queuing:
        return QStringLiteral("Queuing");
    case Ziping:
        return QStringLiteral("Ziping");
    case Uploading:
        return QStringLiteral("Uploading");
    case Uploaded:
        return QStringLiteral("Uploaded");
    case Finished:
        return QStringLiteral("Finished");
    case Canceled:
        return QStringLiteral("Canceled");
    case Error:
        return QStringLiteral("Error");
    case NoFile:
        return QStringLiteral("NoFile");
    default:
        return QStringLiteral("Unknown");
    }
}

QString CMyFileUploader::statusText() const
{
    std::lock_guard lock(m_mutex);
    return m_status;
}

QStringList CMyFileUploader::messages() const
{
    std::lock_guard lock(m_mutex);
    return m_messages;
}

FtpSettings CMyFileUploader::settings() const
{
    std::lock_guard lock(m_mutex);
    return m_settings;
}

QString CMyFileUploader::backupName(const QString& remoteDir, const QString& taskName,
                                    const QDateTime& utc)
{
    const QDate d = utc.date();
    const QTime t = utc.time();
    // The year goes through %02d and so keeps all its digits, making the stamp year, month, day,
    // hour, minute and second in that order.
    return remoteDir + QStringLiteral("/bkUp/") + taskName + u'-' +
           PrintfText::format("%02d%02d%02d%02d%02d%02d", d.year(), d.month(), d.day(), t.hour(),
                              t.minute(), t.second()) +
           QStringLiteral(".zip");
}

QString CMyFileUploader::ftpUploadAction() const
{
    const FtpSettings s = settings();
    return PrintfText::format("Action:Finished:%s:ftp://%s:%d%s%s", qUtf8Printable(stateName()),
                              qUtf8Printable(s.host), s.port, qUtf8Printable(s.remoteDir),
                              qUtf8Printable(m_taskName));
}

void CMyFileUploader::setFtpSettings(const FtpSettings& settings)
{
    {
        std::lock_guard lock(m_mutex);
        m_settings = settings;
        // The final slash lets upload() append the task name directly and lets its slash scan
        // reach the last folder level.
        if (!m_settings.remoteDir.endsWith(u'/'))
            m_settings.remoteDir += u'/';
    }
    // Queuing is the only state start() accepts, so a task needs a profile before it can run.
    m_state = Queuing;
    if (m_listener)
        m_listener(Queuing);
}

bool CMyFileUploader::start()
{
    // A worker that outlived a cancel still blocks a new start, even though the task may be back
    // in Queuing.
    if (m_running || m_state != Queuing)
        return false;
    m_cancel = false;
    m_running = true;
    // The worker takes the current generation and a copy of the profile, so a later setFtpSettings
    // does not change this run.
    const int generation = m_generation;
    // The captured shared_ptr keeps the task alive until the worker ends, even if its owner drops
    // it; the thread is detached, so waitForWorker is the only way to wait for it.
    std::thread([self = shared_from_this(), generation, settings = settings()] {
        // Below the GUI and the recording: an upload may take whatever is left.
        setpriority(PRIO_PROCESS, id_t(gettid()), 10);
        self->run(generation, settings);
        self->workerEnded();
    }).detach();
    return true;
}

void CMyFileUploader::workerEnded()
{
    // Clearing the flag under m_runMutex keeps the notification from slipping in between
    // waitForWorker's predicate check and its wait.
    std::lock_guard lock(m_runMutex);
    m_running = false;
    m_ended.notify_all();
}

bool CMyFileUploader::waitForWorker(int timeoutMs)
{
    std::unique_lock lock(m_runMutex);
    return m_ended.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [this] { return !m_running; });
}

void CMyFileUploader::cancel()
{
    // Nothing to stop unless a worker runs; m_cancel is checked by run() between steps and handed
    // to the packer, and abort() breaks off the client's current operation.
    if (!m_running)
        return;
    m_cancel = true;
    m_client->abort();
    // The worker's later writes no longer count; it ends on its own.
    if (!waitForWorker(kCancelWaitMs))
        restart(Canceled);
}

void CMyFileUploader::restart(int state)
{
    {
        std::lock_guard lock(m_mutex);
        ++m_generation;
        m_state = state;
    }
    if (m_listener)
        m_listener(state);
}

void CMyFileUploader::reset()
{
    // Only states Queuing to Uploaded (1 to 4) may have a worker to cancel; in every case
    // restart() then increments the generation, so nothing an older worker writes counts.
    const int s = m_state;
    if (s >= Queuing && s < Finished)
        cancel();
    restart(Initializing);
    m_cancel = false;
}

void CMyFileUploader::setState(int generation, int state)
{
    {
        std::lock_guard lock(m_mutex);
        // A worker from an earlier generation is ignored silently, without a listener call.
        if (generation != m_generation)
            return;
        m_state = state;
    }
    // The listener runs outside m_mutex, so it may read the task's texts without deadlocking.
    if (m_listener)
        m_listener(state);
}

void CMyFileUploader::setStatus(const QString& text)
{
    std::lock_guard lock(m_mutex);
    m_status = text;
}

void CMyFileUploader::appendStatus(const QString& text)
{
    std::lock_guard lock(m_mutex);
    m_status += text;
}

void CMyFileUploader::addMessage(const QString& line)
{
    std::lock_guard lock(m_mutex);
    m_messages.append(line);
}

void CMyFileUploader::run(int generation, const FtpSettings& settings)
{
    // A cancel that arrived before the worker got going ends the run before any login.
    if (m_cancel) {
        setState(generation, Canceled);
        return;
    }
    // A cancel makes every later failure a cancel, not an error.
    const auto stop = [&](bool logout) {
        if (logout)
            m_client->logout();
        setState(generation, m_cancel ? Canceled : Error);
    };

    if (!m_client->login(settings.logon())) {
        setStatus(QStringLiteral("FTP login failed."));
        stop(false);
        return;
    }
    setStatus(QStringLiteral("FTP login success."));
    setState(generation, Ziping);
    if (m_cancel) {
        stop(true);
        return;
    }

    QString error;
    // A missing packer counts as a failure, with an empty error text.
    if (!m_packer || !m_packer(m_localPath, localArchive(), error, m_cancel)) {
        setStatus(error);
        addMessage(error);
        stop(true);
        return;
    }
    setStatus(QStringLiteral("Zipping Success"));
    setState(generation, Uploading);

    QFile archive(localArchive());
    // The archive must open as a regular readable file before any remote change; it is closed
    // straight after the check.
    if (!RegularFile::openForReading(archive)) {
        addMessage(
            PrintfText::format("Archive not readable: %s", qUtf8Printable(archive.fileName())));
        stop(false);
        return;
    }
    archive.close();
    if (m_cancel) {
        stop(true);
        return;
    }

    if (!upload(generation, settings))
        return;
    // Finished needs a logout that returns 0; a failing logout turns an uploaded task into Error.
    setState(generation, m_client->logout() == 0 ? Finished : Error);
}

bool CMyFileUploader::upload(int generation, const FtpSettings& settings)
{
    const QString folder = settings.remoteDir;
    // Every level, so that a new project's folder exists; refusals mean it does already.
    for (qsizetype slash = folder.indexOf(u'/', 1); slash > 0;
         slash = folder.indexOf(u'/', slash + 1))
        m_client->makeDirectory(folder.left(slash));

    std::vector<nsFTP::CFTPFileStatus> entries;
    bool passive = settings.passive;
    // If listing fails in the configured mode, the upload uses the other mode; the listing itself
    // is not used.
    if (!m_client->list(folder, entries, passive))
        passive = !passive;

    const QString remote = folder + m_taskName + QStringLiteral(".zip");
    const auto fail = [&] {
        appendStatus(QStringLiteral(" Upload Error."));
        setState(generation, m_cancel ? Canceled : Error);
        return false;
    };
    qint64 size = 0;
    // A fileSize result of 0 means an archive of that name already exists on the server, so it is
    // moved aside first.
    if (m_client->fileSize(remote, size) == 0) {
        m_client->makeDirectory(folder + QStringLiteral("/bkUp"));
        // Left in place, the older archive would be completed from its own size instead.
        const QString backup = backupName(folder, m_taskName, QDateTime::currentDateTimeUtc());
        if (m_client->rename(remote, backup) != 0) {
            addMessage(PrintfText::format("Backup failed: %s", qUtf8Printable(backup)));
            return fail();
        }
    }

    if (m_client->uploadFile(localArchive(), remote, nsFTP::CFTPClient::Representation::Image,
                             passive)) {
        appendStatus(QStringLiteral(" Done."));
        setState(generation, Uploaded);
        return true;
    }
    if (m_cancel) {
        m_client->logout();
        return fail();
    }
    // The data may all be there although the final reply was lost: the sizes decide.
    if (!m_client->isConnected())
        m_client->login(settings.logon());
    // m_fileSize and m_bytesDone come from onPreSendFile and onBytesSent: 1000 of 1000 bytes sent
    // and a remote size of 1000 count as stored; a remote size of 600 fails.
    qint64 remoteSize = -1;
    bool stored = false;
    if (m_client->fileSize(remote, remoteSize) == 0) {
        std::lock_guard lock(m_mutex);
        stored = m_fileSize == m_bytesDone && remoteSize == m_fileSize;
    }
    if (!stored)
        return fail();
    appendStatus(QStringLiteral(" Done."));
    setState(generation, Uploaded);
    return true;
}

QString CMyFileUploader::transferLine(const char* kind, const QString& source,
                                      const QString& target, qint64 fileSize) const
{
    return PrintfText::format("%s: strSourceFile=%s|strTargetFile=%s|lFileSize=%lld", kind,
                              qUtf8Printable(source), qUtf8Printable(target), ll(fileSize));
}

void CMyFileUploader::progress(const char* direction, qint64 count)
{
    std::lock_guard lock(m_mutex);
    m_bytesDone += count;
    // 250 of 1000 bytes gives "Upload File: 250/1000(25%)"; an unknown size of 0 shows 0%.
    const double percent = m_fileSize > 0 ? double(m_bytesDone) * 100.0 / double(m_fileSize) : 0;
    m_status = PrintfText::format("%s File: %lld/%lld(%.0f%%)", direction, ll(m_bytesDone),
                                  ll(m_fileSize), percent);
}

void CMyFileUploader::onInternalError(const QString& message, const QString& fileName, int line)
{
    addMessage(PrintfText::format("OnInternalError: %s (%s:%d)", qUtf8Printable(message),
                                  qUtf8Printable(fileName), line));
}

void CMyFileUploader::onBeginReceivingData()
{
    addMessage(QStringLiteral("OnBeginReceivingData"));
}

void CMyFileUploader::onEndReceivingData(qint64 receivedBytes)
{
    addMessage(PrintfText::format("OnEndReceivingData: lReceivedBytes=%lld", ll(receivedBytes)));
}

void CMyFileUploader::onBytesReceived(const char*, qint64 count)
{
    progress("Download", count);
}

void CMyFileUploader::onBytesSent(const char*, qint64 count)
{
    progress("Upload", count);
}

void CMyFileUploader::onPreReceiveFile(const QString& source, const QString& target,
                                       qint64 fileSize)
{
    addMessage(transferLine("OnPreReceiveFile", source, target, fileSize));
    // Each new file resets the counters, so progress and the size check in upload() cover only the
    // current transfer.
    std::lock_guard lock(m_mutex);
    m_fileSize = fileSize;
    m_bytesDone = 0;
}

void CMyFileUploader::onPreSendFile(const QString& source, const QString& target, qint64 fileSize)
{
    addMessage(transferLine("OnPreSendFile", source, target, fileSize));
    std::lock_guard lock(m_mutex);
    m_fileSize = fileSize;
    m_bytesDone = 0;
}

void CMyFileUploader::onPostReceiveFile(const QString& source, const QString& target,
                                        qint64 fileSize)
{
    addMessage(transferLine("OnPostReceiveFile", source, target, fileSize));
    std::lock_guard lock(m_mutex);
    // Compares the reported size with the one from the pre-transfer callback: 600 against 1000
    // gives "Transfer Aborted.(600/1000 Bytes)".
    m_messages.append(fileSize == m_fileSize
                          ? PrintfText::format("Transfer Complete.(%lld Bytes)", ll(fileSize))
                          : PrintfText::format("Transfer Aborted.(%lld/%lld Bytes)", ll(fileSize),
                                               ll(m_fileSize)));
}

void CMyFileUploader::onPostSendFile(const QString& source, const QString& target, qint64 fileSize)
{
    addMessage(transferLine("OnPostSendFile", source, target, fileSize));
    std::lock_guard lock(m_mutex);
    // As for downloads: equal sizes give "Transfer Complete.", otherwise the sent and expected
    // byte counts.
    m_messages.append(fileSize == m_fileSize
                          ? PrintfText::format("Transfer Complete.(%lld Bytes)", ll(fileSize))
                          : PrintfText::format("Transfer Aborted.(%lld/%lld Bytes)", ll(fileSize),
                                               ll(m_fileSize)));
}

void CMyFileUploader::onSendCommand(const QString& command, const QString& arguments)
{
    // Arguments follow after a space only when there are any.
    addMessage(QStringLiteral("OnSendCommand: ") + command +
               (arguments.isEmpty() ? QString() : u' ' + arguments));
}

void CMyFileUploader::onResponse(const nsFTP::CReply& reply)
{
    addMessage(QStringLiteral("OnResponse: ") + reply.text);
}
