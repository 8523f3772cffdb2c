/*
 * Keeps PortAudio initialised for the object's life and lists input devices. ALSA's and JACK's
 * error handlers are replaced by functions that do nothing before Pa_Initialize runs. inputDevices
 * collects each device with input channels and then names them all in one pass through
 * DriverNames::unique, so clashes are resolved in PortAudio's device order.
 */
#include "PortAudioSystem.h"

#include "DriverNames.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>
#include <portaudio.h>

namespace {

void quietAlsa(const char*, int, const char*, int, const char*, ...) {}
void quietJack(const char*) {}

} // namespace

PortAudioSystem::PortAudioSystem()
{
    // Machines without cards or a running JACK server are normal here, not errors worth printing.
    snd_lib_error_set_handler(quietAlsa);
    jack_set_error_function(quietJack);
    jack_set_info_function(quietJack);
    m_ready = Pa_Initialize() == paNoError;
}

PortAudioSystem::~PortAudioSystem()
{
    // An abandoned system skips Pa_Terminate, so a stream that cannot be closed is not touched.
    if (m_ready)
        Pa_Terminate();
}

std::vector<PortAudioSystem::Device>
PortAudioSystem::inputDevices(const std::vector<std::string>& reserved) const
{
    std::vector<Device> devices;
    if (!m_ready)
        return devices;
    std::vector<std::string> deviceNames;
    for (int i = 0; i < Pa_GetDeviceCount(); ++i) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
        if (info && info->maxInputChannels > 0) {
            devices.push_back({i, {}});
            // A device without a name becomes an empty string, so the name list stays in step with
            // devices.
            deviceNames.emplace_back(info->name ? info->name : "");
        }
    }
    const std::vector<std::string> names = DriverNames::unique(deviceNames, reserved);
    for (std::size_t i = 0; i < devices.size(); ++i)
        devices[i].name = names[i];
    return devices;
}
