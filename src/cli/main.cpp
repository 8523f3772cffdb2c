#include "ConfigDump.h"
#include "DriverList.h"
#include "QualityCheck.h"

#include <QCoreApplication>
#include <QTextStream>

#include <functional>

namespace {

struct Command
{
    QStringList words; // the subcommand, e.g. {"config", "dump"}
    const char* usage;
    std::function<int(const QStringList&)> run; // gets the arguments after the words
};

const Command kCommands[] = {
    {{"config", "dump"},
     "config dump [--tool] [--home DIR]   print the configuration in use",
     ConfigDump::run},
    {{"drivers"},
     "drivers                              list the audio drivers and what they support",
     DriverList::run},
    {{"check"},
     "check [--home DIR] [--snr-range LOW,HIGH] [--json] FILE...   judge channel files as the "
     "recorder does after a take",
     QualityCheck::run},
};

int usage()
{
    QTextStream err(stderr);
    err << "usage: quorvel-cli <command> [options]\ncommands:\n";
    for (const Command& c : kCommands)
        err << "  " << c.usage << '\n';
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    for (const Command& c : kCommands) {
        if (args.mid(0, c.words.size()) == c.words)
            return c.run(args.mid(c.words.size()));
    }
    return usage();
}
