#pragma once

#include "ITakeView.h"
#include "IUserPrompts.h"
#include "OnlineIdentity.h"
#include "RecordConfig.h"
#include "RecordingInfo.h"
#include "SessionProgress.h"
#include "SnrNode.h"
#include "TakeNames.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <thread>
#include <optional>
#include <utility>
#include <vector>

class ConfigModel;
class ITakeCapture;
class ITakeChecks;
class PromptScript;

// The Record command: starts a take of the current utterance, and stops it again, completing and
// checking every channel file, writing the label, information and error-list files, recording the
// verdict in the session's progress and moving on or asking for a re-take; after the last
// utterance it finishes the session. Called on the GUI thread. With Ending::InBackground the tail
// silence, the drain, the file completion and the checks run on a worker thread and never block
// the caller; takeEnded() tells when the take is done. With Ending::Inline (tests, the command
// line) stop blocks until it is done.
class TakeController : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        ConfigModel& config;
        PromptScript& script;
        RecordingInfo& info;
        OnlineIdentity& identity;
        IUserPrompts& prompts;
        ITakeView& view;
        ITakeCapture& capture;
        ITakeChecks& checks;
    };

    enum class Ending
    {
        Inline,
        InBackground
    };

    // Milliseconds of a monotonic clock; tests pass one they control.
    using Clock = std::function<qint64()>;

    explicit TakeController(Services services, Clock clock = {}, Ending ending = Ending::Inline);
    ~TakeController() override;

    // Whether a prompt list is loaded so that Record may run.
    void setRecordEnabled(bool enabled) { m_recordEnabled = enabled; }
    bool recordEnabled() const { return m_recordEnabled; }
    // From the start of a take until its end is complete (files written, checked, told).
    bool isRecording() const { return m_phase != Phase::Idle; }
    // After Stop, while the tail silence, the files and the checks are being completed.
    bool isEnding() const { return m_phase == Phase::Ending; }

    // What is on disk for the session of the current prompt script and recording information:
    // reads it afresh (takes, verdicts, marks, finished) and shows the total time.
    void openSession();
    SessionProgress& progress() { return m_progress; }
    const SessionProgress& progress() const { return m_progress; }
    // The session folder of the current names; empty when they may not be written under.
    QString sessionFolder() const;

    void record();
    // Called while a take records (the window's tick): ends the take at once when a channel file
    // cannot grow any more, as if the operator had pressed Stop.
    void poll();
    // A marker at the current take time; ignored outside a take.
    void cue();
    // The markers of the running or last take, in ms since its start.
    const std::vector<uint32_t>& markers() const { return m_markers; }
    void clearMarkers() { m_markers.clear(); }
    uint32_t elapsedMs() const;
    // The cross-channel warnings of the last take and the utterance they belong to.
    const QStringList& crossWarnings() const { return m_crossWarnings; }
    const QString& crossWarningsOf() const { return m_crossWarningsOf; }
    // "%02d:%02d:%02d"
    static QString clockText(qint64 seconds);
    // The session's recorded time: the accepted takes' lengths, rounded to whole seconds.
    QString totalTimeText() const;
    // Checks the takes of ids that have no verdict (recovered after a crash, or from an older
    // recorder) and records one for each; takeEnded() follows when done.
    void checkTakes(const QStringList& ids);

    static QString dropText(int dropped);
    // A label or information file that is not on disk: format holds one "%s" for its path.
    static QString fileFailedText(const char* format, const QString& path);
    static QString recordAgainText(const QString& id);
    // The Record button's caption between takes.
    static QString recordCaption();
    static QString finishedText();

signals:
    // A take (or a check of earlier takes) has ended and everything of it is shown.
    void takeEnded(bool accepted);

private slots:
    void workerDone();

private:
    enum class Phase
    {
        Idle,
        Recording,
        Ending
    };
    // A box the worker wants shown once the take is back on the GUI thread.
    struct Note
    {
        QString text;
        IUserPrompts::Icon icon;
    };
    // What a take's end found, on the worker.
    struct Outcome
    {
        bool accepted = true;
        QString verdict;
        QStringList crossWarnings;
        std::vector<Note> notes;
        qint64 durationMs = 0;
        QString firstFile;
        bool keptAside = false; // a failed take beside an earlier one, which stays
    };

    void start();
    void stop();
    // Tail silence, drain and file completion, checks and the label files: no GUI access.
    void endOnWorker();
    void completeOnGui();
    Outcome checkChannels(const std::vector<std::pair<int, QString>>& files);
    void finishSession();
    void run(std::function<void()> work, std::function<void()> done);

    // What a take started with. Its stop writes the files from these copies, whatever the
    // window changed meanwhile.
    struct Take
    {
        TakeNames names;
        QString utteranceId;
        QString prompt;
        QString content;
        RecordingInfo info;
        RecordConfig config;
        OnlineIdentity identity;
        // Whether cross-channel warnings reject the take rather than only being reported.
        bool crossRejects = false;
        std::optional<SnrNode> snrRange;
        // The utterance had a take on disk, which a failed one must not replace.
        bool hadTake = false;
    };

    Services m_s;
    Ending m_ending;
    bool m_recordEnabled = false;
    Phase m_phase = Phase::Idle;
    ITakeView::Switches m_switches;
    Take m_take;
    Clock m_clock;
    qint64 m_started = 0;
    std::vector<uint32_t> m_markers;
    QStringList m_crossWarnings;
    QString m_crossWarningsOf;
    SessionProgress m_progress;
    Outcome m_outcome;
    // The take end's worker, joined by the step that follows it on the GUI thread.
    std::thread m_worker;
    std::function<void()> m_done; // what follows the worker, on the GUI thread
};
