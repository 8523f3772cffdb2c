#pragma once

#include <QtGlobal>

#include <optional>

class QIODevice;

// Walks RIFF chunks on a random-access device: chunk headers are 8 bytes (id, little-endian
// size) and odd-sized chunks carry one pad byte. Plain functions, any thread.
class RiffChunks
{
public:
    struct Chunk
    {
        qint64 dataOffset = 0; // first byte after the chunk header
        quint32 size = 0;      // declared size; the bytes on disk may be fewer
    };

    // The first chunk named id whose header starts in [from, end).
    static std::optional<Chunk> find(QIODevice& device, const char (&id)[5], qint64 from,
                                     qint64 end);
    // The offset after a chunk and its pad byte.
    static qint64 next(const Chunk& chunk)
    {
        return chunk.dataOffset + chunk.size + (chunk.size & 1);
    }
    static quint32 le32(const char* bytes);
    static quint16 le16(const char* bytes);
};
