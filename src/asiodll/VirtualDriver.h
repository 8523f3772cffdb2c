#pragma once

#include "AudioDriver.h"
#include "DriverBuffers.h"
#include "PlaybackCapture.h"
#include "SourceWave.h"
#include "SpeechSignal.h"
#include "VirtualSettings.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// The simulated interface: fills its inputs with source WAVs (looped) or the generated signal and
// calls back once per half on its own thread, paced by absolute deadlines on the monotonic clock
// so it never drifts. With a playback file, every output half the host filled is written there.
// Caller's thread as AudioDriver says; the thread allocates nothing.
class VirtualDriver : public AudioDriver
{
public:
    // Fills info; null with a reason in error when a source WAV cannot be read or memory runs
    // out. Never throws.
    static std::unique_ptr<VirtualDriver> load(const VirtualSettings& settings,
                                               AsioDriverInfo& info, std::string& error);
    ~VirtualDriver() override;

    bool canSampleRate(double rate) override;
    bool setSampleRate(double rate) override;
    void start(AsioDealBufferCallback callback) override;
    void stop() override;

private:
    // Where one input's samples come from: a channel of a source WAV, or the generated signal.
    struct Feed
    {
        const std::vector<double>* samples = nullptr;
        std::size_t position = 0;
        SpeechSignal signal;
    };

    VirtualDriver(const VirtualSettings& settings, AsioDriverInfo& info);
    static std::unique_ptr<VirtualDriver> loadOrThrow(const VirtualSettings& settings,
                                                      AsioDriverInfo& info, std::string& error);
    bool loadSources(std::string& error);
    void makeSignals();
    void run(AsioDealBufferCallback callback);
    void fillInputs(int half);
    void openCapture();

    VirtualSettings m_settings;
    AsioDriverInfo& m_info;
    DriverBuffers m_buffers;
    int m_rate;
    std::vector<std::unique_ptr<SourceWave>> m_waves;
    std::vector<Feed> m_feeds;
    std::vector<double> m_scratch;
    PlaybackCapture m_capture;
    std::vector<std::byte*> m_outputHalves[2];
    std::atomic<bool> m_stopRequested{false};
    std::thread m_thread;
};
