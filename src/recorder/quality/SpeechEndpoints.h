#pragma once

#include <QString>

#include <cstdint>
#include <span>
#include <vector>

struct LoadedWave;

// Estimates where speech starts and ends in a take from frame energies and zero crossings.
// Pure functions except estimateFile, which reads the file and writes ".vad1"/".vad2"; one
// thread at a time per LoadedWave for that one.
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
    // Deletes path.vad1/.vad2, reads the file in blocks (once when wave still describes it with
    // its peak, as the verdict leaves it, twice otherwise), estimates, writes both files and
    // releases wave. Nothing is written when the file cannot be read.
    static Span estimateFile(const QString& path, LoadedWave& wave);

private:
    // The span from the first computed frames' mean pre-emphasised magnitudes and whether their
    // falling zero crossings are at or below the background's threshold.
    static Span decide(const std::vector<float>& amplitudes, const std::vector<bool>& quiet,
                       long long computed, int hop, int sampleRate);
    static void writeFiles(const QString& path, const Span& span);
};
