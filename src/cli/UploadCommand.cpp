/*
 * Uploads session folders from the command line. Each argument becomes a task on a CUploadQueue
 * built from the home's configuration. The main thread drives the queue with tick(), while each
 * task's state listener adds lines to a list guarded by a mutex and wakes the loop through a
 * condition variable. print drains that list and adds any changed status text, and the loop ends
 * once every task has reached Finished or a later state and has no running worker.
 */
#include "UploadCommand.h"

#include "ArchivePackers.h"
#include "ConfigModel.h"
#include "HomeFolder.h"
#include "PathName.h"
#include "UploadQueue.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QTextStream>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <map>
#include <utility>
#include <mutex>

namespace {

// kPollMs bounds each wait on a running task; kIdleMs is the pause between ticks while no task
// runs.
constexpr int kPollMs = 100;
constexpr int kIdleMs = 10;

int usage()
{
    QTextStream(stderr) << "usage: quorvel-cli upload [--home DIR] SESSION_FOLDER...\n";
    return 2;
}

} // namespace

int UploadCommand::run(const QStringList& arguments)
{
    QString home = AppPaths::programFolderOfProcess();
    // Each folder as typed (for messages) and made absolute now: starting the model changes the
    // working folder.
    QList<std::pair<QString, QString>> folders;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == u"--home" && i + 1 < arguments.size())
            home = arguments[++i];
        else if (arguments[i].startsWith(u"--"))
            return usage();
        else
            folders.append({arguments[i], QFileInfo(arguments[i]).absoluteFilePath()});
    }
    if (folders.isEmpty())
        return usage();
    const std::optional<QString> homeFolder = HomeFolder::of(home);
    if (!homeFolder)
        return 1;
    ConfigModel model(ConfigVariant::Recorder, Deployment::fromEnvironment(), *homeFolder, true);
    model.start();

    QTextStream out(stdout);
    QTextStream err(stderr);
    CUploadQueue queue(
        {model.config(), model.store().deployment(), ArchivePackers::standard(), {}, {}});
    for (const auto& [folder, absolute] : folders) {
        const QFileInfo info(absolute);
        // The recorder's name of a session's task: language code, "-", the session folder.
        const QString name = model.config().lanCode + u'-' + info.fileName();
        // One bad folder stops the command before any upload starts: a plain file, for example, or
        // a folder whose task name PathName rejects.
        if (!info.isDir() || !PathName::isSafe(name)) {
            err << "quorvel-cli: not a session folder: " << folder << '\n';
            return 1;
        }
        queue.addTask(QDir::cleanPath(info.absoluteFilePath()), name);
    }
    // Every state is printed, however quickly the worker passes it.
    std::mutex mutex;
    std::condition_variable changed;
    QStringList changes;
    // Each task's current state is recorded before its listener is set, so the first line printed
    // for a task is the state it had at that moment.
    for (const CUploadQueue::Task& task : queue.tasks()) {
        changes << task->taskName() + QStringLiteral(": ") + task->stateName();
        task->setStateListener([&mutex, &changed, &changes, name = task->taskName()](int state) {
            std::lock_guard lock(mutex);
            changes << name + QStringLiteral(": ") + CMyFileUploader::stateName(state);
            changed.notify_all();
        });
    }

    std::map<const CMyFileUploader*, QString> shown;
    const auto print = [&] {
        {
            std::lock_guard lock(mutex);
            for (const QString& line : changes)
                out << line << '\n';
            changes.clear();
        }
        for (const CUploadQueue::Task& task : queue.tasks()) {
            // A task not yet in shown gets an empty string, so the first non-empty status text it
            // reports is printed.
            QString& status = shown[task.get()];
            if (task->statusText() != status) {
                status = task->statusText();
                out << task->taskName() << ": " << status << '\n';
            }
        }
        out.flush();
    };
    const auto ended = [&] {
        return std::all_of(queue.tasks().begin(), queue.tasks().end(), [](const auto& t) {
            // A task counts as ended only when its state is Finished or later and its worker is no
            // longer running.
            return t->state() >= CMyFileUploader::Finished && !t->isRunning();
        });
    };
    while (!ended()) {
        queue.tick();
        print();
        // A running task is waited for, so that its state changes are printed as they happen
        // and its end is seen at once; a start takes two ticks.
        const auto running = std::find_if(queue.tasks().begin(), queue.tasks().end(),
                                          [](const auto& t) { return t->isRunning(); });
        // With no task running, the loop sleeps briefly. With a running task already at Finished
        // or later, waitForWorker lets its end be seen as soon as it comes. Otherwise the loop
        // sleeps on the condition variable until a listener queues a change or kPollMs passes.
        if (running == queue.tasks().end()) {
            QThread::msleep(kIdleMs);
        } else if ((*running)->state() >= CMyFileUploader::Finished) {
            (*running)->waitForWorker(kPollMs);
        } else {
            std::unique_lock lock(mutex);
            changed.wait_for(lock, std::chrono::milliseconds(kPollMs),
                             [&] { return !changes.isEmpty(); });
        }
    }
    // One more tick and print after the loop, so that the states and statuses reached during the
    // last wait are also shown.
    queue.tick();
    print();

    bool allFinished = true;
    for (const CUploadQueue::Task& task : queue.tasks()) {
        // Only the exact Finished state counts as success; any later state makes the exit code 1
        // and sends that task's messages to stderr.
        if (task->state() == CMyFileUploader::Finished)
            continue;
        allFinished = false;
        err << task->taskName() << ":\n";
        for (const QString& line : task->messages())
            err << "  " << line << '\n';
    }
    return allFinished ? 0 : 1;
}
