/*
 * Runs the session report command, with one worker thread per build. open picks the subject
 * session and its error list, then calls start. start marks the flow running and launches the
 * worker, which counts the takes, measures each one through the report's load callback, and writes
 * the page. The worker posts progress and the outcome back as queued calls. end runs on the flow's
 * thread: it clears the running flag, opens the page or shows why not, and emits finished. The
 * previous thread is joined before a new build starts and when the flow is destroyed.
 */
#include "ReportFlow.h"

#include "IPageOpener.h"
#include "IUserPrompts.h"
#include "PrintfText.h"
#include "SessionReport.h"
#include "TakeFileCheck.h"

#include <QMetaObject>
#include <QUrl>

namespace {

QString channelFolder(const QString& sessionFolder, int channel)
{
    return sessionFolder + PrintfText::format("/c%d", channel);
}

int takeCount(const QString& sessionFolder)
{
    int count = 0;
    // Counts the files with the same takeFiles filter that SessionReport::load uses, so the total
    // equals the number of measure callbacks.
    for (int channel = 0; channel < SessionReport::kChannels; ++channel)
        count += int(SessionReport::takeFiles(channelFolder(sessionFolder, channel)).size());
    return count;
}

} // namespace

ReportFlow::ReportFlow(IUserPrompts& prompts, IPageOpener& opener, QObject* parent)
    : QObject(parent), m_prompts(prompts), m_opener(opener)
{
}

ReportFlow::~ReportFlow()
{
    if (m_thread.joinable())
        m_thread.join();
}

void ReportFlow::sessionFinished(const QString& sessionFolder)
{
    m_finishedSession = sessionFolder;
}

QString ReportFlow::subject(const QString& currentSessionFolder) const
{
    // The current session wins only while it has takes; otherwise the last finished one is used,
    // which is empty if none was recorded.
    if (!currentSessionFolder.isEmpty() && hasTakes(currentSessionFolder))
        return currentSessionFolder;
    return m_finishedSession;
}

bool ReportFlow::hasTakes(const QString& sessionFolder)
{
    for (int channel = 0; channel < SessionReport::kChannels; ++channel) {
        if (!SessionReport::takeFiles(channelFolder(sessionFolder, channel)).isEmpty())
            return true;
    }
    return false;
}

QString ReportFlow::progressText(int done, int total)
{
    // Each number appears twice because the text repeats it in two languages.
    return PrintfText::format("Building the session report: %d/%d[正在生成质检报告：%d/%d]", done,
                              total, done, total);
}

void ReportFlow::open(const QString& currentSessionFolder, const QString& programFolder,
                      const RecordConfig& config)
{
    const QString session = subject(currentSessionFolder);
    if (!session.isEmpty())
        start(session, SessionReport::errorListPath(session, programFolder, config), config);
}

bool ReportFlow::start(const QString& sessionFolder, const QString& errorListFile,
                       const RecordConfig& config)
{
    // m_running is set only here and cleared only in end, so a second start before the first
    // build's end has run returns false.
    if (m_running)
        return false;
    // The previous worker has already posted its end but may still be unwinding. Assigning a new
    // std::thread over a joinable one would call std::terminate.
    if (m_thread.joinable())
        m_thread.join();
    m_running = true;
    emit runningChanged(true);
    // The worker keeps its own copy of the parameters: the settings may change meanwhile. What
    // it posts is dropped when the flow is gone, and the flow waits for it before it goes.
    m_thread = std::thread([this, sessionFolder, errorListFile, config] {
        // Counted up front so the first progress signal already carries the total.
        const int total = takeCount(sessionFolder);
        int done = 0;
        // A functor posted with this as context runs on the flow's thread, queued behind whatever
        // was posted before.
        const auto post = [this](auto call) {
            QMetaObject::invokeMethod(this, call, Qt::QueuedConnection);
        };
        post([this, total] { emit progressChanged(0, total); });
        SessionReport report;
        // Called once per take file; done counts the calls, and each call posts the new count.
        report.load(sessionFolder, errorListFile, [&](const QString& path) {
            QJsonObject json = TakeFileCheck::run(config, path, std::nullopt).json;
            ++done;
            post([this, done, total] { emit progressChanged(done, total); });
            return json;
        });
        const QString page = sessionFolder + QLatin1Char('/') + QLatin1String(kPageName);
        QString error;
        // With no takes the page is not written, and the error explains why.
        if (report.takes().empty())
            error = QStringLiteral("There are no takes in ") + sessionFolder +
                    QStringLiteral(" to report on.[本次录制没有可报告的语音文件]");
        else if (!report.write(page, error))
            error = QStringLiteral("Cannot write the session report ") + page +
                    QStringLiteral(": ") + error + QStringLiteral("[质检报告无法写入]");
        // The page path is posted even on failure; end opens it only when the error is empty.
        post([this, page, error] { end(page, error); });
    });
    return true;
}

void ReportFlow::end(const QString& page, const QString& error)
{
    m_running = false;
    emit runningChanged(false);
    QString failure = error;
    // The opener is asked only when the build succeeded; a false return becomes the failure text.
    if (failure.isEmpty() && !m_opener.open(QUrl::fromLocalFile(page)))
        failure = QStringLiteral("The session report ") + page +
                  QStringLiteral(" is written but no browser could open it.[质检报告已生成，"
                                 "但无法在浏览器中打开]");
    if (!failure.isEmpty())
        m_prompts.message(failure, QStringLiteral("Session Report"), IUserPrompts::Buttons::Ok,
                          IUserPrompts::Icon::Error);
    // finished is true only when the page was written and handed to the opener.
    emit finished(failure.isEmpty());
}
