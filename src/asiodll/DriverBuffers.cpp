/*
 * Allocates and describes a driver's double buffers. The constructor clamps the channel counts so
 * inputs plus outputs fit the record's entry tables, then allocates two separately owned blocks
 * per entry, inputs first, and keeps raw pointers to them in one flat list indexed entry * 2 +
 * half. describe copies those same pointers into the record, so the addresses a host is given stay
 * valid for the object's life.
 */
#include "DriverBuffers.h"

#include "AsioSampleTypes.h"

#include <algorithm>
#include <cstdio>

namespace {

// Example: 256 frames of ASIOSTInt24LSB take 3 * 256 = 768 bytes; a type whose size is 0 still
// gets an 8-byte half.
std::size_t halfBytes(int type, int frames)
{
    // Never empty: callers may copy 0 bytes from a half, and a null source is undefined there.
    return std::max<std::size_t>(std::size_t(AsioSampleTypes::bytes(type)) * std::size_t(frames),
                                 8);
}

} // namespace

DriverBuffers::DriverBuffers(int inputs, int inputType, int outputs, int outputType, int frames)
    : m_inputs(std::clamp(inputs, 0, int(ASIODLL_MAX_ENTRIES))),
      m_outputs(std::clamp(outputs, 0, int(ASIODLL_MAX_ENTRIES) - m_inputs)),
      m_inputType(inputType), m_outputType(outputType), m_frames(std::max(frames, 1))
{
    for (int entry = 0; entry < m_inputs + m_outputs; ++entry) {
        const std::size_t bytes =
            halfBytes(entry < m_inputs ? m_inputType : m_outputType, m_frames);
        // Half 0 and half 1 land at indices 2*entry and 2*entry+1 of m_halves, the layout
        // inputHalf and outputHalf index into.
        for (int half = 0; half < 2; ++half) {
            m_blocks.push_back(std::make_unique<std::byte[]>(bytes));
            m_halves.push_back(m_blocks.back().get());
        }
    }
}

void DriverBuffers::describe(AsioDriverInfo& info) const
{
    info.inputChannels = m_inputs;
    info.outputChannels = m_outputs;
    info.inputBuffers = m_inputs;
    info.outputBuffers = m_outputs;
    // Only one buffer size is offered, so min, max and preferred all equal the frame count, and
    // latency is reported as one half's frames.
    info.bufferMinSize = m_frames;
    info.bufferMaxSize = m_frames;
    info.bufferPreferredSize = m_frames;
    info.bufferGranularity = 0;
    info.inputLatency = m_frames;
    info.outputLatency = m_frames;
    for (int entry = 0; entry < m_inputs + m_outputs; ++entry) {
        const bool input = entry < m_inputs;
        // Channel numbers restart at 0 for outputs: with 2 inputs, entry 3 is output channel 1,
        // named "Output 2".
        const int channel = input ? entry : entry - m_inputs;
        AsioBufferEntry& buffer = info.bufferInfos[entry];
        buffer.isInput = input ? 1 : 0;
        buffer.channelNum = channel;
        buffer.buffers[0] = m_halves[std::size_t(2 * entry)];
        buffer.buffers[1] = m_halves[std::size_t(2 * entry + 1)];
        AsioChannelEntry& described = info.channelInfos[entry];
        described.channel = channel;
        described.isInput = buffer.isInput;
        described.isActive = 1;
        described.channelGroup = 0;
        described.type = input ? m_inputType : m_outputType;
        std::snprintf(described.name, sizeof described.name, "%s %d", input ? "Input" : "Output",
                      channel + 1);
    }
}
