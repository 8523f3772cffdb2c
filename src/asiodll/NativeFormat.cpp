/*
 * Decides a device's native sample type. Devices of non-ALSA host APIs get Float32LSB without
 * being asked. An ALSA device's PortAudio name is mapped back to a PCM name, the PCM is opened for
 * capture, and four formats are tested in order. If the device will not open, or its hardware
 * parameters cannot be read, the answer is Int32LSB.
 */
#include "NativeFormat.h"

#include "asiodll.h"

#include <alsa/asoundlib.h>
#include <portaudio.h>

#include <string>

namespace {

// PortAudio names ALSA hardware "card: device (hw:0,0)"; other ALSA devices by their PCM name.
std::string alsaPcmName(const std::string& deviceName)
{
    // Example: "USB Mic: Audio (hw:1,0)" gives "hw:1,0"; rfind takes the last "(hw:", and the
    // length drops the closing parenthesis. An empty name has no match, so back() is never reached
    // on it.
    const std::size_t open = deviceName.rfind("(hw:");
    if (open != std::string::npos && deviceName.back() == ')')
        return deviceName.substr(open + 1, deviceName.size() - open - 2);
    return deviceName;
}

int alsaFormat(const std::string& deviceName)
{
    snd_pcm_t* pcm = nullptr;
    // Non-blocking, so a device held by another stream fails at once instead of waiting.
    if (snd_pcm_open(&pcm, alsaPcmName(deviceName).c_str(), SND_PCM_STREAM_CAPTURE,
                     SND_PCM_NONBLOCK) < 0)
        return ASIOSTInt32LSB;
    snd_pcm_hw_params_t* params = nullptr;
    int type = ASIOSTInt32LSB;
    if (snd_pcm_hw_params_malloc(&params) == 0 && snd_pcm_hw_params_any(pcm, params) >= 0) {
        const struct
        {
            snd_pcm_format_t format;
            int type;
        } candidates[] = {{SND_PCM_FORMAT_S32_LE, ASIOSTInt32LSB},
                          {SND_PCM_FORMAT_S24_3LE, ASIOSTInt24LSB},
                          {SND_PCM_FORMAT_S16_LE, ASIOSTInt16LSB},
                          {SND_PCM_FORMAT_FLOAT_LE, ASIOSTFloat32LSB}};
        // The first format the device accepts wins, so the order of candidates sets the
        // preference.
        for (const auto& c : candidates) {
            if (snd_pcm_hw_params_test_format(pcm, params, c.format) == 0) {
                type = c.type;
                break;
            }
        }
    }
    snd_pcm_hw_params_free(params);
    snd_pcm_close(pcm);
    return type;
}

} // namespace

int NativeFormat::of(const PaDeviceInfo& device)
{
    const PaHostApiInfo* host = Pa_GetHostApiInfo(device.hostApi);
    if (host && host->type == paALSA)
        return alsaFormat(device.name ? device.name : "");
    return ASIOSTFloat32LSB;
}
