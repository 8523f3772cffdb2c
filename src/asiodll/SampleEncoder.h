#pragma once

#include <cstddef>

// Writes samples given as reals (full scale -1 .. 1) in the bytes of an ASIO sample type. Integer
// types round to nearest and saturate, so an integer source read as value / 2^(bits-1) comes out
// bit-exact. DSD types get the idle pattern 0x69; types without a size write nothing. Pure
// function; any thread; never allocates.
class SampleEncoder
{
public:
    static void encode(const double* samples, int count, int type, std::byte* out);
};
