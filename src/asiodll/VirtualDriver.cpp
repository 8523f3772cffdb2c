/*
 * Runs the simulated interface. load builds the driver, attaches source WAV channels to the feeds
 * and fills the info record. start resets the feeds and launches run on its own thread. Each cycle
 * run waits for the absolute deadline of the next half, encodes every input into that half,
 * publishes the sample position, zeroes the output half, calls the host and passes the outputs to
 * the capture, then switches halves. stop raises m_stopRequested, joins the thread and closes the
 * capture. The destructor calls stop, so the thread never outlives the buffers.
 */
#include "VirtualDriver.h"

#include "AsioSampleTypes.h"
#include "SampleEncoder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>

namespace {

// The longest the thread sleeps before looking at the stop request again.
constexpr std::chrono::milliseconds kStopPoll(5);

} // namespace

std::unique_ptr<VirtualDriver> VirtualDriver::load(const VirtualSettings& settings,
                                                   AsioDriverInfo& info, std::string& error)
{
    // Nothing may throw through the C functions: a failed allocation fails the load.
    try {
        return loadOrThrow(settings, info, error);
    } catch (const std::exception& e) {
        error = std::string("virtual driver: ") + e.what();
    }
    return nullptr;
}

std::unique_ptr<VirtualDriver> VirtualDriver::loadOrThrow(const VirtualSettings& settings,
                                                          AsioDriverInfo& info, std::string& error)
{
    // The constructor is private, so make_unique cannot reach it and plain new is used instead.
    std::unique_ptr<VirtualDriver> driver(new VirtualDriver(settings, info));
    if (!driver->loadSources(error))
        return nullptr;
    // loadSources filled every feed with a channel-0 placeholder signal; this gives each input its
    // own.
    driver->makeSignals();
    std::snprintf(info.name, sizeof info.name, "%s", VirtualSettings::kName);
    info.asioVersion = 2;
    info.driverVersion = 1;
    info.sampleRate = driver->m_rate;
    driver->m_buffers.describe(info);
    return driver;
}

// The starting rate is 48000 when it is listed, otherwise the first listed rate, so rates must not
// be empty. The scratch buffer holds one half's frames.
VirtualDriver::VirtualDriver(const VirtualSettings& settings, AsioDriverInfo& info)
    : m_settings(settings), m_info(info),
      m_buffers(settings.inputs, settings.type, settings.outputs, settings.type, settings.frames),
      m_rate(std::ranges::find(settings.rates, 48000) != settings.rates.end()
                 ? 48000
                 : settings.rates.front()),
      m_scratch(std::size_t(settings.frames))
{
    // The output half pointers are collected once, so the thread only walks a vector on each
    // cycle.
    for (int half = 0; half < 2; ++half)
        for (int output = 0; output < m_buffers.outputs(); ++output)
            m_outputHalves[half].push_back(m_buffers.outputHalf(output, half));
}

VirtualDriver::~VirtualDriver()
{
    stop();
}

bool VirtualDriver::loadSources(std::string& error)
{
    auto read = [&](const std::string& path) -> const SourceWave* {
        auto wave = std::make_unique<SourceWave>();
        if (!wave->load(path, error))
            return nullptr;
        m_waves.push_back(std::move(wave));
        return m_waves.back().get();
    };
    const SourceWave* shared = nullptr;
    // A shared source that cannot be read fails the whole load, and error keeps load's reason.
    if (!m_settings.source.empty() && !(shared = read(m_settings.source)))
        return false;
    m_feeds.resize(std::size_t(m_buffers.inputs()), Feed{nullptr, 0, SpeechSignal(m_rate, 0)});
    for (int input = 0; input < m_buffers.inputs(); ++input) {
        Feed& feed = m_feeds[std::size_t(input)];
        // sources needs one entry per input; fromEnvironment sizes it to match.
        const std::string& own = m_settings.sources[std::size_t(input)];
        if (!own.empty()) {
            const SourceWave* wave = read(own);
            if (!wave)
                return false;
            // When an input has its own file, only that file's first channel is used.
            feed.samples = &wave->channel(0);
        } else if (shared) {
            // Inputs wrap over the shared file's channels. With four inputs and a stereo file,
            // inputs 0 and 2 take channel 0 and inputs 1 and 3 take channel 1. Inputs with no file
            // keep samples null and use the generated signal.
            feed.samples = &shared->channel(input % shared->channels());
        }
    }
    return true;
}

void VirtualDriver::makeSignals()
{
    for (std::size_t input = 0; input < m_feeds.size(); ++input)
        m_feeds[input].signal = SpeechSignal(m_rate, int(input));
}

bool VirtualDriver::canSampleRate(double rate)
{
    // Each listed integer rate is compared exactly with the double, so 44100.5 is refused.
    return std::ranges::any_of(m_settings.rates, [rate](int r) { return r == rate; });
}

bool VirtualDriver::setSampleRate(double rate)
{
    if (!canSampleRate(rate))
        return false;
    // While the thread runs the rate does not change, and the call succeeds only if it asks for
    // the current rate.
    if (m_thread.joinable())
        return rate == m_rate;
    m_rate = int(rate);
    makeSignals();
    m_info.sampleRate = m_rate;
    return true;
}

void VirtualDriver::start(AsioDealBufferCallback callback)
{
    if (m_thread.joinable())
        return;
    // Restarting every feed means each take begins with the same samples.
    for (Feed& feed : m_feeds) {
        feed.position = 0;
        feed.signal.restart();
    }
    m_info.samplePosition = 0;
    m_info.droppedBuffers = 0;
    m_stopRequested = false;
    // The capture is opened before the thread exists, so the thread never runs while it is being
    // set up.
    openCapture();
    m_thread = std::thread(&VirtualDriver::run, this, callback);
}

void VirtualDriver::stop()
{
    if (!m_thread.joinable())
        return;
    m_stopRequested = true;
    m_thread.join();
    // A close that fails is reported through errorMessage, since stop has no return value.
    if (m_capture.isOpen() && !m_capture.close())
        std::snprintf(m_info.errorMessage, sizeof m_info.errorMessage, "%s",
                      "playback capture: writing the file failed");
}

void VirtualDriver::openCapture()
{
    // With no playback path or no outputs nothing is captured. If the open fails, only
    // errorMessage is set and the take still runs.
    if (m_settings.playback.empty() || m_buffers.outputs() == 0)
        return;
    std::string error;
    if (!m_capture.open(m_settings.playback, m_buffers.outputs(), m_buffers.outputType(), m_rate,
                        m_buffers.frames(), error))
        std::snprintf(m_info.errorMessage, sizeof m_info.errorMessage, "%s", error.c_str());
}

void VirtualDriver::run(AsioDealBufferCallback callback)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point origin = Clock::now();
    const int64_t frames = m_buffers.frames();
    int64_t delivered = 0;
    int half = 0;
    while (!m_stopRequested) {
        // The deadline of a half is its end in stream time: no error accumulates.
        const int64_t end = delivered + frames;
        // Splitting end into whole seconds and a remainder keeps end × 10^9 from overflowing. At
        // 48000 Hz and end 72000 this gives 1 s plus 24000 × 10^9 / 48000 ns, which is 1.5 s.
        const auto deadline =
            origin + std::chrono::nanoseconds(end / m_rate * 1'000'000'000 +
                                              end % m_rate * 1'000'000'000 / m_rate);
        // Sleeping in steps of at most kStopPoll means a stop request is seen within about 5 ms,
        // even when a half is long.
        while (!m_stopRequested && Clock::now() < deadline)
            std::this_thread::sleep_until(std::min(deadline, Clock::now() + kStopPoll));
        if (m_stopRequested)
            break;
        fillInputs(half);
        delivered = end;
        // The atomic_ref store lets the caller's thread read samplePosition while this thread
        // writes it.
        std::atomic_ref<int64_t>(m_info.samplePosition).store(delivered, std::memory_order_relaxed);
        // A host that writes nothing plays silence, not what it wrote a cycle before.
        const int outputBytes = int(frames) * AsioSampleTypes::bytes(m_buffers.outputType());
        for (std::byte* output : m_outputHalves[half])
            std::memset(output, 0, std::size_t(outputBytes));
        // A null callback is allowed; the halves still advance and are captured.
        if (callback)
            callback(half, int32_t(frames));
        // The capture runs after the callback, so it records what the host wrote into this half.
        m_capture.append(m_outputHalves[half].data(), int(frames));
        half ^= 1;
    }
}

void VirtualDriver::fillInputs(int half)
{
    const int frames = m_buffers.frames();
    for (int input = 0; input < m_buffers.inputs(); ++input) {
        Feed& feed = m_feeds[std::size_t(input)];
        if (feed.samples) {
            const std::vector<double>& samples = *feed.samples;
            for (int i = 0; i < frames; ++i) {
                // The position wraps to 0 at the end of the channel, so a source loops. It carries
                // across halves and is reset only by start.
                m_scratch[std::size_t(i)] = samples[feed.position];
                feed.position = (feed.position + 1) % samples.size();
            }
        } else {
            feed.signal.fill(m_scratch.data(), frames);
        }
        SampleEncoder::encode(m_scratch.data(), frames, m_buffers.inputType(),
                              m_buffers.inputHalf(input, half));
    }
}
