/*
 * Implements the package subcommands on top of the configuration tool's own model and
 * PackageCommands flows. A prompt object writes every message to stderr instead of showing
 * dialogs. pack and unpack parse their arguments, start a tool-variant model for the home folder
 * and then run the shared flow. show only reads the package file and prints lines(). File
 * arguments are made absolute during parsing, before the model starts and changes the working
 * folder.
 */
#include "PackageCommand.h"

#include "ConfigModel.h"
#include "ConfigPackage.h"
#include "HomeFolder.h"
#include "IUserPrompts.h"
#include "PackageCommands.h"
#include "PackageKeys.h"
#include "PathName.h"
#include "PrintfText.h"
#include "ValueCipher.h"
#include "ValueListSet.h"

#include <QFileInfo>
#include <QTextStream>

namespace {

// Texts to stderr; the one question is answered as --yes says.
class CommandLinePrompts : public IUserPrompts
{
public:
    explicit CommandLinePrompts(bool yes) : m_yes(yes) {}

    // Every message is echoed to stderr as "title: text", or as the text alone when the title is
    // empty. A yes/no question gets the --yes answer, so without --yes every such question is
    // answered No. An Ok box answers Ok, and any other buttons answer Cancel.
    Answer message(const QString& text, const QString& title, Buttons buttons, Icon) override
    {
        QTextStream err(stderr);
        if (!title.isEmpty())
            err << title << ": ";
        err << text << '\n';
        if (buttons == Buttons::YesNo)
            return m_yes ? Answer::Yes : Answer::No;
        return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    }
    // Questions that need typed input or a chosen path get no answer (nullopt).
    std::optional<QString> inputText(const QString&, const QString&, Echo) override
    {
        return std::nullopt;
    }
    std::optional<QString> chooseFolder(const QString&, const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QString> chooseOpenFile(const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }

private:
    bool m_yes;
};

// The parsed options. home defaults to the program folder of the running process, and files holds
// absolute paths.
struct Options
{
    QString home = AppPaths::programFolderOfProcess();
    std::optional<QString> name;
    bool yes = false;
    QStringList files;
};

// Parses the options a subcommand allows; nothing after printing its usage on a bad one.
std::optional<Options> parse(const QStringList& arguments, bool homeAllowed, bool nameAllowed,
                             bool yesAllowed, const char* usage)
{
    Options o;
    bool bad = false;
    // An option that is missing its value (for example a trailing --home) falls through to the
    // "--" test and marks the arguments bad. An option that this subcommand does not allow is
    // caught the same way.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (homeAllowed && a == u"--home" && i + 1 < arguments.size())
            o.home = arguments[++i];
        else if (nameAllowed && a == u"--name" && i + 1 < arguments.size())
            o.name = arguments[++i];
        else if (yesAllowed && a == u"--yes")
            o.yes = true;
        else if (a.startsWith(u"--"))
            bad = true;
        else
            // Made absolute now: starting the model changes the working folder.
            o.files.append(QFileInfo(a).absoluteFilePath());
    }
    // Exactly one file is required: with none or with two, the usage is printed.
    if (bad || o.files.size() != 1) {
        QTextStream(stderr) << "usage: quorvel-cli " << usage << '\n';
        return std::nullopt;
    }
    return o;
}

std::optional<ConfigModel> toolModel(const QString& home)
{
    const std::optional<QString> folder = HomeFolder::of(home);
    if (!folder)
        return std::nullopt;
    // Read-only: resolving creates no cache folders; the unpack still writes its setting.
    std::optional<ConfigModel> model(std::in_place, ConfigVariant::Tool,
                                     Deployment::fromEnvironment(), *folder, true);
    // Started here, so each caller receives a model that has already been started.
    model->start();
    return model;
}

} // namespace

QStringList PackageCommand::lines(const ConfigPackage& package)
{
    // The first line is always the package name. Every key, name and value passes through
    // PathName::printable before it is printed.
    QStringList out{QStringLiteral("name=") + PathName::printable(package.name)};
    for (const ConfigPackage::Entry& entry : package.entries) {
        const QString key = PathName::printable(entry.key);
        if (entry.text) {
            // A text block gives one line per text line. The empty piece after a trailing newline
            // is dropped, and a CR before each LF is chopped, so "a\r\nb\n" yields "KEY=a" and
            // "KEY=b".
            QStringList textLines = entry.text->split(u'\n');
            if (textLines.size() > 1 && textLines.last().isEmpty())
                textLines.removeLast();
            for (QString line : textLines) {
                if (line.endsWith(u'\r'))
                    line.chop(1);
                out.append(key + u'=' + PathName::printable(line));
            }
        }
        // A key with a text block but no items prints only its text lines; a key with neither
        // prints the "(no items)" marker.
        if (entry.items.isEmpty() && !entry.text)
            out.append(key + QStringLiteral(" (no items)"));
        // Only the ftppass key, compared after PackageKeys::folded, has its values deciphered
        // before printing.
        const bool password = PackageKeys::folded(entry.key) == u"ftppass";
        for (const ConfigPackage::Item& item : entry.items) {
            QString line = key;
            if (const auto name = item.attribute(u"name"))
                line += u'.' + PathName::printable(*name);
            if (const auto value = item.attribute(u"value"))
                line +=
                    u'=' + PathName::printable(password ? ValueCipher::decipher(*value) : *value);
            else
                line += QStringLiteral(" (no value)");
            QStringList others;
            // Attributes other than name and value are appended in the order item.attributes holds
            // them, for example "KEY.NAME=VALUE [a=1 b=2]".
            for (const auto& [name, value] : item.attributes) {
                if (name != u"name" && name != u"value")
                    others.append(PathName::printable(name) + u'=' + PathName::printable(value));
            }
            if (!others.isEmpty())
                line += QStringLiteral(" [") + others.join(u' ') + u']';
            out.append(line);
        }
    }
    return out;
}

int PackageCommand::pack(const QStringList& arguments)
{
    const auto o =
        parse(arguments, true, true, false, "package pack [--home DIR] [--name NAME] OUT.qvconf");
    if (!o)
        return 2;
    std::optional<ConfigModel> model = toolModel(o->home);
    if (!model)
        return 1;
    // The value lists are loaded from the model's config folder and handed to the pack flow by
    // pointer.
    const CValueListSet lists = CValueListSet::load(model->paths().configFolder());
    // Any yes/no question asked during pack is answered No.
    CommandLinePrompts prompts(false);
    // Nothing is printed here on failure; only the exit code is set.
    if (!PackageCommands(*model, prompts).pack(&lists, o->files[0], o->name))
        return 1;
    QTextStream(stdout) << "packed " << model->paths().configFolder() << " into " << o->files[0]
                        << '\n';
    return 0;
}

int PackageCommand::unpack(const QStringList& arguments)
{
    const auto o =
        parse(arguments, true, false, true, "package unpack [--home DIR] [--yes] PACKAGE.qvconf");
    if (!o)
        return 2;
    std::optional<ConfigModel> model = toolModel(o->home);
    if (!model)
        return 1;
    CommandLinePrompts prompts(o->yes);
    // Success needs both a result and its lists; a result without lists also exits with 1.
    const auto result = PackageCommands(*model, prompts).unpack(o->files[0]);
    if (!result || !result->lists)
        return 1;
    QTextStream(stdout) << "unpacked into " << result->settingFolder << '\n';
    return 0;
}

int PackageCommand::show(const QStringList& arguments)
{
    // show allows no options, so --home, --name and --yes are all usage errors here.
    const auto o = parse(arguments, false, false, false, "package show PACKAGE.qvconf");
    if (!o)
        return 2;
    QString error;
    // On failure readFile fills error, which is printed with the program prefix.
    const std::optional<ConfigPackage> package = ConfigPackage::readFile(o->files[0], &error);
    if (!package) {
        QTextStream(stderr) << "quorvel-cli: " << error << '\n';
        return 1;
    }
    QTextStream out(stdout);
    for (const QString& line : lines(*package))
        out << line << '\n';
    return 0;
}
