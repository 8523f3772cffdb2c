#pragma once

#include <QStringList>

class ConfigModel;

// "config dump": every value the program would use, one "name=value" line each, in the order the
// configuration files store them, then the derived database name, the profiles and the records
// of the session lists and the microphones.
class ConfigDump
{
public:
    static QStringList lines(const ConfigModel& model);
    // Parses the subcommand's arguments, loads read-only and prints; returns the exit code.
    static int run(const QStringList& arguments);
};
