#include "TakeController.h"

#include "ConfigModel.h"
#include "CrossCheckSetting.h"
#include "ErrorList.h"
#include "ITakeCapture.h"
#include "ITakeChecks.h"
#include "IUserPrompts.h"
#include "InfoFile.h"
#include "LabelFile.h"
#include "OnlineIdentity.h"
#include "PrintfText.h"
#include "PromptFileKeeper.h"
#include "PromptScript.h"
#include "RecordingInfo.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <memory>

namespace {

const QString kRecordCaption = QStringLiteral("Record(&R)");
const QString kStopCaption = QStringLiteral("Stop(&R)");
const QString kFinishing = QStringLiteral("Session Finishing");

} // namespace

TakeController::TakeController(Services services, Clock clock)
    : m_s(services), m_clock(std::move(clock))
{
    if (!m_clock) {
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        m_clock = [timer] { return timer->elapsed(); };
    }
}

QString TakeController::clockText(qint64 seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString TakeController::dropText(int dropped)
{
    return QStringLiteral("Audio data lost: %1 buffer(s) dropped by the device.\n"
                          "[录音过程中丢失音频数据]\n")
        .arg(dropped);
}

QString TakeController::fileFailedText(const char* format, const QString& path)
{
    return PrintfText::format(format, qUtf8Printable(QDir::toNativeSeparators(path))) + u'\n';
}

void TakeController::poll()
{
    if (m_recording && m_s.capture.mustEnd())
        record();
}

uint32_t TakeController::elapsedMs() const
{
    return m_recording ? uint32_t(m_clock() - m_started) : 0;
}

void TakeController::record()
{
    if (!m_recordEnabled)
        return;
    // A running take always stops, with the names and values it started with.
    if (m_recording) {
        m_switches = m_s.view.switches();
        m_s.config.config().vadEnabled = m_switches.vad;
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
    if (!config.project_no.isEmpty() && !config.resultPath.isEmpty())
        QDir(config.resultPath).mkpath(config.project_no);
    m_switches = m_s.view.switches();
    config.vadEnabled = m_switches.vad;
    m_take = {TakeNames::of(config, programFolder, m_s.info.SES, utteranceId),
              utteranceId,
              m_s.script.currentPrompt(),
              m_s.script.currentContent(),
              m_s.info,
              config,
              CrossCheckSetting::rejects(m_s.config.paths())};
    m_s.view.setRecordButton(kRecordCaption, false);
    start();
}

void TakeController::start()
{
    m_s.view.setRecordButton(kStopCaption, false);
    m_s.view.setNavigationEnabled(false);
    m_s.view.setTakeCommandsEnabled(false);
    m_markers.clear();
    if (!m_s.capture.prepare(m_take.names.sessionFolder, m_take.names.waveName,
                             m_switches.drawWave)) {
        m_s.prompts.message(m_s.capture.errorText(), {}, IUserPrompts::Buttons::Ok,
                            IUserPrompts::Icon::Error);
        m_s.view.setNavigationEnabled(true);
        m_s.view.setTakeCommandsEnabled(true);
        m_s.view.setRecordButton(kRecordCaption, true);
        return;
    }
    m_s.view.prepareWaveforms(m_s.capture.channels());
    // Lets the files and views settle before the driver starts.
    QThread::msleep(100);
    m_s.view.setSpeakerCue(false);
    m_recording = true;
    m_s.view.clearSpeakerPause();
    m_started = m_clock();
    m_s.view.setRecordingTick(true);
    m_s.capture.begin();
    m_s.view.setRecordButton(kStopCaption, true);
}

void TakeController::cue()
{
    if (!m_recording)
        return;
    m_markers.push_back(elapsedMs());
    m_s.capture.addMarker(m_markers.back());
}

void TakeController::stop()
{
    m_s.capture.end();
    const qint64 duration = (m_clock() - m_started) / 1000;
    m_s.view.setRecordingTick(false);
    m_recording = false;
    m_s.view.setSpeakerCue(false);

    const bool written = m_s.capture.finish(m_s.identity.publicAddress);
    QString verdict;
    bool accepted = checkChannels(m_take.utteranceId, verdict);
    // A file that is not all on disk is no take, whatever its checks say.
    if (!written) {
        verdict += m_s.capture.errorText() + u'\n';
        accepted = false;
    } else if (!m_s.capture.errorText().isEmpty()) {
        m_s.prompts.message(m_s.capture.errorText(), {}, IUserPrompts::Buttons::Ok,
                            IUserPrompts::Icon::Warning);
    }

    const RecordConfig& config = m_take.config;
    const RecordingInfo& info = m_take.info;
    const QString& folder = m_take.names.sessionFolder;
    const LabelFile::Take take{m_take.names.subPath, m_take.utteranceId, m_take.prompt,
                               m_take.content, int(m_s.capture.samplesPerChannel())};
    if (!LabelFile::write(folder, config, info, take)) {
        verdict += fileFailedText(
            "Label file write failed: %s[标注文件写入失败]",
            folder + u'/' + LabelFile::fileName(info.SES, m_take.utteranceId, config.lanCode));
        accepted = false;
    }
    if (!InfoFile::write(folder, m_s.identity, info, m_take.utteranceId)) {
        verdict += fileFailedText("Information file write failed: %s[信息文件写入失败]",
                                  folder + u'/' + InfoFile::fileName(info.SES, m_take.utteranceId));
        accepted = false;
    }
    ErrorList::write(m_s.config.paths().programFolder(), m_take.names.subPath, info.SES, info.SCD,
                     m_s.script, m_take.utteranceId, m_crossWarnings.join(u' '));
    m_s.view.refreshWaveforms();
    m_s.view.showCrossChannelWarnings(m_crossWarnings);

    if (accepted) {
        m_totalSeconds += duration;
        m_s.view.setTotalTime(totalTimeText());
        if (m_s.script.currentIndex() == m_s.script.count() - 1)
            finishSession();
        if (m_switches.autoNext)
            m_s.view.nextUtterance();
    } else {
        m_s.prompts.message(QStringLiteral("The result is not accepted! Please redo.[请重录]\n") +
                                verdict,
                            {}, IUserPrompts::Buttons::Ok, IUserPrompts::Icon::Warning);
    }
    m_s.capture.takeProcessed();
    m_s.view.setNavigationEnabled(true);
    m_s.view.setTakeCommandsEnabled(true);
    m_s.view.setRecordButton(kRecordCaption, false);
    m_s.view.showMembers();
    m_s.view.setRecordButton(kRecordCaption, true);
}

bool TakeController::checkChannels(const QString& utteranceId, QString& verdict)
{
    bool accepted = true;
    const auto range = m_s.config.lists().snrRange(utteranceId);
    const auto channels = m_s.capture.channels();
    std::vector<std::pair<int, QString>> files;
    for (int ch = 0; ch < 4; ++ch) {
        if (!channels[std::size_t(ch)])
            continue;
        const QString path = m_s.capture.filePath(ch);
        const auto frames = m_s.checks.frameCount(path);
        if (!frames) {
            m_s.prompts.message(QStringLiteral("Wav File Not Exist.\n未发现wav文件\n") + path, {},
                                IUserPrompts::Buttons::Ok, IUserPrompts::Icon::Error);
            accepted = false;
            continue;
        }
        if (*frames == 0) {
            m_s.prompts.message(
                QStringLiteral("Wav File is 0 length in data.\nwav文件格式异常，无数据\n"), {},
                IUserPrompts::Buttons::Ok, IUserPrompts::Icon::Error);
            accepted = false;
        }
        if (m_switches.quality) {
            std::optional<std::pair<float, float>> channelRange;
            if (range)
                channelRange = range->range[std::size_t(ch)];
            if (!m_s.checks.quality(path, channelRange, verdict))
                accepted = false;
        }
        m_s.checks.speechSpan(path);
        if (*frames > 0)
            files.emplace_back(ch, path);
        if (m_switches.vad) {
            QString text;
            if (!m_s.checks.vad(path, text)) {
                m_s.prompts.message(QStringLiteral("VAD Check Failed:\n") + text +
                                        QStringLiteral("\n语音分段不符合要求\n"),
                                    {}, IUserPrompts::Buttons::Ok, IUserPrompts::Icon::Warning);
                accepted = false;
            }
        }
    }
    m_crossWarnings.clear();
    if (m_switches.quality)
        m_crossWarnings = m_s.checks.crossChannel(files);
    if (m_take.crossRejects && !m_crossWarnings.isEmpty()) {
        verdict += m_crossWarnings.join(u'\n') + u'\n';
        accepted = false;
    }
    // Lost audio makes any take unusable, however well the rest measures.
    if (const int dropped = m_s.capture.droppedBuffers(); dropped > 0) {
        verdict += dropText(dropped);
        accepted = false;
    }
    return accepted;
}

void TakeController::finishSession()
{
    const QString question = QStringLiteral(
        "All utterances recorded, do you want finish this session?\nYes---Finish Session\n"
        "No---Return to last utterance.\n句子录制结束，是否结束本次录制[如果未授权需要授权签字]？\n"
        "Yes 完成；No 返回最后一句");
    if (m_s.prompts.message(question, kFinishing, IUserPrompts::Buttons::OkCancel,
                            IUserPrompts::Icon::Question) != IUserPrompts::Answer::Ok)
        return;

    const QString missing =
        m_s.script.missingUtterances(m_take.names.sessionFolder + "/c0", m_take.info.SES);
    if (!missing.isEmpty())
        m_s.prompts.message(QStringLiteral("句子录制结束,缺失文件编号：") + missing, kFinishing,
                            IUserPrompts::Buttons::Ok, IUserPrompts::Icon::Question);
    m_s.view.sessionFinished();

    PromptFileKeeper keeper(m_s.prompts, m_take.info.promptFile, m_take.names.sessionFolder,
                            m_take.config.recordFolder);
    const bool copied = keeper.copyToSession();

    if (m_s.view.speakerVisible())
        m_s.view.showThankYou();
    m_s.prompts.inform(QStringLiteral("This session is finished[这个session录制结束]"));
    if (m_take.config.ftpEnabled)
        m_s.view.addUploadTask(m_take.names.sessionFolder,
                               m_take.config.lanCode + QStringLiteral("-SES") + m_take.info.SES);

    // An unauthorised speaker's prompt file stays in the corpus until the speaker is authorised.
    if (m_s.identity.online && !m_s.identity.projectAuthorised && !m_s.view.recheckAuthorisation())
        return;

    // The finished prompt file leaves the corpus; one the session could not keep stays in it.
    if (copied)
        keeper.moveToRecord();
}
