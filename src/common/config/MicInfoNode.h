#pragma once

// Microphone data of one recording channel (one line of mic_info.txt).
struct MicInfoNode
{
    float dBV = -60.0f; // sensitivity, dB re 1 V/Pa
    float gain = 0.0f;  // pre-amplifier gain, dB
    float Vpp = 5.64f;  // full peak-to-peak converter input, V

    bool operator==(const MicInfoNode&) const = default;
};
