#pragma once

struct PaDeviceInfo;

// The sample type a PortAudio input device delivers without conversion: JACK's is 32-bit float;
// an ALSA device is asked for the widest of 32, 24 and 16-bit integer and then float it accepts.
// Caller's thread; opens the ALSA device briefly, so call it while no stream holds the device.
class NativeFormat
{
public:
    // An ASIO sample type: ASIOSTInt16LSB, Int24LSB, Int32LSB or Float32LSB.
    static int of(const PaDeviceInfo& device);
};
