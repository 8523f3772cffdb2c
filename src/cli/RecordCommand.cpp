/*
 * Records one take from the command line through the recorder's capture classes. execute parses
 * the options, starts a recorder-variant model for the home folder, refuses unusable session or
 * utterance names, loads a driver through DriverStartup, enables the first NCH channels and
 * prepares the take's files. record then starts capture, places the cue markers and waits until
 * the duration passes, a stop signal arrives or the take must end; after that it finishes the
 * files. A driver that DriverStartup loaded is unloaded at the end of execute, whatever the
 * result.
 */
#include "RecordCommand.h"

#include "ASIOBufferQueue.h"
#include "StopSignals.h"
#include "CaptureState.h"
#include "CaptureTake.h"
#include "ConfigModel.h"
#include "HomeFolder.h"
#include "DriverStartup.h"
#include "IUserPrompts.h"
#include "NumberText.h"
#include "PrintfText.h"
#include "StderrPrompts.h"
#include "TakeNames.h"
#include "asiodll.h"

#include <QTextStream>

#include <chrono>
#include <thread>

// seconds stays -1 until --seconds is given, and parse requires it. Cues are in milliseconds and
// given to the take as markers.
struct RecordCommand::Options
{
    QString home = AppPaths::programFolderOfProcess();
    std::optional<QString> session;
    std::optional<QString> utterance;
    double seconds = -1;
    std::vector<uint32_t> cues;
};

namespace {

std::optional<RecordCommand::Options> parse(const QStringList& arguments)
{
    RecordCommand::Options o;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // Every option takes a value, so an option in last place fails the parse.
        if (i + 1 >= arguments.size())
            return std::nullopt;
        const QString value = arguments[++i];
        bool ok = true;
        if (a == u"--home") {
            o.home = value;
        } else if (a == u"--session") {
            o.session = value;
        } else if (a == u"--utterance") {
            o.utterance = value;
        } else if (a == u"--seconds") {
            // The duration must be above zero and at most one day (86400 seconds); "0", "-1" or
            // "abc" all fail.
            o.seconds = value.toDouble(&ok);
            ok = ok && o.seconds > 0 && o.seconds <= 24 * 3600;
        } else if (a == u"--cue") {
            // --cue may repeat, and each value must be an unsigned integer.
            o.cues.push_back(value.toUInt(&ok));
        } else {
            ok = false;
        }
        if (!ok)
            return std::nullopt;
    }
    // session and utterance must be present but may be empty; an empty one is reported only after
    // the driver loads.
    if (!o.session || !o.utterance || o.seconds < 0)
        return std::nullopt;
    return o;
}

void sleepMs(long long ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

RecordCommand::RecordCommand(IUserPrompts& prompts, QTextStream& out)
    : m_prompts(prompts), m_out(out)
{
}

int RecordCommand::execute(const QStringList& arguments)
{
    const std::optional<Options> o = parse(arguments);
    if (!o) {
        QTextStream(stderr) << "usage: quorvel-cli record --home DIR --session SES --utterance ID "
                               "--seconds S [--cue MS]...\n";
        return 2;
    }
    const std::optional<QString> folder = HomeFolder::of(o->home);
    if (!folder)
        return 1;
    ConfigModel model(ConfigVariant::Recorder, Deployment::fromEnvironment(), *folder);
    model.start();
    RecordConfig& config = model.config();
    // Names are checked only when both are non-empty. A refusal exits with 2 before any driver is
    // loaded.
    if (!o->session->isEmpty() && !o->utterance->isEmpty()) {
        const QString refusal =
            TakeNames::refusal(config, model.paths().programFolder(), *o->session, *o->utterance);
        if (!refusal.isEmpty()) {
            m_prompts.inform(refusal);
            return 2;
        }
    }

    CaptureState state;
    for (CaptureChannel& c : state.channels)
        c.writer.setLogEnabled(true);
    state.driverNames = DriverStartup::installedDrivers();
    if (state.driverNames.isEmpty()) {
        m_prompts.inform(QStringLiteral("Please install ASIO Driver."));
        return 1;
    }
    // DriverStartup sets driverLoaded. What follows depends on it, and UnLoadDriver at the end
    // runs only when it is set.
    DriverStartup(config, state, m_prompts).run();
    int result = 1;
    if (!state.driverLoaded) {
        m_prompts.inform(
            QStringLiteral("No compatible driver load or wrong settings.[未加载驱动或设置错误]"));
    } else if (o->session->isEmpty() || o->utterance->isEmpty()) {
        m_prompts.inform(QStringLiteral("Speaker/session is not available.[发音人或session无效]"));
    } else {
        // The channels the recorder would record: the first NCH, where the driver has inputs.
        const int nch = NumberText::toInt(config.NCH);
        for (int ch = 0; ch < int(state.channels.size()); ++ch)
            state.setChannelEnabled(ch, ch < nch);
        CASIOBufferQueue queue;
        CaptureTake take(state, queue, config);
        const TakeNames names =
            TakeNames::of(config, model.paths().programFolder(), *o->session, *o->utterance);
        const bool prepared = take.prepare(names.sessionFolder, names.waveName, false);
        // A recovery notice is shown whether or not preparing succeeded.
        if (!take.recoveredText().isEmpty())
            m_prompts.inform(take.recoveredText());
        if (prepared)
            result = record(take, *o);
        else
            m_prompts.inform(take.errorText());
    }
    if (state.driverLoaded)
        UnLoadDriver();
    return result;
}

int RecordCommand::record(CaptureTake& take, const Options& o)
{
    sleepMs(100); // as the recorder does between opening the files and starting
    take.begin();
    for (uint32_t ms : o.cues)
        take.addMarker(ms);
    // The deadline is taken after begin and the cues, so the duration counts from the start of
    // capture; 2.5 seconds gives 2500 ms.
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(static_cast<long long>(o.seconds * 1000.0));
    // Polls every 20 ms, so a stop signal or the take's own end is noticed within about that much
    // time.
    while (!StopSignals::received() && !take.mustEnd() && std::chrono::steady_clock::now() < until)
        sleepMs(20);
    take.end();
    // Only finish's result decides the exit code; the messages after it are informational.
    const bool written = take.finish({});
    asioDriverInfo.stopped = 1;
    // Cues beyond the take's end are reported one by one after the files are finished.
    for (uint32_t ms : take.droppedMarkers())
        m_prompts.inform(
            PrintfText::format("Cue at %u ms is beyond the end of the take; dropped.", ms));
    if (!take.errorText().isEmpty())
        m_prompts.inform(take.errorText());
    // The sample count goes to stdout even when writing failed; the exit code then is 1.
    m_out << take.samplesPerChannel() << '\n';
    return written ? 0 : 1;
}

int RecordCommand::run(const QStringList& arguments)
{
    // Installed first, before the driver is loaded and the take runs.
    StopSignals::install();
    StderrPrompts prompts;
    QTextStream out(stdout);
    return RecordCommand(prompts, out).execute(arguments);
}
