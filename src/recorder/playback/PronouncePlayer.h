#pragma once

#include "SourceWave.h"

#include <atomic>
#include <cstdint>
#include <string>

// Plays one leading-reader recording on the loaded driver's outputs without holding up the caller:
// play starts the driver with this object as its callback and returns; the driver's thread
// writes the recording (its first channel on every output, or channel n on output n) and then
// silence. Another play restarts from the beginning. The driver must not be recording: callers
// refuse playback during a take and stop it before one starts. GUI thread but for the callback.
class PronouncePlayer
{
public:
    PronouncePlayer() = default;
    PronouncePlayer(const PronouncePlayer&) = delete;
    PronouncePlayer& operator=(const PronouncePlayer&) = delete;
    ~PronouncePlayer();

    // False with a reason when the file cannot be read, the driver has no outputs or cannot
    // run at the file's rate.
    bool play(const std::string& path, std::string& error);
    // True until every frame was handed to the driver.
    bool playing() const { return m_running && !m_done.load(); }
    // Frames handed to the driver since play, and the recording's rate: for a play cursor.
    // Lock-free, so a GUI timer may ask while the driver's thread plays.
    std::size_t playedFrames() const { return m_played.load(std::memory_order_relaxed); }
    int rate() const { return m_wave.rate(); }
    // Stops the driver once the recording has ended; a cheap call for a timer.
    void finishIfDone();
    // Stops the driver and gives it back the rate it had before play.
    void stop();

private:
    static int32_t deal(int32_t half, int32_t frames);
    void onHalf(int half, int frames);

    static std::atomic<PronouncePlayer*> s_playing;
    SourceWave m_wave;
    std::size_t m_position = 0;
    std::atomic<std::size_t> m_played{0}; // m_position as published by the driver's thread
    double m_previousRate = 0;
    std::atomic<bool> m_done{true};
    bool m_running = false;
};
