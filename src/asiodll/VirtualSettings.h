#pragma once

#include <string>
#include <vector>

// How the virtual driver looks, read from QUORVEL_VIRTUAL_* environment variables; values that
// do not parse or are out of range keep their defaults. Read on the caller's thread at load.
struct VirtualSettings
{
    static constexpr const char* kName = "Quorvel Virtual Driver";

    // Listed and loadable unless QUORVEL_VIRTUAL_DRIVER is "0".
    static bool enabled();
    static VirtualSettings fromEnvironment();

    int inputs = 4;
    int outputs = 2;
    int type = 18; // ASIOSTInt32LSB
    std::vector<int> rates{8000, 16000, 32000, 44100, 48000, 96000};
    int frames = 256;
    std::string source;               // one WAV spread over the inputs
    std::vector<std::string> sources; // per input; empty entries use the WAV above or the signal
    std::string playback;             // WAV that receives what the host plays on the outputs
};
