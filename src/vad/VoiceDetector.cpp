/*
 * Runs WebRTC voice detection over 16-bit mono samples and keeps one voiced or unvoiced decision
 * per 10 ms frame. The constructor checks the rate, sets up linear interpolation to 16 kHz for
 * rates the detector does not take natively, and configures the detector. Any failure sets
 * m_failed, after which add does nothing and decisions returns empty. add scales a block to
 * floats; convert resamples it when needed, and feed packs samples into rate/100-sample frames and
 * asks the detector about each full one. The sample count given to the constructor must be the
 * whole signal's, because the converted length is fixed from it.
 */
#include "VoiceDetector.h"

#include <webrtc/modules/audio_processing/include/audio_processing.h>

#include <algorithm>

namespace {

constexpr int kFallbackRate = 16000;

// Any mode other than 0, 1 or 2 falls to kVeryLowLikelihood, so negatives and values above 3
// behave like mode 3.
webrtc::VoiceDetection::Likelihood likelihood(int mode)
{
    switch (mode) {
    case 0:
        return webrtc::VoiceDetection::kHighLikelihood;
    case 1:
        return webrtc::VoiceDetection::kModerateLikelihood;
    case 2:
        return webrtc::VoiceDetection::kLowLikelihood;
    default:
        return webrtc::VoiceDetection::kVeryLowLikelihood;
    }
}

} // namespace

// Only these rates are fed to the detector directly; every other supported rate goes through
// convert.
bool VoiceDetector::nativeRate(int rate)
{
    return rate == 8000 || rate == 16000 || rate == 32000 || rate == 48000;
}

VoiceDetector::VoiceDetector(int sampleRate, int mode, std::size_t sampleCount)
    : m_inputCount(sampleCount)
{
    // Negative rates are clamped to 0 so the unsigned cast cannot wrap; 0 is below kMinRate and
    // fails.
    if (!supportedRate(std::uint32_t(std::max(sampleRate, 0)))) {
        m_failed = true;
        return;
    }
    m_rate = sampleRate;
    if (!nativeRate(sampleRate)) {
        // Linear interpolation to the fallback rate over the whole signal's length.
        m_converting = true;
        m_rate = kFallbackRate;
        // Example: at 44100 Hz, m_step is 2.75625 input samples per output sample, and 44100 input
        // samples give an m_outputCount of 16000.
        m_step = double(sampleRate) / kFallbackRate;
        m_outputCount = std::size_t(double(sampleCount) * kFallbackRate / sampleRate);
    }
    m_apm.reset(webrtc::AudioProcessing::Create());
    webrtc::VoiceDetection* vad = m_apm ? m_apm->voice_detection() : nullptr;
    // All four calls must return 0. The 10 ms frame size must match the m_rate / 100 frame length
    // built below.
    if (!vad || vad->Enable(true) != 0 || vad->set_likelihood(likelihood(mode)) != 0 ||
        vad->set_frame_size_ms(10) != 0) {
        m_failed = true;
        return;
    }
    // Example: 160 samples at 16 kHz and 480 at 48 kHz. m_out has the same length because
    // ProcessStream writes a whole frame into it.
    m_frame.resize(std::size_t(m_rate / 100));
    m_out.resize(m_frame.size());
}

VoiceDetector::~VoiceDetector() = default;

void VoiceDetector::add(std::span<const std::int16_t> samples)
{
    if (m_failed || samples.empty())
        return;
    // m_signal is reused between calls. Dividing by 32768 maps -32768..32767 onto -1 up to just
    // under 1.
    m_signal.resize(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        m_signal[i] = float(samples[i]) / 32768.0f;
    if (m_converting)
        convert(m_signal);
    else
        feed(m_signal);
    // This is updated only after convert, which uses m_received as the index of this block's first
    // sample.
    m_received += samples.size();
}

void VoiceDetector::convert(std::span<const float> samples)
{
    // Converted sample i lies between input samples k and k + 1 (both held at the last one);
    // the block holds the inputs from m_received on, m_previous the one before.
    const std::size_t last = m_received + samples.size() - 1;
    const auto at = [&](std::size_t index) {
        return index < m_received ? m_previous : samples[index - m_received];
    };
    std::vector<float> out;
    // m_produced persists across blocks, so output positions resume where the previous block
    // stopped.
    for (; m_produced < m_outputCount; ++m_produced) {
        const double pos = double(m_produced) * m_step;
        // Example at m_step 2.75625: output 3 lies at 8.26875, so k is 8, frac is 0.26875, and the
        // value mixes inputs 8 and 9.
        const std::size_t k = std::size_t(pos);
        // Reads are clamped to the signal's last sample, so outputs past it repeat that sample.
        const std::size_t end = m_inputCount - 1;
        // If the right-hand input belongs to a later block, stop here; the next call resumes at
        // this m_produced.
        if (std::min(k + 1, end) > last)
            break;
        const float frac = float(pos - double(k));
        const float a = at(std::min(k, end));
        const float b = at(std::min(k + 1, end));
        out.push_back(a + (b - a) * frac);
    }
    // This is kept after the loop because the next block's first output may interpolate from this
    // block's last sample.
    m_previous = samples.back();
    feed(out);
}

void VoiceDetector::feed(std::span<const float> samples)
{
    // m_inFrame persists across calls, so a partial frame carries over to the next block. A
    // trailing partial frame never gets a decision.
    const std::size_t frame = m_frame.size();
    for (const float s : samples) {
        m_frame[m_inFrame++] = s;
        if (m_inFrame < frame)
            continue;
        m_inFrame = 0;
        const float* src = m_frame.data();
        float* dest = m_out.data();
        // Input and output use the same rate and mono layout, so the detector always sees m_rate.
        if (m_apm->ProcessStream(&src, frame, m_rate, webrtc::AudioProcessing::kMono, m_rate,
                                 webrtc::AudioProcessing::kMono, &dest) != 0) {
            // Stopping mid-block leaves m_failed set, and decisions is empty from then on.
            m_failed = true;
            return;
        }
        // Decisions 0 to kWarmUpFrames - 1 (the first 150 ms) are forced to false whatever the
        // detector says.
        m_voiced.push_back(m_voiced.size() >= std::size_t(kWarmUpFrames) &&
                           m_apm->voice_detection()->stream_has_voice());
    }
}

std::vector<bool> VoiceDetector::decisions() const
{
    return m_failed ? std::vector<bool>() : m_voiced;
}

std::vector<bool> VoiceDetector::classify(std::span<const std::int16_t> samples, int sampleRate,
                                          int mode)
{
    // Passing samples.size() makes the whole span the signal, so conversion runs to its end.
    VoiceDetector detector(sampleRate, mode, samples.size());
    detector.add(samples);
    return detector.decisions();
}
