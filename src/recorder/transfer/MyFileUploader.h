#pragma once

#include "FtpSettings.h"
#include "Notification.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace nsFTP {
class CFTPClient;
}

// One upload task: logs in, packs the session folder into "<folder>.zip" beside it, moves an
// older archive of the same name on the server into "bkUp", uploads the archive into the remote
// audio folder and logs out, on a worker thread of its own. Tasks are owned through shared_ptr
// so that a worker that outlives a cancel still has its task.
// Threads: the GUI thread creates, starts, cancels and resets a task and reads its state and
// texts; the worker writes them. cancel() and reset() block up to 6000 ms.
class CMyFileUploader : public nsFTP::CNotification,
                        public std::enable_shared_from_this<CMyFileUploader>
{
public:
    enum State : int
    {
        Initializing = 0,
        Queuing = 1,
        Ziping = 2,
        Uploading = 3,
        Uploaded = 4,
        Finished = 1000,
        Canceled = 1001,
        Error = 1002,
        NoFile = 1003
    };

    // Packs folder into archive; false with an operator text in error. Called on the worker;
    // should stop soon after cancel becomes true.
    using Packer = std::function<bool(const QString& folder, const QString& archive, QString& error,
                                      const std::atomic<bool>& cancel)>;

    static constexpr int kCancelWaitMs = 6000;

    static std::shared_ptr<CMyFileUploader> create(QString localPath, QString taskName,
                                                   Packer packer, int state = Initializing);
    ~CMyFileUploader() override;

    static QString stateName(int state);
    int state() const { return m_state; }
    QString stateName() const { return stateName(m_state); }
    const QString& localPath() const { return m_localPath; }
    const QString& taskName() const { return m_taskName; }
    QString statusText() const;
    QStringList messages() const;
    FtpSettings settings() const;

    // "<local path>.zip"
    QString localArchive() const { return m_localPath + QStringLiteral(".zip"); }
    // remoteDir + "/bkUp/" + task name + "-" + UTC stamp "%04d%02d%02d%02d%02d%02d" + ".zip"
    static QString backupName(const QString& remoteDir, const QString& taskName,
                              const QDateTime& utc);
    // "Action:Finished:%s:ftp://%s:%d%s%s": state name, host, port, remote folder, task name.
    QString ftpUploadAction() const;

    // Hears every state the task takes, on the thread that sets it. Set before the task starts.
    void setStateListener(std::function<void(int state)> listener)
    {
        m_listener = std::move(listener);
    }

    // Takes the profile (the remote folder gets a final "/"): state 1.
    void setFtpSettings(const FtpSettings& settings);
    // Starts the worker of a task in state 1; false when the task is in another state or an
    // earlier worker of it has not ended yet.
    bool start();
    bool isRunning() const { return m_running; }
    // Asks a running worker to stop, aborting its transfer, and waits for it up to 6000 ms; a
    // worker that does not end by then is left to end on its own and the task is Canceled.
    void cancel();
    // Cancels a task that may be running; then state 0.
    void reset();
    // Waits until no worker runs; false after timeoutMs.
    bool waitForWorker(int timeoutMs);

    // nsFTP::CNotification (worker thread)
    void onInternalError(const QString& message, const QString& fileName, int line) override;
    void onBeginReceivingData() override;
    void onEndReceivingData(qint64 receivedBytes) override;
    void onBytesReceived(const char* buffer, qint64 count) override;
    void onBytesSent(const char* buffer, qint64 count) override;
    void onPreReceiveFile(const QString& source, const QString& target, qint64 fileSize) override;
    void onPreSendFile(const QString& source, const QString& target, qint64 fileSize) override;
    void onPostReceiveFile(const QString& source, const QString& target, qint64 fileSize) override;
    void onPostSendFile(const QString& source, const QString& target, qint64 fileSize) override;
    void onSendCommand(const QString& command, const QString& arguments) override;
    void onResponse(const nsFTP::CReply& reply) override;

private:
    CMyFileUploader(QString localPath, QString taskName, Packer packer, int state);

    void run(int generation, const FtpSettings& settings);
    bool upload(int generation, const FtpSettings& settings);
    void setState(int generation, int state);
    // Sets the state from the GUI thread; whatever a running worker writes later is ignored.
    void restart(int state);
    void setStatus(const QString& text);
    void appendStatus(const QString& text);
    void addMessage(const QString& line);
    void progress(const char* direction, qint64 count);
    QString transferLine(const char* kind, const QString& source, const QString& target,
                         qint64 fileSize) const;
    void workerEnded();

    const QString m_localPath;
    const QString m_taskName;
    const Packer m_packer;
    std::function<void(int state)> m_listener;
    std::unique_ptr<nsFTP::CFTPClient> m_client;

    std::atomic<int> m_state;
    std::atomic<int> m_generation{0}; // a worker's writes count only while it is current
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_running{false};
    std::mutex m_runMutex;
    std::condition_variable m_ended;

    mutable std::mutex m_mutex; // guards everything below
    FtpSettings m_settings;
    QString m_status;
    QStringList m_messages;
    qint64 m_fileSize = 0;
    qint64 m_bytesDone = 0;
};
