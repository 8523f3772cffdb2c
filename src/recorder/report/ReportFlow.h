#pragma once

#include "RecordConfig.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <thread>

class IPageOpener;
class IUserPrompts;

// The recorder's session report command: which session it covers, building that session's
// report.html with the after-take checks' measures, and opening the page. Measuring a session
// takes seconds, so the page is built on a worker thread of its own; progress and the end arrive
// as signals. Threads: created, started and destroyed on the GUI thread, where its signals arrive
// and its prompts are shown; destroying it waits for a running build.
class ReportFlow : public QObject
{
    Q_OBJECT

public:
    static constexpr const char* kPageName = "report.html";

    ReportFlow(IUserPrompts& prompts, IPageOpener& opener, QObject* parent = nullptr);
    ~ReportFlow() override;

    // Remembers a finished session, the report's subject while the current one has no takes.
    void sessionFinished(const QString& sessionFolder);
    // The session a report covers: the current one when it has takes, else the last finished
    // one; empty when neither.
    QString subject(const QString& currentSessionFolder) const;
    static bool hasTakes(const QString& sessionFolder);

    // Builds sessionFolder/report.html with config's quality parameters, then opens it or tells
    // why not; false when a build runs already.
    bool start(const QString& sessionFolder, const QString& errorListFile,
               const RecordConfig& config);
    bool running() const { return m_running; }
    // Whether the command may run now: no build running and a session to report on.
    bool available(const QString& currentSessionFolder) const
    {
        return !m_running && !subject(currentSessionFolder).isEmpty();
    }
    // Builds and opens the report of the current session, or of the last finished one, with the
    // error list the recorder keeps for it under programFolder.
    void open(const QString& currentSessionFolder, const QString& programFolder,
              const RecordConfig& config);

    static QString progressText(int done, int total);

signals:
    void runningChanged(bool running);
    void progressChanged(int done, int total);
    // After the page was opened or the failure told; opened is false on a failure.
    void finished(bool opened);

private:
    void end(const QString& page, const QString& error);

    IUserPrompts& m_prompts;
    IPageOpener& m_opener;
    QString m_finishedSession;
    std::thread m_thread;
    bool m_running = false;
};
