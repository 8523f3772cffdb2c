#pragma once

#include "InputList.h"
#include "SampleFormat.h"
#include "WaveBase.h"

#include <QStringList>

#include <array>
#include <atomic>
#include <cstdint>

class IWaveSink;

// One recorder channel: its check box, the driver input it records, its waveform display, its
// level meter and its file writer (one per channel for the life of the process).
struct CaptureChannel
{
    bool enabled = false;
    IWaveSink* wave = nullptr;
    IWaveSink* meter = nullptr; // fed whether or not the waveform is drawn
    WaveBase writer;
};

// A rate of the sample-rate table and whether the loaded driver supports it.
struct SampleRateEntry
{
    int rate = 0;
    bool supported = false;
};

// The capture part of the recorder's process-wide recording state. The GUI thread owns it; while
// a take records, the writer thread updates the sample counter and the sample type, and the GUI
// thread reads them after the writer has ended.
struct CaptureState
{
    CaptureState();

    QStringList driverNames; // installed drivers, as the library listed them
    bool driverLoaded = false;
    std::atomic<bool> recording{false};
    std::array<SampleRateEntry, 6> rates;

    std::array<CaptureChannel, 4> channels;
    InputList inputs;

    int formatCode = F_UNSUPPORT;
    int bitsPerSample = 0;
    int largestValue = 0;

    std::atomic<int32_t> driverSampleType{0};
    std::atomic<bool> sampleTypeKnown{false};
    std::atomic<int64_t> sampleCounter{0}; // samples written this take, all channels
    int droppedBuffers = 0;                // halves the device lost during the last take
    // Set by the writer thread when a channel file cannot grow (a failed write, the size
    // limit): the take has to end.
    std::atomic<bool> mustEnd{false};

    // A channel records only when its box is ticked and it has a driver input.
    void setChannelEnabled(int channel, bool enabled)
    {
        channels[std::size_t(channel)].enabled = enabled && inputs.channel(channel).available;
    }

    QString formatDescription() const
    {
        return SampleFormat::description(driverSampleType, sampleTypeKnown, formatCode);
    }
};
