/*
 * Checks recorded channel files in parallel and then compares the channel files of each take. run
 * parses the options and resolves paths before the recorder-variant model starts. Worker threads
 * each claim the next file index from an atomic counter and store its TakeFileCheck outcome under
 * a mutex, while the main thread prints outcomes strictly in input order as each one becomes done.
 * After the workers are joined, crossCheck groups the files by take and adds cross-channel
 * warnings, which can reject files. The results are then printed as text or as one JSON array, and
 * the exit code says whether every file was accepted.
 */
#include "QualityCheck.h"

#include "ConfigModel.h"
#include "CrossChannelCheck.h"
#include "CrossCheckSetting.h"
#include "HomeFolder.h"
#include "TakeFileCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <malloc.h>

namespace {

// Up to this much freed memory stays with the process between files.
constexpr int kKeptMemory = 64 << 20;

const char kUsageText[] =
    "usage: quorvel-cli check [--home DIR] [--snr-range LOW,HIGH] [--json] FILE...\n";

// Parses "LOW,HIGH": " -5 , 40 " gives (-5, 40), while "40,-5", "nan,1" or "1,2,3" give nothing.
std::optional<std::pair<float, float>> parseRange(const QString& text)
{
    const QStringList ends = text.split(u',');
    if (ends.size() != 2)
        return std::nullopt;
    bool okLow = false;
    bool okHigh = false;
    const float low = ends[0].trimmed().toFloat(&okLow);
    const float high = ends[1].trimmed().toFloat(&okHigh);
    // NaN compares false with every SNR and would pass them all; a reversed range is a typing
    // error rather than a range.
    if (!okLow || !okHigh || !std::isfinite(low) || !std::isfinite(high) || low > high)
        return std::nullopt;
    return std::pair{low, high};
}

// The channel number of a file in a take's channel folder ("c0".."c3"), or -1.
int channelOf(const QFileInfo& file)
{
    // Only the folder name counts: ".../s1/c2/t.wav" gives 2, while "c4", "C0" or "c10" give -1.
    const QString folder = file.dir().dirName();
    if (folder.size() != 2 || folder[0] != u'c' || folder[1] < u'0' || folder[1] > u'3')
        return -1;
    return folder[1].digitValue();
}

QJsonObject warningJson(const CrossChannelCheck::Warning& w)
{
    // "other" is added only when the warning names a second channel; a negative value means there
    // is none.
    QJsonObject out{
        {"kind", w.kindName()}, {"channel", w.channel}, {"value", w.value}, {"text", w.text}};
    if (w.other >= 0)
        out.insert("other", w.other);
    return out;
}

} // namespace

QualityCheck::QualityCheck(const ConfigModel& model) : m_model(model) {}

std::vector<QStringList> QualityCheck::crossCheck(const QStringList& paths,
                                                  std::vector<Outcome>& outcomes, bool rejects)
{
    // One text list per input path, index for index; it stays empty for files outside any take.
    std::vector<QStringList> texts(std::size_t(paths.size()));
    // The files of one take: the same name in channel folders of one session folder.
    QMap<QString, std::vector<qsizetype>> takes;
    // The key is the session folder (the parent of the channel folder) plus the file name, so
    // "s/c0/t.wav" and "s/c1/t.wav" share the key "s/t.wav".
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QFileInfo file(paths[i]);
        if (channelOf(file) >= 0)
            takes[QFileInfo(file.absolutePath()).absolutePath() + u'/' + file.fileName()].push_back(
                i);
    }
    for (const std::vector<qsizetype>& members : std::as_const(takes)) {
        std::vector<CrossChannelCheck::Channel> channels;
        std::vector<qsizetype> checked;
        // members keeps input order, so when a channel is named twice its first path is the one
        // checked.
        for (const qsizetype i : members) {
            const int number = channelOf(QFileInfo(paths[i]));
            // A file named twice is still one channel.
            if (std::any_of(channels.begin(), channels.end(),
                            [number](const auto& c) { return c.number == number; }))
                continue;
            // Speech endpoints come from the file's own outcome JSON; a missing value becomes -1.
            const QJsonObject& json = outcomes[std::size_t(i)].json;
            channels.push_back(
                {number,
                 paths[i],
                 {json["speechStart"].toDouble(-1), json["speechEnd"].toDouble(-1)}});
            checked.push_back(i);
        }
        // A take with fewer than two distinct channels has nothing to compare and gets no
        // "crossChannel" entry.
        if (channels.size() < 2)
            continue;
        const auto warnings = CrossChannelCheck::check(channels);
        // channels and checked are filled together, so index k pairs a channel with its outcome.
        for (std::size_t k = 0; k < checked.size(); ++k) {
            Outcome& outcome = outcomes[std::size_t(checked[k])];
            QJsonArray own;
            for (const auto& w : warnings) {
                // A channel collects into its JSON every warning it takes part in, whether as the
                // first or the other channel.
                if (w.channel != channels[k].number && w.other != channels[k].number)
                    continue;
                own.append(warningJson(w));
                // A warning of two channels is printed once, with the first one's file.
                if (w.channel == channels[k].number)
                    texts[std::size_t(checked[k])].append(w.text);
            }
            // This can only turn accepted to false. Without rejects, warnings are reported but
            // decide nothing.
            if (rejects && !own.isEmpty()) {
                outcome.accepted = false;
                outcome.json.insert("accepted", false);
            }
            outcome.json.insert("crossChannel", own);
        }
    }
    return texts;
}

QualityCheck::Outcome QualityCheck::checkFile(const QString& path,
                                              std::optional<std::pair<float, float>> snrRange) const
{
    return TakeFileCheck::run(m_model.config(), path, snrRange);
}

int QualityCheck::run(const QStringList& arguments)
{
    QTextStream err(stderr);
    // Defaults: the program folder as home, no SNR range, and text output.
    QString home = AppPaths::programFolderOfProcess();
    std::optional<std::pair<float, float>> range;
    bool json = false;
    QStringList files;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // A trailing --home or --snr-range without a value falls to the "--" test and is a usage
        // error.
        if (a == u"--home" && i + 1 < arguments.size()) {
            home = arguments[++i];
        } else if (a == u"--snr-range" && i + 1 < arguments.size()) {
            range = parseRange(arguments[++i]);
            if (!range) {
                err << "quorvel-cli: --snr-range takes LOW,HIGH, finite numbers with LOW <= HIGH\n"
                    << kUsageText;
                return kUsage;
            }
        } else if (a == u"--json") {
            json = true;
        } else if (a.startsWith(u"--")) {
            err << kUsageText;
            return kUsage;
        } else {
            files.append(a);
        }
    }
    if (files.isEmpty()) {
        err << kUsageText;
        return kUsage;
    }
    // A home that is not a folder exits with kUsage.
    const std::optional<QString> folder = HomeFolder::of(home);
    if (!folder)
        return kUsage;
    // Each file needs the same large buffers again: keep freed memory for the next file instead
    // of returning it to the system and faulting it in anew.
    mallopt(M_MMAP_THRESHOLD, kKeptMemory);
    // Raising both thresholds to 64 MiB keeps blocks below that size off mmap and stops the heap
    // being trimmed while less than that is free.
    mallopt(M_TRIM_THRESHOLD, kKeptMemory);
    // Loading the configuration makes the program folder current: resolve the files first.
    QStringList paths;
    for (const QString& f : files)
        paths.append(QFileInfo(f).absoluteFilePath());
    ConfigModel model(ConfigVariant::Recorder, Deployment::fromEnvironment(), *folder, true);
    model.start();
    const QualityCheck check(model);

    QTextStream out(stdout);
    // Sized up front, so each worker writes only its own slot and no reallocation happens; done
    // marks which slots are filled.
    std::vector<Outcome> outcomes(std::size_t(files.size()));
    // For example, 11 files get the progress line and 10 files do not.
    const bool progress = files.size() > kProgressFrom;
    // The files are independent: they are checked on every core there is, and reported in
    // order as they complete.
    std::mutex mutex;
    std::condition_variable ready;
    std::vector<bool> done(outcomes.size(), false);
    std::atomic<qsizetype> next{0};
    const auto work = [&] {
        // Each pass claims a fresh index with next++, so no two threads check the same file. A
        // thread stops once its claimed index is past the end.
        for (qsizetype i = next++; i < files.size(); i = next++) {
            Outcome outcome = check.checkFile(paths[i], range);
            // The check itself runs outside the lock; only storing and flagging are locked.
            // notify_all wakes the printing loop.
            const std::lock_guard lock(mutex);
            outcomes[std::size_t(i)] = std::move(outcome);
            done[std::size_t(i)] = true;
            ready.notify_all();
        }
    };
    std::vector<std::thread> workers;
    // There are never more threads than files. With one file or one core, all checks run on this
    // thread before printing starts.
    const qsizetype threads = std::min<qsizetype>(files.size(), QThread::idealThreadCount());
    if (threads > 1) {
        for (qsizetype t = 0; t < threads; ++t)
            workers.emplace_back(work);
    } else {
        work();
    }
    for (qsizetype i = 0; i < files.size(); ++i) {
        std::unique_lock lock(mutex);
        // Waits for file i itself, so output keeps argument order even when later files finish
        // first. The lock is released before printing, because workers no longer write a slot once
        // it is done.
        ready.wait(lock, [&] { return bool(done[std::size_t(i)]); });
        Outcome& outcome = outcomes[std::size_t(i)];
        lock.unlock();
        // The JSON records the path as it was given, not the absolute one.
        outcome.json.insert("file", files[i]);
        if (!json)
            out << files[i] << '\t' << outcome.text << Qt::flush;
        if (progress)
            err << "\rchecked " << i + 1 << '/' << files.size()
                << (i + 1 == files.size() ? "\n" : "") << Qt::flush;
    }
    // Every worker is joined before crossCheck reads and changes the outcomes.
    for (std::thread& worker : workers)
        worker.join();
    const std::vector<QStringList> crossTexts =
        crossCheck(paths, outcomes, CrossCheckSetting::rejects(model.paths()));
    QJsonArray results;
    bool allAccepted = true;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const Outcome& outcome = outcomes[std::size_t(i)];
        // Read after the cross-channel pass, so a rejection made there also gives kRejected.
        allAccepted = allAccepted && outcome.accepted;
        if (json)
            results.append(outcome.json);
        else
            for (const QString& text : crossTexts[std::size_t(i)])
                out << files[i] << '\t' << text << '\n';
    }
    if (json)
        out << QJsonDocument(results).toJson(QJsonDocument::Indented);
    return allAccepted ? kAccepted : kRejected;
}
