#pragma once

#include "FtpSettings.h"
#include "MyFileUploader.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class IUserPrompts;
struct RecordConfig;

// The session uploads of one FTP profile: the tasks in queue order, the one running, the
// half-second tick that runs them one at a time and the task list file that keeps them across
// runs. What the upload window shows and does. GUI thread only; cancelling a running task
// blocks up to 6000 ms.
class CUploadQueue
{
public:
    struct Services
    {
        RecordConfig& config;         // the FTP profile; a refused change is written back
        const Deployment& deployment; // TLS choice and CA file
        CMyFileUploader::Packer packer;
        // Whether the speaker is authorised for the project: until then tasks only wait. None
        // for the administrator's own runs.
        std::function<bool()> authorised;
        QString cacheFolder; // where task lists are kept; empty keeps none
        // The "FtpUpload" record of a task that has ended: its name and its action text.
        std::function<void(const QString& taskName, const QString& action)> taskEnded = {};
    };

    using Task = std::shared_ptr<CMyFileUploader>;

    // Takes the profile of the configuration and loads its task list.
    explicit CUploadQueue(Services services);
    // Saves the list, cancels the running task and destroys every task.
    ~CUploadQueue();
    CUploadQueue(const CUploadQueue&) = delete;
    CUploadQueue& operator=(const CUploadQueue&) = delete;

    const std::vector<Task>& tasks() const { return m_tasks; }
    const FtpSettings& settings() const { return m_settings; }
    // "FTP:%d/%d": finished tasks, all tasks.
    QString statusText() const { return m_status; }
    QString taskListPath() const;

    // A new task in state 0, saved in the list at once; it replaces a waiting task of the same
    // session folder and name.
    void addTask(const QString& localPath, const QString& taskName);
    // Runs the queue once; true while a task runs or when this tick started one.
    bool tick();

    // The operator's commands on a row; a finished task is reset only after the operator
    // accepts overwriting its upload.
    void resetTask(int row, IUserPrompts& prompts);
    void deleteTask(int row);
    void clearFinished();
    void clearAll();

    // After the FTP profile in the configuration changed: an active upload is aborted only when
    // the operator agrees (otherwise the old profile is written back and false returned); the
    // list is saved under the old profile and the new profile's list loaded.
    bool refreshSettings(IUserPrompts& prompts);
    // Destroys every task and loads the list of the current profile.
    void clearAndLoad();

    // False when the list could not be written.
    bool save() const;

private:
    void load();
    void remove(const Task& task);
    void updateStatus();

    Services m_s;
    FtpSettings m_settings;
    std::vector<Task> m_tasks;
    Task m_current;
    QString m_status;
};
