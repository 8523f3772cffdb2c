/*
 * Drives one take from the Record button to its verdict. record() checks the speaker, session and
 * utterance, snapshots the names, configuration and identity into m_take, and start() prepares and
 * begins the capture. A second record(), or poll() seeing mustEnd, calls stop(). stop() runs the
 * capture's end and then the file writing and channel checks on worker threads through run(), and
 * completeOnGui() stores the verdict in SessionProgress, updates the view and may finish the
 * session. m_phase (Idle, Recording, Ending) guards against re-entry, and checkTakes re-runs the
 * same checks on files already on disk.
 */
#include "TakeController.h"

#include "ConfigModel.h"
#include "CrossCheckSetting.h"
#include "ErrorList.h"
#include "ITakeCapture.h"
#include "ITakeChecks.h"
#include "IUserPrompts.h"
#include "InfoFile.h"
#include "LabelFile.h"
#include "PrintfText.h"
#include "PromptFileKeeper.h"
#include "PromptScript.h"

#include <QDir>
#include <QElapsedTimer>

#include <memory>

namespace {

// Both captions carry "&R", so the button keeps the same shortcut key in either state.
const QString kRecordCaption = QStringLiteral("Record(&R)");
const QString kStopCaption = QStringLiteral("Stop(&R)");
const QString kFinishing = QStringLiteral("Session Finishing");

} // namespace

TakeController::TakeController(Services services, Clock clock, Ending ending)
    : m_s(services), m_ending(ending), m_clock(std::move(clock))
{
    // Without a given clock, a QElapsedTimer started here supplies milliseconds. The shared_ptr
    // keeps the timer alive inside the copied lambda.
    if (!m_clock) {
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        m_clock = [timer] { return timer->elapsed(); };
    }
}

TakeController::~TakeController()
{
    // A worker still running at destruction is joined, so it cannot outlive the object it reaches
    // through this.
    if (m_worker.joinable())
        m_worker.join();
}

QString TakeController::clockText(qint64 seconds)
{
    // Hours do not wrap: 90061 s gives "25:01:01", and 3599 s gives "00:59:59".
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString TakeController::totalTimeText() const
{
    // Adding 500 before the division rounds to the nearest second: 1499 ms gives 1, 1500 ms gives
    // 2.
    return clockText((m_progress.totalMs() + 500) / 1000);
}

QString TakeController::dropText(int dropped)
{
    return QStringLiteral("Audio data lost: %1 buffer(s) dropped by the device.\n"
                          "[录音过程中丢失音频数据]\n")
        .arg(dropped);
}

QString TakeController::fileFailedText(const char* format, const QString& path)
{
    // format is a printf pattern with one %s, filled with the path in native separators. The
    // trailing newline lets several messages join into one verdict.
    return PrintfText::format(format, qUtf8Printable(QDir::toNativeSeparators(path))) + u'\n';
}

QString TakeController::recordCaption()
{
    return kRecordCaption;
}

QString TakeController::recordAgainText(const QString& id)
{
    return QStringLiteral(
               "%1 already has an accepted take. Record it again?[%1已有合格录音，是否重录？]")
        .arg(id);
}

QString TakeController::finishedText()
{
    return QStringLiteral("This session is finished. Choose another prompt file (Prompt!) to "
                          "record.[这个session录制结束，请选择新的文本]");
}

void TakeController::run(std::function<void()> work, std::function<void()> done)
{
    // Inline runs both parts at once on the calling thread, with no worker.
    if (m_ending == Ending::Inline) {
        work();
        done();
        return;
    }
    // Only the worker's end is posted: workerDone joins it before anything it wrote is read, so
    // the join is the hand-over, which thread checkers see too.
    m_done = std::move(done);
    // m_worker must not be joinable here. This holds because every done callback runs only after
    // workerDone has joined the previous worker, including when stop() chains a second run inside
    // its done.
    m_worker = std::thread([this, work = std::move(work)] {
        work();
        // A queued call by name, so workerDone runs on this object's thread rather than on the
        // worker.
        QMetaObject::invokeMethod(this, "workerDone", Qt::QueuedConnection);
    });
}

void TakeController::workerDone()
{
    m_worker.join();
    // done is moved out before it is called, because done may call run() and set m_done anew.
    const std::function<void()> done = std::move(m_done);
    done();
}

QString TakeController::sessionFolder() const
{
    const RecordConfig& config = m_s.config.config();
    const QString programFolder = m_s.config.paths().programFolder();
    // Utterance "0" is used only to test the session names. Any refusal gives an empty folder,
    // which open() treats as no session.
    if (m_s.info.SES.isEmpty() ||
        !TakeNames::refusal(config, programFolder, m_s.info.SES, QStringLiteral("0")).isEmpty())
        return {};
    return TakeNames::of(config, programFolder, m_s.info.SES, QString()).sessionFolder;
}

void TakeController::openSession()
{
    const QString folder = sessionFolder();
    const RecordConfig& config = m_s.config.config();
    const QString programFolder = m_s.config.paths().programFolder();
    // The error list is programFolder + session sub-path + "/errorList.txt", the same path that
    // completeOnGui names when writing it fails.
    m_progress.open(folder,
                    folder.isEmpty() ? QString()
                                     : SessionProgress::stateFileOf(
                                           m_s.config.paths().sessionCacheFolder(), folder),
                    programFolder + TakeNames::sessionSubPath(config, m_s.info.SES) +
                        QStringLiteral("/errorList.txt"),
                    TakeNames::filePrefix(m_s.info.SES), m_s.info.promptFile, m_s.script);
    // Cross-channel warnings belonged to a take of the old session, so they are dropped.
    m_crossWarnings.clear();
    m_crossWarningsOf.clear();
    m_s.view.setTotalTime(totalTimeText());
}

void TakeController::poll()
{
    // When the capture reports that the take must end, it is ended as if the operator had pressed
    // Stop.
    if (m_phase == Phase::Recording && m_s.capture.mustEnd())
        record();
}

uint32_t TakeController::elapsedMs() const
{
    // The milliseconds since start(), cut to 32 bits, while recording; 0 at any other time.
    return m_phase == Phase::Recording ? uint32_t(m_clock() - m_started) : 0;
}

void TakeController::record()
{
    // Ignored while disabled or while a take is being ended, so a repeated press does nothing.
    if (!m_recordEnabled || m_phase == Phase::Ending)
        return;
    // A running take always stops, with the names and values it started with.
    if (m_phase == Phase::Recording) {
        // The switches are read again at stop, so the checks use the operator's settings at that
        // moment.
        m_switches = m_s.view.switches();
        m_s.config.config().vadEnabled = m_switches.vad;
        // The button stays disabled until completeOnGui enables it again.
        m_s.view.setRecordButton(kStopCaption, false);
        stop();
        return;
    }
    const QString utteranceId = m_s.script.currentId();
    const QString unavailable =
        QStringLiteral("Speaker/session is not available.[发音人或session无效]");
    if (!m_s.capture.driverLoaded()) {
        m_s.prompts.message(
            QStringLiteral("No compatible driver load or wrong settings.[未加载驱动或设置错误]"),
            {}, IUserPrompts::Buttons::Ok, IUserPrompts::Icon::Error);
        return;
    }
    if (m_s.info.SES.isEmpty() || utteranceId.isEmpty() || m_s.info.SCD.isEmpty()) {
        m_s.prompts.message(unavailable, {}, IUserPrompts::Buttons::Ok, IUserPrompts::Icon::Error);
        return;
    }

    RecordConfig& config = m_s.config.config();
    // Names from prompt files and lists decide where the take is written.
    const QString programFolder = m_s.config.paths().programFolder();
    const QString refusal = TakeNames::refusal(config, programFolder, m_s.info.SES, utteranceId);
    if (!refusal.isEmpty()) {
        m_s.prompts.message(refusal, {}, IUserPrompts::Buttons::Ok, IUserPrompts::Icon::Error);
        return;
    }
    // The session on disk may have been opened under other names (a new results folder).
    if (m_progress.sessionFolder() !=
        TakeNames::of(config, programFolder, m_s.info.SES, utteranceId).sessionFolder)
        openSession();
    // A session whose prompt copy is already in its folder takes no more recordings.
    if (m_progress.finished()) {
        m_s.prompts.message(finishedText(), {}, IUserPrompts::Buttons::Ok,
                            IUserPrompts::Icon::Warning);
        return;
    }
    // An accepted take is only replaced on purpose.
    if (m_progress.take(utteranceId).state == SessionProgress::TakeState::Accepted &&
        m_s.prompts.message(recordAgainText(utteranceId), {}, IUserPrompts::Buttons::YesNoDefaultNo,
                            IUserPrompts::Icon::Question) != IUserPrompts::Answer::Yes)
        return;
    // The project folder under the result path is made before recording. mkpath also succeeds when
    // the folder already exists.
    if (!config.project_no.isEmpty() && !config.resultPath.isEmpty())
        QDir(config.resultPath).mkpath(config.project_no);
    m_switches = m_s.view.switches();
    config.vadEnabled = m_switches.vad;
    // m_take snapshots everything the worker reads, so the worker never touches the live config,
    // info or identity the GUI may change. The last field is true for any earlier take of this
    // utterance, whether accepted, rejected or unchecked.
    m_take = {TakeNames::of(config, programFolder, m_s.info.SES, utteranceId),
              utteranceId,
              m_s.script.currentPrompt(),
              m_s.script.currentContent(),
              m_s.info,
              config,
              m_s.identity,
              CrossCheckSetting::rejects(m_s.config.paths()),
              m_s.config.lists().snrRange(utteranceId),
              m_progress.take(utteranceId).state != SessionProgress::TakeState::None};
    m_s.view.setRecordButton(kRecordCaption, false);
    start();
}

void TakeController::start()
{
    // Navigation and take commands stay off until completeOnGui, or the prepare failure below,
    // turns them back on.
    m_s.view.setRecordButton(kStopCaption, false);
    m_s.view.setNavigationEnabled(false);
    m_s.view.setTakeCommandsEnabled(false);
    m_markers.clear();
    // When prepare fails nothing has started. The phase is still Idle and the buttons are
    // restored.
    if (!m_s.capture.prepare(m_take.names.sessionFolder, m_take.names.waveName,
                             m_switches.drawWave)) {
        m_s.prompts.message(m_s.capture.errorText(), {}, IUserPrompts::Buttons::Ok,
                            IUserPrompts::Icon::Error);
        m_s.view.setNavigationEnabled(true);
        m_s.view.setTakeCommandsEnabled(true);
        m_s.view.setRecordButton(kRecordCaption, true);
        return;
    }
    m_crossWarnings.clear();
    m_crossWarningsOf.clear();
    m_s.view.prepareWaveforms(m_s.capture.channels());
    m_s.view.setSpeakerCue(false);
    // The phase is set before the clock starts and before begin(), so poll() and cue() already see
    // a recording.
    m_phase = Phase::Recording;
    m_s.view.clearSpeakerPause();
    m_started = m_clock();
    m_s.view.setRecordingTick(true);
    m_s.capture.begin();
    m_s.view.setRecordButton(kStopCaption, true);
}

void TakeController::cue()
{
    if (m_phase != Phase::Recording)
        return;
    // The marker is the time in milliseconds since start, kept in m_markers and handed to the
    // capture.
    m_markers.push_back(elapsedMs());
    m_s.capture.addMarker(m_markers.back());
}

void TakeController::stop()
{
    // Ending blocks record() and checkTakes until completeOnGui sets Idle. Resetting m_outcome
    // keeps an earlier take's verdict out of this one.
    m_phase = Phase::Ending;
    m_outcome = {};
    // Two worker steps in a row: the capture's end, then on the GUI thread the tick and cue are
    // switched off, then a second worker writes the files and runs the checks.
    run([this] { m_s.capture.end(); },
        [this] {
            m_s.view.setRecordingTick(false);
            m_s.view.setSpeakerCue(false);
            run([this] { endOnWorker(); }, [this] { completeOnGui(); });
        });
}

void TakeController::endOnWorker()
{
    // Runs on the worker. It reads only m_take and the capture, and puts its result in m_outcome,
    // which the GUI thread reads after the join.
    const bool written = m_s.capture.finish(m_take.identity.publicAddress);
    // A take that could not be written whole was kept aside: the earlier take, its measures and
    // the files that describe it stay as they were, unchecked and unchanged.
    if (!written && m_take.hadTake) {
        Outcome outcome;
        outcome.accepted = false;
        outcome.keptAside = true;
        // chopped(4) drops the four-character extension: "A001.wav" becomes "A001.failed.wav".
        outcome.verdict =
            m_s.capture.errorText() + u'\n' +
            QStringLiteral("The earlier take is kept; this one is in \"%1\"."
                           "[保留原录音]\n")
                .arg(m_take.names.waveName.chopped(4) + QStringLiteral(".failed.wav"));
        m_outcome = std::move(outcome);
        return;
    }
    // Only the channels the capture reports as in use are checked, in channel order.
    std::vector<std::pair<int, QString>> files;
    const auto channels = m_s.capture.channels();
    for (int ch = 0; ch < 4; ++ch) {
        if (channels[std::size_t(ch)])
            files.emplace_back(ch, m_s.capture.filePath(ch));
    }
    Outcome outcome = checkChannels(files);
    // A file that is not all on disk is no take, whatever its checks say.
    if (!written) {
        outcome.verdict += m_s.capture.errorText() + u'\n';
        outcome.accepted = false;
    } else if (!m_s.capture.errorText().isEmpty()) {
        outcome.notes.push_back({m_s.capture.errorText(), IUserPrompts::Icon::Warning});
    }
    // Lost audio makes any take unusable, however well the rest measures.
    if (const int dropped = m_s.capture.droppedBuffers(); dropped > 0) {
        outcome.verdict += dropText(dropped);
        outcome.accepted = false;
    }

    const RecordConfig& config = m_take.config;
    const RecordingInfo& info = m_take.info;
    const QString& folder = m_take.names.sessionFolder;
    const int64_t frames = m_s.capture.samplesPerChannel();
    // Duration from frames: 48000 frames at 16000 Hz give 3000 ms. A rate of 0 gives 0 and avoids
    // a division by zero.
    outcome.durationMs = config.sampleRate > 0 ? frames * 1000 / config.sampleRate : 0;
    // The label's end is the per-channel frame count, narrowed to int.
    const LabelFile::Take take{m_take.names.subPath, m_take.utteranceId, m_take.prompt,
                               m_take.content, int(frames)};
    // The label and information files are written for every take that gets here, accepted or not.
    // Failing to write either adds to the verdict and rejects the take.
    if (!LabelFile::write(folder, config, info, take)) {
        outcome.verdict += fileFailedText(
            "Label file write failed: %s[标注文件写入失败]",
            folder + u'/' + LabelFile::fileName(info.SES, m_take.utteranceId, config.lanCode));
        outcome.accepted = false;
    }
    if (!InfoFile::write(folder, m_take.identity, info, m_take.utteranceId)) {
        outcome.verdict +=
            fileFailedText("Information file write failed: %s[信息文件写入失败]",
                           folder + u'/' + InfoFile::fileName(info.SES, m_take.utteranceId));
        outcome.accepted = false;
    }
    // firstFile stays empty when no channel is in use, and completeOnGui then stores no verdict.
    if (!files.empty())
        outcome.firstFile = files.front().second;
    m_outcome = std::move(outcome);
}

void TakeController::completeOnGui()
{
    Outcome& outcome = m_outcome;
    // The warnings are tagged with the utterance they came from.
    m_crossWarnings = outcome.crossWarnings;
    m_crossWarningsOf = m_take.utteranceId;
    // Nobody may be there to answer after a stop signal: the verdict goes to the files only.
    const bool quiet = m_s.view.unattended();
    for (const Note& note : outcome.notes) {
        if (!quiet)
            m_s.prompts.message(note.text, {}, IUserPrompts::Buttons::Ok, note.icon);
    }
    // A kept-aside take passes an empty utterance id instead of its own, in line with leaving the
    // earlier take's files unchanged.
    if (!ErrorList::write(m_s.config.paths().programFolder(), m_take.names.subPath, m_take.info.SES,
                          m_take.info.SCD, m_s.script,
                          outcome.keptAside ? QString() : m_take.utteranceId,
                          m_crossWarnings.join(u' '))) {
        outcome.verdict +=
            fileFailedText("Error list write failed: %s[错误列表写入失败]",
                           m_s.config.paths().programFolder() + m_take.names.subPath +
                               QStringLiteral("/errorList.txt"));
        outcome.accepted = false;
    }
    // The verdict is stored only if the same session folder is still open after the worker ran. A
    // kept-aside take has no firstFile, so the earlier verdict stays.
    if (!outcome.firstFile.isEmpty() && m_progress.sessionFolder() == m_take.names.sessionFolder)
        m_progress.setTake(m_take.utteranceId, outcome.accepted, outcome.durationMs,
                           outcome.verdict, outcome.firstFile);
    m_s.view.setTotalTime(totalTimeText());
    m_s.view.refreshWaveforms();
    m_s.view.showCrossChannelWarnings(m_crossWarnings);
    m_phase = Phase::Idle;
    m_s.capture.takeProcessed();

    if (outcome.accepted) {
        // Finishing is offered only after an accepted take of the last utterance, and never when
        // unattended. On any other utterance, autoNext moves on.
        const bool last = m_s.script.currentIndex() == m_s.script.count() - 1;
        if (last && !quiet)
            finishSession();
        if (m_switches.autoNext && !last)
            m_s.view.nextUtterance();
    } else if (!quiet) {
        m_s.prompts.message(QStringLiteral("The result is not accepted! Please redo.[请重录]\n") +
                                outcome.verdict,
                            {}, IUserPrompts::Buttons::Ok, IUserPrompts::Icon::Warning);
    }
    m_s.view.setNavigationEnabled(true);
    m_s.view.setTakeCommandsEnabled(true);
    // The button is first disabled and then enabled only if the session is not finished, which
    // finishSession may have just set.
    m_s.view.setRecordButton(kRecordCaption, false);
    m_s.view.showMembers();
    m_s.view.setRecordButton(kRecordCaption, !m_progress.finished());
    emit takeEnded(outcome.accepted);
}

TakeController::Outcome
TakeController::checkChannels(const std::vector<std::pair<int, QString>>& files)
{
    Outcome outcome;
    std::vector<std::pair<int, QString>> measured;
    for (const auto& [ch, path] : files) {
        // An empty frameCount means the file could not be read as WAV, and that channel gets no
        // further checks.
        const auto frames = m_s.checks.frameCount(path);
        if (!frames) {
            outcome.notes.push_back({QStringLiteral("Wav File Not Exist.\n未发现wav文件\n") + path,
                                     IUserPrompts::Icon::Error});
            outcome.accepted = false;
            continue;
        }
        // A zero-frame file is rejected but still goes through the quality and speech-span checks.
        // It is left out of the cross-channel comparison.
        if (*frames == 0) {
            outcome.notes.push_back(
                {QStringLiteral("Wav File is 0 length in data.\nwav文件格式异常，无数据\n"),
                 IUserPrompts::Icon::Error});
            outcome.accepted = false;
        }
        if (m_switches.quality) {
            std::optional<std::pair<float, float>> channelRange;
            // The SNR range is taken by channel index. Without a range for this utterance, the
            // quality check gets none.
            if (m_take.snrRange)
                channelRange = m_take.snrRange->range[std::size_t(ch)];
            if (!m_s.checks.quality(path, channelRange, outcome.verdict))
                outcome.accepted = false;
        }
        m_s.checks.speechSpan(path);
        if (*frames > 0)
            measured.emplace_back(ch, path);
        if (m_switches.vad) {
            QString text;
            if (!m_s.checks.vad(path, text)) {
                outcome.notes.push_back({QStringLiteral("VAD Check Failed:\n") + text +
                                             QStringLiteral("\n语音分段不符合要求\n"),
                                         IUserPrompts::Icon::Warning});
                outcome.accepted = false;
            }
        }
    }
    // Cross-channel warnings are computed only when the quality checks are on. They reject the
    // take only when the cross-check setting says so.
    if (m_switches.quality)
        outcome.crossWarnings = m_s.checks.crossChannel(measured);
    if (m_take.crossRejects && !outcome.crossWarnings.isEmpty()) {
        outcome.verdict += outcome.crossWarnings.join(u'\n') + u'\n';
        outcome.accepted = false;
    }
    return outcome;
}

void TakeController::checkTakes(const QStringList& ids)
{
    // Runs only when idle, so a check never overlaps a recording or another check.
    if (m_phase != Phase::Idle || ids.isEmpty())
        return;
    const QString folder = m_progress.sessionFolder();
    const RecordConfig& config = m_s.config.config();
    m_switches = m_s.view.switches();
    // checkChannels reads m_switches and m_take, so both are set here. m_take's other fields keep
    // the last take's values.
    m_take.crossRejects = CrossCheckSetting::rejects(m_s.config.paths());
    m_phase = Phase::Ending;
    m_s.view.setNavigationEnabled(false);
    m_s.view.setTakeCommandsEnabled(false);
    m_s.view.setRecordButton(kRecordCaption, false);
    struct Checked
    {
        QString id;
        Outcome outcome;
    };
    auto results = std::make_shared<std::vector<Checked>>();
    const int rate = config.sampleRate;
    // What to check is looked up here: the progress belongs to the GUI thread.
    struct Work
    {
        QString id;
        std::optional<SnrNode> range;
        std::vector<std::pair<int, QString>> files;
    };
    std::vector<Work> work;
    // The channel files and SNR ranges are gathered on the GUI thread before the worker starts.
    for (const QString& id : ids)
        work.push_back({id, m_s.config.lists().snrRange(id), m_progress.channelFiles(id)});
    run(
        [this, results, work, rate] {
            for (const auto& [id, range, files] : work) {
                // Each id's range goes into m_take.snrRange because checkChannels reads it from
                // there.
                m_take.snrRange = range;
                Outcome outcome = checkChannels(files);
                if (!files.empty()) {
                    outcome.firstFile = files.front().second;
                    // The duration here comes from the first channel's frame count, while a fresh
                    // take uses the capture's count.
                    if (const auto frames = m_s.checks.frameCount(files.front().second))
                        outcome.durationMs = rate > 0 ? qint64(*frames) * 1000 / rate : 0;
                }
                results->push_back({id, std::move(outcome)});
            }
        },
        [this, results, folder] {
            bool all = true;
            QString summary = QStringLiteral("Checked takes:[已检测录音]");
            for (const Checked& c : *results) {
                // As in completeOnGui, verdicts are stored only while the same session folder is
                // open.
                if (!c.outcome.firstFile.isEmpty() && m_progress.sessionFolder() == folder)
                    m_progress.setTake(c.id, c.outcome.accepted, c.outcome.durationMs,
                                       c.outcome.verdict, c.outcome.firstFile);
                all = all && c.outcome.accepted;
                summary += u'\n' + c.id + QStringLiteral(": ") +
                           (c.outcome.accepted
                                ? QStringLiteral("accepted[合格]")
                                : QStringLiteral("not accepted, record it again[不合格，请重录] ") +
                                      SessionProgress::oneLine(c.outcome.verdict));
            }
            m_phase = Phase::Idle;
            m_s.view.setTotalTime(totalTimeText());
            m_s.view.setNavigationEnabled(true);
            m_s.view.setTakeCommandsEnabled(true);
            m_s.view.showMembers();
            m_s.view.setRecordButton(kRecordCaption, !m_progress.finished());
            if (!m_s.view.unattended())
                m_s.prompts.inform(summary);
            // Passes true only when every checked take was accepted.
            emit takeEnded(all);
        });
}

void TakeController::finishSession()
{
    // Rejected and unchecked takes count as missing, not only utterances with no file.
    const QStringList missing = m_progress.withoutAcceptedTake(m_s.script.ids());
    const QString question =
        missing.isEmpty()
            ? QStringLiteral(
                  "All utterances recorded, do you want finish this session?\nYes---Finish "
                  "Session\nNo---Return to last utterance.\n句子录制结束，是否结束本次录制["
                  "如果未授权需要授权签字]？\nYes 完成；No 返回最后一句")
            : QStringLiteral("The last utterance is recorded, but %1 utterance(s) have no "
                             "accepted take: %2\nFinish this session anyway?\nYes---Finish "
                             "Session\nNo---Return to last utterance.\n最后一句已录制，但%1句没有"
                             "合格录音：%2\n是否仍结束本次录制？\nYes 完成；No 返回最后一句")
                  .arg(missing.size())
                  .arg(missing.join(u';'));
    // Any answer other than OK leaves the session open.
    if (m_s.prompts.message(question, kFinishing, IUserPrompts::Buttons::OkCancel,
                            IUserPrompts::Icon::Question) != IUserPrompts::Answer::Ok)
        return;

    // The finished mark (the prompt file's copy) and the upload task go to disk before anything
    // else is shown: a kill at one of the boxes below loses neither.
    const QString taskName = m_take.config.lanCode + QStringLiteral("-SES") + m_take.info.SES;
    // The mark is set only when uploads are on. The order is mark, copy, finished flag, queue,
    // then clear the mark.
    if (m_take.config.ftpEnabled)
        m_progress.markFinishing(taskName);
    PromptFileKeeper keeper(m_s.prompts, m_take.info.promptFile, m_take.names.sessionFolder,
                            m_take.config.recordFolder);
    // The copy's result decides, at the end, whether the prompt file may leave the corpus.
    const bool copied = keeper.copyToSession();
    // The session is marked finished even if the copy failed, so recording stops for the rest of
    // this run. After a restart, open() decides from the copy on disk.
    m_progress.setFinished(true);
    if (m_take.config.ftpEnabled) {
        m_s.view.addUploadTask(m_take.names.sessionFolder, taskName);
        // The mark is cleared only after the task is in the view's upload list.
        m_progress.markQueued();
    }

    if (!missing.isEmpty())
        m_s.prompts.message(QStringLiteral("句子录制结束,缺失文件编号：;") + missing.join(u';'),
                            kFinishing, IUserPrompts::Buttons::Ok, IUserPrompts::Icon::Question);
    m_s.view.sessionFinished();

    if (m_s.view.speakerVisible())
        m_s.view.showThankYou();
    m_s.prompts.inform(QStringLiteral("This session is finished[这个session录制结束]"));

    // An unauthorised speaker's prompt file stays in the corpus until the speaker is authorised.
    if (m_s.identity.online && !m_s.identity.projectAuthorised && !m_s.view.recheckAuthorisation())
        return;

    // The finished prompt file leaves the corpus; one the session could not keep stays in it.
    if (copied)
        keeper.moveToRecord();
}
