#include "QualityCheck.h"

#include "ConfigModel.h"
#include "HomeFolder.h"
#include "TakeFileCheck.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

#include <cmath>

#include <malloc.h>

namespace {

// Up to this much freed memory stays with the process between files.
constexpr int kKeptMemory = 64 << 20;

const char kUsageText[] =
    "usage: quorvel-cli check [--home DIR] [--snr-range LOW,HIGH] [--json] FILE...\n";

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

} // namespace

QualityCheck::QualityCheck(const ConfigModel& model) : m_model(model) {}

QualityCheck::Outcome QualityCheck::checkFile(const QString& path,
                                              std::optional<std::pair<float, float>> snrRange) const
{
    return TakeFileCheck::run(m_model.config(), path, snrRange);
}

int QualityCheck::run(const QStringList& arguments)
{
    QTextStream err(stderr);
    QString home = AppPaths::programFolderOfProcess();
    std::optional<std::pair<float, float>> range;
    bool json = false;
    QStringList files;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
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
    const std::optional<QString> folder = HomeFolder::of(home);
    if (!folder)
        return kUsage;
    // Each file needs the same large buffers again: keep freed memory for the next file instead
    // of returning it to the system and faulting it in anew.
    mallopt(M_MMAP_THRESHOLD, kKeptMemory);
    mallopt(M_TRIM_THRESHOLD, kKeptMemory);
    // Loading the configuration makes the program folder current: resolve the files first.
    QStringList paths;
    for (const QString& f : files)
        paths.append(QFileInfo(f).absoluteFilePath());
    ConfigModel model(ConfigVariant::Recorder, Deployment::fromEnvironment(), *folder, true);
    model.start();
    const QualityCheck check(model);

    QTextStream out(stdout);
    QJsonArray results;
    bool allAccepted = true;
    const bool progress = files.size() > kProgressFrom;
    for (qsizetype i = 0; i < files.size(); ++i) {
        Outcome outcome = check.checkFile(paths[i], range);
        outcome.json.insert("file", files[i]);
        allAccepted = allAccepted && outcome.accepted;
        if (json)
            results.append(outcome.json);
        else
            out << files[i] << '\t' << outcome.text << Qt::flush;
        if (progress)
            err << "\rchecked " << i + 1 << '/' << files.size()
                << (i + 1 == files.size() ? "\n" : "") << Qt::flush;
    }
    if (json)
        out << QJsonDocument(results).toJson(QJsonDocument::Indented);
    return allAccepted ? kAccepted : kRejected;
}
