// Packing and unpacking a configuration package of a setting whose 20 label value lists hold
// 1,000 entries each, as the configuration tool does them: PackConfig from the loaded setting
// to a file, UnpackConfig from that file into the program folder (replacing the setting, then
// reloading the configuration). Prints the median and the range of RUNS runs of each.
//   bench_package [RUNS]
#include "ConfigModel.h"
#include "LineFile.h"
#include "PackConfig.h"
#include "UnpackConfig.h"
#include "ValueListSet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

constexpr int kEntries = 1000;

std::vector<double> timed(int runs, const std::function<bool()>& step)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!step())
            return {};
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms;
}

void report(QTextStream& out, const char* what, const std::vector<double>& ms)
{
    if (ms.empty()) {
        out << what << ": FAILED\n";
        return;
    }
    out << what << ": median " << QString::number(ms[ms.size() / 2], 'f', 2) << " ms (min "
        << QString::number(ms.front(), 'f', 2) << ", max " << QString::number(ms.back(), 'f', 2)
        << ", " << ms.size() << " runs)\n";
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 21;
    QTextStream out(stdout);

    QTemporaryDir home;
    const QString setting = home.path() + "/big";
    QDir().mkpath(setting);
    for (const QString& name : CValueListSet::listNames()) {
        QStringList values;
        for (int i = 0; i < kEntries; ++i)
            values.append(QStringLiteral("%1 value %2 区域").arg(name).arg(i));
        LineFile::write(setting + '/' + name + ".txt", values);
    }
    LineFile::write(setting + "/conf.txt", {"", "", "ZH"});
    LineFile::write(home.path() + "/appConf.conf", {setting});

    ConfigModel model(ConfigVariant::Tool, Deployment::fromEnvironment(), home.path(), true);
    model.start();
    const CValueListSet lists = CValueListSet::load(setting);
    const QString package = home.path() + "/big.qvconf";
    QString error;

    report(out, "pack   (20 lists x 1000 entries)",
           timed(runs, [&] { return PackConfig::write(model, lists, "big", package, &error); }));
    out << "package size: " << QFileInfo(package).size() << " bytes\n";
    report(out, "unpack (20 lists x 1000 entries)", timed(runs, [&] {
               return bool(
                   UnpackConfig::run(model, package, UnpackConfig::Existing::Replace).lists);
           }));
    return 0;
}
