/*
 * Keeps one FTP profile's upload tasks in queue order, stores them through TaskListFile, and runs
 * them one at a time from tick(). The list path comes from m_settings, so load and save always use
 * the profile the queue currently holds. m_current is the one running task: tick() reports and
 * clears it once its state reaches Finished, then starts the first Queuing task. Adds, deletions,
 * clears and ended tasks are saved at once; a profile change saves under the old profile before
 * loading the new one's list.
 */
#include "UploadQueue.h"

#include "IUserPrompts.h"
#include "PrintfText.h"
#include "RecordConfig.h"
#include "TaskListFile.h"

#include <algorithm>

namespace {

// Only states from Queuing up to, but not including, Finished get cancel(); every other state is
// left as it is.
bool mayRun(int state)
{
    return state >= CMyFileUploader::Queuing && state < CMyFileUploader::Finished;
}

} // namespace

CUploadQueue::CUploadQueue(Services services)
    : m_s(std::move(services)), m_settings(FtpSettings::of(m_s.config, m_s.deployment))
{
    // Loaded first, so the status text counts the loaded tasks.
    load();
    updateStatus();
}

CUploadQueue::~CUploadQueue()
{
    // Saved before any cancel(), so the list keeps the states the tasks had.
    save();
    for (const Task& task : m_tasks) {
        if (mayRun(task->state()))
            task->cancel();
    }
}

QString CUploadQueue::taskListPath() const
{
    // With no cache folder there is no list: save() reports success and load() adds nothing.
    return m_s.cacheFolder.isEmpty() ? QString() : TaskListFile::path(m_s.cacheFolder, m_settings);
}

bool CUploadQueue::save() const
{
    const QString path = taskListPath();
    if (path.isEmpty())
        return true;
    std::vector<TaskListFile::Entry> entries;
    for (const Task& task : m_tasks)
        entries.push_back({task->localPath(), task->taskName(), task->state()});
    return TaskListFile::write(path, entries);
}

void CUploadQueue::load()
{
    const QString path = taskListPath();
    if (path.isEmpty())
        return;
    for (const TaskListFile::Entry& e : TaskListFile::read(path)) {
        // Skips an entry whose local path and task name match a task already queued.
        const bool known = std::any_of(m_tasks.begin(), m_tasks.end(), [&](const Task& t) {
            return t->localPath() == e.localPath && t->taskName() == e.taskName;
        });
        if (!known)
            m_tasks.push_back(
                CMyFileUploader::create(e.localPath, e.taskName, m_s.packer, e.state));
    }
}

void CUploadQueue::addTask(const QString& localPath, const QString& taskName)
{
    // A session finished again replaces its waiting task: one upload per session. A task that is
    // running goes on; the new one uploads the session again after it.
    std::erase_if(m_tasks, [&](const Task& t) {
        return t != m_current && t->localPath() == localPath && t->taskName() == taskName;
    });
    m_tasks.push_back(CMyFileUploader::create(localPath, taskName, m_s.packer));
    // Saved at once, so a crash after this still keeps the new task.
    save();
    updateStatus();
}

bool CUploadQueue::tick()
{
    bool busy = false;
    if (m_current) {
        // Below Finished the task still runs; otherwise taskEnded fires once, because m_current is
        // cleared right after.
        if (m_current->state() < CMyFileUploader::Finished) {
            busy = true;
        } else {
            if (m_s.taskEnded)
                m_s.taskEnded(m_current->taskName(), m_current->ftpUploadAction());
            m_current.reset();
            // An ended task stays ended after a crash.
            save();
        }
    }
    if (!m_s.authorised || m_s.authorised()) {
        for (const Task& task : m_tasks) {
            const int state = task->state();
            // Settings are read afresh from the configuration, not taken from m_settings.
            if (state == CMyFileUploader::Initializing) {
                task->setFtpSettings(FtpSettings::of(m_s.config, m_s.deployment));
            } else if (state == CMyFileUploader::Queuing && !m_current && task->start()) {
                m_current = task;
                busy = true;
            }
        }
    }
    updateStatus();
    return busy;
}

void CUploadQueue::updateStatus()
{
    const auto finished = std::count_if(m_tasks.begin(), m_tasks.end(), [](const Task& t) {
        return t->state() == CMyFileUploader::Finished;
    });
    // Two finished tasks out of five give "FTP:2/5".
    m_status = PrintfText::format("FTP:%d/%d", int(finished), int(m_tasks.size()));
}

void CUploadQueue::resetTask(int row, IUserPrompts& prompts)
{
    if (row < 0 || row >= int(m_tasks.size()))
        return;
    const Task task = m_tasks[std::size_t(row)];
    // The prompt appears only for a Finished task, and any answer but Ok leaves it untouched.
    if (task->state() == CMyFileUploader::Finished &&
        prompts.message(QStringLiteral("This task was finished, reset it will overwrite previous "
                                       "upload, continue?"),
                        QStringLiteral("Overwrite Alert"), IUserPrompts::Buttons::OkCancel,
                        IUserPrompts::Icon::Warning) != IUserPrompts::Answer::Ok)
        return;
    task->reset();
    // Resetting the running task frees the slot for the next tick. The list is not saved here.
    if (task == m_current)
        m_current.reset();
    updateStatus();
}

void CUploadQueue::remove(const Task& task)
{
    if (mayRun(task->state()))
        task->cancel();
    if (task == m_current)
        m_current.reset();
    // Callers pass tasks taken from m_tasks.
    m_tasks.erase(std::find(m_tasks.begin(), m_tasks.end(), task));
}

void CUploadQueue::deleteTask(int row)
{
    if (row < 0 || row >= int(m_tasks.size()))
        return;
    remove(m_tasks[std::size_t(row)]);
    save();
    updateStatus();
}

void CUploadQueue::clearFinished()
{
    // Iterates over a copy because remove() erases from m_tasks.
    const std::vector<Task> tasks = m_tasks;
    for (const Task& task : tasks) {
        if (task->state() == CMyFileUploader::Finished)
            remove(task);
    }
    save();
    updateStatus();
}

void CUploadQueue::clearAll()
{
    const std::vector<Task> tasks = m_tasks;
    for (const Task& task : tasks)
        remove(task);
    save();
    updateStatus();
}

void CUploadQueue::clearAndLoad()
{
    const std::vector<Task> tasks = m_tasks;
    for (const Task& task : tasks)
        remove(task);
    // Nothing is saved here, so states since the last save are lost unless the caller saved first.
    load();
    updateStatus();
}

bool CUploadQueue::refreshSettings(IUserPrompts& prompts)
{
    const FtpSettings now = FtpSettings::of(m_s.config, m_s.deployment);
    if (now == m_settings)
        return true;
    // The prompt appears only for a transfer between Ziping and Finished. If it is declined, the
    // old profile goes back into the configuration and the queue is untouched.
    if (m_current && m_current->state() >= CMyFileUploader::Ziping &&
        m_current->state() < CMyFileUploader::Finished &&
        prompts.message(QStringLiteral("Ftp is active, change setting will cause current "
                                       "transfer to abort. Conitue?"),
                        QStringLiteral("FTP Setting Change"), IUserPrompts::Buttons::OkCancel,
                        IUserPrompts::Icon::Question) != IUserPrompts::Answer::Ok) {
        m_settings.applyTo(m_s.config);
        return false;
    }
    if (m_current)
        m_current->cancel();
    // Saved while m_settings still names the old profile, because taskListPath() is built from it.
    save();
    m_settings = now;
    clearAndLoad();
    return true;
}
