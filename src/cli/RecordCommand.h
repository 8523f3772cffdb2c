#pragma once

#include <QStringList>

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
    // Returns the exit code: 0 recorded, 1 refused, 2 bad arguments.
    int execute(const QStringList& arguments);
    // With the prompts on stderr and the result on stdout.
    static int run(const QStringList& arguments);

private:
    IUserPrompts& m_prompts;
    QTextStream& m_out;
};
