#pragma once

#include "FtpSettings.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <thread>

class IUserPrompts;
struct RecordConfig;
namespace nsFTP {
class CFTPClient;
}

// The leading-reader download: logs on to the FTP server, looks for pronounce.zip in the
// project's remote folder, fetches it into the leading-reader folder (under a temporary name,
// renamed when complete) and unpacks it there, replacing files of the same names. Status texts
// and progress reach the GUI thread as signals; the closing message goes through IUserPrompts.
// Threads: created, started, cancelled and destroyed on the GUI thread, where its signals
// arrive; the work runs on a worker thread of its own. Destroying it cancels a running download
// and waits for the worker (a second at most while a transfer runs).
class PronounceDownload : public QObject
{
    Q_OBJECT

public:
    // The status every download ends with, whatever its outcome.
    static constexpr char kEndStatus[] = "结束";

    struct Request
    {
        FtpSettings ftp;
        QString remoteRoot;  // remote folder of all projects, without a trailing slash
        QString projectNo;   // untrusted: becomes a remote path part
        QString localFolder; // the leading-reader folder
        QString serverText;  // what the dialog shows as the remote server

        static Request of(const RecordConfig& config, const Deployment& deployment);
    };

    enum class Outcome
    {
        Finished,
        LoginFailed,
        NotFound,
        DownloadFailed,
        UnzipFailed,
        Canceled
    };
    Q_ENUM(Outcome)

    static constexpr const char* kArchiveName = "pronounce.zip";

    explicit PronounceDownload(IUserPrompts& prompts, QObject* parent = nullptr);
    ~PronounceDownload() override;

    // Starts the worker; false when one runs already, or when the project number is no plain
    // name (the operator is told).
    bool start(const Request& request);
    bool running() const { return m_running; }
    // Ends the running download soon; its half archive is removed and nothing more is unpacked.
    void cancel();

    // The text shown when the download starts.
    static QString startText(const QString& projectNo);

signals:
    void statusChanged(const QString& text);
    void progressChanged(int percent);
    // After the closing message; folderChanged when at least one file was unpacked.
    void finished(PronounceDownload::Outcome outcome, bool folderChanged);

private:
    class Worker;

    void join();
    void end(Outcome outcome, bool folderChanged, const QString& message);

    IUserPrompts& m_prompts;
    std::thread m_thread;
    std::unique_ptr<nsFTP::CFTPClient> m_client;
    std::atomic<bool> m_cancel{false};
    bool m_running = false;
};
