#pragma once

#include "asiodll.h"

// One loaded driver behind the C functions. Called on the caller's thread only (the GUI thread);
// start() begins callbacks on the driver's own thread and stop() blocks until none can run.
class AudioDriver
{
public:
    virtual ~AudioDriver() = default;

    virtual bool canSampleRate(double rate) = 0;
    // Refused while running; on success the record's sample rate holds the new rate.
    virtual bool setSampleRate(double rate) = 0;
    // callback may be null: the driver then runs without telling anyone.
    virtual void start(AsioDealBufferCallback callback) = 0;
    virtual void stop() = 0;
};
