#pragma once

#include <QString>

#include <cstdint>
#include <cstdio>
#include <vector>

// The mono WAV file of one channel: header written at open, samples appended while the take
// runs, cue chunk and sizes completed at the end, plus the ".log" companion that collects a
// Create/Close pair per take. setFormat, open, addMarker, finalise and close run on the GUI
// thread; write runs on the writer thread while the take records. Blocks on file I/O.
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
    // Replaces any file at path and writes the header; false unless a format is set or when the
    // file cannot be created. A file still open is closed first, without finalising.
    bool open(const QString& path);
    // Returns the bytes written (0 when no file is open).
    int write(const void* data, int bytes);
    void addMarker(uint32_t sampleOffset);
    // Appends the cue chunk (when there are markers) and writes the sizes; false without a file.
    bool finalise();
    // Closes the file; the log gets the close time and, when not empty, text.
    void close(const QString& text);

    void setLogEnabled(bool enabled) { m_logEnabled = enabled; }
    bool isOpen() const { return m_file != nullptr; }
    // The path of the last open, also when the file could not be created; empty before.
    const QString& filePath() const { return m_path; }

private:
    void appendLog(const QByteArray& line) const;
    void writeAt(long offset, uint32_t value);

    uint32_t m_riffLength = 0;
    uint32_t m_dataLength = 0;
    uint32_t m_fmtSize = 0;
    QString m_path;
    QString m_logPath;
    std::FILE* m_file = nullptr;
    uint16_t m_formatTag = 0;
    uint16_t m_channels = 1;
    uint32_t m_sampleRate = 0;
    uint32_t m_bytesPerSecond = 0;
    uint16_t m_blockAlign = 0;
    uint16_t m_bitsPerSample = 0;
    std::vector<uint32_t> m_cues;
    bool m_logEnabled = false;
};
