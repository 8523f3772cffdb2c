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
    // waveform views while recording. False, with errorText, when the take must not start.
    virtual bool prepare(const QString& sessionFolder, const QString& waveName, bool drawWave) = 0;
    // Why prepare or finish failed (finish may also explain an early end that is no failure).
    virtual QString errorText() const = 0;
    virtual void begin() = 0;
    virtual void addMarker(uint32_t ms) = 0;
    // A channel file cannot grow any more: the take has to end now.
    virtual bool mustEnd() const = 0;
    virtual void end() = 0;
    // Markers to cue points, sizes, close text; false when a file could not be written
    // completely.
    virtual bool finish(const QString& publicAddress) = 0;
    // The channels the take recorded.
    virtual std::array<bool, 4> channels() const = 0;
    virtual QString filePath(int channel) const = 0;
    // Frames of one recorded channel.
    virtual int64_t samplesPerChannel() const = 0;
    // Buffers the device could not deliver during the take.
    virtual int droppedBuffers() const = 0;
    // Tells the driver library that the take has been checked and written.
    virtual void takeProcessed() = 0;
};
