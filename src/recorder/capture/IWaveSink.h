#pragma once

// The waveform display of one channel as the writer thread feeds it: every block written to the
// channel's file (or its display form) is appended. Called on the writer thread only; must not
// block for long.
class IWaveSink
{
public:
    virtual ~IWaveSink() = default;
    virtual void appendSamples(const void* data, int bytes) = 0;
};
