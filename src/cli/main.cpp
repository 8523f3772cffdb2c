#include "ConfigDump.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

int usage()
{
    QTextStream(stderr) << "usage: quorvel-cli <command> [options]\n"
                           "commands:\n"
                           "  config dump [--tool] [--home DIR]   print the configuration in use\n";
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() >= 2 && args[0] == u"config" && args[1] == u"dump")
        return ConfigDump::run(args.mid(2));
    return usage();
}
