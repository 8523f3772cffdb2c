#pragma once

#include <QByteArray>

#include <functional>
#include <string>
#include <vector>

// A scriptable stand-in for the driver library's C functions, for tests: a list of drivers with
// their inputs, sample type and rates, a record of the calls made, and buffer halves delivered on
// demand or by a thread that Start runs. Reset it at the start of every test.
namespace FakeAsio {

struct Driver
{
    std::string name;
    int inputs = 4;
    int outputs = 2;
    int type = 18; // ASIOSTInt32LSB
    std::vector<int> rates{8000, 16000, 32000, 44100, 48000, 96000};
    std::vector<int> refusedRates; // CanSampleRate says yes, SetSampleRate says no
    bool loadable = true;
    int frames = 64;
};

struct Calls
{
    std::vector<std::string> loads;
    std::vector<double> setRates;
    int unloads = 0;
    int starts = 0;
    int stops = 0;
};

void reset(std::vector<Driver> drivers);
Calls& calls();

// Sample byte k of (input, frame): the pattern the delivering thread writes.
uint8_t patternByte(int input, long frame, int k);
// After Start, a thread delivers this many halves (pattern data) and sets this many dropped
// buffers; 0 halves leaves delivery to deliver().
void setStartScript(int halves, int dropped);
// Blocks until the Start thread has delivered all its halves.
void waitDelivered();
// Copies bytes into the half of input n (0-based) and calls the callback.
void deliver(int half, int frames, const std::vector<QByteArray>& perInput);

} // namespace FakeAsio
