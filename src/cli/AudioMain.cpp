// quorvel-cli-audio: the commands of quorvel-cli that reach the audio drivers. quorvel-cli
// starts it in its own place for them, so that its other commands start without loading the
// audio libraries.
#include "DriverList.h"
#include "RecordCommand.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == u"drivers")
        return DriverList::run(args.mid(1));
    if (args.value(0) == u"record")
        return RecordCommand::run(args.mid(1));
    QTextStream(stderr)
        << "quorvel-cli-audio: run it as quorvel-cli drivers or quorvel-cli record\n";
    return 2;
}
