#pragma once

#include <QStringList>

// "repair": recovers the takes that a killed recorder left under the results folder of a
// recorder's configuration, one line per file found. Main thread; blocks on file I/O.
class RepairCommand
{
public:
    // Parses the subcommand's arguments, repairs and prints; returns the exit code: 0 when every
    // take found was recovered (or none was found), 1 when one was not, 2 on a usage error.
    static int run(const QStringList& arguments);
};
