/*
 * Drives one PortAudio input stream as a driver. load finds the device by its driver name, picks
 * its native type, opens a stream at the device's default rate or else the highest table rate that
 * opens, then fills the record. Rate checks and changes close and reopen the stream, and each
 * rate's answer is cached in m_rates. While running, each callback copies the channels into the
 * current half, advances samplePosition, calls the host with that half and flips to the other. For
 * JACK devices, lost() checks the server before stop or close and, once it is gone, drops the
 * stream and leaves PortAudio initialised.
 */
#include "PortAudioDriver.h"

#include "AsioSampleTypes.h"
#include "JackServer.h"
#include "NativeFormat.h"

#include <portaudio.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

// One half holds 256 frames, and PortAudio is asked for callbacks of the same size, so each
// callback fills one half.
constexpr int kFrames = 256;
constexpr double kTableRates[] = {8000, 16000, 32000, 44100, 48000, 96000};

PaSampleFormat paFormat(int type)
{
    switch (type) {
    case ASIOSTInt16LSB:
        return paInt16;
    case ASIOSTInt24LSB:
        return paInt24;
    case ASIOSTInt32LSB:
        return paInt32;
    default:
        return paFloat32;
    }
}

} // namespace

std::unique_ptr<PortAudioDriver>
PortAudioDriver::load(const std::string& name, const std::vector<std::string>& reservedNames,
                      AsioDriverInfo& info, std::string& error)
{
    // A temporary system keeps PortAudio initialised during the lookup; the driver's own member
    // takes over, since initialisations are counted.
    PortAudioSystem system;
    int index = -1;
    // Names come from the same listing with the same reserved names, so a name the listing gave
    // maps back to its device index.
    for (const PortAudioSystem::Device& device : system.inputDevices(reservedNames)) {
        if (device.name == name)
            index = device.index;
    }
    if (index < 0) {
        error = "no such driver: " + name;
        return nullptr;
    }
    const PaDeviceInfo* device = Pa_GetDeviceInfo(index);
    const PaHostApiInfo* host = Pa_GetHostApiInfo(device->hostApi);
    const bool jack = host && host->type == paJACK;
    std::unique_ptr<PortAudioDriver> driver(
        new PortAudioDriver(index, jack, device->maxInputChannels, device->maxOutputChannels,
                            NativeFormat::of(*device), info));
    // The device's own rate first, then any table rate it takes.
    bool opened = driver->openStream(device->defaultSampleRate);
    // Reverse order tries the table from 96000 down to 8000.
    for (auto rate = std::rbegin(kTableRates); !opened && rate != std::rend(kTableRates); ++rate)
        opened = driver->openStream(*rate);
    if (!opened) {
        error = "cannot open " + name + " for capture";
        return nullptr;
    }
    std::snprintf(info.name, sizeof info.name, "%s", name.c_str());
    info.asioVersion = 2;
    info.driverVersion = 1;
    info.sampleRate = driver->m_rate;
    driver->m_buffers.describe(info);
    return driver;
}

PortAudioDriver::PortAudioDriver(int device, bool jack, int inputs, int outputs, int type,
                                 AsioDriverInfo& info)
    : m_device(device), m_jack(jack), m_info(info), m_buffers(inputs, type, outputs, type, kFrames)
{
}

PortAudioDriver::~PortAudioDriver()
{
    closeStream();
}

PaStreamParameters PortAudioDriver::inputParameters() const
{
    // Non-interleaved, so PortAudio hands over one pointer per channel, which onInput copies
    // straight into each input's half; no output stream is opened.
    return {m_device, m_buffers.inputs(), paFormat(m_buffers.inputType()) | paNonInterleaved,
            Pa_GetDeviceInfo(m_device)->defaultHighInputLatency, nullptr};
}

bool PortAudioDriver::formatSupported(double rate) const
{
    const PaStreamParameters input = inputParameters();
    return Pa_IsFormatSupported(&input, nullptr, rate) == paFormatIsSupported;
}

bool PortAudioDriver::openStream(double rate)
{
    const PaStreamParameters input = inputParameters();
    if (Pa_OpenStream(&m_stream, &input, nullptr, rate, kFrames, paNoFlag,
                      &PortAudioDriver::onStream, this) != paNoError) {
        m_stream = nullptr;
        return false;
    }
    m_rate = rate;
    return true;
}

void PortAudioDriver::closeStream()
{
    stop();
    // lost() may itself clear m_stream, which is why it is checked before closing.
    if (m_stream && !lost())
        Pa_CloseStream(m_stream);
    m_stream = nullptr;
}

bool PortAudioDriver::lost()
{
    if (!m_lost && m_jack && m_stream && !JackServer::running()) {
        // Closing would wait for the server for minutes and then abort the process; without a
        // server no callback can come, so the stream and PortAudio are left as they are.
        m_lost = true;
        m_stream = nullptr;
        m_running = false;
        m_system.abandon();
    }
    return m_lost;
}

bool PortAudioDriver::canSampleRate(double rate)
{
    if (m_lost)
        return false;
    // The current rate counts as supported without asking.
    if (rate == m_rate)
        return true;
    if (const auto known = m_rates.find(rate); known != m_rates.end())
        return known->second;
    if (m_running)
        return false;
    // The open stream may hold the device, so ask with it closed; the table's other rates are
    // asked at the same time, since the recorder asks for all of them in a row.
    const double current = m_rate;
    closeStream();
    // Example: asking for 44100 while at 48000 stores 44100 and then every other table rate but
    // 48000, so later asks are answered from m_rates; try_emplace keeps answers already stored.
    m_rates[rate] = formatSupported(rate);
    for (const double other : kTableRates) {
        if (other != current)
            m_rates.try_emplace(other, formatSupported(other));
    }
    openStream(current);
    return m_rates[rate];
}

bool PortAudioDriver::setSampleRate(double rate)
{
    if (m_lost)
        return false;
    // The same rate succeeds only while a stream is open.
    if (rate == m_rate)
        return m_stream != nullptr;
    if (m_running)
        return false;
    const double previous = m_rate;
    closeStream();
    // On failure the previous rate is reopened, and the record keeps its old sampleRate.
    if (!openStream(rate)) {
        openStream(previous);
        return false;
    }
    m_info.sampleRate = m_rate;
    return true;
}

void PortAudioDriver::start(AsioDealBufferCallback callback)
{
    if (m_running || !m_stream || lost())
        return;
    m_callback = callback;
    // The half and the counters are reset before the stream starts, because the callback thread
    // reads them from then on.
    m_half = 0;
    m_info.samplePosition = 0;
    m_info.droppedBuffers = 0;
    m_running = Pa_StartStream(m_stream) == paNoError;
}

void PortAudioDriver::stop()
{
    // lost() is asked first so stop never calls into PortAudio for a JACK stream whose server is
    // gone.
    if (!m_running || lost())
        return;
    // Returns once the last callback has finished.
    Pa_StopStream(m_stream);
    m_running = false;
}

int PortAudioDriver::onStream(const void* input, void*, unsigned long frames,
                              const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags flags,
                              void* self)
{
    static_cast<PortAudioDriver*>(self)->onInput(input, frames, flags);
    return paContinue;
}

void PortAudioDriver::onInput(const void* input, unsigned long frames, PaStreamCallbackFlags flags)
{
    // Record fields are bumped through atomic_ref, so the counter is read and written whole while
    // PortAudio's thread updates it.
    if (flags & paInputOverflow)
        std::atomic_ref<int32_t>(m_info.droppedBuffers).fetch_add(1, std::memory_order_relaxed);
    // A null input skips the copy, the position and the callback, so the same half is filled next
    // time.
    if (!input)
        return;
    const auto* channels = static_cast<const void* const*>(input);
    // At most one half's frames are copied; a longer callback loses its extra frames, and count
    // reports what was kept.
    const int count = int(std::min<unsigned long>(frames, unsigned(m_buffers.frames())));
    const std::size_t bytes =
        std::size_t(count) * std::size_t(AsioSampleTypes::bytes(m_buffers.inputType()));
    for (int i = 0; i < m_buffers.inputs(); ++i)
        std::memcpy(m_buffers.inputHalf(i, m_half), channels[i], bytes);
    std::atomic_ref<int64_t>(m_info.samplePosition).fetch_add(count, std::memory_order_relaxed);
    // The host gets the half just filled; m_half then flips, so callbacks fill halves 0, 1, 0, 1
    // and so on.
    if (m_callback)
        m_callback(m_half, count);
    m_half ^= 1;
}
