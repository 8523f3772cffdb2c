#pragma once

#include "asiodll.h"

#include <cstddef>
#include <memory>
#include <vector>

// The two halves of every input and output buffer of a loaded driver, inputs first, and their
// description in the driver record. Created on the caller's thread at load; the driver's thread
// then only writes into the halves.
class DriverBuffers
{
public:
    // Caps inputs + outputs at ASIODLL_MAX_ENTRIES (inputs win). frames: per half.
    DriverBuffers(int inputs, int inputType, int outputs, int outputType, int frames);

    int inputs() const { return m_inputs; }
    int frames() const { return m_frames; }
    int inputType() const { return m_inputType; }
    // One half of an input buffer.
    std::byte* inputHalf(int input, int half) { return m_halves[std::size_t(2 * input + half)]; }
    int outputs() const { return m_outputs; }
    int outputType() const { return m_outputType; }
    // One half of an output buffer.
    std::byte* outputHalf(int output, int half)
    {
        return m_halves[std::size_t(2 * (m_inputs + output) + half)];
    }

    // Fills the channel counts, buffer sizes, latencies and both entry tables of info.
    void describe(AsioDriverInfo& info) const;

private:
    int m_inputs;
    int m_outputs;
    int m_inputType;
    int m_outputType;
    int m_frames;
    std::vector<std::unique_ptr<std::byte[]>> m_blocks;
    std::vector<std::byte*> m_halves; // entry * 2 + half
};
