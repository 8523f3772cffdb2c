/*
 * Turns one driver block of little-endian integer or float samples into the recording format's
 * bytes, plus a form for the waveform display. convert first refuses input it does not record,
 * then passes on unchanged any block whose type already matches or cannot be converted. Otherwise
 * it takes one of three paths: float to integer with saturation, integer to float (keeping the
 * left-aligned integers for the display in the second half of scratch), or integer to integer by
 * keeping the top bytes. Returned pointers refer into the caller's data or scratch.
 */
#include "SampleConverter.h"

#include "SampleFormat.h"
#include "asiodll.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

float floatSample(const uint8_t* s)
{
    // Assembled byte by byte so the little-endian order holds on any host; memcpy then
    // reinterprets the bits as a float.
    const uint32_t bits =
        uint32_t(s[0]) | uint32_t(s[1]) << 8 | uint32_t(s[2]) << 16 | uint32_t(s[3]) << 24;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// value x scale truncated toward zero, held inside [lowest, highest] (NaN gives 0).
int64_t scaled(float value, double scale, int64_t lowest, int64_t highest)
{
    const double product = double(value) * scale;
    // NaN compares false with both bounds and would otherwise reach the cast.
    if (std::isnan(product))
        return 0;
    // Clamping before the cast keeps it in range: 1.5 x 32767 gives 32767 and -1.0 x 32767 gives
    // -32767.
    if (product >= double(highest))
        return highest;
    if (product <= double(lowest))
        return lowest;
    // Truncation toward zero: 0.5 x 32767 = 16383.5 becomes 16383.
    return int64_t(product);
}

void putLE(uint8_t* out, uint32_t value, int bytes)
{
    // Writes the low bytes of value, least significant first; for 3 bytes the top byte is dropped.
    for (int i = 0; i < bytes; ++i)
        out[i] = uint8_t(value >> (8 * i));
}

bool convertible(int asioType)
{
    return asioType == ASIOSTInt16LSB || asioType == ASIOSTInt24LSB || asioType == ASIOSTInt32LSB ||
           asioType == ASIOSTFloat32LSB;
}

int targetWidth(int code)
{
    // Every code other than the 16- and 24-bit ones gives 4, which covers both 32-bit integer and
    // float.
    return code == F_PCMSINT16L ? 2 : code == F_PCMSINT24L ? 3 : 4;
}

} // namespace

bool SampleConverter::writesFormat(int asioType, int code)
{
    // F_UNSUPPORT is 0, below the range, so it never writes a format.
    return convertible(asioType) && code >= F_PCMSINT16L && code <= F_PCMSFLT32L;
}

std::optional<SampleConverter::Block> SampleConverter::convert(int asioType, int code,
                                                               const uint8_t* data, int bytes,
                                                               std::vector<uint8_t>& scratch)
{
    const int inWidth = SampleFormat::bytesPerSample(asioType);
    const bool dsd = asioType == ASIOSTDSDInt8LSB1 || asioType == ASIOSTDSDInt8MSB1 ||
                     asioType == ASIOSTDSDInt8NER8;
    // DSD types are refused even when they have a size, and a size of 0 marks a type the tables do
    // not know.
    if (inWidth == 0 || dsd || code < F_PCMSINT16L || code > F_PCMSFLT32L || bytes <= 0)
        return std::nullopt;

    // A trailing partial sample is dropped: 10 bytes of 24-bit input give 3 samples and 9 bytes
    // used.
    const int samples = bytes / inWidth;
    const int outWidth = targetWidth(code);
    // A sized type that convertible rejects is passed on as it is, as is a type that already
    // matches; the block then reports the input width.
    const bool unchanged = !convertible(asioType) ||
                           (asioType == ASIOSTFloat32LSB && code == F_PCMSFLT32L) ||
                           (asioType == ASIOSTInt16LSB && code == F_PCMSINT16L) ||
                           (asioType == ASIOSTInt24LSB && code == F_PCMSINT24L) ||
                           (asioType == ASIOSTInt32LSB && code == F_PCMSINT32L);
    if (unchanged) {
        const int used = samples * inWidth;
        return Block{data, used, data, used, inWidth};
    }

    const std::size_t outBytes = std::size_t(samples) * std::size_t(outWidth);
    // The float target also keeps the left-aligned integers for the display.
    const std::size_t need = code == F_PCMSFLT32L ? 2 * outBytes : outBytes;
    // scratch only grows, so later blocks of the same or smaller size reuse it.
    if (scratch.size() < need)
        scratch.resize(need);
    uint8_t* out = scratch.data();

    if (asioType == ASIOSTFloat32LSB) {
        for (int i = 0; i < samples; ++i) {
            const float v = floatSample(data + std::size_t(i) * 4);
            uint32_t sample;
            // The 16- and 24-bit scales are the largest positive value, so +1.0 maps onto it. The
            // 32-bit scale is 2^31, so +1.0 saturates to INT32_MAX and -1.0 reaches INT32_MIN
            // exactly.
            if (code == F_PCMSINT16L)
                sample = uint32_t(scaled(v, 32767.0, -32768, 32767));
            else if (code == F_PCMSINT24L)
                sample = uint32_t(scaled(v, 8388607.0, -8388608, 8388607));
            else
                sample = uint32_t(scaled(v, 2147483648.0, std::numeric_limits<int32_t>::min(),
                                         std::numeric_limits<int32_t>::max()));
            putLE(out + std::size_t(i) * outWidth, sample, outWidth);
        }
        // Here the display receives the same bytes as the file.
        return Block{out, int(outBytes), out, int(outBytes), outWidth};
    }

    if (code == F_PCMSFLT32L) {
        uint8_t* wave = out + outBytes;
        for (int i = 0; i < samples; ++i) {
            const int32_t v = leftAligned(data + std::size_t(i) * inWidth, inWidth);
            // Dividing the left-aligned value by 2^31 puts every input width in [-1, 1): the
            // 16-bit 0x7FFF becomes 0x7FFF0000 / 2^31, about 0.99997.
            const float f = float(v) * (1.0f / 2147483648.0f);
            uint32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            putLE(out + std::size_t(i) * 4, bits, 4);
            // The display half holds the left-aligned integer at width 4, not the float.
            putLE(wave + std::size_t(i) * 4, uint32_t(v), 4);
        }
        return Block{out, int(outBytes), wave, int(outBytes), 4};
    }

    // Integer to integer: keep the top outWidth bytes of the left-aligned value.
    const int shift = 8 * (4 - outWidth);
    for (int i = 0; i < samples; ++i) {
        const uint32_t v = uint32_t(leftAligned(data + std::size_t(i) * inWidth, inWidth));
        putLE(out + std::size_t(i) * outWidth, v >> shift, outWidth);
    }
    return Block{out, int(outBytes), out, int(outBytes), outWidth};
}
