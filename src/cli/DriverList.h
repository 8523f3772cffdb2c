#pragma once

#include <QStringList>

// "drivers": every driver the driver library lists, each loaded in turn, queried and unloaded:
// its inputs, outputs, sample type and which of the six table rates it supports. Caller's thread;
// blocks while drivers load.
class DriverList
{
public:
    static QStringList lines();
    // Takes no arguments; prints the lines; returns the exit code (1 when no driver is found).
    static int run(const QStringList& arguments);
};
