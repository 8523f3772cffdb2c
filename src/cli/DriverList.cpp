/*
 * Lists each installed driver by loading it through the driver library, reading the global
 * asioDriverInfo that the load fills in, and unloading it before the next name. describeLoaded
 * reads that global and probes rates on the driver, so it is only meaningful between a successful
 * LoadDriver and UnLoadDriver. run turns the lines into stdout output and an exit code.
 */
#include "DriverList.h"

#include "AsioSampleTypes.h"
#include "DriverStartup.h"
#include "SampleFormat.h"
#include "asiodll.h"

#include <QTextStream>

namespace {

QString describeLoaded()
{
    const AsioDriverInfo& info = asioDriverInfo;
    // With no inputs there is no first channel to read, so the type is -1; whenever the looked-up
    // name is empty the line says "no inputs" instead.
    const int type = info.inputBuffers > 0 ? info.channelInfos[0].type : -1;
    const std::string_view typeName = AsioSampleTypes::name(type);
    QStringList rates;
    // Each rate of the shared table is probed on the loaded driver; the supported ones are joined
    // with spaces, or "none" when no rate passes.
    for (int rate : SampleFormat::kSampleRates) {
        if (CanSampleRate(rate))
            rates.append(QString::number(rate));
    }
    return QStringLiteral("%1 inputs, %2 outputs, %3, rates %4")
        .arg(info.inputBuffers)
        .arg(info.outputBuffers)
        .arg(typeName.empty() ? QStringLiteral("no inputs")
                              : QString::fromLatin1(typeName.data(), qsizetype(typeName.size())))
        .arg(rates.isEmpty() ? QStringLiteral("none") : rates.join(u' '));
}

} // namespace

QStringList DriverList::lines()
{
    QStringList out;
    for (const QString& name : DriverStartup::installedDrivers()) {
        // A nonzero return is a failed load: the driver library's error message goes in
        // parentheses, and nothing is unloaded for this name.
        if (LoadDriver(DriverStartup::driverName(name).constData()) != 0) {
            out.append(name + QStringLiteral(": cannot load (") +
                       QString::fromUtf8(asioDriverInfo.errorMessage) + u')');
            continue;
        }
        out.append(name + QStringLiteral(": ") + describeLoaded());
        // Unloaded before the next name, so at most one driver is loaded at any time.
        UnLoadDriver();
    }
    return out;
}

int DriverList::run(const QStringList& arguments)
{
    if (!arguments.isEmpty()) {
        QTextStream(stderr) << "usage: quorvel-cli drivers\n";
        return 2;
    }
    const QStringList found = lines();
    QTextStream out(stdout);
    for (const QString& line : found)
        out << line << '\n';
    if (found.isEmpty())
        QTextStream(stderr) << "quorvel-cli: no driver found\n";
    return found.isEmpty() ? 1 : 0;
}
