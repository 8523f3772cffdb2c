#pragma once

#include <cstdint>

// The virtual driver's generated input: faint noise, from 0.6 s to 2.1 s a voiced syllable train
// (150 Hz with harmonics, four syllables a second, peak near -12 dBFS), then faint noise again, so
// that a three-second take looks like one spoken prompt. Driver thread only; never allocates.
class SpeechSignal
{
public:
    // channel varies the noise and lowers the level slightly, so inputs are told apart.
    SpeechSignal(int rate, int channel);

    void restart();
    void fill(double* out, int frames);

private:
    double noise();

    double m_rate;
    double m_gain;
    uint32_t m_seed;
    uint32_t m_noise = 0;
    int64_t m_position = 0;
};
