/*
 * Runs the leading-reader download on a std::thread. start checks the project number, creates a
 * fresh FTP client and launches a Worker, which logs on, lists the remote project folder, fetches
 * pronounce.zip under a .part name, renames it and unpacks it. The worker reaches the GUI thread
 * only through queued calls on the owner: status and progress become signals, and finish queues
 * end, which joins the thread, shows the message and emits finished. cancel sets an atomic flag
 * that the worker checks between steps and also aborts the client.
 */
#include "PronounceDownload.h"

#include "FTPClient.h"
#include "FileRename.h"
#include "IUserPrompts.h"
#include "Notification.h"
#include "PathName.h"
#include "PrintfText.h"
#include "RecordConfig.h"
#include "ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// Used as the timeout of each new FTP client that start creates.
constexpr int kTimeoutSeconds = 10;
const QString kTitle = QStringLiteral("Download");

// The detail goes on its own line, and only when there is one.
QString withDetail(const QString& text, const QString& detail)
{
    return detail.isEmpty() ? text : text + u'\n' + detail;
}

} // namespace

// The steps of one download, on the worker thread. Everything it tells the GUI thread is posted
// to the owner, which outlives it (the owner joins the worker before it goes).
class PronounceDownload::Worker : public nsFTP::CNotification
{
public:
    // The worker uses the owner's client, which start creates before the thread starts, and
    // registers for its notifications; the destructor detaches, so the client keeps no pointer to
    // a finished worker.
    Worker(PronounceDownload& owner, Request request)
        : m_owner(owner), m_client(*owner.m_client), m_request(std::move(request))
    {
        m_client.attachObserver(this);
    }
    ~Worker() override { m_client.detachObserver(this); }

    void run()
    {
        // Below normal, as the session uploads: recording keeps the machine first.
        setpriority(PRIO_PROCESS, id_t(gettid()), 10);
        // The archive and .part paths are built from this cleaned folder.
        const QString folder = QDir::cleanPath(m_request.localFolder);
        // An empty leading-reader folder is refused outright; mkpath also creates any missing
        // parent folders.
        if (m_request.localFolder.isEmpty() || !QDir().mkpath(folder))
            return finish(Outcome::DownloadFailed,
                          PrintfText::format("Cannot create folder %s.[无法创建文件夹]",
                                             qUtf8Printable(m_request.localFolder)));
        if (!m_client.login(m_request.ftp.logon()))
            return finish(Outcome::LoginFailed, QStringLiteral("ftp login fail."));
        // Cancel is checked after each blocking step. An abort during login makes login fail, and
        // that is then reported as a login failure.
        if (canceled())
            return finish(Outcome::Canceled, {});

        const QString remoteFolder = m_request.remoteRoot + u'/' + m_request.projectNo;
        std::vector<nsFTP::CFTPFileStatus> entries;
        // A failed listing and a missing entry both end as NotFound with an empty message, so the
        // operator sees only the status line.
        const bool listed = m_client.list(remoteFolder, entries, m_request.ftp.passive);
        const auto archiveEntry =
            std::find_if(entries.cbegin(), entries.cend(), [](const nsFTP::CFTPFileStatus& e) {
                // Only a file named exactly pronounce.zip counts; a directory with that name is
                // skipped.
                return e.name == QLatin1String(kArchiveName) && !e.isDirectory;
            });
        if (canceled())
            return finish(Outcome::Canceled, {});
        if (!listed || archiveEntry == entries.cend()) {
            status(QStringLiteral("Not Found pronounce.zip ."));
            return finish(Outcome::NotFound, {});
        }
        // The listed size is used when the transfer itself reports no size.
        m_listedSize = archiveEntry->size;
        status(QStringLiteral("找到数据"));

        // The archive arrives under a temporary name: a broken transfer never stands where a
        // complete archive is expected.
        const QString archive = folder + u'/' + QLatin1String(kArchiveName);
        const QString partial = archive + QStringLiteral(".part");
        // A .part file left over from an earlier run is removed first; if it cannot be removed,
        // nothing is fetched.
        if (QFileInfo::exists(partial) && !QFile::remove(partial))
            return finish(
                Outcome::DownloadFailed,
                withDetail(downloadFailText(),
                           PrintfText::format("Cannot write file %s.", qUtf8Printable(partial))));
        status(QStringLiteral("开始下载"));
        const bool fetched =
            m_client.downloadFile(remoteFolder + u'/' + QLatin1String(kArchiveName), partial,
                                  nsFTP::CFTPClient::Representation::Image, m_request.ftp.passive);
        // The connection is closed before unpacking, which does not need it.
        m_client.logout();
        // The flag is checked again because an abort can stop the transfer whether or not it
        // reports success; the partial file is removed in both cases.
        if (!fetched || canceled()) {
            QFile::remove(partial);
            if (canceled())
                return finish(Outcome::Canceled, {});
            return finish(Outcome::DownloadFailed, withDetail(downloadFailText(), m_lastError));
        }
        // Only a complete, renamed archive is unpacked; when the rename fails, no .part file is
        // left behind.
        if (!FileRename::over(partial, archive)) {
            QFile::remove(partial);
            return finish(
                Outcome::DownloadFailed,
                withDetail(downloadFailText(),
                           PrintfText::format("Cannot write file %s.", qUtf8Printable(archive))));
        }
        // unpack reports every outcome through finish, so run needs no closing step of its own.
        unpack(archive, folder);
    }

    // nsFTP::CNotification
    void onInternalError(const QString& message, const QString&, int) override
    {
        // Keeps the client's latest error, which becomes the detail if the transfer fails.
        m_lastError = message;
    }
    void onPreReceiveFile(const QString&, const QString&, qint64 fileSize) override
    {
        // With no reported size and no listed size, m_size is -1, and progress then stays at 0
        // because the total is not positive.
        m_size = fileSize > 0 ? fileSize : m_listedSize;
        m_received = 0;
        progress(0, m_size);
    }
    void onBytesReceived(const char*, qint64 count) override
    {
        m_received += count;
        progress(m_received, m_size);
    }

private:
    static QString downloadFailText()
    {
        return QStringLiteral("Download of pronounce.zip failed.[领读数据下载失败]");
    }

    void unpack(const QString& archive, const QString& folder)
    {
        status(QStringLiteral("开始解压"));
        CZipArchive zip;
        // An archive that cannot be opened is deleted, so the next download starts from scratch.
        if (!zip.open(archive)) {
            QFile::remove(archive);
            return finish(Outcome::UnzipFailed, unzipFailText(zip.errorText()));
        }
        const int total = zip.entryCount();
        // Reset so that the unpack's first 0 is always posted, whatever value the transfer left.
        m_percent = -1;
        progress(0, total);
        zip.setExtractLimits(CZipArchive::ExtractLimits::pronounce());
        // Every entry replaces its file in one step, so a failure keeps the rest as it was.
        const bool unpacked = zip.extractAll(folder, [&](int done) {
            if (canceled())
                return false;
            m_changed = true;
            status(QStringLiteral("解压进度：") +
                   PrintfText::format("%d/%d   (%.0f%%)", done, total, done * 100.0 / total));
            progress(done, total);
            return true;
        });
        if (!unpacked) {
            const QString error = zip.errorText();
            const bool canceledHere = zip.canceled();
            zip.close();
            // On any unpack failure the archive is removed as well; files already replaced stay as
            // they are.
            QFile::remove(archive);
            if (canceledHere)
                return finish(Outcome::Canceled, {});
            return finish(Outcome::UnzipFailed, unzipFailText(error));
        }
        zip.close();
        // Failing to delete the archive still counts as Finished; only a note is added to the
        // message.
        if (!QFile::remove(archive))
            return finish(Outcome::Finished, QStringLiteral("download and unzip finish.\n") +
                                                 PrintfText::format("Cannot remove file %s.",
                                                                    qUtf8Printable(archive)));
        // Posts 100, which an archive with no entries would not reach otherwise.
        progress(1, 1);
        finish(Outcome::Finished, QStringLiteral("download and unzip finish."));
    }

    static QString unzipFailText(const QString& error)
    {
        return withDetail(QStringLiteral("Unzip of pronounce.zip failed.[领读数据解压失败]"),
                          error);
    }

    // Reads the owner's atomic flag, which cancel sets on the GUI thread.
    bool canceled() const { return m_owner.m_cancel; }

    void status(const QString& text)
    {
        PronounceDownload* owner = &m_owner;
        // The text is copied into the lambda, because the caller's string may be gone when the
        // queued call runs.
        QMetaObject::invokeMethod(
            owner, [owner, text] { emit owner->statusChanged(text); }, Qt::QueuedConnection);
    }

    // Posts the percentage only when it changed: a transfer reports many chunks a second.
    void progress(qint64 done, qint64 total)
    {
        // Example: 2,500,000 of 5,000,000 bytes gives 50; a total of zero or less gives 0 without
        // dividing.
        const int percent = total > 0 ? int(std::clamp<qint64>(done * 100 / total, 0, 100)) : 0;
        if (percent == m_percent)
            return;
        m_percent = percent;
        PronounceDownload* owner = &m_owner;
        QMetaObject::invokeMethod(
            owner, [owner, percent] { emit owner->progressChanged(percent); },
            Qt::QueuedConnection);
    }

    void finish(Outcome outcome, const QString& message)
    {
        // Every path ends here, so the client is logged out after early failures as well.
        if (m_client.isConnected())
            m_client.logout();
        // The end status is queued before end itself, so the dialog shows it before the closing
        // message.
        status(QString::fromUtf8(kEndStatus));
        PronounceDownload* owner = &m_owner;
        // The flag and the owner pointer are copied, because the worker is destroyed once run
        // returns, possibly before the queued call runs.
        const bool changed = m_changed;
        QMetaObject::invokeMethod(
            owner, [owner, outcome, changed, message] { owner->end(outcome, changed, message); },
            Qt::QueuedConnection);
    }

    PronounceDownload& m_owner;
    nsFTP::CFTPClient& m_client;
    Request m_request;
    QString m_lastError;
    qint64 m_listedSize = -1;
    qint64 m_size = -1;
    qint64 m_received = 0;
    int m_percent = -1;
    bool m_changed = false;
};

// serverText joins the host and the remote directory as they stand and is only shown to the
// operator; the transfer itself uses ftp, remoteRoot and projectNo.
PronounceDownload::Request PronounceDownload::Request::of(const RecordConfig& config,
                                                          const Deployment& deployment)
{
    Request r;
    r.ftp = FtpSettings::of(config, deployment);
    r.remoteRoot = deployment.ftpRemoteRoot;
    r.projectNo = config.project_no;
    r.localFolder = config.pronoucerPath;
    r.serverText = config.ftpHost + config.leadingReaderRemoteDir;
    return r;
}

PronounceDownload::PronounceDownload(IUserPrompts& prompts, QObject* parent)
    : QObject(parent), m_prompts(prompts)
{
}

PronounceDownload::~PronounceDownload()
{
    // Cancel, then join, so the worker has finished with the owner's client and flag before they
    // are destroyed.
    cancel();
    join();
}

QString PronounceDownload::startText(const QString& projectNo)
{
    return QStringLiteral("1、确保，") + projectNo + QStringLiteral("对应的pronounce.zip文件存在") +
           QStringLiteral("2、开始下载后，需要的时间可能比较长，下载结束前请不要关闭窗口，"
                          "否则会出现异常\r\n下载结束后，工具自动解压文件，处理完毕会弹出提示框");
}

bool PronounceDownload::start(const Request& request)
{
    // m_running stays true until end runs on the GUI thread, so a second start before the queued
    // end arrives is refused.
    if (m_running)
        return false;
    // The project number names a remote folder: it must not climb out of the projects' root.
    if (!PathName::isSafe(request.projectNo)) {
        m_prompts.inform(PathName::refusalText(QStringLiteral("project number"), request.projectNo),
                         kTitle);
        return false;
    }
    // An earlier worker is joined before m_thread is assigned, because assigning to a joinable
    // std::thread terminates the program.
    join();
    m_cancel = false;
    // Each run gets a fresh client, which replaces the previous one; the worker binds to it by
    // reference.
    m_client = std::make_unique<nsFTP::CFTPClient>(kTimeoutSeconds);
    m_running = true;
    emit statusChanged(startText(request.projectNo));
    emit progressChanged(0);
    // The request is copied into the thread, so the caller's object may change or go away
    // afterwards.
    m_thread = std::thread([this, request] { Worker(*this, request).run(); });
    return true;
}

void PronounceDownload::cancel()
{
    if (!m_running)
        return;
    m_cancel = true;
    // The client is aborted as well as the flag being set, because the worker checks the flag only
    // between steps.
    m_client->abort();
}

void PronounceDownload::join()
{
    if (m_thread.joinable())
        m_thread.join();
}

void PronounceDownload::end(Outcome outcome, bool folderChanged, const QString& message)
{
    // The worker queued this call as its last act, so join waits only for run to return.
    join();
    m_running = false;
    if (!message.isEmpty())
        m_prompts.inform(message, kTitle);
    // Emitted after the message has been handed to IUserPrompts, matching the order the header
    // promises.
    emit finished(outcome, folderChanged);
}
