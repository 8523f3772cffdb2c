#pragma once

#include <string>
#include <vector>

// PortAudio kept initialised for the object's life (PortAudio counts nested initialisations), and
// its input-capable devices under their driver names. ALSA's and JACK's messages about missing
// cards and servers are silenced first. Caller's thread only.
class PortAudioSystem
{
public:
    struct Device
    {
        int index; // PortAudio device index
        std::string name;
    };

    PortAudioSystem();
    ~PortAudioSystem();
    PortAudioSystem(const PortAudioSystem&) = delete;
    PortAudioSystem& operator=(const PortAudioSystem&) = delete;

    // Leaves PortAudio initialised for good: for a stream that can no longer be closed safely.
    void abandon() { m_ready = false; }
    // Every input-capable device in PortAudio's order, with unique names that avoid reserved.
    std::vector<Device> inputDevices(const std::vector<std::string>& reserved) const;

private:
    bool m_ready;
};
