/*
 * Runs the configuration tool's driver checks through the driver library's C calls. Each check
 * loads the named driver through load, asks its questions and then calls UnLoadDriver, so no
 * driver stays loaded from one call to the next. checkDriver keeps per-rate results in
 * m_supported, which offeredRates reads later; checkRate and inputItems keep nothing. channels
 * touches no driver and only maps the NCH count and the saved input indices onto the four combos.
 */
#include "DriverTest.h"

#include "IUserPrompts.h"
#include "NumberText.h"
#include "PrintfText.h"
#include "asiodll.h"

#include <algorithm>

namespace {

// The name as the library takes it: UTF-8, cut to the contract's 32 bytes on a character
// boundary so that the cut never leaves half a character.
QByteArray driverName(const QString& name)
{
    // Over the limit, the cut moves back past UTF-8 continuation bytes (10xxxxxx) to the start of
    // the character at the limit. Example: a three-byte character in bytes 31 to 33 makes
    // bytes[32] a continuation byte, so cut becomes 31 and the whole character is dropped. Reading
    // bytes[cut] is in range because the size is over ASIODLL_NAME_BYTES.
    QByteArray bytes = name.toUtf8();
    if (bytes.size() > ASIODLL_NAME_BYTES) {
        qsizetype cut = ASIODLL_NAME_BYTES;
        while (cut > 0 && (quint8(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        bytes.truncate(cut);
    }
    return bytes;
}

// Loads the driver for one check; every check unloads it afterwards, loaded or not.
bool load(const QString& name)
{
    // Only a zero result from LoadDriver counts as loaded.
    return LoadDriver(driverName(name).constData()) == 0;
}

} // namespace

DriverTest::DriverTest(IUserPrompts& prompts) : m_prompts(prompts) {}

QStringList DriverTest::driverNames()
{
    // One zeroed buffer per driver, one byte longer than the name limit, so each name the library
    // writes can end in a terminator; names holds the pointers the library writes through.
    std::array<std::array<char, ASIODLL_NAME_BYTES + 1>, kMaxDrivers> storage{};
    std::array<char*, kMaxDrivers> names{};
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i] = storage[i].data();
    // A negative or oversized count from the library is clamped to 0..kMaxDrivers, so the loop
    // never reads past storage.
    const int count = std::clamp(GetDriverNames(names.data(), kMaxDrivers), 0, kMaxDrivers);
    QStringList result;
    for (int i = 0; i < count; ++i)
        result.append(QString::fromUtf8(storage[std::size_t(i)].data()));
    return result;
}

void DriverTest::checkDriver(const QString& name)
{
    // A driver that does not load marks every rate supported, so offeredRates falls back to the
    // whole table; a rate counts as supported when CanSampleRate returns nonzero.
    const bool loaded = load(name);
    for (std::size_t i = 0; i < kRates.size(); ++i)
        m_supported[i] = !loaded || CanSampleRate(double(kRates[i])) != 0;
    // Unloaded on both paths, as the load helper's contract requires.
    UnLoadDriver();
    m_prompts.inform(loaded ? QStringLiteral("ASIO Driver Functional")
                            : QStringLiteral("ASIO Driver Load Failed"));
}

QStringList DriverTest::offeredRates() const
{
    QStringList rates;
    // Example: after a check that supports only 44100 and 48000, the result is {"44100", "48000"},
    // in table order.
    for (std::size_t i = 0; i < kRates.size(); ++i) {
        if (m_supported[i])
            rates.append(PrintfText::format("%d", kRates[i]));
    }
    return rates;
}

void DriverTest::checkRate(const QString& name, const QString& rateText)
{
    const bool loaded = load(name);
    // The && means CanSampleRate is asked only when the driver loaded.
    const bool supported = loaded && CanSampleRate(double(NumberText::toInt(rateText))) != 0;
    UnLoadDriver();
    m_prompts.inform(!loaded     ? QStringLiteral("ASIO Driver is not Available.")
                     : supported ? QStringLiteral("Success.")
                                 : QStringLiteral("Samplerate is not supported by driver."));
}

QStringList DriverTest::inputItems(const QString& name)
{
    // Four items when the driver does not load; once it loads, the count starts at zero and only
    // records flagged isInput add to it.
    int inputs = 4;
    if (load(name)) {
        inputs = 0;
        // The input and output counts together give the number of channel records; the clamp keeps
        // the index into channelInfos within ASIODLL_MAX_ENTRIES.
        const int records = std::clamp<int>(
            asioDriverInfo.inputChannels + asioDriverInfo.outputChannels, 0, ASIODLL_MAX_ENTRIES);
        for (int i = 0; i < records; ++i) {
            if (asioDriverInfo.channelInfos[i].isInput)
                ++inputs;
        }
    }
    UnLoadDriver();
    QStringList items;
    // Items are numbered from 1, so two inputs give "I:1" and "I:2".
    for (int i = 1; i <= inputs; ++i)
        items.append(PrintfText::format("I:%d", i));
    return items;
}

std::array<DriverTest::Channel, 4>
DriverTest::channels(int nch, const std::array<int, 4>& channelIndex, int itemCount)
{
    std::array<Channel, 4> result{};
    // Example: nch 2, channelIndex {3, 7, 0, 1} and itemCount 4 give {true, 3}, {true, -1}, and
    // then two disabled channels, because 7 is not an item index.
    for (int ch = 0; ch < 4; ++ch) {
        if (ch >= nch)
            continue;
        const int index = channelIndex[std::size_t(ch)];
        result[std::size_t(ch)] = {true, index >= 0 && index < itemCount ? index : -1};
    }
    return result;
}
