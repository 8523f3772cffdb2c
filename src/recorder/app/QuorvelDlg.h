#pragma once

#include "ITakeView.h"
#include "PronounceIndex.h"
#include "PronouncePlayer.h"
#include "PronounceReload.h"
#include "TakeController.h"

#include <QDialog>
#include <QHash>
#include <QString>

#include <array>
#include <memory>

class ActionRecorder;
class CClientDlg;
class CFtpDlg;
class CUploadQueue;
class CLogDlg;
class ILoginDialogs;
class LoginFlow;
class LogCache;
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
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTextEdit;
class QTimer;
class TakePlayback;
struct OnlineIdentity;
struct RecordingInfo;

// The operator's window: the channel strip, the driver and format boxes, the utterance and its
// texts, the Record, navigation and cue buttons, and the speaker window it drives. Every control
// has its resource id as objectName ("ctl1166", ...). GUI thread only.
class CQuorvelDlg : public QDialog, public ITakeView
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
    };

    // A control's rectangle in dialog units: left, top, right and bottom edges.
    struct Dlu
    {
        int left, top, right, bottom;
    };
    // The channel rows the simplified view shows: NCH clamped to 1..4.
    static int simplifiedRows(const QString& nch);

    explicit CQuorvelDlg(Services services, QWidget* parent = nullptr);
    ~CQuorvelDlg() override;

    // Runs the start-up of the window and the web login; false when no audio driver is installed
    // or the operator chose Exit at the login (the caller then ends the program with exit code 0).
    bool initialise();

    void loadPromptFile();
    void resetSessionView();
    void selectUtterance(int index);
    void previousUtterance() { moveUtterance(-1); }
    // Shows the view (0 full, 1 simplified) and stores it in the configuration.
    void applyViewMode(int mode);
    int viewMode() const { return m_viewMode; }
    void updateSetting();
    void refreshChannelWaveforms();
    // Adds the last take's cross-channel warnings under the captions of the channels they name.
    void appendCrossWarnings();
    // The rate check after a dialog changed the configuration; unmatched texts end with suffix.
    void checkRate(const QString& suffix);
    // Sets the configured rate on a loaded driver that runs at another; says so when it stays.
    void matchDriverRate(const QString& suffix);
    void toggleLanguage();
    // "Level check": starts the driver for up to 30 s to feed the meters, or stops it.
    void toggleLevelCheck();
    // "Script": the operator edits the recording information; on OK the session follows it.
    void editRecordingInfo();
    // Timer 1001 while a take records: markers, the speaker's cue, elapsed time and status line.
    void recordingTick();
    // "Prompt!": the operator picks a prompt file, which becomes the session.
    void selectPrompt();
    // "Setting": the settings dialog; on OK the driver, the rate and the session view follow.
    void openSettings();

    // Shows the online identity in the status bar and the speaker window's title and makes a
    // new action logger; the login flow calls it once the identity is settled.
    void applyOnlineIdentity(bool projectAuthorised);
    // The action-log records; the upload window reports ended tasks through it.
    ActionRecorder& actions() { return *m_actions; }
    LogCache& logCache() { return *m_logCache; }
    CLogDlg& logWindow() { return *m_logDlg; }

    TakeController& controller() { return m_controller; }
    CClientDlg& speakerWindow() { return *m_speaker; }
    // The upload window; none without uploads.
    CFtpDlg* uploadWindow() { return m_ftp; }
    CWavemonitor* waveform(int channel) { return m_waves[std::size_t(channel)]; }
    CLevelMeterBar* levelMeter(int channel) { return m_meters[std::size_t(channel)]; }
    QString languageName() const { return m_s.languageName; }

    // ITakeView
    Switches switches() const override;
    void setRecordButton(const QString& caption, bool enabled) override;
    void setNavigationEnabled(bool enabled) override;
    void setTakeCommandsEnabled(bool enabled) override;
    void prepareWaveforms(const std::array<bool, 4>& channels) override;
    void setRecordingTick(bool running) override;
    void setSpeakerCue(bool on) override;
    void clearSpeakerPause() override;
    bool speakerVisible() const override;
    void showThankYou() override;
    void refreshWaveforms() override { refreshChannelWaveforms(); }
    // Kept under the captions, whatever utterance is shown, until the next take starts.
    void showCrossChannelWarnings(const QStringList& texts) override;
    void setTotalTime(const QString& text) override;
    void sessionFinished() override;
    void nextUtterance() override { moveUtterance(1); }
    void showMembers() override;
    void addUploadTask(const QString& localPath, const QString& taskName) override;
    bool recheckAuthorisation() override;

    // "退出项目": leaves the project and ends the program when that succeeded.
    void removeFromProject();
    // "下领读包": the leading-reader download; the index follows what it unpacked.
    void downloadPronounce();
    // "Session Report": builds and opens the QA page of the finished or current session.
    void openSessionReport();

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QString tr2(const char* english, const char* chinese) const;
    // True, after telling the operator, while a take records.
    bool refusedWhileRecording();
    void buildControls();
    void buildMenu();
    // Lays the window out for a view without storing it; again whenever the font changes.
    void showView(int mode);
    void moveUtterance(int step);
    void pauseCue();
    void endPause();
    void channelToggled(int channel, bool on);
    void inputChosen(int channel, int input);
    void openSoundEditor(int channel);
    void fillInputCombos();
    void setRtl(bool rtl);
    void showAbout();
    void showFormat();
    QString channelWavePath(int channel) const;
    QString speakerStatus() const;
    void newLogger();
    void playPronounce(const QString& text);
    // Plays the current utterance's take of channel; the first enabled one with a file when < 0.
    void playTake(int channel);
    // Loads the leading-reader index again when its folder or the project changed.
    void followPronounce();
    QString currentSessionFolder() const;
    void updateReportCommand();

    Services m_s;
    TakeController m_controller;
    std::unique_ptr<CClientDlg> m_speaker;
    CFtpDlg* m_ftp = nullptr;
    std::unique_ptr<LogCache> m_logCache;
    std::unique_ptr<ActionRecorder> m_actions;
    std::unique_ptr<LoginFlow> m_login;
    std::unique_ptr<ReportFlow> m_report;
    QAction* m_reportAction = nullptr;
    QPushButton* m_removeButton = nullptr;
    QPushButton* m_pronounceButton = nullptr;
    CLogDlg* m_logDlg = nullptr;
    PronounceIndex m_pronounce;
    PronouncePlayer m_player;
    std::unique_ptr<TakePlayback> m_takePlayback; // shares m_player; declared after it
    PronounceReload m_pronounceReload;
    PronounceBox* m_contentMarks = nullptr;
    QString m_takeStart; // precise time the running take started
    int m_viewMode = 0;
    QString m_elapsed = QStringLiteral("00:00:00");
    QString m_totalTime = QStringLiteral("00:00:00");
    bool m_fillingInputs = false;

    QMenuBar* m_menu = nullptr;
    QWidget* m_body = nullptr;
    int m_upDownValue = 0;
    QStatusBar* m_status = nullptr;
    QLabel* m_statusPanes[3] = {};
    QTimer* m_tick = nullptr;
    QTimer* m_levelCheckEnd = nullptr;
    QAction* m_levelCheckAction = nullptr;
    QTimer* m_pauseTimer = nullptr;
    std::array<QCheckBox*, 4> m_channelBoxes{};
    std::array<QComboBox*, 4> m_inputs{};
    std::array<QPushButton*, 4> m_editors{};
    std::array<CWavemonitor*, 4> m_waves{};
    std::array<CLevelMeterBar*, 4> m_meters{};
    // The cross-channel warnings of the last take.
    QStringList m_crossWarnings;
    QLineEdit* m_elapsedBox = nullptr;
    QLineEdit* m_positionBox = nullptr;
    QLineEdit* m_totalBox = nullptr;
    QWidget* m_recordInfo = nullptr;
    QComboBox* m_driverBox = nullptr;
    QComboBox* m_rateBox = nullptr;
    QComboBox* m_bitsBox = nullptr;
    QComboBox* m_snbBox = nullptr;
    QLineEdit* m_sbfBox = nullptr;
    QLineEdit* m_nchBox = nullptr;
    QCheckBox* m_vadBox = nullptr;
    QPushButton* m_updateButton = nullptr;
    QComboBox* m_utteranceBox = nullptr;
    QLineEdit* m_speakerBox = nullptr;
    QLineEdit* m_sessionBox = nullptr;
    QPlainTextEdit* m_promptBox = nullptr;
    QTextEdit* m_contentBox = nullptr;
    QComboBox* m_errorBox = nullptr;
    QPushButton* m_tryButton = nullptr;
    QPushButton* m_subWindowButton = nullptr;
    QSpinBox* m_upDown = nullptr;
    QPushButton* m_previousButton = nullptr;
    QPushButton* m_recordButton = nullptr;
    QPushButton* m_nextButton = nullptr;
    QPushButton* m_cueButton = nullptr;
    QPushButton* m_pauseButton = nullptr;
    QCheckBox* m_autoNextBox = nullptr;
    QCheckBox* m_drawWaveBox = nullptr;
    QCheckBox* m_qualityBox = nullptr;
    QCheckBox* m_simpleCheckBox = nullptr;
    QCheckBox* m_rtlBox = nullptr;
    QList<QWidget*> m_fullOnly; // everything the simplified view hides
    QHash<QWidget*, Dlu> m_dlu; // where each control of the body stands, in dialog units
};
