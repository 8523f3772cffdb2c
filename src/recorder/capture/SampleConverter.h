#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// Converts one channel block from the driver's sample type to the recording format. Pure; called
// on the writer thread (and in tests) with a scratch buffer the caller owns.
class SampleConverter
{
public:
    struct Block
    {
        const uint8_t* file = nullptr; // bytes for the channel file
        int fileBytes = 0;
        const uint8_t* wave = nullptr; // bytes for the waveform display
        int waveBytes = 0;
        int width = 0; // bytes per sample written, to count samples
    };

    // Whether blocks of the driver type become samples of the recording format (converted, or
    // already in it); other types would pass through unchanged and not match the file's header.
    static bool writesFormat(int asioType, int code);

    // Nothing for types that are not recorded (DSD, unknown) and for F_UNSUPPORT. Converted
    // blocks point into scratch (grown when too small), unchanged ones into data. Float input at
    // or beyond full scale saturates.
    static std::optional<Block> convert(int asioType, int code, const uint8_t* data, int bytes,
                                        std::vector<uint8_t>& scratch);

    // A little-endian integer sample of width bytes (2, 3 or 4) as a 32-bit value with its top
    // byte at bit 31.
    static int32_t leftAligned(const uint8_t* s, int width)
    {
        switch (width) {
        case 2:
            return int32_t(uint32_t(s[0]) << 16 | uint32_t(s[1]) << 24);
        case 3:
            return int32_t(uint32_t(s[0]) << 8 | uint32_t(s[1]) << 16 | uint32_t(s[2]) << 24);
        default:
            return int32_t(uint32_t(s[0]) | uint32_t(s[1]) << 8 | uint32_t(s[2]) << 16 |
                           uint32_t(s[3]) << 24);
        }
    }
};
