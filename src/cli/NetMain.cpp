// quorvel-cli-net: the commands of quorvel-cli that reach the network. quorvel-cli starts it in
// its own place for them, so that its other commands start without loading libcurl and the
// libraries it needs.
#include "UploadCommand.h"
#include "WebCommand.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == u"upload")
        return UploadCommand::run(args.mid(1));
    if (args.value(0) == u"web")
        return WebCommand::run(args.mid(1));
    QTextStream(stderr) << "quorvel-cli-net: run it as quorvel-cli upload or quorvel-cli web\n";
    return 2;
}
