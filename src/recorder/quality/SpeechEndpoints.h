#pragma once

#include <QString>

#include <cstdint>
#include <span>

struct LoadedWave;

// Estimates where speech starts and ends in a take from frame energies and zero crossings.
// Pure functions except estimateFile, which reads the file and writes ".vad1"/".vad2"; GUI
// thread for that one.
class SpeechEndpoints
{
public:
    struct Span
    {
        double start = -1; // s; -1 when there is no speech span
        double end = -1;
    };

    // No span for all-zero samples, fewer than 11 frames or a rate below 200 Hz.
    static Span estimate(std::span<const std::int16_t> samples, int sampleRate);
    // Deletes path.vad1/.vad2, reads the file into wave (unless wave still holds it, as the
    // verdict leaves it), estimates, writes both files and releases the samples. Nothing is
    // written when the file cannot be read.
    static Span estimateFile(const QString& path, LoadedWave& wave);
};
