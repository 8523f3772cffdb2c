#pragma once

#include <QString>

#include <chrono>
#include <cstdint>
#include <vector>

// The mono WAV file of one channel: header written at open, samples appended while the take
// runs, cue chunk and sizes completed at the end, plus the ".log" companion that collects a
// Create/Close pair per take. The take is written to "NAME.wav.part" (its log to
// "NAME.wav.log.part"), with the RIFF and data lengths refreshed at least once a second, and
// renamed over the earlier take only when it is closed: a crash never touches the last take.
// Every write is checked; after a failure the file stops growing and its header counts only the
// bytes on disk. setFormat, open, addMarker, finalise and close run on the GUI thread; write runs
// on the writer thread while the take records. Blocks on file I/O.
class WaveBase
{
public:
    WaveBase() = default;
    virtual ~WaveBase();
    WaveBase(const WaveBase&) = delete;
    WaveBase& operator=(const WaveBase&) = delete;

    // Fills the fmt fields for a format code; false (format left unset) for rate 0 or code 0.
    bool setFormat(int code, int sampleRate);
    void clearFormat();
    // Starts a take of path (written to path + ".part") and writes the header; false unless a
    // format is set or when the file cannot be created (errorText says why). A take still open
    // is abandoned first, without finalising.
    bool open(const QString& path);
    // Appends whole samples; returns the bytes written: fewer than asked when the data chunk
    // reached its limit (limitReached) or a write failed (failed); 0 when no file is open.
    int write(const void* data, int bytes);
    // Gives up the open take: its ".part" file is removed, the earlier take stays.
    void discard();
    void addMarker(uint32_t sampleOffset);
    // Appends the cue chunk (when there are markers) and writes the sizes; false without a file
    // or when a write fails.
    bool finalise();
    // Closes the file and renames it over the earlier take, whose measure files are removed;
    // the log gets the close time and, when not empty, text. False when the take could not be
    // completed (errorText says why); such a file is still put in place when the utterance had
    // no take, and kept as "NAME.failed.wav" (with its log) beside an earlier take otherwise.
    bool close(const QString& text);

    void setLogEnabled(bool enabled) { m_logEnabled = enabled; }
    bool isOpen() const { return m_fd >= 0; }
    // The path of the last open, also when the file could not be created; empty before.
    const QString& filePath() const { return m_path; }
    // Whether a write, the finalising or the close of the current (or last) take failed.
    bool failed() const { return !m_error.isEmpty(); }
    // The last close kept a file that failed beside the earlier take ("NAME.failed.wav").
    bool keptAside() const { return m_keptAside; }
    const QString& errorText() const { return m_error; }
    // Frames written in the current (or last) take.
    uint32_t frames() const { return m_blockAlign ? m_dataLength / m_blockAlign : m_frames; }
    // The data chunk is full: RIFF lengths are 32-bit, so a channel file holds at most the
    // limit (a little under 4 GiB); the take has to end.
    bool limitReached() const { return m_limitReached; }
    // Largest data chunk in bytes; tests set a small one.
    void setDataLimit(uint64_t bytes) { m_dataLimit = bytes; }
    static constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - 8 - 18 - 20 - (1u << 20);

private:
    void appendLog(const QByteArray& line);
    bool writeLengths();
    void fail(const char* what, int error);

    uint32_t m_riffLength = 0;
    uint32_t m_dataLength = 0;
    uint32_t m_fmtSize = 0;
    uint32_t m_frames = 0; // of the last take, kept once the format is cleared
    QString m_path;
    QString m_logPath; // the ".log.part" of the open take
    bool m_keptAside = false;
    int m_fd = -1;
    uint16_t m_formatTag = 0;
    uint16_t m_channels = 1;
    uint32_t m_sampleRate = 0;
    uint32_t m_bytesPerSecond = 0;
    uint16_t m_blockAlign = 0;
    uint16_t m_bitsPerSample = 0;
    std::vector<uint32_t> m_cues;
    bool m_logEnabled = false;
    QString m_error;
    bool m_limitReached = false;
    uint64_t m_dataLimit = kMaxDataBytes;
    std::chrono::steady_clock::time_point m_lengthsWritten;
};
