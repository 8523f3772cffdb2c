/*
 * Entry point of quorvel-cli. It matches the leading arguments against the kCommands table, then
 * either calls the entry's run with the remaining arguments or replaces this process with the
 * entry's helper program. The same table supplies every usage line, in table order.
 */
#include "ConfigDump.h"
#include "FileTypeCommand.h"
#include "PackageCommand.h"
#include "QualityCheck.h"
#include "RepairCommand.h"
#include "ReportCommand.h"
#include "ZipCommand.h"
#include "WebCommand.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cerrno>
#include <cstring>
#include <functional>

#include <unistd.h>

namespace {

struct Command
{
    QStringList words; // the subcommand, e.g. {"config", "dump"}
    // One or more lines of help text, printed indented under "commands:".
    const char* usage;
    std::function<int(const QStringList&)> run; // gets the arguments after the words
    // The program from the same folder that takes this process's place for the command instead.
    const char* helper = nullptr;
};

// Names of the helper programs, looked up in this executable's folder by runHelper.
const char kAudio[] = "quorvel-cli-audio";
const char kNet[] = "quorvel-cli-net";

// Entries with a helper leave run empty, because main never calls run for them.
const Command kCommands[] = {
    {{"config", "dump"},
     "config dump [--tool] [--home DIR]   print the configuration in use",
     ConfigDump::run},
    {{"drivers"},
     "drivers                              list the audio drivers and what they support",
     {},
     kAudio},
    {{"record"},
     "record --home DIR --session SES --utterance ID --seconds S [--cue MS]...\n"
     "                                       record one take; prints the samples per channel",
     {},
     kAudio},
    {{"check"},
     "check [--home DIR] [--snr-range LOW,HIGH] [--json] FILE...   judge channel files as the "
     "recorder does after a take",
     QualityCheck::run},
    {{"report"},
     "report [--home DIR] SESSION_FOLDER   write SESSION_FOLDER/report.html, the session's QA page",
     ReportCommand::run},
    {{"repair"},
     "repair [--home DIR]                  recover the takes a killed recorder left unfinished",
     RepairCommand::run},
    {{"package", "pack"},
     "package pack [--home DIR] [--name NAME] OUT.qvconf   pack the current setting",
     PackageCommand::pack},
    {{"package", "unpack"},
     "package unpack [--home DIR] [--yes] PACKAGE.qvconf   unpack a setting (--yes replaces one)",
     PackageCommand::unpack},
    {{"package", "show"},
     "package show PACKAGE.qvconf          print a package's setting name and values",
     PackageCommand::show},
    {{"zip", "pack"},
     "zip pack FOLDER                      pack a session folder into FOLDER.zip beside it",
     ZipCommand::pack},
    {{"zip", "unpack"},
     "zip unpack ARCHIVE FOLDER            extract every entry of an archive below FOLDER",
     ZipCommand::unpack},
    {{"upload"},
     "upload [--home DIR] SESSION_FOLDER...   pack and upload sessions with the home's FTP profile",
     {},
     kNet},
    {{"web"}, WebCommand::kUsage, {}, kNet},
    {{"filetype", "register"},
     "filetype register [--exe PATH]   open .qvconf files with QuorvelConfig (PATH, default the\n"
     "                                       one beside quorvel-cli) for this user",
     FileTypeCommand::registerType},
    {{"filetype", "unregister"},
     "filetype unregister                  remove that file-type registration",
     FileTypeCommand::unregisterType},
    {{"filetype", "status"},
     "filetype status                      show the registration; exit 0 when it is in place",
     FileTypeCommand::status},
};

void printUsage(QTextStream& out)
{
    out << "usage: quorvel-cli <command> [options]\ncommands:\n";
    for (const Command& c : kCommands)
        out << "  " << c.usage << '\n';
    out << "The program folder is $QUORVEL_HOME when set, else the folder of the programs, or for\n"
           "installed programs $XDG_DATA_HOME/quorvel; --home DIR chooses another.\n";
}

// Unknown commands and bad arguments get the full help on stderr with exit 2, while an explicit
// help request gets it on stdout with exit 0.
int usage()
{
    QTextStream err(stderr);
    printUsage(err);
    return 2;
}

// The commands that reach the audio drivers or the network run in quorvel-cli-audio or
// quorvel-cli-net from the same folder, which takes this process's place with the same arguments:
// the others start without loading the audio and network libraries.
int runHelper(const char* helper, char* argv[])
{
    // The helper is looked up only beside this executable; execv does not search PATH.
    const QByteArray program = QFile::encodeName(QCoreApplication::applicationDirPath() + u'/' +
                                                 QString::fromLatin1(helper));
    // argv[0] becomes the helper's path, and the rest of argv is passed on as it stands.
    argv[0] = const_cast<char*>(program.constData());
    execv(program.constData(), argv);
    // execv returns only when it failed, so reaching this line means the helper could not start;
    // errno gives the reason.
    QTextStream(stderr) << "quorvel-cli: cannot start " << QFile::decodeName(program) << ": "
                        << std::strerror(errno) << '\n';
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    // Help is recognised only as the sole argument: "help config" falls through to the table and
    // gets the usage text with exit 2.
    if (args.size() == 1 && (args[0] == u"--help" || args[0] == u"-h" || args[0] == u"help")) {
        QTextStream out(stdout);
        printUsage(out);
        return 0;
    }
    for (const Command& c : kCommands) {
        // The first entry whose words are a prefix of the arguments wins. For example, "zip pack
        // dir" matches {"zip","pack"} and run gets {"dir"}, while "zip" alone matches nothing,
        // since mid then gives only {"zip"}.
        if (args.mid(0, c.words.size()) == c.words)
            return c.helper ? runHelper(c.helper, argv) : c.run(args.mid(c.words.size()));
    }
    return usage();
}
