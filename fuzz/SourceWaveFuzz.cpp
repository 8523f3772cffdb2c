// Feeds arbitrary bytes to the virtual driver's source WAV reader.
#include "SourceWave.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SourceWave wave;
    std::string error;
    if (wave.read({data, size}, error)) {
        for (int c = 0; c < wave.channels(); ++c) {
            if (wave.channel(c).empty())
                __builtin_trap();
        }
    }
    return 0;
}
