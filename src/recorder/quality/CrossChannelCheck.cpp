/*
 * Opens each channel file of a take, drops the unreadable or empty ones, and walks the rest block
 * by block in step to gather per-channel sums and per-pair cross sums. From these it derives each
 * channel's mean-square energy in dB over the speech span. It flags a channel far below the median
 * of the others as dead, then a live channel far from the live median as a gain mismatch, and
 * finally a pair whose correlation over the common frames is close to ±1 as a duplicate.
 * textsOfChannel picks out the warning texts that name a channel by its "CH<n> " token.
 */
#include "CrossChannelCheck.h"

#include "PrintfText.h"
#include "SignalMeasure.h"
#include "WaveBlockReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>

namespace {

// The energy of an all-zero span, instead of minus infinity.
constexpr double kFloorDb = -60;

double decibels(double meanSquare)
{
    // Example: a mean square of 1e6 gives 10·log10(1e6) = 60 dB; a mean square of 1e-8 would give
    // -80 dB and is raised to -60, as is zero.
    return meanSquare > 0 ? std::max(kFloorDb, 10 * std::log10(meanSquare)) : kFloorDb;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // For an odd count this is the middle value, for an even count the mean of the two middle
    // values: {10, 20, 40} gives 20 and {10, 40} gives 25. The callers in this file pass at least
    // one value.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// sum and squares cover only the frames that all files hold (for the correlation); spanSquares and
// spanFrames cover the speech span (for the energy). The fields are 64-bit because sums of squared
// 16-bit samples soon pass 32 bits.
struct Sums
{
    std::int64_t sum = 0;
    std::int64_t squares = 0;
    std::int64_t spanSquares = 0;
    std::int64_t spanFrames = 0;
};

// The frames [first, last) of the union of the spans, or the whole take when none has one.
std::pair<std::int64_t, std::int64_t> spanFrames(const std::vector<CrossChannelCheck::Channel>& in,
                                                 std::uint32_t rate, std::int64_t frames)
{
    double start = -1;
    double end = -1;
    for (const auto& c : in) {
        // A channel without a span (negative start) or with an empty span adds nothing to the
        // union.
        if (c.span.start < 0 || c.span.end <= c.span.start)
            continue;
        start = start < 0 ? c.span.start : std::min(start, c.span.start);
        end = std::max(end, c.span.end);
    }
    if (start < 0)
        return {0, frames};
    // Seconds become frames, with the start rounded down and the end rounded up, both kept inside
    // the longest file: 1.25 s to 2.5 s at 48000 Hz gives [60000, 120000).
    const auto first = std::clamp(std::int64_t(start * rate), std::int64_t(0), frames);
    const auto last = std::clamp(std::int64_t(std::ceil(end * rate)), first, frames);
    // A span that clamps to nothing, such as one starting after the longest file ends, falls back
    // to the whole take.
    return last > first ? std::pair{first, last} : std::pair{std::int64_t(0), frames};
}

} // namespace

QString CrossChannelCheck::Warning::kindName() const
{
    // Duplicate breaks out to the shared return after the switch, so a kind outside the three
    // values also reads as "duplicate".
    switch (kind) {
    case Kind::Dead:
        return QStringLiteral("dead");
    case Kind::GainMismatch:
        return QStringLiteral("gainMismatch");
    case Kind::Duplicate:
        break;
    }
    return QStringLiteral("duplicate");
}

std::vector<CrossChannelCheck::Warning> CrossChannelCheck::check(const std::vector<Channel>& in)
{
    std::vector<Channel> channels;
    std::vector<std::unique_ptr<WaveBlockReader>> readers;
    for (const Channel& c : in) {
        auto reader = std::make_unique<WaveBlockReader>();
        QString message;
        // An unreadable file is the verdict's to report; the others are still compared.
        if (!reader->open(c.path, message) || reader->frameCount() == 0)
            continue;
        channels.push_back(c);
        readers.push_back(std::move(reader));
    }
    const std::size_t n = readers.size();
    if (n < 2)
        return {};
    // The blocks are compared frame for frame, so all rates must agree; a single differing rate
    // gives no warnings at all.
    const std::uint32_t rate = readers[0]->format().samplesPerSec;
    std::int64_t longest = 0;
    // common is the shortest file's frame count, and only those frames enter the correlation;
    // longest sets how far the block loop runs.
    std::int64_t common = readers[0]->frameCount();
    for (const auto& r : readers) {
        if (r->format().samplesPerSec != rate)
            return {};
        longest = std::max<std::int64_t>(longest, r->frameCount());
        common = std::min<std::int64_t>(common, r->frameCount());
    }
    const auto [spanFirst, spanLast] = spanFrames(channels, rate, longest);

    // One pass over the files, block by block in step: every channel's sums and every pair's
    // cross sum, each over its part of the block.
    std::vector<Sums> sums(n);
    std::vector<std::int64_t> cross(n * n, 0);
    std::vector<std::span<const std::int16_t>> blocks(n);
    // Every reader advances one block per round; the loop stops early once a round gives nothing
    // from any file.
    for (std::int64_t position = 0; position < longest;
         position += std::int64_t(WaveBlockReader::kBlockFrames)) {
        bool any = false;
        for (std::size_t a = 0; a < n; ++a) {
            blocks[a] = readers[a]->next();
            any = any || !blocks[a].empty();
        }
        if (!any)
            break;
        for (std::size_t a = 0; a < n; ++a) {
            // Only the frames of the block that fall inside the given range are kept, so frames
            // outside the span or past common add nothing.
            const auto spanPart = WaveBlockReader::part(blocks[a], position, spanFirst, spanLast);
            const auto x = WaveBlockReader::part(blocks[a], position, 0, common);
            const SignalMeasure::Sums inCommon = SignalMeasure::sums(x);
            // Inside the span, as most of a take's blocks are, the two sums of squares are one.
            const bool same = spanPart.data() == x.data() && spanPart.size() == x.size();
            sums[a].spanSquares += same ? inCommon.squares : SignalMeasure::sumOfSquares(spanPart);
            sums[a].spanFrames += std::int64_t(spanPart.size());
            sums[a].sum += inCommon.sum;
            sums[a].squares += inCommon.squares;
            // Only pairs with a < b are summed, into the upper triangle of the n×n matrix at
            // a*n+b.
            for (std::size_t b = a + 1; b < n; ++b)
                cross[a * n + b] += SignalMeasure::productSum(
                    x, WaveBlockReader::part(blocks[b], position, 0, common));
        }
    }

    std::vector<Warning> warnings;
    std::vector<double> energy(n);
    // A channel with no frames in the span gets the floor energy.
    for (std::size_t a = 0; a < n; ++a)
        energy[a] = sums[a].spanFrames
                        ? decibels(double(sums[a].spanSquares) / double(sums[a].spanFrames))
                        : kFloorDb;
    std::vector<bool> dead(n, false);
    for (std::size_t a = 0; a < n; ++a) {
        std::vector<double> others;
        for (std::size_t b = 0; b < n; ++b)
            if (b != a)
                others.push_back(energy[b]);
        // Example: energies of -20, -22 and -58 dB; for the third channel the others' median is
        // -21, so below is 37, which is at least kDeadDb, and the warning carries the value -37.
        const double below = median(others) - energy[a];
        if (below < kDeadDb)
            continue;
        dead[a] = true;
        const int ch = channels[a].number;
        warnings.push_back({Warning::Kind::Dead, ch, -1, -below,
                            PrintfText::format("CH%d may be dead or disconnected: %.1f dB below "
                                               "the other channels.[CH%d麦克风可能失效或未连接]",
                                               ch, below, ch)});
    }
    // Dead channels are left out of the gain comparison, so a dead one cannot pull down the median
    // that the live ones are measured against.
    const auto live = std::size_t(std::count(dead.begin(), dead.end(), false));
    for (std::size_t a = 0; a < n; ++a) {
        if (dead[a])
            continue;
        std::vector<double> others;
        for (std::size_t b = 0; b < n; ++b)
            if (b != a && !dead[b])
                others.push_back(energy[b]);
        if (others.empty())
            continue;
        // Example: live energies of -20, -21 and -35; for the third channel the median of the
        // others is -20.5 and off is -14.5, more than 12 dB away, so it is flagged.
        const double off = energy[a] - median(others);
        // Two channels alone cannot say which is wrong: the quieter one is named, once.
        if (std::abs(off) <= kGainMismatchDb || (live == 2 && off > 0))
            continue;
        const int ch = channels[a].number;
        warnings.push_back({Warning::Kind::GainMismatch, ch, -1, off,
                            PrintfText::format("CH%d gain is %+.1f dB from the other channels."
                                               "[CH%d增益与其他通道不一致]",
                                               ch, off, ch)});
    }

    // Pearson correlation from the sums: r = (N·Σxy − Σx·Σy) / √((N·Σx² − (Σx)²)(N·Σy² − (Σy)²)),
    // where N is the common frame count that all of these sums cover.
    const auto count = double(common);
    for (std::size_t a = 0; a < n; ++a) {
        for (std::size_t b = a + 1; b < n; ++b) {
            const auto& x = sums[a];
            const auto& y = sums[b];
            const double varX = count * double(x.squares) - double(x.sum) * double(x.sum);
            const double varY = count * double(y.squares) - double(y.sum) * double(y.sum);
            // A constant channel correlates with nothing; its silence is the energy check's.
            if (varX <= 0 || varY <= 0)
                continue;
            const double r = (count * double(cross[a * n + b]) - double(x.sum) * double(y.sum)) /
                             std::sqrt(varX * varY);
            // Both polarities count, so two channels where one is the other inverted (r near -1)
            // are flagged as well.
            if (std::abs(r) <= kDuplicateCorrelation)
                continue;
            const int chA = channels[a].number;
            const int chB = channels[b].number;
            warnings.push_back(
                {Warning::Kind::Duplicate, chA, chB, r,
                 PrintfText::format("CH%d and CH%d carry the same signal (correlation %.3f): "
                                    "inputs swapped or duplicated.[CH%d与CH%d输入重复或接错]",
                                    chA, chB, r, chA, chB)});
        }
    }
    return warnings;
}

QStringList CrossChannelCheck::texts(const std::vector<Warning>& warnings)
{
    QStringList out;
    for (const Warning& w : warnings)
        out.append(w.text);
    return out;
}

QStringList CrossChannelCheck::textsOfChannel(const QStringList& texts, int channel)
{
    // The English part names the channels as "CH<n> " (first) or " CH<n> " (second).
    const QString name = QStringLiteral("CH%1 ").arg(channel);
    QStringList out;
    for (const QString& text : texts) {
        // The trailing space keeps CH1 from matching CH12; a duplicate's second channel is found
        // as " CH<n> " after "and".
        if (text.startsWith(name) || text.contains(u' ' + name))
            out.append(text);
    }
    return out;
}
