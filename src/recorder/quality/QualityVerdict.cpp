#include "QualityVerdict.h"

#include "FilePowerSnr.h"
#include "LoadedWave.h"
#include "MeasureFile.h"
#include "PrintfText.h"
#include "RecordConfig.h"
#include "SignalMeasure.h"
#include "SnrNode.h"
#include "VectorClones.h"
#include "WaveReader.h"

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

// Samples above bound or below -bound (bound >= 0).
QUORVEL_VECTOR_CLONES
long long countOutside(std::span<const std::int16_t> samples, int bound)
{
    // 32-bit counts over runs of samples vectorise best.
    constexpr std::size_t kRun = std::size_t(1) << 24;
    long long count = 0;
    for (std::size_t from = 0; from < samples.size(); from += kRun) {
        int run = 0;
        for (const std::int16_t s : samples.subspan(from, std::min(kRun, samples.size() - from)))
            run += int(s > bound) | int(s < -bound);
        count += run;
    }
    return count;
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
    if (!WaveReader::read(path, m_wave, readError)) {
        message += readError;
        m_wave.release();
        return false;
    }
    const std::span<const std::int16_t> all(m_wave.samples);
    const long long n = (long long)all.size();
    const long long rate = m_wave.format.samplesPerSec;
    const long long h = std::max(0LL, (long long)p.headSilence * rate / 1000);
    bool accepted = true;
    QString failures;
    auto reject = [&](const QString& t) {
        failures += t;
        accepted = false;
    };

    // 64-bit: data bytes x 1000 overflows 32 bits for takes of about 45 s at 48 kHz.
    const quint64 byteRate = m_wave.format.avgBytesPerSec;
    m_measures.durationMs = byteRate ? quint64(m_wave.byteCount) * 1000 / byteRate : 0;
    const long long needed = (long long)p.minLength + p.headSilence + p.tailSilence;
    if ((long long)m_measures.durationMs < needed) {
        reject(text("TooShort(总时长过短) "));
    } else {
        SignalMeasure::Settings settings;
        settings.sampleRate = int(std::min<long long>(rate, 1 << 30));
        settings.bitsPerSample = m_wave.format.bitsPerSample;
        settings.windowLength = p.splib_winSize;
        settings.clipMethod = p.splib_clipMethod;
        const long long middleCount = std::max(0LL, n - 2 * h);
        const auto middle = all.subspan(std::size_t(std::min(h, n)), std::size_t(middleCount));
        const SignalMeasure::Result m = SignalMeasure::measure(middle, settings);
        const float snr = p.snrMethod == 1 ? FilePowerSnr::ofFile(path, &m_wave) : m.snr;
        const float level = SignalMeasure::soundPressureLevel(m.squareSum, middle.size());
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
            const long long edge = std::min(h, n);
            if ((p.checkMask & kHeadSilence) &&
                peakOf(SignalMeasure::measure(all.first(std::size_t(edge)), settings)) > kEdgePeak)
                reject(text("!HeadSil(首静音不足) "));
            // The tail uses the head-silence length as well.
            if ((p.checkMask & kTailSilence) &&
                peakOf(SignalMeasure::measure(all.last(std::size_t(edge)), settings)) > kEdgePeak)
                reject(text("!TailSil(尾静音不足) "));
        }
    }

    if (n > 0) {
        const long long loud = p.upperbound > 0 ? countOutside(all, p.upperbound) : 0;
        const long long quiet = p.lowerbound > 0 ? n - countOutside(all, p.lowerbound - 1) : 0;
        m_measures.loudShare = double(loud) * 100.0 / double(n);
        m_measures.quietShare = double(quiet) * 100.0 / double(n);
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
