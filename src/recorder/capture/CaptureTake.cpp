#include "CaptureTake.h"

#include "ASIOBufferQueue.h"
#include "CaptureState.h"
#include "NumberText.h"
#include "RecordConfig.h"
#include "SessionPaths.h"
#include "asiodll.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <algorithm>
#include <chrono>
#include <thread>

Q_LOGGING_CATEGORY(lcCapture, "quorvel.capture", QtInfoMsg)

CaptureTake::CaptureTake(CaptureState& state, CASIOBufferQueue& queue, const RecordConfig& config)
    : m_state(state), m_queue(queue), m_config(config), m_callback(queue), m_writer(queue, state)
{
}

CaptureTake::~CaptureTake()
{
    if (m_state.recording) {
        Stop();
        m_state.recording = false;
    }
}

bool CaptureTake::driverLoaded() const
{
    return m_state.driverLoaded;
}

void CaptureTake::prepare(const QString& sessionFolder, const QString& waveName, bool drawWave)
{
    m_state.drawWave = drawWave;
    m_state.sampleTypeKnown = false;
    m_state.sampleCounter = 0;
    m_state.droppedBuffers = 0;

    std::array<int, 4> entries{-1, -1, -1, -1};
    for (int c = 0; c < 4; ++c) {
        const int entry = m_state.inputs.entryOf(c);
        m_channels[std::size_t(c)] = m_state.channels[std::size_t(c)].enabled && entry >= 0;
        if (m_channels[std::size_t(c)])
            entries[std::size_t(c)] = entry;
    }
    m_callback.arm(entries);
    m_callback.install();
    m_markers.clear();

    for (int c = 0; c < 4; ++c) {
        if (!m_channels[std::size_t(c)])
            continue;
        const QString folder = SessionPaths::channelFolder(sessionFolder, c);
        QDir().mkpath(folder);
        const QString path = folder + u'/' + waveName;
        WaveBase& writer = m_state.channels[std::size_t(c)].writer;
        writer.setFormat(m_state.formatCode, m_config.sampleRate);
        writer.open(path);
        for (const QString& suffix : SessionPaths::resultSuffixes())
            QFile::remove(path + suffix);
    }
}

int CaptureTake::pooledBuffers(int frames)
{
    constexpr int kPoolBytes = 2 * 1024 * 1024;
    const int bufferBytes =
        CASIOBuffer::kChannels * CASIOBuffer::kBytesPerFrame * std::max(1, frames);
    return std::clamp(kPoolBytes / bufferBytes, 8, 64);
}

void CaptureTake::begin()
{
    if (asioDriverInfo.bufferPreferredSize > 0)
        m_queue.reserve(pooledBuffers(asioDriverInfo.bufferPreferredSize),
                        asioDriverInfo.bufferPreferredSize);
    m_state.recording = true;
    m_started.start();
    m_writer.start(m_channels);
    Start();
}

bool CaptureTake::isRecording() const
{
    return m_state.recording;
}

uint32_t CaptureTake::elapsedMs() const
{
    return m_started.isValid() ? uint32_t(m_started.elapsed()) : 0;
}

void CaptureTake::addMarker(uint32_t ms)
{
    if (m_state.recording)
        m_markers.push_back(ms);
}

void CaptureTake::end()
{
    if (!m_state.recording)
        return;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::max(0, m_config.tailSilence)));
    Stop();
    m_state.recording = false;
    m_state.droppedBuffers = asioDriverInfo.droppedBuffers;
    for (int left = m_queue.count(); left > 0; left = m_queue.count()) {
        qCDebug(lcCapture, "BufferMonitoring %d left", left);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    m_writer.join();
}

void CaptureTake::finish(const QString& publicAddress)
{
    const QString text = closeText(publicAddress);
    for (int c = 0; c < 4; ++c) {
        if (!m_channels[std::size_t(c)])
            continue;
        WaveBase& writer = m_state.channels[std::size_t(c)].writer;
        for (uint32_t ms : m_markers)
            writer.addMarker(uint32_t(double(ms) * double(m_config.sampleRate) / 1000.0));
        writer.finalise();
        writer.close(text);
        writer.clearFormat();
    }
}

QString CaptureTake::closeText(const QString& publicAddress) const
{
    QString text = QStringLiteral("Public IP: ") + publicAddress;
    if (m_state.sampleTypeKnown)
        text += QStringLiteral("\nFormat Info: ") + m_state.formatDescription();
    return text + QStringLiteral("\nDropped Buffers: %1").arg(m_state.droppedBuffers);
}

int64_t CaptureTake::samplesPerChannel() const
{
    const int nch = NumberText::toInt(m_config.NCH);
    return nch > 0 ? m_state.sampleCounter / nch : m_state.sampleCounter.load();
}

int CaptureTake::droppedBuffers() const
{
    return m_state.droppedBuffers;
}

QString CaptureTake::filePath(int channel) const
{
    return m_state.channels[std::size_t(channel)].writer.filePath();
}
