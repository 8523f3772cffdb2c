#include "VoiceDetector.h"

#include <webrtc/modules/audio_processing/include/audio_processing.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int kFallbackRate = 16000;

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

bool VoiceDetector::nativeRate(int rate)
{
    return rate == 8000 || rate == 16000 || rate == 32000 || rate == 48000;
}

std::vector<bool> VoiceDetector::classify(std::span<const std::int16_t> samples, int sampleRate,
                                          int mode)
{
    if (!supportedRate(std::uint32_t(std::max(sampleRate, 0))))
        return {};
    std::vector<float> signal(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        signal[i] = float(samples[i]) / 32768.0f;
    int rate = sampleRate;
    if (!nativeRate(rate)) {
        signal = convertRate(signal, rate, kFallbackRate);
        rate = kFallbackRate;
    }

    const std::unique_ptr<webrtc::AudioProcessing> apm(webrtc::AudioProcessing::Create());
    if (!apm)
        return {};
    webrtc::VoiceDetection* vad = apm->voice_detection();
    if (vad->Enable(true) != 0 || vad->set_likelihood(likelihood(mode)) != 0 ||
        vad->set_frame_size_ms(10) != 0)
        return {};

    const std::size_t frame = std::size_t(rate / 100);
    std::vector<float> out(frame);
    std::vector<bool> voiced;
    voiced.reserve(signal.size() / frame);
    for (std::size_t start = 0; start + frame <= signal.size(); start += frame) {
        const float* src = signal.data() + start;
        float* dest = out.data();
        if (apm->ProcessStream(&src, frame, rate, webrtc::AudioProcessing::kMono, rate,
                               webrtc::AudioProcessing::kMono, &dest) != 0)
            return {};
        voiced.push_back(voiced.size() >= std::size_t(kWarmUpFrames) && vad->stream_has_voice());
    }
    return voiced;
}

std::vector<float> VoiceDetector::convertRate(std::span<const float> samples, int from, int to)
{
    if (samples.empty())
        return {};
    const std::size_t count = std::size_t(double(samples.size()) * to / from);
    std::vector<float> out(count);
    const double step = double(from) / to;
    for (std::size_t i = 0; i < count; ++i) {
        const double pos = double(i) * step;
        const std::size_t k = std::size_t(pos);
        const float frac = float(pos - double(k));
        const float a = samples[std::min(k, samples.size() - 1)];
        const float b = samples[std::min(k + 1, samples.size() - 1)];
        out[i] = a + (b - a) * frac;
    }
    return out;
}
