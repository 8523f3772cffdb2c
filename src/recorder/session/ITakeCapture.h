#pragma once

#include <QString>

#include <array>
#include <cstdint>

// What a take needs of the capture pipeline: open the channel files, run the driver, stop and
// drain, complete the files. GUI thread only; end() blocks for the tail silence and the drain.
class ITakeCapture
{
public:
    virtual ~ITakeCapture() = default;

    virtual bool driverLoaded() const = 0;
    // Opens one file per enabled channel in sessionFolder/cN/waveName; drawWave feeds the
    // waveform views while recording.
    virtual void prepare(const QString& sessionFolder, const QString& waveName, bool drawWave) = 0;
    virtual void begin() = 0;
    virtual void addMarker(uint32_t ms) = 0;
    virtual void end() = 0;
    // Markers to cue points, sizes, close text.
    virtual void finish(const QString& publicAddress) = 0;
    // The channels the take recorded.
    virtual std::array<bool, 4> channels() const = 0;
    virtual QString filePath(int channel) const = 0;
    // The sample counter divided by NCH.
    virtual int64_t samplesPerChannel() const = 0;
    // Buffers the device could not deliver during the take.
    virtual int droppedBuffers() const = 0;
    // Tells the driver library that the take has been checked and written.
    virtual void takeProcessed() = 0;
};
