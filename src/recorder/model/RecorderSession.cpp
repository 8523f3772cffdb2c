/*
 * Connects the session model to the operator's window and the audio driver. It loads the prompt
 * script, opens, resumes or reopens a session through a TakeController, and publishes the current
 * utterance and four channel strips to the view. It also runs the operator's driver-side actions:
 * a timed level check, driver restart with a sample-rate check, the configuration boxes, input
 * choice and an external sound editor. m_sessionKey records which prompt file, session and folder
 * were opened, so followChanges can tell a new session from new settings. When a stop signal is
 * supplied it is polled every 200 ms: a running take is ended first, then closeRequested is
 * emitted, and exitStep asks no questions.
 */
#include "RecorderSession.h"

#include "ConfigModel.h"
#include "CrossChannelCheck.h"
#include "IDriverControl.h"
#include "IUserPrompts.h"
#include "MeasureFile.h"
#include "PrintfText.h"
#include "PromptScript.h"
#include "RecordingInfo.h"
#include "LabelValueList.h"
#include "NumberText.h"
#include "RecordConfig.h"
#include "TakeNames.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

// A level check runs at most this long unless stopped.
constexpr int kLevelCheckMs = 30000;

} // namespace

RecorderSession::RecorderSession(Services services, QObject* parent)
    : QObject(parent), m_s(std::move(services)),
      m_controller({m_s.config, m_s.script, m_s.info, m_s.identity, m_s.prompts, *this, m_s.capture,
                    m_s.checks},
                   m_s.clock, m_s.ending)
{
    // The level check is bounded by this single-shot 30 s timer; on timeout the driver's check is
    // stopped and listeners are told it is off, so the toggle button unchecks itself.
    m_levelCheckEnd.setObjectName(QStringLiteral("levelCheckEnd"));
    m_levelCheckEnd.setSingleShot(true);
    m_levelCheckEnd.setInterval(kLevelCheckMs);
    connect(&m_levelCheckEnd, &QTimer::timeout, this, [this] {
        m_s.driver.stopLevelCheck();
        emit levelCheckChanged(false);
    });
    // The stop watch runs only when the services carry a stop request; without one,
    // watchStopSignal is never called.
    if (m_s.stopRequested) {
        connect(&m_stopWatch, &QTimer::timeout, this, &RecorderSession::watchStopSignal);
        m_stopWatch.start(200);
    }
    // A take ended after a stop signal: now the window may close.
    connect(&m_controller, &TakeController::takeEnded, this, [this] {
        // Only when unattended() holds does the end of a take close the window; takes ended by the
        // operator leave it open.
        if (unattended())
            emit closeRequested();
    });
}

RecorderSession::~RecorderSession() = default;

QString RecorderSession::resumeText(const QString& id, int recorded, int count)
{
    // QString::arg fills every occurrence of the lowest marker, so id replaces both "%1" in the
    // text.
    return QStringLiteral("Resuming at %1: %2 of %3 utterances recorded.[从%1继续：已录制%2/%3句]")
        .arg(id)
        .arg(recorded)
        .arg(count);
}

QString RecorderSession::uncheckedText(const QStringList& ids)
{
    // The ids are listed separated by ';', e.g. "2 take(s) ... : AA01;AA07".
    return QStringLiteral(
               "%1 take(s) of this session have not been checked (recovered after a "
               "crash, or recorded by an earlier version): %2\nThey count as recorded "
               "only once checked. Check them now?[%1条录音尚未检测（崩溃后恢复或由旧版本"
               "录制）：%2，检测通过后才算已录制。现在检测吗？]")
        .arg(ids.size())
        .arg(ids.join(u';'));
}

QString RecorderSession::reopenText()
{
    return QStringLiteral("This session is finished. Open it again to record more takes? It is "
                          "uploaded again when it is finished again.[这个session已录制结束。是否"
                          "重新打开继续录制？再次结束后将重新上传]");
}

QString RecorderSession::sessionKey() const
{
    // Any change of prompt file, SES or session folder yields a different key, which followChanges
    // treats as a new session.
    return m_s.info.promptFile + u'\n' + m_s.info.SES + u'\n' + m_controller.sessionFolder();
}

void RecorderSession::openSession()
{
    // Opening is refused while recording, so a running take never loses its script or controller
    // state.
    if (isRecording())
        return;
    // A failed load with an empty refusal text shows nothing; the session is opened anyway with
    // whatever the script holds.
    if (!m_s.script.load(m_s.info.promptFile) && !m_s.script.refusalText().isEmpty())
        m_s.prompts.message(m_s.script.refusalText(), {}, IUserPrompts::Buttons::Ok,
                            IUserPrompts::Icon::Warning);
    if (const QString warning = m_s.script.duplicateWarning(); !warning.isEmpty())
        m_s.prompts.message(warning, {}, IUserPrompts::Buttons::Ok, IUserPrompts::Icon::Warning);
    // The key is stored before the controller opens, so a later followChanges compares against
    // this session.
    m_sessionKey = sessionKey();
    m_controller.openSession();
    const SessionProgress& progress = m_controller.progress();
    const QStringList& ids = m_s.script.ids();
    const int index = progress.resumeIndex(ids);
    // Recording is possible only when the script has at least one utterance.
    m_controller.setRecordEnabled(m_s.script.count() > 0);
    m_elapsed = QStringLiteral("00:00:00");
    select(index);
    // The record button is disabled for an empty script or a finished session; reopening enables
    // it below.
    m_s.view.setRecordButton(TakeController::recordCaption(),
                             !ids.isEmpty() && !progress.finished());
    // A fresh session or an empty script gets no resume or unchecked-take questions.
    if (ids.isEmpty() || !progress.anyTake())
        return;
    // A finished session stays closed unless the operator reopens it on purpose; finishing it
    // again replaces its waiting upload.
    if (progress.finished()) {
        if (m_s.prompts.message(reopenText(), {}, IUserPrompts::Buttons::YesNoDefaultNo,
                                IUserPrompts::Icon::Question) != IUserPrompts::Answer::Yes)
            return;
        // Answering Yes clears the finished flag, so the session records again.
        m_controller.progress().setFinished(false);
        m_s.view.setRecordButton(TakeController::recordCaption(), true);
    }
    // ids.value returns an empty string when index is outside the list, so the text still forms.
    m_s.prompts.inform(resumeText(ids.value(index), progress.acceptedCount(), int(ids.size())));
    const QStringList unchecked = progress.unchecked(ids);
    // Unchecked takes are checked only when the operator answers Yes; otherwise they stay
    // unchecked.
    if (!unchecked.isEmpty() && m_s.prompts.askYesNo(uncheckedText(unchecked)))
        m_controller.checkTakes(unchecked);
}

void RecorderSession::queuePendingUploads()
{
    for (const SessionProgress::PendingUpload& pending :
         SessionProgress::pendingUploads(m_s.config.paths().sessionCacheFolder())) {
        // Each pending upload is queued in the view and its finishing mark is then cleared through
        // its state file.
        m_s.view.addUploadTask(pending.sessionFolder, pending.taskName);
        SessionProgress::clearFinishing(pending.stateFile);
    }
}

void RecorderSession::followChanges()
{
    if (isRecording())
        return;
    // A new session, or an empty script that may now load, needs the full open path; otherwise
    // only the display is refreshed.
    if (sessionKey() != m_sessionKey || m_s.script.count() == 0) {
        openSession();
        return;
    }
    // Same session: position, marks and takes stay; the strips follow the new settings.
    publish();
}

void RecorderSession::select(int index)
{
    m_s.script.select(index);
    // A new utterance starts with a zero clock and no markers from the previous one.
    m_elapsed = QStringLiteral("00:00:00");
    m_controller.clearMarkers();
    publish();
}

void RecorderSession::move(int step)
{
    if (m_s.script.count() == 0)
        return;
    // Only the sign of step counts: step -3 moves one utterance back, step 0 or 5 one forward.
    select(m_s.script.currentIndex() + (step < 0 ? -1 : 1));
}

void RecorderSession::setErrorClass(const QString& errorClass)
{
    m_s.script.setErrorClass(errorClass);
}

void RecorderSession::publish()
{
    const PromptScript& script = m_s.script;
    IRecorderView::Utterance u;
    u.ids = script.ids();
    // Index -1 and an empty position tell the view that no prompt file is loaded.
    u.index = script.count() ? script.currentIndex() : -1;
    u.position = script.count() ? script.position() : QString();
    u.prompt = script.currentPrompt();
    u.content = script.currentContent();
    // QList::value gives an empty class when the current index has no entry.
    u.errorClass = script.errorClasses().value(script.currentIndex());
    u.speakerId = m_s.info.SCD;
    u.sessionId = m_s.info.SES;
    u.elapsed = m_elapsed;
    u.total = m_controller.totalTimeText();
    // Navigation is disabled while recording, matching select being unsafe during a take.
    u.canGoPrevious = !isRecording() && script.canGoPrevious();
    u.canGoNext = !isRecording() && script.canGoNext();
    m_s.view.showUtterance(u);
    m_s.view.showChannels(channels());
}

QString RecorderSession::channelWavePath(int channel) const
{
    const TakeNames names = TakeNames::of(m_s.config.config(), m_s.config.paths().programFolder(),
                                          m_s.info.SES, m_s.script.currentId());
    // For example channel 2 yields "<sessionFolder>/c2/<waveName>".
    return names.sessionFolder + QStringLiteral("/c%1/").arg(channel) + names.waveName;
}

IRecorderView::Channels RecorderSession::channels() const
{
    IRecorderView::Channels out;
    // The scale gives 20 ms per pixel column: at 16000 Hz, 320 samples.
    const int scale = m_s.config.config().sampleRate / 50;
    const bool drawWave = m_s.view.switches().drawWave;
    const QString id = m_s.script.currentId();
    // A take counts only when progress records a state other than None for the current id.
    const bool hasTake =
        !id.isEmpty() && m_controller.progress().take(id).state != SessionProgress::TakeState::None;
    // The warnings belong to the take they were computed for.
    const QStringList warnings = m_controller.crossWarningsOf() == id && !id.isEmpty()
                                     ? m_controller.crossWarnings()
                                     : QStringList{};
    for (int ch = 0; ch < 4; ++ch) {
        IRecorderView::Channel& c = out[std::size_t(ch)];
        c.scale = scale;
        // With wave drawing off every strip keeps only its scale; the empty caption hides it.
        if (!drawWave)
            continue;
        c.caption = QStringLiteral("CH%1").arg(ch);
        // A disabled channel shows its caption but no wave, and enabled stays false.
        if (!m_s.driver.channelEnabled(ch))
            continue;
        c.enabled = true;
        const QString path = channelWavePath(ch);
        // The wave is shown only when progress knows a take and the file is really there.
        if (hasTake && QFileInfo(path).isFile()) {
            c.wavePath = path;
            for (auto [suffix, name] :
                 {std::pair{MeasureFile::kLevel, "SPL"}, std::pair{MeasureFile::kSnr, "SNR"},
                  std::pair{MeasureFile::kClip, "CLP"}}) {
                // Each measure file found appends one field, e.g. "CH0|SPL(62.3)|SNR(31.0)".
                if (const auto value = MeasureFile::read(path, suffix))
                    c.caption += PrintfText::format("|%s(%.1f)", name, *value);
            }
            const auto begin = MeasureFile::read(path, MeasureFile::kSpeechStart);
            const auto end = MeasureFile::read(path, MeasureFile::kSpeechEnd);
            // A speech span needs both values present and not negative; begin 0.40 and end 1.65
            // add "|VAD(1.25s)".
            if (begin && end && *begin >= 0 && *end >= 0) {
                c.speechSpan = std::pair{*begin, *end};
                c.caption += PrintfText::format("|VAD(%.2fs)", *end - *begin);
            }
        }
        const QStringList mine = CrossChannelCheck::textsOfChannel(warnings, ch);
        c.toolTip = mine.join(u'\n');
        if (!mine.isEmpty()) {
            // One line under the caption, so that four channels fed alike still show their
            // waveform; the tooltip holds them all.
            c.warning = mine.first();
            // Three warnings for a channel show the first one followed by " (+2)".
            if (mine.size() > 1)
                c.warning += PrintfText::format(" (+%d)", int(mine.size() - 1));
        }
    }
    return out;
}

void RecorderSession::tick()
{
    // The controller is polled on every tick; the clock is only advanced while a take records and
    // is not ending.
    m_controller.poll();
    if (!m_controller.isRecording() || m_controller.isEnding())
        return;
    // Elapsed time is shown in whole seconds, e.g. 65400 ms becomes 65 s.
    m_elapsed = TakeController::clockText(m_controller.elapsedMs() / 1000);
}

QString RecorderSession::speakerStatus() const
{
    // For example "AA01 00:01:05|<total>|(3/12)".
    return QStringLiteral("%1 %2|%3|(%4)")
        .arg(m_s.script.currentId(), m_elapsed, m_controller.totalTimeText(),
             m_s.script.position());
}

void RecorderSession::prepareWaveforms(const std::array<bool, 4>& channels)
{
    // The take's start has ended a level check.
    if (m_levelCheckEnd.isActive()) {
        m_levelCheckEnd.stop();
        emit levelCheckChanged(false);
    }
    m_s.view.prepareWaveforms(channels);
}

void RecorderSession::setRecordingTick(bool running)
{
    // A starting take resets the clock text; stopping keeps the last value shown.
    if (running)
        m_elapsed = QStringLiteral("00:00:00");
    m_s.view.setRecordingTick(running);
}

bool RecorderSession::levelCheckRunning() const
{
    return m_s.driver.levelCheckRunning();
}

void RecorderSession::toggleLevelCheck()
{
    // A running check is stopped both at its timer and in the driver, so the timeout cannot fire
    // later.
    if (m_s.driver.levelCheckRunning()) {
        m_levelCheckEnd.stop();
        m_s.driver.stopLevelCheck();
        emit levelCheckChanged(false);
        return;
    }
    // Emitting false here unchecks the toggle button the operator just pressed.
    if (isRecording()) {
        m_s.prompts.message(QStringLiteral("Not available while recording.[录音中不可用]"), {},
                            IUserPrompts::Buttons::Ok, IUserPrompts::Icon::Warning);
        emit levelCheckChanged(false);
        return;
    }
    // An empty refusal means the driver started the check; any other text is shown as the reason.
    const QString refusal = m_s.driver.startLevelCheck();
    if (!refusal.isEmpty()) {
        m_s.prompts.message(refusal, {}, IUserPrompts::Buttons::Ok, IUserPrompts::Icon::Warning);
        emit levelCheckChanged(false);
        return;
    }
    // The 30 s limit starts only after the driver accepted the check.
    m_levelCheckEnd.start();
    emit levelCheckChanged(true);
}

void RecorderSession::watchStopSignal()
{
    // Polling continues until unattended() holds.
    if (!unattended())
        return;
    // The watch stops once acted on, so the close is requested at most once from here.
    m_stopWatch.stop();
    // A running take ends cleanly first; takeEnded then asks for the close.
    if (m_controller.isRecording()) {
        // A take not yet ending gets record() called; if the controller still records afterwards,
        // the close is left to the takeEnded handler.
        if (!m_controller.isEnding())
            m_controller.record();
        if (m_controller.isRecording())
            return;
    }
    emit closeRequested();
}

void RecorderSession::showConfiguration()
{
    const RecordConfig& config = m_s.config.config();
    IRecorderView::Configuration c;
    c.driverName = config.ASIODriverName;
    c.rate = NumberText::fromInt(config.sampleRate);
    const QString folder = m_s.config.paths().configFolder();
    // A list file that does not exist leaves its list empty.
    for (auto [list, name] :
         {std::pair{&c.bitsList, "SSB.txt"}, std::pair{&c.snbList, "SNB.txt"}}) {
        const QString path = folder + u'/' + QLatin1String(name);
        if (QFile::exists(path))
            *list = LabelValueList::read(path, ConfigVariant::Recorder);
    }
    // A configured value its list lacks is still shown, so that Update Setting keeps it.
    for (auto [list, value] :
         {std::pair{&c.bitsList, config.SSB}, std::pair{&c.snbList, config.SNB}}) {
        if (!list->contains(value))
            list->append(value);
    }
    c.bits = config.SSB;
    c.snb = config.SNB;
    c.sbf = config.SBF;
    c.nch = config.NCH;
    // NCH is clamped to 0..4, e.g. "6" turns on four boxes.
    c.channels = std::clamp(NumberText::toInt(config.NCH), 0, 4);
    // Showing the configuration also enables the first NCH channels in the driver and disables the
    // rest.
    for (int ch = 0; ch < 4; ++ch)
        m_s.driver.setChannelEnabled(ch, ch < c.channels);
    c.manualPause = config.manualPause;
    m_s.view.showConfiguration(c);
}

void RecorderSession::showInputs()
{
    std::array<int, 4> selected{};
    for (int ch = 0; ch < 4; ++ch)
        selected[std::size_t(ch)] = m_s.driver.channelInput(ch);
    m_s.view.showInputs(m_s.driver.inputNames(), selected);
}

void RecorderSession::restartDriver(const QString& suffix)
{
    // The driver restarts with every driver name it reports, and the input boxes are refreshed
    // from it.
    m_s.driver.startUp(m_s.driver.driverNames());
    showInputs();
    const RecordConfig& config = m_s.config.config();
    // No rate change is tried when no driver loaded or the rates already match.
    if (!m_s.driver.driverLoaded() || m_s.driver.driverRate() == config.sampleRate)
        return;
    m_s.driver.setDriverRate(config.sampleRate);
    // The mismatch is reported only when the driver kept a different rate after being asked; the
    // caller's suffix is appended.
    if (m_s.driver.driverRate() != config.sampleRate)
        m_s.prompts.message(PrintfText::format("SampleRate Unmatch.\nDriver: %.0f Hz\nTool: %d Hz",
                                               m_s.driver.driverRate(), config.sampleRate) +
                            suffix);
}

void RecorderSession::followConfiguration(const QString& rateSuffix)
{
    restartDriver(rateSuffix);
    showConfiguration();
    followChanges();
}

bool RecorderSession::updateSetting(const Format& format)
{
    // The channel count goes into every label as typed: only a whole 1..4 is one.
    const std::optional<int> nch = NumberText::wholeInt(format.nch, 1, 4);
    if (!nch) {
        m_s.prompts.message(QStringLiteral("Please enter an integer between 1 and 4."), {},
                            IUserPrompts::Buttons::Ok, IUserPrompts::Icon::Warning);
        return false;
    }
    // The values first, then the driver: the start-up checks the format it is to record.
    RecordConfig& config = m_s.config.config();
    config.ASIODriverName = format.driverName;
    config.sampleRate = NumberText::toInt(format.rate);
    config.SNB = format.snb;
    config.SSB = format.bits;
    config.NCH = NumberText::fromInt(*nch);
    followConfiguration(QStringLiteral("[采样率错误]"));
    // The configuration is saved after the driver follows it, so a save failure does not stop the
    // restart.
    saveConfiguration();
    return true;
}

void RecorderSession::saveConfiguration()
{
    if (!m_s.config.save())
        m_s.prompts.message(ConfigModel::saveFailedText(m_s.config.saveError()), {},
                            IUserPrompts::Buttons::Ok, IUserPrompts::Icon::Warning);
}

bool RecorderSession::chooseInput(int channel, int input)
{
    // An input already used by another channel is refused; the channel keeps its input and nothing
    // is saved.
    for (int other = 0; other < 4; ++other) {
        if (other != channel && m_s.driver.channelInput(other) == input) {
            m_s.prompts.message(QStringLiteral("Channel %1 has the same input!").arg(other + 1), {},
                                IUserPrompts::Buttons::Ok, IUserPrompts::Icon::Warning);
            return false;
        }
    }
    m_s.driver.setChannelInput(channel, input);
    saveConfiguration();
    return true;
}

void RecorderSession::openSoundEditor(int channel)
{
    if (isRecording())
        return;
    // A channel without a file path opens nothing and shows no message.
    const QString path = m_s.driver.filePath(channel);
    if (path.trimmed().isEmpty())
        return;
    const QString editor = m_s.config.config().CoolEditPath;
    if (editor.trimmed().isEmpty()) {
        m_s.prompts.message(QStringLiteral("No sound editor is set: choose one as \"Cool Edit\" "
                                           "in Setting.[未设置回放软件，请在设置中选择回放软件]"),
                            {}, IUserPrompts::Buttons::Ok, IUserPrompts::Icon::Warning);
        return;
    }
    // startDetached returning false means the editor process could not be launched; the path is
    // shown in the message.
    if (!QProcess::startDetached(editor, {path}))
        m_s.prompts.message(QStringLiteral("The sound editor could not be started: %1"
                                           "[回放软件无法启动]")
                                .arg(editor),
                            {}, IUserPrompts::Buttons::Ok, IUserPrompts::Icon::Warning);
}

void RecorderSession::toggleLanguage()
{
    // The presence of English.txt selects the language; the switch takes effect only after a
    // restart.
    const QString path = m_s.config.paths().programFolder() + QStringLiteral("/English.txt");
    if (!QFile::exists(path)) {
        QFile file(path);
        // A file that cannot be written is ignored; the message is still shown.
        if (file.open(QIODevice::WriteOnly))
            file.write("English");
        m_s.prompts.inform(
            QStringLiteral("Resstart Tool to English Version【重新打开工具切换到英文版本】"));
    } else {
        QFile::remove(path);
        m_s.prompts.inform(
            QStringLiteral("Resstart Tool to Chinese Version【重新打开工具切换到中文版本】"));
    }
}

RecorderSession::Exit RecorderSession::exitStep(bool uploadsRunning, bool logsCached)
{
    // After a stop signal the program must end without a question nobody may be there to
    // answer; the upload list and the log cache are kept on disk and go on at the next start.
    if (unattended())
        return Exit::Close;
    // Yes shows the uploads; No goes on to the log question, the uploads being abandoned.
    if (uploadsRunning &&
        m_s.prompts.message(
            QStringLiteral("FTP Uploader Still Working!\nYes --- Check Progress\n NO --- Force "
                           "Exit(May cause data loss!)[数据ftp上传仍然进行中，选Yes "
                           "将检查进度，选No 直接退出]"),
            {}, IUserPrompts::Buttons::YesNo,
            IUserPrompts::Icon::Question) == IUserPrompts::Answer::Yes)
        return Exit::ShowUploads;
    // Yes shows the cached logs; No closes and leaves them unuploaded.
    if (logsCached &&
        m_s.prompts.askYesNo(QStringLiteral(
            "Unuploaded Log detected!\nYes --- Check Log Detail\n NO --- Force Exit(Logs will "
            "not upload!)[日志ftp上传仍然进行中，选Yes 将检查进度，选No 直接退出]")))
        return Exit::ShowLogs;
    return Exit::Close;
}
