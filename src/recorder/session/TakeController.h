#pragma once

#include "ITakeView.h"
#include "RecordConfig.h"
#include "RecordingInfo.h"
#include "TakeNames.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class ConfigModel;
class IUserPrompts;
class ITakeCapture;
class ITakeChecks;
class PromptScript;
struct OnlineIdentity;

// The Record command: starts a take of the current utterance, and stops it again, completing and
// checking every channel file, writing the label, information and error-list files, and moving
// on or asking for a re-take; after the last utterance it finishes the session. GUI thread only;
// a stop blocks for the tail silence, the drain and the checks.
class TakeController
{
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

    // Milliseconds of a monotonic clock; tests pass one they control.
    using Clock = std::function<qint64()>;

    explicit TakeController(Services services, Clock clock = {});

    // Whether a prompt list is loaded so that Record may run.
    void setRecordEnabled(bool enabled) { m_recordEnabled = enabled; }
    bool recordEnabled() const { return m_recordEnabled; }
    bool isRecording() const { return m_recording; }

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
    // "%02d:%02d:%02d"
    static QString clockText(qint64 seconds);
    QString totalTimeText() const { return clockText(m_totalSeconds); }
    void resetTotalTime() { m_totalSeconds = 0; }

    static QString dropText(int dropped);
    // A label or information file that is not on disk: format holds one "%s" for its path.
    static QString fileFailedText(const char* format, const QString& path);

private:
    void start();
    void stop();
    bool checkChannels(const QString& utteranceId, QString& verdict);
    void finishSession();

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
        // Whether cross-channel warnings reject the take rather than only being reported.
        bool crossRejects = false;
    };

    Services m_s;
    bool m_recordEnabled = false;
    bool m_recording = false;
    ITakeView::Switches m_switches;
    Take m_take;
    Clock m_clock;
    qint64 m_started = 0;
    std::vector<uint32_t> m_markers;
    // The cross-channel warnings of the last take.
    QStringList m_crossWarnings;
    qint64 m_totalSeconds = 0;
};
