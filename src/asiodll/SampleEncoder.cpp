/*
 * Encodes samples given as doubles into an ASIO sample type's bytes. layoutOf maps the type to
 * significant bits, width and byte order. encode then rounds and clamps integer types to their
 * bits, bit-casts float types, and writes each value byte by byte in the layout's order. One-byte
 * types are filled with a fixed byte, and types of size 0 are left untouched.
 */
#include "SampleEncoder.h"

#include "AsioSampleTypes.h"
#include "asiodll.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Integer with `bits` significant bits, right-aligned.
int64_t toInteger(double x, int bits)
{
    // Full scale is 2^(bits-1): at 16 bits, 1.0 rounds to 32768 and clamps to 32767, while -1.0
    // gives -32768.
    const double scale = std::ldexp(1.0, bits - 1);
    const double v = std::nearbyint(x * scale);
    // Written as !(v < scale) so NaN also lands on the maximum.
    if (!(v < scale))
        return int64_t(scale) - 1;
    if (v < -scale)
        return -int64_t(scale);
    return int64_t(v);
}

void put(std::byte* out, uint64_t value, int bytes, bool bigEndian)
{
    for (int i = 0; i < bytes; ++i) {
        // Example: 0x123456 in 3 bytes is written 56 34 12 little-endian, or 12 34 56 big-endian.
        const int shift = 8 * (bigEndian ? bytes - 1 - i : i);
        out[i] = std::byte((value >> shift) & 0xff);
    }
}

struct Layout
{
    int bits; // significant bits of an integer type; 0 for float types
    int bytes;
    bool bigEndian;
};

Layout layoutOf(int type)
{
    switch (type) {
    case ASIOSTInt16MSB:
        return {16, 2, true};
    case ASIOSTInt24MSB:
        return {24, 3, true};
    case ASIOSTInt32MSB:
        return {32, 4, true};
    case ASIOSTFloat32MSB:
        return {0, 4, true};
    case ASIOSTFloat64MSB:
        return {0, 8, true};
    // The 32-bit types with fewer bits keep the value right-aligned in 4 bytes; a negative value's
    // sign bits fill the rest, so -1 at 16 bits writes four 0xFF bytes.
    case ASIOSTInt32MSB16:
        return {16, 4, true};
    case ASIOSTInt32MSB18:
        return {18, 4, true};
    case ASIOSTInt32MSB20:
        return {20, 4, true};
    case ASIOSTInt32MSB24:
        return {24, 4, true};
    case ASIOSTInt16LSB:
        return {16, 2, false};
    case ASIOSTInt24LSB:
        return {24, 3, false};
    case ASIOSTInt32LSB:
        return {32, 4, false};
    case ASIOSTFloat32LSB:
        return {0, 4, false};
    case ASIOSTFloat64LSB:
        return {0, 8, false};
    case ASIOSTInt32LSB16:
        return {16, 4, false};
    case ASIOSTInt32LSB18:
        return {18, 4, false};
    case ASIOSTInt32LSB20:
        return {20, 4, false};
    case ASIOSTInt32LSB24:
        return {24, 4, false};
    default:
        // Reached for the DSD types (1 byte, filled below) and for ASIOSTLastEntry or unknown
        // values (0 bytes, nothing written).
        return {0, AsioSampleTypes::bytes(type), false};
    }
}

} // namespace

void SampleEncoder::encode(const double* samples, int count, int type, std::byte* out)
{
    const Layout layout = layoutOf(type);
    if (layout.bytes == 1) {
        std::memset(out, 0x69, std::size_t(count));
        return;
    }
    if (layout.bytes == 0)
        return;
    for (int i = 0; i < count; ++i, out += layout.bytes) {
        uint64_t value;
        // Float32 types are rounded to single precision before their bits are taken.
        if (layout.bits > 0)
            value = uint64_t(toInteger(samples[i], layout.bits));
        else if (layout.bytes == 4)
            value = std::bit_cast<uint32_t>(float(samples[i]));
        else
            value = std::bit_cast<uint64_t>(samples[i]);
        put(out, value, layout.bytes, layout.bigEndian);
    }
}
