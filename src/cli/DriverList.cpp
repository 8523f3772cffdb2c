#include "DriverList.h"

#include "AsioSampleTypes.h"
#include "asiodll.h"

#include <QTextStream>

#include <array>

namespace {

constexpr int kMaxDrivers = 10;
constexpr int kTableRates[] = {8000, 16000, 32000, 44100, 48000, 96000};

QString describeLoaded()
{
    const AsioDriverInfo& info = asioDriverInfo;
    const int type = info.inputBuffers > 0 ? info.channelInfos[0].type : -1;
    const std::string_view typeName = AsioSampleTypes::name(type);
    QStringList rates;
    for (int rate : kTableRates) {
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
    std::array<std::array<char, ASIODLL_NAME_BYTES + 1>, kMaxDrivers> storage{};
    std::array<char*, kMaxDrivers> names{};
    for (int i = 0; i < kMaxDrivers; ++i)
        names[std::size_t(i)] = storage[std::size_t(i)].data();
    const int count = GetDriverNames(names.data(), kMaxDrivers);

    QStringList out;
    for (int i = 0; i < count; ++i) {
        const QString name = QString::fromUtf8(names[std::size_t(i)]);
        if (LoadDriver(names[std::size_t(i)]) != 0) {
            out.append(name + QStringLiteral(": cannot load (") +
                       QString::fromUtf8(asioDriverInfo.errorMessage) + u')');
            continue;
        }
        out.append(name + QStringLiteral(": ") + describeLoaded());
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
