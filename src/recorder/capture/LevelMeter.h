#pragma once

#include "IWaveSink.h"

#include <atomic>
#include <cstdint>

// One channel's live level: peak and RMS in dBFS and a clip latch, computed on the writer thread
// from the blocks the waveform display receives. The writer publishes through atomics only (no
// lock, no allocation); the GUI thread polls. prepare runs on the GUI thread before the take's
// writer starts, which also clears the clip light.
class LevelMeter : public IWaveSink
{
public:
    static constexpr double kFloorDb = -90.0;

    struct Reading
    {
        double peakDb = kFloorDb; // largest sample since the previous reading
        double rmsDb = kFloorDb;  // the last complete window of 100 ms
        bool clipped = false;     // since prepare
    };

    // Amplitude ratio to dBFS, never below the floor nor above 0.
    static double toDb(double ratio);

    // Rate and bits (16, 24 or 32) of the blocks to come; a sample whose magnitude reaches
    // clipRatio of full scale latches the clip light. False for an unknown rate or width.
    bool prepare(int sampleRate, int bits, double clipRatio);
    // Writer thread.
    void appendSamples(const void* data, int bytes) override;
    // GUI thread: the levels since the previous reading. The RMS level falls to the floor once
    // no block has come for kIdleReadings readings (the take or level check has ended).
    Reading take();

    static constexpr int kIdleReadings = 5;

private:
    // Set by prepare, read by the writer.
    int m_bytesPerSample = 2;
    double m_fullScale = 32767.0;
    int64_t m_clipLevel = 32767;
    int m_window = 4800;

    // Writer thread only.
    double m_squares = 0;
    int m_count = 0;

    std::atomic<int64_t> m_peak{0}; // largest magnitude since the last take()
    std::atomic<float> m_rmsDb{float(kFloorDb)};
    std::atomic<bool> m_clipped{false};
    std::atomic<bool> m_fed{false}; // a block came since the last take()

    // GUI thread only.
    int m_idle = 0;
};
