// The C functions over the one loaded driver. All of them run on the caller's thread; only the
// loaded driver's own thread runs concurrently, and Stop/UnLoadDriver join it.

#include "asiodll.h"

#include "PortAudioDriver.h"
#include "PortAudioSystem.h"
#include "VirtualDriver.h"
#include "VirtualSettings.h"

#include <cstdio>
#include <cstring>
#include <memory>

AsioDriverInfo asioDriverInfo;
AsioDealBufferCallback cbDealBuffer = nullptr;

namespace {

std::unique_ptr<AudioDriver>& loaded()
{
    static std::unique_ptr<AudioDriver> driver;
    return driver;
}

// PortAudio devices never take the virtual driver's name, listed or not, so names stay stable.
const std::vector<std::string>& reservedNames()
{
    static const std::vector<std::string> names{VirtualSettings::kName};
    return names;
}

} // namespace

int32_t GetDriverNames(char** names, int32_t max)
{
    if (!names || max <= 0)
        return 0;
    const bool virtualListed = VirtualSettings::enabled();
    std::vector<std::string> found;
    PortAudioSystem system;
    for (const PortAudioSystem::Device& device : system.inputDevices(reservedNames())) {
        // The virtual driver always keeps the last place.
        if (int(found.size()) + (virtualListed ? 1 : 0) >= max)
            break;
        found.push_back(device.name);
    }
    if (virtualListed)
        found.emplace_back(VirtualSettings::kName);
    for (std::size_t i = 0; i < found.size(); ++i)
        std::snprintf(names[i], ASIODLL_NAME_BYTES + 1, "%s", found[i].c_str());
    return int32_t(found.size());
}

int32_t LoadDriver(const char* name)
{
    UnLoadDriver();
    if (!name)
        return 1;
    const std::string wanted(name, strnlen(name, ASIODLL_NAME_BYTES));
    std::string error;
    if (wanted == VirtualSettings::kName && VirtualSettings::enabled())
        loaded() = VirtualDriver::load(VirtualSettings::fromEnvironment(), asioDriverInfo, error);
    else
        loaded() = PortAudioDriver::load(wanted, reservedNames(), asioDriverInfo, error);
    if (loaded())
        return 0;
    std::memset(&asioDriverInfo, 0, sizeof asioDriverInfo);
    std::snprintf(asioDriverInfo.errorMessage, sizeof asioDriverInfo.errorMessage, "%s",
                  error.c_str());
    return 1;
}

void UnLoadDriver(void)
{
    // The driver stops its thread before its buffers go.
    loaded().reset();
    std::memset(&asioDriverInfo, 0, sizeof asioDriverInfo);
}

uint8_t CanSampleRate(double rate)
{
    return loaded() && loaded()->canSampleRate(rate) ? 1 : 0;
}

uint8_t SetSampleRate(double rate)
{
    return loaded() && loaded()->setSampleRate(rate) ? 1 : 0;
}

void Start(void)
{
    if (loaded())
        loaded()->start(cbDealBuffer);
}

void Stop(void)
{
    if (loaded())
        loaded()->stop();
}
