#pragma once

#include "CaptureCallback.h"
#include "CaptureWriter.h"
#include "SessionLock.h"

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
    CaptureTake(CaptureState& state, CASIOBufferQueue& queue, const RecordConfig& config);
    // A take still recording is stopped at once (no tail silence), so that no callback reaches
    // a destroyed object and the writer thread can end.
    ~CaptureTake();
    CaptureTake(const CaptureTake&) = delete;
    CaptureTake& operator=(const CaptureTake&) = delete;

    bool driverLoaded() const;
    // Clears the counter and the sample type, installs the callback, forgets the markers, takes
    // the session's lock and opens one file per enabled channel in sessionFolder/cN/waveName
    // (the earlier take and its result files stay until this take is finished); drawWave feeds
    // the channels' waveform displays while recording. False, with errorText, when the take
    // must not start: the driver runs at another rate than the files would announce, a channel's
    // sample type cannot be written as the configured format, another program records the
    // session, or a file cannot be created. Nothing is left open then.
    bool prepare(const QString& sessionFolder, const QString& waveName, bool drawWave);
    // Why prepare or finish failed, for the operator.
    const QString& errorText() const { return m_error; }
    // What prepare recovered of takes a crash left in the session (see TakeRepair); empty when
    // there were none.
    const QString& recoveredText() const { return m_recovered; }
    // Starts the writer thread and the driver.
    void begin();
    bool isRecording() const;
    // Milliseconds since begin.
    uint32_t elapsedMs() const;
    // A marker at ms since begin; ignored unless recording.
    void addMarker(uint32_t ms);
    // A channel file cannot grow any more (a failed write, the size limit): the take has to end.
    bool mustEnd() const;
    // Waits tailSilence (cut short by a stop signal or a full file), stops the driver and waits
    // until every captured buffer is written.
    void end();
    // Markers to cue points, sizes, close text; each file replaces the earlier take; the
    // writers' formats are cleared. False, with errorText naming the files, when a file could not
    // be written completely (its header then counts what is on disk).
    bool finish(const QString& publicAddress);
    // The size limit was reached: the take was stopped there.
    bool limitReached() const;
    // What the operator is told when a take was stopped at the size limit.
    static QString limitText();
    // Markers of the last take that lay beyond its end, in ms; finish leaves them out.
    const std::vector<uint32_t>& droppedMarkers() const { return m_droppedMarkers; }

    QString closeText(const QString& publicAddress) const;
    // Frames of one recorded channel (all record the same number unless a write failed).
    int64_t samplesPerChannel() const;
    // Buffers the device could not deliver during the take.
    int droppedBuffers() const;

    // The level check: runs the driver for the enabled channels and feeds their level meters;
    // nothing is written and the last take's results stay. False, with errorText, without a
    // driver, while a take runs, or when the driver's rate or sample type would refuse a take.
    bool beginLevelCheck();
    bool levelCheckRunning() const { return m_levelCheck; }
    // Stops the driver and waits until the meters have seen every captured buffer; nothing
    // happens when no level check runs.
    void endLevelCheck();
    // The channels the take recorded.
    std::array<bool, 4> channels() const { return m_channels; }
    QString filePath(int channel) const;

private:
    // Halves pooled before Start so the callback need not allocate: as many as fit in about 2 MB,
    // at least 8 (large halves) and at most 64 (small ones).
    static int pooledBuffers(int frames);
    // Why the driver's buffers cannot become files with the configured header; empty when they
    // can.
    QString formatRefusal(const std::array<bool, 4>& channels, int formatCode, int rate) const;
    // The enabled channels with a driver input, and those inputs (-1 for the others).
    std::array<bool, 4> enabledChannels(std::array<int, 4>& entries) const;
    void reservePool();
    // Stops the driver, then waits until the writer has taken every buffer and ended.
    void stopAndDrain();
    static QString writeFailedText(const QString& path, const QString& reason);

    CaptureState& m_state;
    CASIOBufferQueue& m_queue;
    const RecordConfig& m_config;
    CaptureCallback m_callback;
    CaptureWriter m_writer;
    std::array<bool, 4> m_channels{};
    int m_formatCode = 0;
    int m_sampleRate = 0;
    bool m_drawWave = true;
    bool m_levelCheck = false;
    std::vector<uint32_t> m_markers;
    std::vector<uint32_t> m_droppedMarkers;
    QElapsedTimer m_started;
    SessionLock m_lock;
    QString m_error;
    QString m_recovered;
};
