#pragma once

#include "IRecorderView.h"
#include "TakeController.h"

#include <QObject>
#include <QString>
#include <QTimer>

class ConfigModel;
class IDriverControl;
class ITakeCapture;
class ITakeChecks;
class IUserPrompts;
class PromptScript;
struct OnlineIdentity;
struct RecordingInfo;

// The recording session the operator's window shows: the prompt script and the current
// utterance, every utterance's take and mark (through the take controller's progress), the
// total time, the channel strips as values, the level check and the end of the program on a stop
// signal. Opening a prompt file resumes at its first utterance without an accepted take; a dialog
// that leaves the session as it was keeps the position. GUI thread only; never blocks on a take's
// end (with Ending::InBackground).
class RecorderSession : public QObject, private ITakeView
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
        IDriverControl& driver;
        ITakeCapture& capture;
        ITakeChecks& checks;
        IRecorderView& view;
        TakeController::Clock clock = {};
        TakeController::Ending ending = TakeController::Ending::Inline;
        // Whether the process was asked to end (a stop signal); none: never.
        std::function<bool()> stopRequested = {};
    };

    explicit RecorderSession(Services services, QObject* parent = nullptr);
    ~RecorderSession() override;

    TakeController& controller() { return m_controller; }
    bool isRecording() const { return m_controller.isRecording(); }

    // Loads the prompt file of the recording information and what its session has on disk, and
    // goes to the first utterance without an accepted take, saying so when the session has takes.
    void openSession();
    // Queues the uploads of sessions whose finish was cut short (a kill between the prompt file's
    // copy and the task), once each.
    void queuePendingUploads();
    // After a dialog changed the configuration or the recording information: the same prompt file
    // and session folder keep the position and the marks; another opens that session.
    void followChanges();
    // The identity of the open session: prompt file, session id and session folder.
    QString sessionKey() const;

    void select(int index);
    void move(int step);
    // The operator's error class for the current utterance.
    void setErrorClass(const QString& errorClass);
    // The recording tick: ends a take whose files are full, tells the elapsed time; true while a
    // take records.
    void tick();
    const QString& elapsedText() const { return m_elapsed; }
    // "id elapsed|total|(position)", for the speaker window.
    QString speakerStatus() const;
    // The current utterance's file of a channel.
    QString channelWavePath(int channel) const;
    // The channel strips of the current utterance.
    IRecorderView::Channels channels() const;

    // The driver, format and channel boxes as configured; the driver records those channels.
    void showConfiguration();
    // The loaded driver's inputs and the one each channel records.
    void showInputs();
    // Starts the driver again with the configuration, shows its inputs and matches its rate;
    // a rate it cannot run at is told, with suffix after the text.
    void restartDriver(const QString& suffix);
    // After the settings dialog, the recording-information dialog or a corpus download changed
    // the configuration: the driver, the boxes and the session follow.
    void followConfiguration(const QString& rateSuffix);

    // "Update Setting": the boxes' format becomes the configuration, then the driver starts
    // again with it. False (nothing changed) when the channel count is not a whole 1..4.
    struct Format
    {
        QString driverName;
        QString rate;
        QString bits;
        QString snb;
        QString nch;
    };
    bool updateSetting(const Format& format);
    // Makes input the channel's recording input unless another channel records it; false, after
    // telling the operator, when it stays as it was.
    bool chooseInput(int channel, int input);
    // Starts the configured sound editor on the channel's last file.
    void openSoundEditor(int channel);
    // Switches the language at the next start.
    void toggleLanguage();

    // What closing the window needs first: nothing, the upload list or the log window.
    enum class Exit
    {
        Close,
        ShowUploads,
        ShowLogs
    };
    Exit exitStep(bool uploadsRunning, bool logsCached);

    // Level check: starts the driver for up to 30 s, or stops it.
    void toggleLevelCheck();
    bool levelCheckRunning() const;

    static QString resumeText(const QString& id, int recorded, int count);
    static QString uncheckedText(const QStringList& ids);
    static QString reopenText();

signals:
    // The operator's window should close: a stop signal arrived and no take is running any more.
    void closeRequested();
    void levelCheckChanged(bool running);

private:
    // ITakeView: the controller's calls; most go on to the window.
    Switches switches() const override { return m_s.view.switches(); }
    void setRecordButton(const QString& caption, bool enabled) override
    {
        m_s.view.setRecordButton(caption, enabled);
    }
    // The take's end shows the members itself afterwards (showMembers()).
    void setNavigationEnabled(bool enabled) override { m_s.view.setNavigationEnabled(enabled); }
    void setTakeCommandsEnabled(bool enabled) override { m_s.view.setTakeCommandsEnabled(enabled); }
    void prepareWaveforms(const std::array<bool, 4>& channels) override;
    void setRecordingTick(bool running) override;
    void setSpeakerCue(bool on) override { m_s.view.setSpeakerCue(on); }
    void clearSpeakerPause() override { m_s.view.clearSpeakerPause(); }
    bool speakerVisible() const override { return m_s.view.speakerVisible(); }
    void showThankYou() override { m_s.view.showThankYou(); }
    void refreshWaveforms() override { m_s.view.showChannels(channels()); }
    // The strips just shown by refreshWaveforms() hold the take's warnings already.
    void showCrossChannelWarnings(const QStringList&) override {}
    void setTotalTime(const QString& text) override { m_s.view.setTotalTime(text); }
    void nextUtterance() override { move(1); }
    void showMembers() override { publish(); }
    void addUploadTask(const QString& localPath, const QString& taskName) override
    {
        m_s.view.addUploadTask(localPath, taskName);
    }
    void sessionFinished() override { m_s.view.sessionFinished(); }
    bool recheckAuthorisation() override { return m_s.view.recheckAuthorisation(); }
    bool unattended() const override { return m_s.stopRequested && m_s.stopRequested(); }

    void publish();
    void watchStopSignal();
    // Saves the configuration; a failure is told with the file and the reason.
    void saveConfiguration();

    Services m_s;
    TakeController m_controller;
    QString m_sessionKey;
    QString m_elapsed = QStringLiteral("00:00:00");
    QTimer m_levelCheckEnd{this};
    QTimer m_stopWatch{this};
};
