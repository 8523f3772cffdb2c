/*
 * Implements the driver library's C entry points over one process-wide Fake record, so tests can
 * script which drivers exist and what they report. reset replaces the driver list and clears the
 * recorded calls, buffer memory, start script, the global asioDriverInfo and the callback, and it
 * must run before each test. LoadDriver fills asioDriverInfo with buffer pointers into
 * Fake::memory. deliver, or the thread started by Start, copies bytes into those halves before
 * calling cbDealBuffer. reset, UnLoadDriver and Stop join that thread first.
 */
#include "FakeAsio.h"

#include "asiodll.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

AsioDriverInfo asioDriverInfo;
AsioDealBufferCallback cbDealBuffer = nullptr;

namespace {

struct Fake
{
    std::vector<FakeAsio::Driver> drivers;
    // Points into drivers, so it is cleared whenever that list is replaced.
    const FakeAsio::Driver* loaded = nullptr;
    FakeAsio::Calls calls;
    std::vector<std::vector<uint8_t>> memory; // per buffer entry, both halves
    int scriptHalves = 0;
    int scriptDropped = 0;
    std::thread thread;
    // lock and done guard only delivered, which the Start thread sets and waitDelivered waits for.
    std::mutex lock;
    std::condition_variable done;
    bool delivered = false;
};

Fake& fake()
{
    static Fake f;
    return f;
}

// Bytes per sample of a driver sample type; every type not named here, such as the 32-bit integer
// and float ones, counts as 4.
int bytesOf(int type)
{
    switch (type) {
    case ASIOSTInt16LSB:
    case ASIOSTInt16MSB:
        return 2;
    case ASIOSTInt24LSB:
    case ASIOSTInt24MSB:
        return 3;
    case ASIOSTFloat64LSB:
    case ASIOSTFloat64MSB:
        return 8;
    case ASIOSTDSDInt8LSB1:
    case ASIOSTDSDInt8MSB1:
    case ASIOSTDSDInt8NER8:
        return 1;
    default:
        return 4;
    }
}

void joinThread()
{
    if (fake().thread.joinable())
        fake().thread.join();
}

} // namespace

namespace FakeAsio {

void reset(std::vector<Driver> drivers)
{
    joinThread();
    Fake& f = fake();
    f.drivers = std::move(drivers);
    f.loaded = nullptr;
    f.calls = {};
    f.memory.clear();
    f.scriptHalves = 0;
    f.scriptDropped = 0;
    f.delivered = false;
    std::memset(&asioDriverInfo, 0, sizeof asioDriverInfo);
    cbDealBuffer = nullptr;
}

Calls& calls()
{
    return fake().calls;
}

uint8_t patternByte(int input, long frame, int k)
{
    // Wraps modulo 256: input 1, frame 2, byte 1 gives 14 + 31 + 13 = 58, and the frame / 256 term
    // shifts the pattern every 256 frames.
    return uint8_t(frame * 7 + input * 31 + k * 13 + frame / 256);
}

void setStartScript(int halves, int dropped)
{
    fake().scriptHalves = halves;
    fake().scriptDropped = dropped;
}

void waitDelivered()
{
    std::unique_lock guard(fake().lock);
    fake().done.wait(guard, [] { return fake().delivered; });
}

void deliver(int half, int frames, const std::vector<QByteArray>& perInput)
{
    // Only as many inputs as there are buffer entries are written, each capped at half the entry;
    // shorter data leaves the rest of the half as it was, and half 1 starts at the entry's
    // midpoint.
    for (std::size_t i = 0; i < perInput.size() && i < fake().memory.size(); ++i) {
        auto& m = fake().memory[i];
        const std::size_t halfBytes = m.size() / 2;
        const std::size_t n = std::min(halfBytes, std::size_t(perInput[i].size()));
        std::memcpy(m.data() + std::size_t(half) * halfBytes, perInput[i].constData(), n);
    }
    if (cbDealBuffer)
        cbDealBuffer(half, frames);
}

} // namespace FakeAsio

extern "C" {

int32_t GetDriverNames(char** names, int32_t max)
{
    int32_t n = 0;
    for (const auto& d : fake().drivers) {
        if (n >= max)
            break;
        // Copies at most ASIODLL_NAME_BYTES characters and writes the terminator at that index, so
        // each caller buffer needs one byte more; names beyond max are dropped.
        std::strncpy(names[n], d.name.c_str(), ASIODLL_NAME_BYTES);
        names[n][ASIODLL_NAME_BYTES] = '\0';
        ++n;
    }
    return n;
}

int32_t LoadDriver(const char* name)
{
    Fake& f = fake();
    // Every attempt is recorded, failed ones included, and the previous driver's info is cleared
    // before the search.
    f.calls.loads.emplace_back(name);
    std::memset(&asioDriverInfo, 0, sizeof asioDriverInfo);
    f.loaded = nullptr;
    // There is no break, so with duplicate names the last loadable match wins.
    for (const auto& d : f.drivers) {
        if (d.name == name && d.loadable)
            f.loaded = &d;
    }
    // Returns 1 when no loadable driver has the name, and 0 on success.
    if (!f.loaded)
        return 1;
    const FakeAsio::Driver& d = *f.loaded;
    // One byte short of the field, so the zero left by the memset stays as the terminator.
    std::strncpy(asioDriverInfo.name, d.name.c_str(), ASIODLL_NAME_BYTES - 1);
    asioDriverInfo.inputChannels = d.inputs;
    asioDriverInfo.outputChannels = d.outputs;
    asioDriverInfo.inputBuffers = d.inputs;
    asioDriverInfo.outputBuffers = d.outputs;
    asioDriverInfo.bufferPreferredSize = d.frames;
    asioDriverInfo.sampleRate = 48000;
    // Each entry, inputs first and then outputs, gets 2 * frames * sample width bytes: 64 frames
    // of a 4-byte type give 512, split into two halves of 256. Reassigning frees the previous
    // load's buffers.
    f.memory.assign(std::size_t(d.inputs + d.outputs),
                    std::vector<uint8_t>(std::size_t(2 * d.frames * bytesOf(d.type))));
    for (int e = 0; e < d.inputs + d.outputs; ++e) {
        const bool input = e < d.inputs;
        // Outputs are numbered from 0 again after the inputs.
        asioDriverInfo.bufferInfos[e] = {
            input ? 1 : 0,
            input ? e : e - d.inputs,
            {f.memory[std::size_t(e)].data(),
             f.memory[std::size_t(e)].data() + f.memory[std::size_t(e)].size() / 2}};
        asioDriverInfo.channelInfos[e].isInput = input;
        asioDriverInfo.channelInfos[e].type = d.type;
    }
    return 0;
}

void UnLoadDriver(void)
{
    // Joins first so a running delivery thread cannot write into info that is being cleared.
    joinThread();
    fake().calls.unloads++;
    fake().loaded = nullptr;
    std::memset(&asioDriverInfo, 0, sizeof asioDriverInfo);
}

uint8_t CanSampleRate(double rate)
{
    const auto* d = fake().loaded;
    // Compares the rate as an int against the driver's list; with nothing loaded it answers 0.
    return d && std::count(d->rates.begin(), d->rates.end(), int(rate)) > 0;
}

uint8_t SetSampleRate(double rate)
{
    // Recorded before any check, so refused rates also appear in setRates. A refused rate leaves
    // asioDriverInfo.sampleRate unchanged, and d is only dereferenced after CanSampleRate has
    // found a loaded driver.
    fake().calls.setRates.push_back(rate);
    const auto* d = fake().loaded;
    if (!CanSampleRate(rate) ||
        std::count(d->refusedRates.begin(), d->refusedRates.end(), int(rate)) > 0)
        return 0;
    asioDriverInfo.sampleRate = rate;
    return 1;
}

void Start(void)
{
    Fake& f = fake();
    // Counted, and droppedBuffers cleared, even when no thread is started, which happens with no
    // loaded driver or a script of 0 halves.
    f.calls.starts++;
    asioDriverInfo.droppedBuffers = 0;
    if (!f.loaded || f.scriptHalves <= 0)
        return;
    {
        const std::lock_guard guard(f.lock);
        f.delivered = false;
    }
    // The thread gets its own copy of the driver and the script values, so it does not read Fake's
    // fields while it runs.
    const FakeAsio::Driver d = *f.loaded;
    const int halves = f.scriptHalves;
    const int dropped = f.scriptDropped;
    f.thread = std::thread([d, halves, dropped] {
        const int width = bytesOf(d.type);
        // Halves alternate 0, 1, 0, ... while the frame number keeps counting, so half h holds
        // pattern frames from h * frames onward.
        for (int h = 0; h < halves; ++h) {
            std::vector<QByteArray> data;
            for (int i = 0; i < d.inputs; ++i) {
                QByteArray bytes;
                for (int fr = 0; fr < d.frames; ++fr) {
                    for (int k = 0; k < width; ++k)
                        bytes.append(char(FakeAsio::patternByte(i, long(h) * d.frames + fr, k)));
                }
                data.push_back(bytes);
            }
            FakeAsio::deliver(h % 2, d.frames, data);
        }
        // Dropped buffers are set only after the last half; then delivered is raised under the
        // lock to wake waitDelivered.
        asioDriverInfo.droppedBuffers = dropped;
        const std::lock_guard guard(fake().lock);
        fake().delivered = true;
        fake().done.notify_all();
    });
}

void Stop(void)
{
    fake().calls.stops++;
    // Joining here means every scripted half has been delivered by the time Stop returns.
    joinThread();
}

} // extern "C"
