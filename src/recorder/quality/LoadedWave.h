#pragma once

#include "WaveFormat.h"

#include <QDateTime>
#include <QFileInfo>
#include <QString>

#include <cstdint>
#include <vector>

// The channel file the quality checks work on: its format and, when read whole, the first channel
// as 16-bit samples. The checks read files in blocks and keep what the next check of the same
// file needs: the peak, and the samples of a take no longer than kKeptFrames. One instance per
// checking context, reused file after file; one thread at a time.
struct LoadedWave
{
    // 2 MB of samples: 21 s at 48 kHz.
    static constexpr std::uint32_t kKeptFrames = 1u << 20;

    WaveFormat format;
    std::uint32_t byteCount = 0;  // data bytes actually read
    std::uint32_t frameCount = 0; // byteCount / blockAlign
    qint64 dataOffset = 0;        // of the data chunk's first byte in the file
    std::vector<std::int16_t> samples;
    // The largest magnitude of the first channel, -1 when not known.
    int peak = -1;

    // The file the samples were read from, as it was then; empty for other devices.
    QString path;
    qint64 fileSize = -1;
    QDateTime modified;

    // Frees the samples; every reader of the file calls it when done.
    void release()
    {
        samples = {};
        frameCount = 0;
        peak = -1;
        path.clear();
    }

    // True when this still describes path's file and the file has not changed since, so that
    // the next check of the same take need not measure it again.
    bool holds(const QString& file) const
    {
        if (path.isEmpty() || path != file)
            return false;
        const QFileInfo info(file);
        return info.size() == fileSize && info.lastModified() == modified;
    }
};
