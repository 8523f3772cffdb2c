/*
 * The operator's window: it builds the session, online, playback and dialog helpers on one shared
 * set of services, connects every control and menu action to them, and serves as the session's
 * IRecorderView so that the session's show and set calls land back in the controls. Operator
 * commands go from signals to RecorderSession or its TakeController, and results come back through
 * showUtterance, showChannels, setRecordButton and the rest. The constructor lays out the full
 * view only; initialise() must run afterwards to start the driver, open the session, apply the
 * configured view and begin the login. While a take records, most commands are turned away through
 * refusedWhileRecording.
 */
#include "QuorvelDlg.h"

#include "ClientDlg.h"
#include "ConfigModel.h"
#include "FtpDlg.h"
#include "IDriverControl.h"
#include "ITakeCapture.h"
#include "IUserPrompts.h"
#include "LevelMeterBar.h"
#include "LogDlg.h"
#include "NumberText.h"
#include "OnlineIdentity.h"
#include "PreciseTime.h"
#include "PrintfText.h"
#include "PromptScript.h"
#include "PronounceBox.h"
#include "RecordConfig.h"
#include "RecorderControlIds.h"
#include "RecordingInfo.h"
#include "ReportFlow.h"
#include "SignalMeasure.h"
#include "StopSignals.h"
#include "UploadQueue.h"
#include "Wavemonitor.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>

namespace {

namespace Id = RecorderControlIds;

// The clip light latches where the quality check's clip count starts: a sample at the extreme
// magnitude, as a share of full scale so that it holds for every sample width.
constexpr double kClipRatio = double(SignalMeasure::kExtreme) / 32767.0;

} // namespace

int CQuorvelDlg::simplifiedRows(const QString& nch)
{
    // Text that does not read as 1 to 4 is pulled into range: "6" gives 4, and "0" gives 1.
    return std::clamp(NumberText::toInt(nch), 1, 4);
}

// Members are built in their declaration order, so m_session and m_online exist before m_playback
// and m_dialogs, which take references to them; m_c gets this as both window and key filter, so
// its controls' events reach eventFilter.
CQuorvelDlg::CQuorvelDlg(Services services, QWidget* parent)
    : QDialog(parent), m_s(services), m_c(this, this, m_s.languageName),
      m_session({m_s.config, m_s.script, m_s.info, m_s.identity, m_s.prompts, m_s.driver,
                 m_s.capture, m_s.checks, *this, m_s.clock, m_s.ending,
                 [] { return StopSignals::received(); }}),
      m_online(
          {m_s.config, m_s.identity, m_s.prompts, m_s.version, m_s.languageName == u"English"}),
      m_playback(
          m_s.prompts,
          [this](int channel, double seconds) {
              // Only the playing channel's strip gets the play position; every other strip gets
              // -1.0.
              for (int ch = 0; ch < 4; ++ch)
                  m_c.waves[std::size_t(ch)]->setPlayCursor(ch == channel ? seconds : -1.0);
          },
          [this] {
              // The body creates m_contentMarks and m_speaker only after this callback is stored,
              // so it checks each one before use.
              if (m_contentMarks)
                  m_contentMarks->mark();
              if (m_speaker)
                  m_speaker->markContent();
          }),
      m_dialogs({this, m_s.config, m_s.info, m_s.identity, m_s.prompts, m_s.driver, m_session,
                 m_online, m_playback, m_s.languageName, [this] {
                     // m_ftp exists only when the services bring an upload queue.
                     if (m_ftp)
                         m_ftp->refreshSettings();
                     followPronounce();
                     m_c.contentBox->setFocus();
                 }})
{
    setObjectName(QStringLiteral("dlg102"));
    setWindowTitle(QStringLiteral("Quorvel"));
    // Ticks every 100 ms; setRecordingTick starts and stops it with each take, and each tick runs
    // recordingTick.
    m_tick = new QTimer(this);
    m_tick->setInterval(100);
    connect(m_tick, &QTimer::timeout, this, &CQuorvelDlg::recordingTick);
    // pauseCue starts this single-shot timer with the configured pause length, and its timeout
    // ends the speaker's pause; clearSpeakerPause stops it early.
    m_pauseTimer = new QTimer(this);
    m_pauseTimer->setSingleShot(true);
    connect(m_pauseTimer, &QTimer::timeout, this, [this] { m_speaker->pauseEnd(); });
    m_speaker = std::make_unique<CClientDlg>(m_s.config.config(), m_s.languageName, this);
    if (m_s.uploads) {
        m_ftp = new CFtpDlg(*m_s.uploads, m_s.prompts, m_s.languageName, this);
        // The upload window's status text goes to the third status pane.
        connect(m_ftp, &CFtpDlg::statusChanged, m_c.statusPanes[2], &QLabel::setText);
    }
    m_logDlg = new CLogDlg(m_online.logCache(), m_s.languageName, this);
    // The same idle test and play callback serve both the content box's word marks and the speaker
    // window, so neither plays a word during a take.
    const auto idle = [this] { return !m_session.isRecording(); };
    // A take owns the driver; clicks during one are ignored.
    const auto play = [this](const QString& text) {
        if (!m_session.isRecording())
            m_playback.playWord(text);
    };
    m_contentMarks = new PronounceBox(m_c.contentBox, m_playback.index(), idle, play);
    m_speaker->setPronounce(m_playback.index(), idle, play);
    if (m_s.pages)
        m_report = std::make_unique<ReportFlow>(m_s.prompts, *m_s.pages);
    // Wiring runs only after the speaker window, the upload and log windows and the report flow
    // exist, because wire() connects to all of them.
    wire();
    followPronounce();
    // The configured view is applied by initialise(); storing one here would overwrite it.
    showView(0);
}

CQuorvelDlg::~CQuorvelDlg() = default;

// Each channel index is captured by value, so a strip's four controls always act on their own
// channel; menu commands are looked up by their resource id.
void CQuorvelDlg::wire()
{
    for (int ch = 0; ch < 4; ++ch) {
        const std::size_t i = std::size_t(ch);
        connect(m_c.channelBoxes[i], &QCheckBox::toggled, this,
                [this, ch](bool on) { channelToggled(ch, on); });
        connect(m_c.inputs[i], &QComboBox::currentIndexChanged, this,
                [this, ch](int index) { inputChosen(ch, index); });
        // The editor connection uses the session as its context object, so it is dropped if the
        // session goes away.
        connect(m_c.editors[i], &QPushButton::clicked, &m_session,
                [this, ch] { m_session.openSoundEditor(ch); });
        connect(m_c.waves[i], &CWavemonitor::playRequested, this, [this, ch] { playTake(ch); });
    }
    connect(m_c.updateButton, &QPushButton::clicked, this, &CQuorvelDlg::updateSetting);
    connect(m_c.rtlBox, &QCheckBox::toggled, this, &CQuorvelDlg::setRtl);
    connect(m_c.utteranceBox, &QComboBox::activated, this, &CQuorvelDlg::selectUtterance);
    connect(m_c.errorBox, &QComboBox::textActivated, &m_session, &RecorderSession::setErrorClass);
    connect(m_c.removeButton, &QPushButton::clicked, this, &CQuorvelDlg::removeFromProject);
    connect(m_c.pronounceButton, &QPushButton::clicked, this, &CQuorvelDlg::downloadPronounce);
    connect(m_c.subWindowButton, &QPushButton::clicked, this, [this] {
        m_speaker->showOnBestMonitor(this);
        m_speaker->setTexts(m_session.speakerStatus(), m_s.script.currentPrompt(),
                            m_s.script.currentContent());
        m_speaker->setCue(m_session.isRecording());
    });
    connect(m_c.upDown, &QSpinBox::valueChanged, this, [this](int value) {
        // The arrows only give a direction: up scrolls back, down scrolls on.
        m_speaker->scrollLine(value > m_upDownValue ? -1 : 1);
        m_upDownValue = value;
    });
    connect(m_c.previousButton, &QPushButton::clicked, this, [this] { m_session.move(-1); });
    connect(m_c.nextButton, &QPushButton::clicked, this, [this] { m_session.move(1); });
    connect(m_c.recordButton, &QPushButton::clicked, this, [this] { controller().record(); });
    connect(m_c.cueButton, &QPushButton::clicked, this, [this] { controller().cue(); });
    connect(m_c.pauseButton, &QPushButton::clicked, this, &CQuorvelDlg::pauseCue);

    // Connects a menu action, found by its id, to a slot in this window's context.
    const auto on = [this](const char* id, auto slot) {
        connect(m_c.action(id), &QAction::triggered, this, slot);
    };
    on(Id::kScriptCommand, [this] { editRecordingInfo(); });
    on(Id::kExitCommand, [this] { close(); });
    on(Id::kPromptCommand, [this] { selectPrompt(); });
    on(Id::kPlayTakeCommand, [this] { playTake(-1); });
    // The meters are prepared only when the check is about to start (not yet running), and only
    // for enabled channels, before the session toggles it.
    on(Id::kLevelCheckCommand, [this] {
        const int rate = m_s.config.config().sampleRate;
        for (int ch = 0; ch < 4; ++ch) {
            CLevelMeterBar* meter = m_c.meters[std::size_t(ch)];
            if (!m_session.levelCheckRunning() && m_s.driver.channelEnabled(ch))
                meter->prepareTake(rate, m_s.driver.bitsPerSample(), kClipRatio);
        }
        m_session.toggleLevelCheck();
    });
    // The action's check mark follows the session's state, not the click, so it stays right if the
    // session refuses or stops the check.
    connect(&m_session, &RecorderSession::levelCheckChanged, m_c.action(Id::kLevelCheckCommand),
            &QAction::setChecked);
    on(Id::kSessionReportCommand, [this] {
        if (m_report && !refusedWhileRecording())
            m_report->open(controller().sessionFolder(), m_s.config.paths().programFolder(),
                           m_s.config.config());
    });
    // The first menu re-checks the report command each time it opens, so its enabled state is
    // current when the operator sees it.
    connect(m_c.menu->actions().first()->menu(), &QMenu::aboutToShow, this,
            &CQuorvelDlg::updateReportCommand);
    if (m_report) {
        connect(m_report.get(), &ReportFlow::runningChanged, this,
                &CQuorvelDlg::updateReportCommand);
        // Report progress shows as a status-bar message, and finishing clears it.
        connect(m_report.get(), &ReportFlow::progressChanged, this, [this](int done, int total) {
            m_c.status->showMessage(ReportFlow::progressText(done, total));
        });
        connect(m_report.get(), &ReportFlow::finished, m_c.status, &QStatusBar::clearMessage);
    }
    on(Id::kSettingCommand, [this] { openSettings(); });
    on(Id::kFtpUploadCommand, [this] {
        if (m_ftp)
            m_ftp->showCentred();
    });
    on(Id::kPronounceCommand, [this] { downloadPronounce(); });
    on(Id::kLogUploadCommand, [this] { m_logDlg->showCentred(); });
    on(Id::kSwitchSpeakerCommand, [this] {
        // Switching speaker needs a login and no running take; unbinding needs only the login.
        if (m_online.login() && !refusedWhileRecording())
            m_online.login()->switchSpeaker();
    });
    on(Id::kUnbindSpeakerCommand, [this] {
        if (m_online.login())
            m_online.login()->unbindSpeaker();
    });
    on(Id::kSimplifiedViewCommand, [this] { applyViewMode(1); });
    on(Id::kFullViewCommand, [this] { applyViewMode(0); });
    on(Id::kLanguageCommand, [this] { m_session.toggleLanguage(); });
    on(Id::kWaveAboutCommand, [this] {
        m_s.prompts.inform(QStringLiteral("Wave Monitor: decimated waveform view with markers."),
                           QStringLiteral("Wave Monitor"));
    });
    on(Id::kAboutCommand, [this] {
        m_s.prompts.inform(QStringLiteral("Quorvel, v%1").arg(m_s.version),
                           QStringLiteral("Quorvel"));
    });
    // An accepted take's warnings stay with its utterance; once AutoNext has moved on, the
    // status bar still tells them.
    connect(&controller(), &TakeController::takeEnded, this, [this] {
        // The warnings belong to the utterance crossWarningsOf names; they show only when that
        // differs from the current one, e.g. a take on U002 with two warnings and AutoNext on U003
        // shows "U002: w1 | w2".
        const QStringList& warnings = controller().crossWarnings();
        if (!warnings.isEmpty() && controller().crossWarningsOf() != m_s.script.currentId())
            m_c.status->showMessage(controller().crossWarningsOf() + QStringLiteral(": ") +
                                    warnings.join(QStringLiteral(" | ")));
    });
    // A stop signal ends a running take cleanly, then the program.
    connect(&m_session, &RecorderSession::closeRequested, this, [this] {
        // Playback stops before close(), so that closeEvent runs its exit steps with the driver
        // free of playback.
        m_playback.stop();
        close();
    });
}

// Tells the operator and returns true during a take; callers then undo the control's change or
// ignore the command.
bool CQuorvelDlg::refusedWhileRecording()
{
    if (!m_session.isRecording())
        return false;
    m_s.prompts.message(QStringLiteral("Not available while recording.[录音中不可用]"), {},
                        IUserPrompts::Buttons::Ok, IUserPrompts::Icon::Warning);
    return true;
}

// Order matters: the driver starts before the session reads inputs and configuration, and the view
// is applied before the login so that the login can change the online state that showView reads.
bool CQuorvelDlg::initialise()
{
    const QStringList drivers = m_s.driver.driverNames();
    m_c.driverBox->clear();
    m_c.driverBox->addItems(drivers);
    // With no driver, nothing is started and the caller ends the program.
    if (drivers.isEmpty()) {
        m_s.prompts.message(QStringLiteral("Please install ASIO Driver."), {},
                            IUserPrompts::Buttons::Ok, IUserPrompts::Icon::Error);
        return false;
    }
    m_c.autoNextBox->setChecked(true);
    m_c.drawWaveBox->setChecked(true);
    m_c.qualityBox->setChecked(true);
    m_c.simpleCheckBox->setChecked(false);
    m_c.vadBox->setChecked(m_s.config.config().vadEnabled);

    m_s.driver.startUp(drivers);
    m_session.showInputs();
    m_session.showConfiguration();
    m_session.openSession();
    if (m_s.uploads)
        m_session.queuePendingUploads();
    // Stored showMode 1 gives the simplified view, and any other value the full one; applyViewMode
    // writes the result back.
    applyViewMode(m_s.config.config().showMode == 1 ? 1 : 0);

    m_online.newLogger();
    showIdentity();
    // The first callback refreshes the identity panes; the second refreshes the upload settings
    // and the leading-reader index.
    const LoginFlow::Outcome outcome = m_online.startLogin(
        m_s.loginDialogs, [this] { showIdentity(); },
        [this] {
            if (m_ftp)
                m_ftp->refreshSettings();
            followPronounce();
        });
    // Lays the window out again, since the login decides whether the project buttons show.
    showView(m_viewMode);
    // Only an Exit at the login makes initialise fail; any other outcome keeps the program
    // running.
    return outcome != LoginFlow::Outcome::Exit;
}

void CQuorvelDlg::removeFromProject()
{
    // Ends the dialog only when there is a login and the removal succeeded.
    if (m_online.login() && m_online.login()->removeFromProject())
        done(QDialog::Accepted);
}

void CQuorvelDlg::showIdentity()
{
    const RecorderOnline::Status status = m_online.status();
    // Pane 0 shows the status message and pane 1 the web-log state.
    m_c.statusPanes[0]->setText(status.message);
    m_c.statusPanes[1]->setText(status.webLog);
    m_speaker->setWindowTitle(status.speakerTitle);
    m_online.newLogger();
}

void CQuorvelDlg::showInputs(const QStringList& names, const std::array<int, 4>& selected)
{
    // While the flag is set, inputChosen ignores the combo boxes' index changes, so filling them
    // is not taken for an operator's choice.
    m_fillingInputs = true;
    m_c.showInputs(names, selected);
    m_fillingInputs = false;
}

void CQuorvelDlg::showConfiguration(const Configuration& c)
{
    m_c.showConfiguration(c);
    // A stored mode other than 0 or 1 leaves the current view as it is.
    const int showMode = m_s.config.config().showMode;
    if (showMode == 0 || showMode == 1)
        applyViewMode(showMode);
}

void CQuorvelDlg::showUtterance(const Utterance& u)
{
    // Previous and Next follow the utterance only when no take is running; the word marks are
    // applied again because the content text was just replaced.
    m_c.showUtterance(u, !m_session.isRecording());
    m_contentMarks->mark();
    m_speaker->setTexts(m_session.speakerStatus(), u.prompt, u.content);
}

void CQuorvelDlg::followPronounce()
{
    m_playback.follow(m_s.config.config().pronoucerPath, m_s.config.config().project_no);
}

void CQuorvelDlg::playTake(int channel)
{
    if (refusedWhileRecording())
        return;
    // Playback gets each channel's enabled state and a way to find a channel's file, so with
    // channel -1 it can pick the first enabled channel that has one.
    std::array<bool, 4> enabled{};
    for (int ch = 0; ch < 4; ++ch)
        enabled[std::size_t(ch)] = m_s.driver.channelEnabled(ch);
    m_playback.playTake(channel, enabled, [this](int ch) { return m_session.channelWavePath(ch); });
}

void CQuorvelDlg::updateReportCommand()
{
    // Enabled only with a report flow, no running take, and a report available for the session
    // folder.
    m_c.action(Id::kSessionReportCommand)
        ->setEnabled(m_report && !m_session.isRecording() &&
                     m_report->available(controller().sessionFolder()));
}

void CQuorvelDlg::recordingTick()
{
    // The session ticks even while a take ends; markers, cue and elapsed time update only while it
    // is really recording.
    m_session.tick();
    if (!controller().isRecording() || controller().isEnding())
        return;
    if (m_c.drawWaveBox->isChecked()) {
        for (int ch = 0; ch < 4; ++ch) {
            if (!m_s.driver.channelEnabled(ch))
                continue;
            CWavemonitor* wave = m_c.waves[std::size_t(ch)];
            // Markers are only ever added during a take: redraw them when there are new ones.
            if (wave->markers().size() == qsizetype(controller().markers().size()))
                continue;
            wave->clearMarkers();
            for (uint32_t ms : controller().markers())
                wave->drawMarker(wave->markerPosition(ms / 1000.0), wave->markerValue());
        }
    }
    // The cue lights at the first tick past the head silence, with a negative setting read as 0;
    // at 500 ms it comes on between 500 and 600 ms into the take.
    if (!m_speaker->isCueOn() &&
        controller().elapsedMs() > uint32_t(std::max(0, m_s.config.config().headSilence)))
        m_speaker->setCue(true);
    m_speaker->setStatusLine(m_session.speakerStatus());
    m_c.elapsedBox->setText(m_session.elapsedText());
}

void CQuorvelDlg::clearSpeakerPause()
{
    // Stopping the timer keeps a pending timeout from ending a later pause.
    m_pauseTimer->stop();
    if (m_speaker->isPaused())
        m_speaker->pauseEnd();
    m_speaker->setCue(false);
}

void CQuorvelDlg::pauseCue()
{
    m_speaker->pauseStart();
    // QTimer::start restarts a running timer, so a second press starts the pause length over.
    m_pauseTimer->start(m_s.config.config().manualPauseLength);
}

void CQuorvelDlg::channelToggled(int channel, bool on)
{
    // The box is set back under a QSignalBlocker, so the revert does not call channelToggled
    // again.
    if (refusedWhileRecording()) {
        const QSignalBlocker blocker(m_c.channelBoxes[std::size_t(channel)]);
        m_c.channelBoxes[std::size_t(channel)]->setChecked(!on);
        return;
    }
    m_s.driver.setChannelEnabled(channel, on);
    // A channel's editor button is enabled only while the channel is.
    m_c.editors[std::size_t(channel)]->setEnabled(on);
}

void CQuorvelDlg::inputChosen(int channel, int input)
{
    // An index of -1 comes from a cleared box; with no driver inputs there is nothing to choose.
    if (m_fillingInputs || input < 0 || m_s.driver.inputNames().isEmpty())
        return;
    // The box keeps showing the input the channel records.
    if (refusedWhileRecording() || !m_session.chooseInput(channel, input)) {
        // Sets the box back to the driver's current input for the channel, guarded so the change
        // does not come back here.
        m_fillingInputs = true;
        m_c.inputs[std::size_t(channel)]->setCurrentIndex(m_s.driver.channelInput(channel));
        m_fillingInputs = false;
    }
}

void CQuorvelDlg::updateSetting()
{
    // A new start-up would change the driver and the format under the take.
    if (refusedWhileRecording())
        return;
    // When the session rejects the boxes' values, focus goes to the nch box with its text
    // selected, ready for a new value.
    if (!m_session.updateSetting({m_c.driverBox->currentText(), m_c.rateBox->currentText(),
                                  m_c.bitsBox->currentText(), m_c.snbBox->currentText(),
                                  m_c.nchBox->text()})) {
        m_c.nchBox->setFocus();
        m_c.nchBox->selectAll();
    }
}

void CQuorvelDlg::setRtl(bool rtl)
{
    const Qt::Alignment align = rtl ? Qt::AlignRight : Qt::AlignLeft;
    const Qt::LayoutDirection direction = rtl ? Qt::RightToLeft : Qt::LeftToRight;
    // The default text option applies to text laid out afterwards, so each box sets its own text
    // again to take the new alignment and direction.
    for (QTextEdit* box : {m_c.contentBox, m_speaker->findChild<QTextEdit*>("ctl1048")}) {
        QTextOption option = box->document()->defaultTextOption();
        option.setAlignment(align);
        option.setTextDirection(direction);
        box->document()->setDefaultTextOption(option);
        box->setPlainText(box->toPlainText());
    }
    // Setting the text again dropped the word marks.
    m_contentMarks->mark();
    m_speaker->markContent();
}

void CQuorvelDlg::applyViewMode(int mode)
{
    showView(mode);
    // Stores the mode after showView has normalised it, so an input of 5 is saved as 0.
    m_s.config.config().showMode = m_viewMode;
}

void CQuorvelDlg::showView(int mode)
{
    // Anything other than 1 shows the full view.
    m_viewMode = mode == 1 ? 1 : 0;
    LoginFlow* login = m_online.login();
    const bool online = login != nullptr;
    // The project buttons show online in the simplified view, and in the full view only when the
    // login allows the remove button.
    const QSize size =
        m_c.layOut(m_viewMode, simplifiedRows(m_s.config.config().NCH),
                   online && (m_viewMode != 0 || login->removeButtonVisible()), font());
    m_c.pronounceButton->setVisible(m_viewMode == 0 && online);
    // The layout gives the window's size, and a fixed size keeps the operator from resizing it.
    setFixedSize(size);
}

void CQuorvelDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Dialog units follow the font, so a new font moves and sizes every control.
    if (event->type() == QEvent::FontChange && m_c.menu)
        showView(m_viewMode);
}

ITakeView::Switches CQuorvelDlg::switches() const
{
    m_c.vadBox->setEnabled(true);
    // The session reads these in this order: draw wave, quality check, VAD, AutoNext.
    return {m_c.drawWaveBox->isChecked(), m_c.qualityBox->isChecked(), m_c.vadBox->isChecked(),
            m_c.autoNextBox->isChecked()};
}

void CQuorvelDlg::setRecordButton(const QString& caption, bool enabled)
{
    m_c.recordButton->setText(caption);
    m_c.recordButton->setEnabled(enabled);
    // Focus follows the record button while it can be pressed.
    if (enabled)
        m_c.recordButton->setFocus();
}

void CQuorvelDlg::setNavigationEnabled(bool enabled)
{
    // Navigation closes as a take starts: the driver must be free of playback before it arms.
    if (!enabled) {
        m_playback.stop();
    }
    // Previous and Next also need the script to have an utterance in that direction.
    m_c.previousButton->setEnabled(enabled && m_s.script.canGoPrevious());
    m_c.nextButton->setEnabled(enabled && m_s.script.canGoNext());
    m_c.utteranceBox->setEnabled(enabled);
}

void CQuorvelDlg::setTakeCommandsEnabled(bool enabled)
{
    const int nch = NumberText::toInt(m_s.config.config().NCH);
    for (int ch = 0; ch < 4; ++ch) {
        // Channel boxes past NCH stay disabled: with NCH "2", boxes 0 and 1 follow enabled, while
        // 2 and 3 are off.
        m_c.channelBoxes[std::size_t(ch)]->setEnabled(enabled && ch < nch);
        m_c.inputs[std::size_t(ch)]->setEnabled(enabled);
    }
    m_c.updateButton->setEnabled(enabled);
    for (const char* command : {Id::kScriptCommand, Id::kSettingCommand, Id::kPromptCommand})
        m_c.action(command)->setEnabled(enabled);
}

void CQuorvelDlg::prepareWaveforms(const std::array<bool, 4>& channels)
{
    m_c.prepareWaveforms(channels, m_s.config.config().sampleRate, m_s.driver.bitsPerSample(),
                         m_s.driver.largestValue(), kClipRatio);
}

// m_takeStart is set when the tick starts and read when it stops, so each stop logs the take that
// the last start began.
void CQuorvelDlg::setRecordingTick(bool running)
{
    if (running) {
        m_takeStart = PreciseTime::now();
        m_tick->start();
        return;
    }
    m_tick->stop();
    // The take has ended: one record per channel it wrote.
    QStringList waves;
    // Only channels the capture wrote get a file in the record.
    const std::array<bool, 4> channels = m_s.capture.channels();
    for (int ch = 0; ch < 4; ++ch) {
        if (channels[std::size_t(ch)])
            waves.append(m_s.capture.filePath(ch));
    }
    m_online.actions().recordFinish(m_s.info.promptFile, m_s.script.currentId(),
                                    m_s.script.currentContent(), waves, m_takeStart,
                                    PreciseTime::now());
}

void CQuorvelDlg::sessionFinished()
{
    // A session missing from the lists sends an empty batch id.
    const std::optional<Session> session = m_s.config.lists().session(m_s.info.SES);
    m_online.actions().sessionFinish(m_s.info.promptFile, session ? session->batchId : QString());
    if (m_report)
        m_report->sessionFinished(controller().sessionFolder());
    updateReportCommand();
}

void CQuorvelDlg::addUploadTask(const QString& localPath, const QString& taskName)
{
    if (!m_s.uploads)
        return;
    m_s.uploads->addTask(localPath, taskName);
    // m_ftp is created whenever uploads exist, so it is there for any task that gets this far.
    m_ftp->refresh();
}

bool CQuorvelDlg::eventFilter(QObject* watched, QEvent* event)
{
    // A double click on the record info shows the driver's format description when it has one, and
    // is consumed either way.
    if (event->type() == QEvent::MouseButtonDblClick && watched == m_c.recordInfo) {
        if (const QString description = m_s.driver.formatDescription(); !description.isEmpty())
            m_s.prompts.inform(description);
        return true;
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        // These keys are taken from every filtered control, so a focused button or box does not
        // act on them too; only presses are forwarded, and releases are just swallowed.
        if (key->key() == Qt::Key_Space || key->key() == Qt::Key_Left ||
            key->key() == Qt::Key_Right || key->key() == Qt::Key_Return ||
            key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape) {
            if (event->type() == QEvent::KeyPress)
                keyPressEvent(key);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CQuorvelDlg::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
        // One take command per press: holding the key down does not repeat it.
        if (!event->isAutoRepeat() && controller().recordEnabled()) {
            m_c.recordButton->setFocus();
            controller().record();
        }
        break;
    case Qt::Key_Left:
        // The arrow keys obey the same rule as the buttons: they move only while that button is
        // enabled.
        if (m_c.previousButton->isEnabled())
            m_session.move(-1);
        break;
    case Qt::Key_Right:
        if (m_c.nextButton->isEnabled())
            m_session.move(1);
        break;
    case Qt::Key_Return:
    // Swallowed so that QDialog does not treat them as accept or reject.
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        break; // never closes the window
    default:
        QDialog::keyPressEvent(event);
    }
}

void CQuorvelDlg::closeEvent(QCloseEvent* event)
{
    // A running take keeps the window open.
    if (refusedWhileRecording()) {
        event->ignore();
        return;
    }
    // Each exit step that needs the operator shows its window and keeps this one open, so Exit
    // must be chosen again; without an upload window, the upload step reads as false.
    switch (m_session.exitStep(m_ftp && m_ftp->runTick(), !m_online.logCache().cacheEmpty())) {
    case RecorderSession::Exit::ShowUploads:
        m_ftp->showCentred();
        event->ignore();
        return;
    case RecorderSession::Exit::ShowLogs:
        m_logDlg->showCentred();
        event->ignore();
        return;
    case RecorderSession::Exit::Close:
        break;
    }
    // The driver is unloaded only if it was loaded, and the speaker window is hidden before the
    // dialog finishes.
    if (m_s.driver.driverLoaded())
        m_s.driver.unload();
    m_speaker->hide();
    event->accept();
    done(QDialog::Accepted);
}
