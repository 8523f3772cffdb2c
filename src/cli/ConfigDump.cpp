/*
 * Handles the config dump subcommand. run reads --tool and --home, resolves the home folder,
 * builds and starts a ConfigModel, and prints each line that lines collects. lines writes the
 * stored named values first, then DBN and, for the recorder, crossCheck. After those come the
 * profile, session, speaker, snr and micInfo records, each prefixed with its kind.
 */
#include "ConfigDump.h"

#include "ConfigModel.h"
#include "CrossCheckSetting.h"
#include "HomeFolder.h"

#include <QTextStream>

QStringList ConfigDump::lines(const ConfigModel& model)
{
    QStringList out;
    for (const auto& [name, value] : model.store().namedValues(model.config()))
        out.append(name + u'=' + value);
    // DBN follows the stored values and is not part of the named-value list.
    out.append(QStringLiteral("DBN=") + model.config().DBN);
    // The recorder's own switch beside the shared files; the tool does not edit it.
    if (model.variant() == ConfigVariant::Recorder)
        out.append(QStringLiteral("crossCheck=") +
                   (CrossCheckSetting::rejects(model.paths()) ? u'1' : u'0'));
    for (const auto& [name, node] : model.profiles().profiles())
        out.append(QStringLiteral("profile=") + CQConfigList::line(node));
    for (const auto& [id, session] : model.lists().sessions())
        out.append(QStringLiteral("session=") + SessionLists::sessionLine(session));
    for (const auto& [id, speaker] : model.lists().speakers())
        out.append(QStringLiteral("speaker=") + SessionLists::speakerLine(speaker));
    for (const auto& [name, node] : model.lists().snrRanges())
        out.append(QStringLiteral("snr=") + SessionLists::snrLine(node));
    const auto& mics = model.config().micInfo;
    // Microphone entries are numbered from 1, so the first one prints as micInfo1.
    for (std::size_t i = 0; i < mics.size(); ++i)
        out.append(QStringLiteral("micInfo%1=").arg(i + 1) + ConfigStore::micInfoLine(mics[i]));
    return out;
}

int ConfigDump::run(const QStringList& arguments)
{
    QTextStream err(stderr);
    ConfigVariant variant = ConfigVariant::Recorder;
    QString home = AppPaths::programFolderOfProcess();
    // Any unknown argument, or --home with no value after it, leads to the usage message and exit
    // code 2.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == u"--tool") {
            variant = ConfigVariant::Tool;
        } else if (a == u"--home" && i + 1 < arguments.size()) {
            home = arguments[++i];
        } else {
            err << "usage: quorvel-cli config dump [--tool] [--home DIR]\n";
            return 2;
        }
    }
    const std::optional<QString> folder = HomeFolder::of(home);
    // When no home folder is found the command returns 1 without printing the usage line.
    if (!folder)
        return 1;
    ConfigModel model(variant, Deployment::fromEnvironment(), *folder, true);
    model.start();
    QTextStream out(stdout);
    for (const QString& line : lines(model))
        out << line << '\n';
    return 0;
}
