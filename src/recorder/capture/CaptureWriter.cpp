/*
 * Drains the capture queue on a thread of its own. Each buffer is converted per recorded channel,
 * fed to the displays and meters, written to the channel file, and then returned to the pool for
 * the callback to reuse. start copies the take's settings and launches the thread. The thread
 * returns once recording is clear and the queue is empty, and join waits for that.
 */
#include "CaptureWriter.h"

#include "ASIOBufferQueue.h"
#include "CaptureState.h"
#include "IWaveSink.h"
#include "SampleConverter.h"

#include <chrono>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

CaptureWriter::CaptureWriter(CASIOBufferQueue& queue, CaptureState& state)
    : m_queue(queue), m_state(state)
{
}

CaptureWriter::~CaptureWriter()
{
    join();
}

void CaptureWriter::start(const std::array<bool, 4>& channels, int formatCode, bool drawWave,
                          bool writeFiles)
{
    // Any earlier thread is joined before the settings it reads are overwritten, so two writers
    // never drain the queue at once.
    join();
    m_channels = channels;
    m_formatCode = formatCode;
    m_drawWave = drawWave;
    m_writeFiles = writeFiles;
    m_thread = std::thread([this] { run(); });
}

void CaptureWriter::join()
{
    if (m_thread.joinable())
        m_thread.join();
}

void CaptureWriter::run()
{
    // Below normal: capture and the GUI come first, the queue absorbs the delay.
    setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 5);
    for (;;) {
        // Read the flag first: once it is clear, every buffer of the take is already queued.
        const bool recording = m_state.recording.load();
        std::unique_ptr<CASIOBuffer> buffer = m_queue.take();
        if (!buffer) {
            if (!recording)
                return;
            // While recording, an empty queue is checked again after 50 ms.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        process(*buffer);
        m_queue.recycle(std::move(buffer));
    }
}

void CaptureWriter::process(const CASIOBuffer& buffer)
{
    for (int c = 0; c < 4; ++c) {
        if (!m_channels[std::size_t(c)])
            continue;
        const CASIOBuffer::Slot& slot = buffer.slot(c);
        // The first buffer of the take sets the sample type used by the close text and the format
        // description; prepare clears the flag.
        if (!m_state.sampleTypeKnown.load(std::memory_order_relaxed)) {
            m_state.driverSampleType.store(slot.type, std::memory_order_relaxed);
            m_state.sampleTypeKnown.store(true, std::memory_order_relaxed);
        }
        const auto block = SampleConverter::convert(slot.type, m_formatCode, slot.data.get(),
                                                    slot.validBytes, m_scratch);
        if (!block)
            continue;
        CaptureChannel& channel = m_state.channels[std::size_t(c)];
        if (m_drawWave && channel.wave)
            channel.wave->appendSamples(block->wave, block->waveBytes);
        if (channel.meter)
            channel.meter->appendSamples(block->wave, block->waveBytes);
        if (!m_writeFiles)
            continue;
        const int written = channel.writer.write(block->file, block->fileBytes);
        // The counter grows by the samples actually written; for example, 1024 bytes of 2-byte
        // samples add 512.
        m_state.sampleCounter.fetch_add(written / block->width, std::memory_order_relaxed);
        // A short write alone does not end the take. Only a failed writer, or one at its size
        // limit, sets mustEnd, which end polls while it waits out the tail silence.
        if (written < block->fileBytes &&
            (channel.writer.failed() || channel.writer.limitReached()))
            m_state.mustEnd = true;
    }
}
