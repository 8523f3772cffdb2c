#pragma once

#include "WaveFormat.h"

#include <QDateTime>
#include <QFileInfo>
#include <QString>

#include <cstdint>
#include <vector>

// The channel file the quality checks work on: its format and the first channel as 16-bit
// samples. One instance per checking context, reused file after file; GUI thread only.
struct LoadedWave
{
    WaveFormat format;
    std::uint32_t byteCount = 0;  // data bytes actually read
    std::uint32_t frameCount = 0; // byteCount / blockAlign
    qint64 dataOffset = 0;        // of the data chunk's first byte in the file
    std::vector<std::int16_t> samples;

    // The file the samples were read from, as it was then; empty for other devices.
    QString path;
    qint64 fileSize = -1;
    QDateTime modified;

    // Frees the samples; every reader of the file calls it when done.
    void release()
    {
        samples = {};
        frameCount = 0;
        path.clear();
    }

    // True when the samples are still loaded from path's file and the file has not changed
    // since, so that the next check of the same take need not read it again.
    bool holds(const QString& file) const
    {
        if (path.isEmpty() || path != file)
            return false;
        const QFileInfo info(file);
        return info.size() == fileSize && info.lastModified() == modified;
    }
};
