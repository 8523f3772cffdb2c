/*
 * Runs one web call of the recorder from the command line. run picks the table entry named by the
 * first argument, separates --home and --monitor from the positional words and checks their count.
 * It then loads the recorder configuration of the chosen home and hands a Context to the entry's
 * lambda. That lambda prints the call's message and result, and its return value becomes exit 0 or
 * 1.
 */
#include "WebCommand.h"

#include "ConfigModel.h"
#include "HomeFolder.h"
#include "NetworkInfo.h"
#include "NumberText.h"
#include "PrintfText.h"
#include "VenderCorpus.h"
#include "WebAuth.h"
#include "WebEndpoint.h"
#include "WebLogger.h"

#include <QTextStream>

#include <functional>
#include <optional>

namespace {

// The client identifier the recorder sends with corpus requests.
const QString kPhoneId = QStringLiteral("Uoej-91837449");

// References to run's locals, valid only while a lambda runs.
struct Context
{
    ConfigModel& model;
    const Deployment& deployment;
    QTextStream& out;
};

struct Subcommand
{
    const char* name;
    int words; // arguments after the options
    // Set only for "projects"; for every other entry "--monitor" stays a positional word and so
    // breaks the word count.
    bool monitorOption;
    std::function<bool(Context&, const QStringList&, bool monitor)> run;
};

// Parses a decimal user id into value; on failure it names the text on stderr and returns false,
// which the callers turn into exit 1 before any request is made.
bool number(const QString& text, int& value)
{
    bool ok = false;
    value = text.toInt(&ok);
    if (!ok)
        QTextStream(stderr) << "quorvel-cli web: not a user id: " << text << '\n';
    return ok;
}

// An empty message prints no line, so the output can begin directly with the result items.
void print(QTextStream& out, const QString& message, const QStringList& result = {})
{
    if (!message.isEmpty())
        out << message << '\n';
    for (const QString& line : result)
        out << line << '\n';
}

// A new CWebAuth for each call, on the user endpoint of the current configuration and deployment.
CWebAuth auth(Context& c)
{
    return CWebAuth(WebEndpoint::user(c.model.config(), c.deployment));
}

const Subcommand kSubcommands[] = {
    {"login", 2, false,
     [](Context& c, const QStringList& a, bool) {
         CWebAuth web = auth(c);
         QString message;
         const bool ok = web.login(a[0], a[1], message);
         QStringList users;
         for (const CWebUser& u : web.users())
             users.append(u.displayText());
         print(c.out, message, users);
         return ok;
     }},
    {"projects", 1, true,
     [](Context& c, const QStringList& a, bool monitor) {
         int uid = 0;
         if (!number(a[0], uid))
             return false;
         CWebAuth web = auth(c);
         QString message;
         bool authorised = false;
         const QStringList projects =
             monitor
                 ? web.monitorProjectList(uid, message, 0, 1)
                 : web.speakerProjectList(uid, message, c.model.config().project_no, authorised);
         print(c.out, message);
         // The message lists the projects; an empty list is a failure only with a message.
         return !projects.isEmpty() || message.isEmpty();
     }},
    {"speaker-code", 2, false,
     [](Context& c, const QStringList& a, bool) {
         int uid = 0;
         if (!number(a[1], uid))
             return false;
         QString message;
         const QString code = auth(c).speakerCode(a[0], uid, message);
         print(c.out, message, code.isEmpty() ? QStringList() : QStringList{code});
         // Success means the message is exactly "OK"; a code printed with any other message still
         // exits 1.
         return message == u"OK";
     }},
    {"bind", 3, false,
     [](Context& c, const QStringList& a, bool) {
         int uid = 0;
         if (!number(a[0], uid))
             return false;
         QString message;
         const bool ok = auth(c).bindSpeakerCode(uid, a[1], a[2], message);
         print(c.out, message);
         return ok;
     }},
    {"remove", 2, false,
     [](Context& c, const QStringList& a, bool) {
         int uid = 0;
         if (!number(a[0], uid))
             return false;
         QString message;
         const bool ok = auth(c).removeFromProject(uid, a[1], message);
         print(c.out, message);
         return ok;
     }},
    {"corpus", 2, false,
     [](Context& c, const QStringList& a, bool) {
         RecordConfig& config = c.model.config();
         // The vendor code is encoded through CVenderCorpus before use; the stored files are
         // printed even when the check fails.
         CVenderCorpus corpus(WebEndpoint::file(c.deployment), a[0], config.project_no, kPhoneId,
                              CVenderCorpus::encodeCode(a[1]));
         QString message;
         const bool ok = corpus.checkProjectInfo(message, config, config.scriptPath);
         print(c.out, message, corpus.storedFiles());
         return ok;
     }},
    {"unbind", 1, false,
     [](Context& c, const QStringList& a, bool) {
         CVenderCorpus corpus(WebEndpoint::file(c.deployment), a[0], c.model.config().project_no,
                              kPhoneId, {});
         QString message;
         const int result = corpus.unbindSpeakerCode(message);
         // The raw result number is printed after the message, and only 1 counts as success.
         print(c.out, message, {QString::number(result)});
         return result == 1;
     }},
    {"ip", 0, false,
     [](Context& c, const QStringList&, bool) {
         const QString address = NetworkInfo::publicAddress(WebEndpoint::address(c.deployment));
         print(c.out, address);
         // The address call reports failure inside its text, so success is judged by these two
         // prefixes.
         return !address.startsWith(u"Error:") && !address.startsWith(u"!Failed");
     }},
    {"netinfo", 0, false,
     [](Context& c, const QStringList&, bool) {
         const QString listing = NetworkInfo::listing();
         c.out << listing;
         // Only these two exact listings count as failure; any other text, an empty one included,
         // exits 0.
         return listing != u"CreatePipe() Failed\n" && listing != u"CreateProcess() Failed.\n";
     }},
    {"log-flush", 0, false,
     [](Context& c, const QStringList&, bool) {
         // The version string comes from build macros: for example, 2, 5, 0 and 118 give
         // "2.5.0(118)".
         CWebLogger logger(
             WebEndpoint::log(c.model.config(), c.deployment), c.model.paths().logCacheFolder(),
             PrintfText::format("%u.%u.%u(%u)", QUORVEL_VERSION_MAJOR, QUORVEL_VERSION_MINOR,
                                QUORVEL_VERSION_PATCH, QUORVEL_BUILD_NUMBER));
         logger.runPass();
         c.out << PrintfText::format("Files left: %d", logger.filesLeft()) << '\n';
         if (const int rejected = logger.rejectedCount(); rejected > 0)
             c.out << PrintfText::format("Rejected: %d", rejected) << '\n';
         const QString error = logger.lastError();
         if (!error.isEmpty())
             c.out << error << '\n';
         // Success needs an empty cache after the pass and no error; rejected files alone do not
         // make it fail.
         return logger.filesLeft() == 0 && error.isEmpty();
     }},
};

} // namespace

int WebCommand::run(const QStringList& arguments)
{
    const Subcommand* sub = nullptr;
    for (const Subcommand& s : kSubcommands) {
        // There is no break, but the names in the table are all different, so at most one entry
        // matches.
        if (!arguments.isEmpty() && arguments[0] == QLatin1String(s.name))
            sub = &s;
    }
    QString home = AppPaths::programFolderOfProcess();
    bool monitor = false;
    QStringList words;
    // Parsing starts after the subcommand name and is skipped when no entry matched. A "--home"
    // with no value becomes a word: "unbind 7 --home" has two words where one is expected, so it
    // gets the usage text.
    for (qsizetype i = 1; sub && i < arguments.size(); ++i) {
        if (arguments[i] == u"--home" && i + 1 < arguments.size())
            home = arguments[++i];
        else if (arguments[i] == u"--monitor" && sub->monitorOption)
            monitor = true;
        else
            words.append(arguments[i]);
    }
    // An unknown or missing subcommand and a wrong word count both print the whole web usage and
    // exit 2.
    if (!sub || words.size() != sub->words) {
        QTextStream(stderr) << "usage: quorvel-cli " << kUsage << '\n';
        return 2;
    }
    const std::optional<QString> folder = HomeFolder::of(home);
    if (!folder)
        return 1;
    const Deployment deployment = Deployment::fromEnvironment();
    // The configuration is loaded even for ip and netinfo, so a home that cannot be resolved makes
    // them exit 1 as well.
    ConfigModel model(ConfigVariant::Recorder, deployment, *folder, true);
    model.start();
    QTextStream out(stdout);
    Context context{model, deployment, out};
    return sub->run(context, words, monitor) ? 0 : 1;
}
