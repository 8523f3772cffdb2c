#pragma once

#include "CaptureCallback.h"
#include "CaptureWriter.h"

#include <QElapsedTimer>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class CASIOBufferQueue;
struct CaptureState;
struct RecordConfig;

// One take of the channel files, in the order the Record command runs it: prepare the files,
// begin capturing, add markers, end (tail silence, stop, drain, writer end) and finish the files
// with the close text. GUI thread only; end blocks for the tail silence and the drain.
class CaptureTake
{
public:
    // Halves pooled before Start so the callback need not allocate.
    static constexpr int kPooledBuffers = 64;

    CaptureTake(CaptureState& state, CASIOBufferQueue& queue, const RecordConfig& config);

    bool driverLoaded() const;
    // Clears the counter and the sample type, installs the callback, forgets the markers and
    // opens one file per enabled channel in sessionFolder/cN/waveName, removing the old result
    // files of that name; drawWave feeds the channels' waveform displays while recording.
    void prepare(const QString& sessionFolder, const QString& waveName, bool drawWave);
    // Starts the writer thread and the driver.
    void begin();
    bool isRecording() const;
    // Milliseconds since begin.
    uint32_t elapsedMs() const;
    // A marker at ms since begin; ignored unless recording.
    void addMarker(uint32_t ms);
    // Waits tailSilence, stops the driver and waits until every captured buffer is written.
    void end();
    // Markers to cue points, sizes, close text; the writers' formats are cleared.
    void finish(const QString& publicAddress);

    QString closeText(const QString& publicAddress) const;
    // The sample counter divided by NCH.
    int64_t samplesPerChannel() const;
    // Buffers the device could not deliver during the take.
    int droppedBuffers() const;
    // The channels the take recorded.
    std::array<bool, 4> channels() const { return m_channels; }
    QString filePath(int channel) const;

private:
    CaptureState& m_state;
    CASIOBufferQueue& m_queue;
    const RecordConfig& m_config;
    CaptureCallback m_callback;
    CaptureWriter m_writer;
    std::array<bool, 4> m_channels{};
    std::vector<uint32_t> m_markers;
    QElapsedTimer m_started;
};
