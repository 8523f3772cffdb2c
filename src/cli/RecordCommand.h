#pragma once

#include <QStringList>

class CaptureTake;
class IUserPrompts;
class QTextStream;

// "record": one take with the home's configuration (driver, rate, format, NCH, channel inputs)
// through the recorder's own capture code, into the session folder, with cue markers; prints the
// sample counter divided by NCH. Refusals are told through the prompts. Main thread; blocks for
// the take.
class RecordCommand
{
public:
    RecordCommand(IUserPrompts& prompts, QTextStream& out);
    struct Options;

    // Returns the exit code: 0 recorded, 1 refused or not all written, 2 bad arguments or names
    // that cannot be used in a path.
    int execute(const QStringList& arguments);
    // With the prompts on stderr and the result on stdout; SIGINT, SIGTERM or SIGHUP ends the
    // take early, with its files completed.
    static int run(const QStringList& arguments);

private:
    int record(CaptureTake& take, const Options& o);

    IUserPrompts& m_prompts;
    QTextStream& m_out;
};
