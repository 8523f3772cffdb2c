/*
 * Plays one wave file through the driver's buffer-switch callback. play moves the driver to the
 * file's rate, stores this object in s_playing, installs deal as the callback and starts the
 * driver. On the driver's thread, deal hands each half-buffer to onHalf, which fills every output
 * from the wave and then zeros. stop, or finishIfDone once m_done is set, unhooks the callback and
 * restores the rate.
 */
#include "PronouncePlayer.h"

#include "AsioSampleTypes.h"
#include "SampleEncoder.h"
#include "asiodll.h"

#include <algorithm>
#include <cstring>

// The C callback carries no context pointer, so the playing object is found here.
std::atomic<PronouncePlayer*> PronouncePlayer::s_playing{nullptr};

PronouncePlayer::~PronouncePlayer()
{
    stop();
}

bool PronouncePlayer::play(const std::string& path, std::string& error)
{
    // Stopping first makes a second play restart at frame 0 and puts the earlier rate back before
    // it is saved again.
    stop();
    if (asioDriverInfo.outputBuffers < 1) {
        error = "the audio driver has no outputs";
        return false;
    }
    if (!m_wave.load(path, error))
        return false;
    // Takes run at the rate the driver has: stop gives it back.
    const double previous = asioDriverInfo.sampleRate;
    // If either check fails the driver is set back to previous, and m_running stays false, so a
    // later stop leaves the rate alone.
    if (!CanSampleRate(double(m_wave.rate())) || !SetSampleRate(double(m_wave.rate()))) {
        SetSampleRate(previous);
        error = "the audio driver cannot play at the recording's rate";
        return false;
    }
    m_previousRate = previous;
    m_position = 0;
    m_played = 0;
    m_done = false;
    // The callback finds this object only through s_playing, so it is set before the callback is
    // installed and the driver starts.
    s_playing = this;
    cbDealBuffer = &PronouncePlayer::deal;
    Start();
    m_running = true;
    return true;
}

void PronouncePlayer::finishIfDone()
{
    if (m_running && m_done)
        stop();
}

void PronouncePlayer::stop()
{
    if (!m_running)
        return;
    Stop();
    PronouncePlayer* self = this;
    // The callback is cleared only while this object is still the one playing, so stopping a
    // player that another replaced does not unhook the other.
    if (s_playing.compare_exchange_strong(self, nullptr))
        cbDealBuffer = nullptr;
    SetSampleRate(m_previousRate);
    m_running = false;
    m_done = true;
}

int32_t PronouncePlayer::deal(int32_t half, int32_t frames)
{
    if (PronouncePlayer* self = s_playing.load())
        self->onHalf(half, frames);
    return 0;
}

void PronouncePlayer::onHalf(int half, int frames)
{
    if ((half != 0 && half != 1) || frames <= 0)
        return;
    const std::size_t length = m_wave.channel(0).size();
    // With frames 512, length 1000 and position 768, count is 232 and the remaining 280 frames are
    // zeroed below.
    const std::size_t count = std::min(std::size_t(frames), length - m_position);
    const int entries = asioDriverInfo.inputBuffers + asioDriverInfo.outputBuffers;
    int output = 0;
    for (int e = 0; e < entries && e < ASIODLL_MAX_ENTRIES; ++e) {
        const AsioBufferEntry& entry = asioDriverInfo.bufferInfos[e];
        if (entry.isInput)
            continue;
        const int type = asioDriverInfo.channelInfos[e].type;
        auto* out = static_cast<std::byte*>(entry.buffers[half]);
        // Outputs take wave channels in turn: a mono wave feeds channel 0 to every output, and a
        // two-channel wave on four outputs gives 0, 1, 0, 1.
        const std::vector<double>& samples = m_wave.channel(output % m_wave.channels());
        const int bytes = AsioSampleTypes::bytes(type);
        SampleEncoder::encode(samples.data() + m_position, int(count), type, out);
        std::memset(out + count * std::size_t(bytes), 0,
                    std::size_t(frames - int(count)) * std::size_t(bytes));
        ++output;
    }
    m_position += count;
    m_played.store(m_position, std::memory_order_relaxed);
    // Set on the driver's thread; the GUI's finishIfDone then does the actual stop.
    if (m_position >= length)
        m_done = true;
}
