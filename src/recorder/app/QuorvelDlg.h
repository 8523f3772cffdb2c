#pragma once

#include "ClientDlg.h"
#include "IDriverControl.h"
#include "IRecorderView.h"
#include "QuorvelControls.h"
#include "RecorderDialogs.h"
#include "RecorderOnline.h"
#include "RecorderPlayback.h"
#include "RecorderSession.h"

#include <QDialog>
#include <QLineEdit>
#include <QString>

#include <memory>

class CFtpDlg;
class CUploadQueue;
class CLogDlg;
class ILoginDialogs;
class PronounceBox;
class ReportFlow;
class CLevelMeterBar;
class CWavemonitor;
class ConfigModel;
class IDriverControl;
class IPageOpener;
class ITakeCapture;
class ITakeChecks;
class IUserPrompts;
class PromptScript;
class QTimer;
struct OnlineIdentity;
struct RecordingInfo;

// The operator's window: shows the recording session (RecorderSession) in the channel strips,
// the driver and format boxes, the utterance and its texts, and the speaker window, and hands the
// operator's commands and dialogs to it. GUI thread only.
class CQuorvelDlg : public QDialog, public IRecorderView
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
        QString languageName;             // "English" or "中文"
        QString version;                  // "%u.%u.%u(%u)"
        TakeController::Clock clock = {}; // the take's clock; a steady one when empty
        CUploadQueue* uploads = nullptr;  // the session uploads and their window; none: no uploads
        ILoginDialogs* loginDialogs = nullptr; // the web login's dialogs; none: offline, no login
        IPageOpener* pages = nullptr;          // shows the session report; none: no report command
        // Where a take's end runs: the program ends it on a worker (InBackground); tests that
        // drive the window step by step end it inline.
        TakeController::Ending ending = TakeController::Ending::Inline;
    };

    // The channel rows the simplified view shows: NCH clamped to 1..4.
    static int simplifiedRows(const QString& nch);

    explicit CQuorvelDlg(Services services, QWidget* parent = nullptr);
    ~CQuorvelDlg() override;

    // Runs the start-up of the window and the web login; false when no audio driver is installed
    // or the operator chose Exit at the login (the caller then ends the program with exit code 0).
    bool initialise();

    RecorderSession& session() { return m_session; }
    TakeController& controller() { return m_session.controller(); }
    void selectUtterance(int index) { m_session.select(index); }
    // Shows the view (0 full, 1 simplified) and stores it in the configuration.
    void applyViewMode(int mode);
    int viewMode() const { return m_viewMode; }
    // "Update Setting": the boxes' format becomes the configuration, then the driver restarts.
    void updateSetting();
    void refreshChannelWaveforms() { showChannels(m_session.channels()); }
    // Timer 1001 while a take records: markers, the speaker's cue, elapsed time and status line.
    void recordingTick();
    // "Script": the operator edits the recording information; on OK the session follows it.
    void editRecordingInfo() { m_dialogs.editRecordingInfo(); }
    // "Prompt!": the operator picks a prompt file, which becomes the session.
    void selectPrompt() { m_dialogs.selectPrompt(); }
    // "Setting": the settings dialog; on OK the driver, the rate and the session view follow.
    void openSettings() { m_dialogs.openSettings(); }

    // The online identity in the status bar and the speaker window's title, with a new action
    // logger; the login flow calls it once the identity is settled.
    void showIdentity();
    // The action-log records; the upload window reports ended tasks through it.
    ActionRecorder& actions() { return m_online.actions(); }
    LogCache& logCache() { return m_online.logCache(); }
    CLogDlg& logWindow() { return *m_logDlg; }

    CClientDlg& speakerWindow() { return *m_speaker; }
    // The upload window; none without uploads.
    CFtpDlg* uploadWindow() { return m_ftp; }
    CWavemonitor* waveform(int channel) { return m_c.waves[std::size_t(channel)]; }
    CLevelMeterBar* levelMeter(int channel) { return m_c.meters[std::size_t(channel)]; }
    QString languageName() const { return m_s.languageName; }

    // IRecorderView
    Switches switches() const override;
    void setRecordButton(const QString& caption, bool enabled) override;
    void setNavigationEnabled(bool enabled) override;
    void setTakeCommandsEnabled(bool enabled) override;
    void prepareWaveforms(const std::array<bool, 4>& channels) override;
    void setRecordingTick(bool running) override;
    void setSpeakerCue(bool on) override { m_speaker->setCue(on); }
    void clearSpeakerPause() override;
    bool speakerVisible() const override { return m_speaker->isVisible(); }
    void showThankYou() override { m_speaker->showThankYou(); }
    void refreshWaveforms() override { refreshChannelWaveforms(); }
    void setTotalTime(const QString& text) override { m_c.totalBox->setText(text); }
    void sessionFinished() override;
    // The session shows its utterances itself (showUtterance); these only forward to it.
    void nextUtterance() override { m_session.move(1); }
    void showMembers() override { refreshChannelWaveforms(); }
    void addUploadTask(const QString& localPath, const QString& taskName) override;
    bool recheckAuthorisation() override { return m_online.recheckAuthorisation(); }
    void showUtterance(const Utterance& utterance) override;
    void showChannels(const Channels& channels) override
    {
        m_c.showChannels(channels, m_s.driver.largestValue());
    }
    void showConfiguration(const Configuration& configuration) override;
    void showInputs(const QStringList& names, const std::array<int, 4>& selected) override;

    // "退出项目": leaves the project and ends the program when that succeeded.
    void removeFromProject();
    // "下领读包": the leading-reader download; the index follows what it unpacked.
    void downloadPronounce() { m_dialogs.downloadPronounce(); }

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Escape and similar requests do not close the operator's window; only Exit and the close
    // box do.
    void reject() override {}

private:
    // True, after telling the operator, while a take records.
    bool refusedWhileRecording();
    void wire();
    // Lays the window out for a view without storing it; again whenever the font changes.
    void showView(int mode);
    void pauseCue();
    void channelToggled(int channel, bool on);
    void inputChosen(int channel, int input);
    void setRtl(bool rtl);
    // Plays the current utterance's take of channel; the first enabled one with a file when < 0.
    void playTake(int channel);
    // Loads the leading-reader index again when its folder or the project changed.
    void followPronounce();
    void updateReportCommand();

    Services m_s;
    QuorvelControls m_c;
    RecorderSession m_session;
    std::unique_ptr<CClientDlg> m_speaker;
    CFtpDlg* m_ftp = nullptr;
    RecorderOnline m_online;
    std::unique_ptr<ReportFlow> m_report;
    CLogDlg* m_logDlg = nullptr;
    RecorderPlayback m_playback;
    RecorderDialogs m_dialogs;
    PronounceBox* m_contentMarks = nullptr;
    QString m_takeStart; // precise time the running take started
    int m_viewMode = 0;
    bool m_fillingInputs = false;
    int m_upDownValue = 0;
    QTimer* m_tick = nullptr;
    QTimer* m_pauseTimer = nullptr;
};
