#include "QualityVerdict.h"

#include "FilePowerSnr.h"
#include "LoadedWave.h"
#include "MeasureFile.h"
#include "PowerLevels.h"
#include "PrintfText.h"
#include "RecordConfig.h"
#include "SignalMeasure.h"
#include "SnrNode.h"
#include "WaveBlockReader.h"
#include "WindowMeasure.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace {

enum CheckBit
{
    kHeadSilence = 0x001,
    kTailSilence = 0x002,
    kClip = 0x008,
    kSnr = 0x010,
    kSilence = 0x020,
    kNoise = 0x040,
    kUpperBound = 0x080,
    kLowerBound = 0x100,
};

const QString kOk = QStringLiteral("OK\n");
constexpr int kSilencePeak = 2000;
constexpr int kNoiseSwing = 3000;
constexpr int kEdgePeak = 1999;

int peakOf(const SignalMeasure::Result& r)
{
    return std::max(r.peakMax, -r.peakMin);
}

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

QualityVerdict::QualityVerdict(const RecordConfig& parameters, LoadedWave& wave)
    : m_parameters(parameters), m_wave(wave)
{
}

bool QualityVerdict::checkTake(const QString& path, QString& message,
                               std::optional<std::pair<float, float>> snrRange)
{
    const RecordConfig& p = m_parameters;
    m_measures = {};
    MeasureFile::remove(path, MeasureFile::kSnr);
    MeasureFile::remove(path, MeasureFile::kClip);
    MeasureFile::remove(path, MeasureFile::kLevel);

    QString readError;
    WaveBlockReader reader;
    m_wave.release();
    if (!reader.open(path, readError)) {
        message += readError;
        return false;
    }
    const WaveFormat& format = reader.format();
    const long long n = reader.frameCount();
    const long long rate = format.samplesPerSec;
    const long long h = std::max(0LL, (long long)p.headSilence * rate / 1000);
    bool accepted = true;
    QString failures;
    auto reject = [&](const QString& t) {
        failures += t;
        accepted = false;
    };

    // 64-bit: data bytes x 1000 overflows 32 bits for takes of about 45 s at 48 kHz.
    const quint64 byteRate = format.avgBytesPerSec;
    m_measures.durationMs = byteRate ? quint64(reader.byteCount()) * 1000 / byteRate : 0;
    const long long needed = (long long)p.minLength + p.headSilence + p.tailSilence;
    const bool longEnough = (long long)m_measures.durationMs >= needed;

    SignalMeasure::Settings settings;
    settings.sampleRate = int(std::min<long long>(rate, 1 << 30));
    settings.bitsPerSample = format.bitsPerSample;
    settings.windowLength = p.splib_winSize;
    settings.clipMethod = p.splib_clipMethod;
    // The middle range leaves out the head-silence length at both ends; the edge ranges are
    // that length at each end (the tail uses the head-silence length as well).
    const long long edge = std::min(h, n);
    const long long middleFirst = edge;
    const long long middleLast = middleFirst + std::max(0LL, n - 2 * h);
    WindowMeasure middle(settings);
    WindowMeasure head(settings);
    WindowMeasure tail(settings);
    // The file-power SNR takes every sample of the file: of a mono 16-bit file, the frames this
    // pass reads anyway.
    std::optional<PowerLevels> power;
    if (longEnough && p.snrMethod == 1) {
        if (const std::optional<int> powerRate = FilePowerSnr::rateIfFramesOf(path, reader))
            power.emplace(*powerRate);
    }
    SignalMeasure::Peaks whole;
    long long loud = 0;
    long long notQuiet = 0;

    // A take of up to a few seconds' length is kept for the speech span, which then need not
    // read it again; a longer one is read again, so that memory stays the same for any length.
    const bool keep = n <= LoadedWave::kKeptFrames;
    if (keep)
        m_wave.samples.reserve(std::size_t(n));
    // One pass over the file in blocks: every measure takes its part of each block.
    long long position = 0;
    for (auto block = reader.next(); !block.empty(); block = reader.next()) {
        if (keep)
            m_wave.samples.insert(m_wave.samples.end(), block.begin(), block.end());
        if (p.upperbound > 0)
            loud += SignalMeasure::countOutside(block, p.upperbound);
        if (p.lowerbound > 0)
            notQuiet += SignalMeasure::countOutside(block, p.lowerbound - 1);
        if (longEnough) {
            middle.add(WaveBlockReader::part(block, position, middleFirst, middleLast));
            head.add(WaveBlockReader::part(block, position, 0, edge));
            tail.add(WaveBlockReader::part(block, position, n - edge, n));
            if (power)
                power->add(block);
        } else {
            const SignalMeasure::Peaks peaks = SignalMeasure::peaks(block);
            whole.maximum = std::max(whole.maximum, peaks.maximum);
            whole.minimum = std::min(whole.minimum, peaks.minimum);
        }
        position += (long long)block.size();
    }
    const long long read = position;
    // The head, middle and tail ranges together cover the take.
    for (const WindowMeasure* range : {&head, &middle, &tail}) {
        whole.maximum = std::max(whole.maximum, range->peaks().maximum);
        whole.minimum = std::min(whole.minimum, range->peaks().minimum);
    }
    m_wave.format = format;
    m_wave.byteCount = reader.byteCount();
    m_wave.frameCount = std::uint32_t(read);
    m_wave.dataOffset = reader.dataOffset();
    m_wave.peak = std::max(whole.maximum, -whole.minimum);
    m_wave.path = path;
    m_wave.fileSize = reader.fileSize();
    m_wave.modified = reader.modified();

    if (!longEnough) {
        reject(text("TooShort(总时长过短) "));
    } else {
        const SignalMeasure::Result m = middle.result();
        float snr = m.snr;
        if (p.snrMethod == 1)
            snr = power ? power->snr() : FilePowerSnr::ofFile(path);
        const float level = SignalMeasure::soundPressureLevel(
            m.squareSum, std::size_t(std::max(0LL, middleLast - middleFirst)));
        MeasureFile::write(path, MeasureFile::kSnr, snr);
        MeasureFile::write(path, MeasureFile::kClip, m.clipShare);
        MeasureFile::write(path, MeasureFile::kLevel, level);
        m_measures.measured = true;
        m_measures.snr = snr;
        m_measures.clipShare = m.clipShare;
        m_measures.level = level;
        m_measures.peakMax = m.peakMax;
        m_measures.peakMin = m.peakMin;

        if ((p.checkMask & kClip) && m.clipShare > p.splib_clipThreshold)
            reject(text("CLP(检测到截幅) "));
        const bool noSnr = snr == 0 || snr == SignalMeasure::kNoiseZero;
        const QString exception = text("SNR Dectection Exception!(信噪比检测失败,可能不是语音) ");
        if (snrRange) {
            // A NaN end ("nan" in snr.txt) is a missing end: open on its side. Left in, it
            // made the range either wholly open or a single value, depending on its place.
            const float first = std::isnan(snrRange->first) ? SnrNode::kOpenLow : snrRange->first;
            const float second =
                std::isnan(snrRange->second) ? SnrNode::kOpenHigh : snrRange->second;
            const float low = std::min(first, second);
            const float high = std::max(first, second);
            if (snr < low || snr > high) {
                reject(PrintfText::format("SNR(%.0f) not in range [%.0f,%.0f]", double(snr),
                                          double(low), double(high)) +
                       text("(信噪比不达标) "));
                if (noSnr)
                    failures += exception;
            }
        } else if ((p.checkMask & kSnr) && p.splib_snrThreshold > snr) {
            reject(PrintfText::format("SNR(%.0f) threshold is %.0f ", double(snr),
                                      double(p.splib_snrThreshold)) +
                   text("(信噪比不达标)"));
            if (noSnr)
                failures += exception;
        }
        if ((p.checkMask & kSilence) && peakOf(m) < kSilencePeak)
            reject(text("Sil(录音为纯静音) "));
        if ((p.checkMask & kNoise) && m.peakMax - m.peakMin < kNoiseSwing)
            reject(text("Noi(录音为纯噪音)  "));
        if (h > 0) {
            if ((p.checkMask & kHeadSilence) && peakOf(head.result()) > kEdgePeak)
                reject(text("!HeadSil(首静音不足) "));
            if ((p.checkMask & kTailSilence) && peakOf(tail.result()) > kEdgePeak)
                reject(text("!TailSil(尾静音不足) "));
        }
    }

    if (read > 0) {
        const long long quiet = p.lowerbound > 0 ? read - notQuiet : 0;
        m_measures.loudShare = double(loud) * 100.0 / double(read);
        m_measures.quietShare = double(quiet) * 100.0 / double(read);
        if ((p.checkMask & kUpperBound) && m_measures.loudShare > p.upperThreshold)
            reject(text("UpperBoundViolation(整体音量过高) "));
        if ((p.checkMask & kLowerBound) && m_measures.quietShare > p.lowerThreshold)
            reject(text("LowerBoundViolation(整体音量过低) "));
    }

    // The recorder collects every channel's verdict in one text: an accepted channel must not
    // wipe out the reasons an earlier channel was rejected for.
    if (accepted && (message.isEmpty() || message == kOk))
        message = kOk;
    else if (!accepted)
        message += failures + u'\n';
    return accepted;
}
