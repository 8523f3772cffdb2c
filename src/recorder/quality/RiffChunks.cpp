/*
 * Finds RIFF chunks on a seekable device by hopping from header to header by each declared size;
 * le32 and le16 assemble those sizes from raw little-endian bytes.
 */
#include "RiffChunks.h"

#include <QIODevice>

#include <cstring>

std::optional<RiffChunks::Chunk> RiffChunks::find(QIODevice& device, const char (&id)[5],
                                                  qint64 from, qint64 end)
{
    qint64 pos = from;
    // A header must fit whole before end; a size that jumps past end ends the search with no
    // match.
    while (pos >= 0 && pos + 8 <= end) {
        char header[8];
        if (!device.seek(pos) || device.read(header, 8) != 8)
            return std::nullopt;
        const Chunk chunk{pos + 8, le32(header + 4)};
        if (std::memcmp(header, id, 4) == 0)
            return chunk;
        pos = next(chunk);
    }
    return std::nullopt;
}

quint32 RiffChunks::le32(const char* bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
}

quint16 RiffChunks::le16(const char* bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return quint16(b[0] | b[1] << 8);
}
