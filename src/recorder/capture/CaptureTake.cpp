/*
 * Runs a take or a level check by tying together the driver, the callback, the buffer queue and
 * the writer thread. prepare copies the format and rate, checks them against the driver, recovers
 * crashed takes, takes the session lock, opens one writer per enabled channel, and then arms and
 * installs the callback. begin fills the pool, sets recording, and starts the writer and then the
 * driver. end waits out the tail silence and drains the queue, and finish turns markers into cue
 * offsets and closes the files. The level check uses the same callback and writer with file
 * writing turned off.
 */
#include "CaptureTake.h"

#include "ASIOBufferQueue.h"
#include "CaptureState.h"
#include "PrintfText.h"
#include "RecordConfig.h"
#include "SampleConverter.h"
#include "SessionPaths.h"
#include "StopSignals.h"
#include "TakeRepair.h"
#include "asiodll.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <thread>

Q_LOGGING_CATEGORY(lcCapture, "quorvel.capture", QtInfoMsg)

CaptureTake::CaptureTake(CaptureState& state, CASIOBufferQueue& queue, const RecordConfig& config)
    : m_state(state), m_queue(queue), m_config(config), m_callback(queue), m_writer(queue, state)
{
}

CaptureTake::~CaptureTake()
{
    // Clearing recording lets the writer thread return once the queue is empty. Without it,
    // m_writer's destructor, which joins that thread, would wait for ever.
    if (m_state.recording) {
        Stop();
        m_state.recording = false;
    }
}

bool CaptureTake::driverLoaded() const
{
    return m_state.driverLoaded;
}

QString CaptureTake::formatRefusal(const std::array<bool, 4>& channels, int formatCode,
                                   int rate) const
{
    // The driver's current rate, rounded, must equal the rate the files announce; for example, a
    // driver running at 44100.0 refuses a 48000 take.
    if (std::lround(asioDriverInfo.sampleRate) != rate) {
        return PrintfText::format("Sample rate: %d is not supported by the driver! No supported "
                                  "rate is found!",
                                  rate) +
               QStringLiteral("[不支持的采样率]");
    }
    for (int c = 0; c < 4; ++c) {
        if (!channels[std::size_t(c)])
            continue;
        // Only channels that enabledChannels accepted reach here, so entry is not -1.
        const int entry = m_state.inputs.entryOf(c);
        if (!SampleConverter::writesFormat(asioDriverInfo.channelInfos[entry].type, formatCode))
            return QStringLiteral("Wave format not supported.[语音文件格式不支持]");
    }
    return {};
}

bool CaptureTake::prepare(const QString& sessionFolder, const QString& waveName, bool drawWave)
{
    m_error.clear();
    // The take keeps what it starts with: the window may change the configuration and the
    // state before it ends.
    m_drawWave = drawWave;
    m_formatCode = m_state.formatCode;
    m_sampleRate = m_config.sampleRate;
    // Clearing this lets the writer take the sample type from the first buffer of the new take.
    m_state.sampleTypeKnown = false;
    m_state.sampleCounter = 0;
    m_state.droppedBuffers = 0;
    m_state.mustEnd = false;
    m_markers.clear();

    std::array<int, 4> entries{};
    m_channels = enabledChannels(entries);
    m_error = formatRefusal(m_channels, m_formatCode, m_sampleRate);
    if (m_error.isEmpty() && !QDir().mkpath(sessionFolder))
        m_error = writeFailedText(sessionFolder, QStringLiteral("cannot create the folder"));
    // Takes a crash left in this session are recovered before a new take could overwrite them.
    m_recovered.clear();
    // Repair runs only when this object does not already hold the lock for this folder.
    if (m_error.isEmpty() && !m_lock.holds(sessionFolder))
        m_recovered = TakeRepair::operatorText(TakeRepair::repairAll(sessionFolder));
    if (m_error.isEmpty() && !m_lock.acquire(sessionFolder))
        m_error = SessionLock::busyText(sessionFolder);
    // The loop stops at the first failure. setFormat comes before open, so each writer opens with
    // this take's format and rate.
    for (int c = 0; c < 4 && m_error.isEmpty(); ++c) {
        if (!m_channels[std::size_t(c)])
            continue;
        const QString folder = SessionPaths::channelFolder(sessionFolder, c);
        const QString path = folder + u'/' + waveName;
        WaveBase& writer = m_state.channels[std::size_t(c)].writer;
        writer.setFormat(m_formatCode, m_sampleRate);
        if (!QDir().mkpath(folder))
            m_error = writeFailedText(path, QStringLiteral("cannot create the folder"));
        else if (!writer.open(path))
            m_error = writeFailedText(path, writer.errorText());
    }
    // On any failure, the files opened so far are discarded and every writer's format is cleared,
    // so nothing from the half-prepared take stays open.
    if (!m_error.isEmpty()) {
        for (int c = 0; c < 4; ++c) {
            WaveBase& writer = m_state.channels[std::size_t(c)].writer;
            if (m_channels[std::size_t(c)] && writer.isOpen())
                writer.discard();
            writer.clearFormat();
        }
        m_channels = {};
        return false;
    }
    // The callback is installed only after every file has opened; the driver does not start until
    // begin.
    m_callback.arm(entries);
    m_callback.install();
    return true;
}

QString CaptureTake::writeFailedText(const QString& path, const QString& reason)
{
    QString what = QDir::toNativeSeparators(path);
    if (!reason.isEmpty())
        what += QStringLiteral(" (") + reason + u')';
    return PrintfText::format("Audio file write failed: %s[录音文件写入失败]",
                              qUtf8Printable(what));
}

int CaptureTake::pooledBuffers(int frames)
{
    // bufferBytes is one buffer covering all channels. For example, at 8192 bytes, 2097152 / 8192
    // = 256 is clamped to 64; at 262144 bytes exactly 8 fit.
    constexpr int kPoolBytes = 2 * 1024 * 1024;
    const int bufferBytes =
        CASIOBuffer::kChannels * CASIOBuffer::kBytesPerFrame * std::max(1, frames);
    return std::clamp(kPoolBytes / bufferBytes, 8, 64);
}

std::array<bool, 4> CaptureTake::enabledChannels(std::array<int, 4>& entries) const
{
    std::array<bool, 4> channels{};
    // Every entry starts at -1, so a disabled channel, or one without an input, arms nothing.
    entries = {-1, -1, -1, -1};
    for (int c = 0; c < 4; ++c) {
        const int entry = m_state.inputs.entryOf(c);
        channels[std::size_t(c)] = m_state.channels[std::size_t(c)].enabled && entry >= 0;
        if (channels[std::size_t(c)])
            entries[std::size_t(c)] = entry;
    }
    return channels;
}

void CaptureTake::reservePool()
{
    // When the driver reports no preferred size, nothing is pooled and the callback allocates its
    // own buffers.
    if (asioDriverInfo.bufferPreferredSize > 0)
        m_queue.reserve(pooledBuffers(asioDriverInfo.bufferPreferredSize),
                        asioDriverInfo.bufferPreferredSize);
}

bool CaptureTake::beginLevelCheck()
{
    m_error.clear();
    if (!m_state.driverLoaded || m_state.recording) {
        m_error = QStringLiteral("The level check needs a loaded driver and no running take."
                                 "[电平检查需要已加载的驱动且不在录音中]");
        return false;
    }
    std::array<int, 4> entries{};
    const std::array<bool, 4> channels = enabledChannels(entries);
    // Uses the state's current format and the configuration's rate, because no prepare has copied
    // them for a level check.
    m_error = formatRefusal(channels, m_state.formatCode, m_config.sampleRate);
    if (!m_error.isEmpty())
        return false;
    m_callback.arm(entries);
    m_callback.install();
    reservePool();
    // m_levelCheck keeps isRecording false during the check, so addMarker and end ignore it.
    m_levelCheck = true;
    m_state.recording = true;
    // With writeFiles false and drawWave false, the writer feeds only the meters, and the last
    // take's files stay untouched.
    m_writer.start(channels, m_state.formatCode, false, false);
    Start();
    return true;
}

void CaptureTake::endLevelCheck()
{
    if (!m_levelCheck)
        return;
    stopAndDrain();
    m_levelCheck = false;
}

void CaptureTake::stopAndDrain()
{
    // Stop comes before recording is cleared, because the writer reads a clear flag as meaning
    // every buffer is already queued. The loop then polls every 50 ms until the queue is empty,
    // and join waits for the last buffer to be written.
    Stop();
    m_state.recording = false;
    for (int left = m_queue.count(); left > 0; left = m_queue.count()) {
        qCDebug(lcCapture, "BufferMonitoring %d left", left);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    m_writer.join();
}

void CaptureTake::begin()
{
    reservePool();
    // recording must be set before the writer starts; otherwise the writer's first empty take
    // would see the flag clear and the thread would return at once.
    m_state.recording = true;
    // elapsedMs, and so the markers, count from here.
    m_started.start();
    m_writer.start(m_channels, m_formatCode, m_drawWave);
    Start();
}

bool CaptureTake::isRecording() const
{
    return m_state.recording && !m_levelCheck;
}

uint32_t CaptureTake::elapsedMs() const
{
    // Before the first begin the timer is invalid, so this reports 0.
    return m_started.isValid() ? uint32_t(m_started.elapsed()) : 0;
}

void CaptureTake::addMarker(uint32_t ms)
{
    if (isRecording())
        m_markers.push_back(ms);
}

void CaptureTake::end()
{
    // Returns at once during a level check or after the take has already ended.
    if (!isRecording())
        return;
    // The speaker's tail silence, unless the operator's terminal or the system wants us gone or a
    // file cannot take more.
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(std::max(0, m_config.tailSilence));
    // Each sleep lasts at most 20 ms, so a stop signal or a full file cuts the wait short within
    // about that time. A negative tailSilence counts as 0.
    while (std::chrono::steady_clock::now() < until && !StopSignals::received() && !mustEnd())
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            std::chrono::milliseconds(20), until - std::chrono::steady_clock::now()));
    stopAndDrain();
    // The library's dropped-buffer count is read only after the driver has stopped and the queue
    // has drained.
    m_state.droppedBuffers = asioDriverInfo.droppedBuffers;
}

bool CaptureTake::finish(const QString& publicAddress)
{
    // The close text is built before any writer closes, while sampleTypeKnown still describes this
    // take.
    const QString text = closeText(publicAddress);
    QStringList failures;
    m_droppedMarkers.clear();
    const int64_t frames = samplesPerChannel();
    std::vector<uint32_t> offsets;
    for (uint32_t ms : m_markers) {
        // A marker past the last sample has nothing to point at (and would not fit 32 bits).
        const double offset = std::floor(double(ms) * double(m_sampleRate) / 1000.0);
        if (offset > double(frames))
            m_droppedMarkers.push_back(ms);
        else
            offsets.push_back(uint32_t(offset));
    }
    // Every recorded channel gets the same offsets and is closed even after an earlier one failed,
    // so each failing file is reported.
    for (int c = 0; c < 4; ++c) {
        if (!m_channels[std::size_t(c)])
            continue;
        WaveBase& writer = m_state.channels[std::size_t(c)].writer;
        for (uint32_t offset : offsets)
            writer.addMarker(offset);
        writer.finalise();
        if (!writer.close(text))
            failures.append(writeFailedText(writer.filePath(), writer.errorText()));
        writer.clearFormat();
    }
    m_error = failures.join(u'\n');
    // The limit notice is appended to errorText but does not make finish return false.
    if (limitReached())
        m_error += (m_error.isEmpty() ? QString() : QStringLiteral("\n")) + limitText();
    return failures.isEmpty();
}

bool CaptureTake::mustEnd() const
{
    return m_state.mustEnd;
}

bool CaptureTake::limitReached() const
{
    for (int c = 0; c < 4; ++c) {
        if (m_channels[std::size_t(c)] && m_state.channels[std::size_t(c)].writer.limitReached())
            return true;
    }
    return false;
}

QString CaptureTake::limitText()
{
    return QStringLiteral(
        "The channel files reached the largest size of a WAV file (4 GiB); the "
        "take was stopped there.[录音文件已达到WAV文件大小上限(4GB)，录音已停止]");
}

QString CaptureTake::closeText(const QString& publicAddress) const
{
    QString text = QStringLiteral("Public IP: ") + publicAddress;
    if (m_state.sampleTypeKnown)
        text += QStringLiteral("\nFormat Info: ") +
                SampleFormat::description(m_state.driverSampleType, true, m_formatCode);
    return text + QStringLiteral("\nDropped Buffers: %1").arg(m_state.droppedBuffers);
}

int64_t CaptureTake::samplesPerChannel() const
{
    int64_t frames = 0;
    // Takes the maximum over the recorded channels, because a channel whose write failed may hold
    // fewer frames; the result is 0 when no channel recorded.
    for (int c = 0; c < 4; ++c) {
        if (m_channels[std::size_t(c)])
            frames = std::max<int64_t>(frames, m_state.channels[std::size_t(c)].writer.frames());
    }
    return frames;
}

int CaptureTake::droppedBuffers() const
{
    return m_state.droppedBuffers;
}

QString CaptureTake::filePath(int channel) const
{
    return m_state.channels[std::size_t(channel)].writer.filePath();
}
