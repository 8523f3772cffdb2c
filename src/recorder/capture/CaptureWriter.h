#pragma once

#include <array>
#include <cstdint>
#include <thread>
#include <vector>

class CASIOBuffer;
class CASIOBufferQueue;
struct CaptureState;

// The writer thread of one take: takes captured buffers from the queue, converts each channel to
// the recording format, feeds the waveform displays and level meters and writes the channel files,
// until the take has stopped recording and the queue is empty. start and join run on the GUI
// thread; process runs on the writer thread (or the caller's, in benchmarks). The thread reads only
// what start copied, the queue, the atomics of the state and its channels' writers and displays.
class CaptureWriter
{
public:
    CaptureWriter(CASIOBufferQueue& queue, CaptureState& state);
    ~CaptureWriter();
    CaptureWriter(const CaptureWriter&) = delete;
    CaptureWriter& operator=(const CaptureWriter&) = delete;

    // What the take started with: its channels, its format code, whether the displays are fed
    // and whether the files are written (not during a level check); the GUI thread may change
    // the state's copies meanwhile.
    void start(const std::array<bool, 4>& channels, int formatCode, bool drawWave,
               bool writeFiles = true);
    // Waits until the thread has written its last buffer.
    void join();

    void process(const CASIOBuffer& buffer);

private:
    void run();

    CASIOBufferQueue& m_queue;
    CaptureState& m_state;
    std::array<bool, 4> m_channels{};
    int m_formatCode = 0;
    bool m_drawWave = true;
    bool m_writeFiles = true;
    std::vector<uint8_t> m_scratch;
    std::thread m_thread;
};
