#pragma once

#include "AudioDriver.h"
#include "DriverBuffers.h"
#include "PortAudioSystem.h"

#include <portaudio.h>

#include <map>
#include <memory>
#include <string>

// A PortAudio input device as a driver: one input stream in the device's native sample type,
// opened at load and reopened for a new rate; each PortAudio callback fills the next half and
// calls back on PortAudio's thread. A JACK device whose server has gone is given up: nothing
// runs any more and every call fails or does nothing. Caller's thread as AudioDriver says.
class PortAudioDriver : public AudioDriver
{
public:
    // The device listed under name; null with a reason in error when it is gone or will not open.
    static std::unique_ptr<PortAudioDriver> load(const std::string& name,
                                                 const std::vector<std::string>& reservedNames,
                                                 AsioDriverInfo& info, std::string& error);
    ~PortAudioDriver() override;

    bool canSampleRate(double rate) override;
    bool setSampleRate(double rate) override;
    void start(AsioDealBufferCallback callback) override;
    void stop() override;

private:
    PortAudioDriver(int device, bool jack, int inputs, int outputs, int type, AsioDriverInfo& info);
    bool openStream(double rate);
    void closeStream();
    // True (and the stream given up) when the device's JACK server has gone away.
    bool lost();
    PaStreamParameters inputParameters() const;
    bool formatSupported(double rate) const;
    static int onStream(const void* input, void* output, unsigned long frames,
                        const PaStreamCallbackTimeInfo* time, PaStreamCallbackFlags flags,
                        void* self);
    void onInput(const void* input, unsigned long frames, PaStreamCallbackFlags flags);

    PortAudioSystem m_system;
    int m_device;
    bool m_jack;
    bool m_lost = false;
    AsioDriverInfo& m_info;
    DriverBuffers m_buffers;
    std::map<double, bool> m_rates; // PortAudio's answer per rate, asked once, on first need
    PaStream* m_stream = nullptr;
    bool m_running = false;
    double m_rate = 0;
    // Set before the stream starts, then used by PortAudio's thread only.
    AsioDealBufferCallback m_callback = nullptr;
    int m_half = 0;
};
