// Packing a 200 MB session folder (4 channels x 12 utterances of noisy 48 kHz 16-bit WAVs) with
// CZipArchive, timed side by side with `zip -q -r -6` on the same folder in one run. Prints the
// medians, the time and size ratios and this process's peak resident memory.
//   bench_zip_pack [RUNS]        (needs zip: apt-get install zip)
#include "ZipArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include <sys/resource.h>

namespace {

constexpr int kChannels = 4;
constexpr int kUtterances = 12;
constexpr qint64 kFolderBytes = 200'000'000;

// A header and speech-like samples: a few drifting tones, an envelope and noise, written in
// small blocks so that making the folder does not raise the peak memory measured later.
bool writeWave(const QString& path, qint64 bytes, quint32 seed)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // The 44-byte header is followed by 16-bit samples: 4166666 bytes per file gives (4166666 -
    // 44) / 2 = 2083311 samples, about 43.4 s at 48 kHz.
    const qint64 samples = (bytes - 44) / 2;
    QByteArray header(44, '\0');
    const auto put32 = [&](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            header[at + i] = char(v >> (8 * i));
    };
    header.replace(0, 4, "RIFF");
    // The RIFF chunk size is the file size less its first 8 bytes: the 36 header bytes after them
    // plus the data.
    put32(4, quint32(36 + samples * 2));
    header.replace(8, 8, "WAVEfmt ");
    put32(16, 16);
    // Format 1 (integer PCM) and one channel share one 32-bit field. Then come 48000 Hz, 96000
    // bytes per second (2 bytes per frame), block align 2 and 16 bits.
    put32(20, 1 | (1 << 16));
    put32(24, 48000);
    put32(28, 96000);
    put32(32, 2 | (16 << 16));
    header.replace(36, 4, "data");
    put32(40, quint32(samples * 2));
    if (f.write(header) != header.size())
        return false;
    // A linear congruential generator started from seed gives each file its own noise.
    quint32 state = seed * 2654435761u + 1;
    std::vector<std::int16_t> block(32768);
    for (qint64 done = 0; done < samples;) {
        const qint64 n = std::min<qint64>(qint64(block.size()), samples - done);
        for (qint64 i = 0; i < n; ++i) {
            const double t = double(done + i) / 48000.0;
            state = state * 1103515245u + 12345u;
            // Sixteen bits of the state, 0 to 65535, are recentred to -32768..32767 and scaled
            // into [-1, 1).
            const double noise = double(int((state >> 8) & 0xFFFF) - 32768) / 32768.0;
            const double envelope = 0.5 + 0.5 * std::sin(t * 2.1 + seed);
            const double voice = std::sin(t * (600 + 40 * (seed % 7))) +
                                 0.4 * std::sin(t * (1900 + 13 * (seed % 5)));
            // The envelope is in [0, 1] and voice in [-1.4, 1.4], so samples stay within 2500 x
            // 1.4 + 300 = 3800 in magnitude.
            block[size_t(i)] = std::int16_t(2500 * envelope * voice + 300 * noise);
        }
        const qint64 length = n * 2;
        if (f.write(reinterpret_cast<const char*>(block.data()), length) != length)
            return false;
        done += n;
    }
    return true;
}

// Sorts its own copy. For an even count it picks the upper middle value, and callers always pass
// at least one value.
qint64 median(std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Peak resident size so far, in kilobytes on Linux. It only grows, so a reading taken after the
// folder is written holds that step's peak.
long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // A count below 1, or text that is not a number, becomes 1 run.
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    QTextStream out(stdout);
    if (QStandardPaths::findExecutable(QStringLiteral("zip")).isEmpty()) {
        out << "zip is not installed (apt-get install zip)\n";
        return 2;
    }
    QTemporaryDir work;
    const QString session = work.filePath(QStringLiteral("SES0001"));
    // 200000000 / 48 gives 4166666 bytes per file, with the remainder dropped.
    const qint64 perFile = kFolderBytes / (kChannels * kUtterances);
    for (int c = 0; c < kChannels; ++c) {
        const QString channel = session + QStringLiteral("/c%1").arg(c);
        if (!QDir().mkpath(channel))
            return 1;
        for (int u = 0; u < kUtterances; ++u) {
            // Names like V10001AA01.wav: a fixed 0001 and the utterance number from 01 to 12.
            const QString name = channel + QStringLiteral("/V1%1AA%2.wav")
                                               .arg(1, 4, 10, QChar(u'0'))
                                               .arg(u + 1, 2, 10, QChar(u'0'));
            if (!writeWave(name, perFile, quint32(c * kUtterances + u)))
                return 1;
        }
    }
    const long peakBefore = peakKilobytes();
    // Both archives are written outside the session folder, so neither packs itself or the other's
    // archive.
    const QString ours = session + QStringLiteral(".zip");
    const QString theirs = work.filePath(QStringLiteral("zip.zip"));

    std::vector<qint64> oursMs;
    std::vector<qint64> theirsMs;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        // A new archive object is made each run, so no state carries over between runs.
        CZipArchive zip;
        if (!zip.packFolder(ours, session)) {
            out << "packing failed: " << zip.errorText() << '\n';
            return 1;
        }
        oursMs.push_back(timer.elapsed());

        QFile::remove(theirs); // zip would update an existing archive
        QProcess process;
        // Run from inside the session folder with ".", so zip stores paths relative to it.
        process.setWorkingDirectory(session);
        timer.restart();
        process.start(QStringLiteral("zip"), {"-q", "-r", "-6", theirs, "."});
        if (!process.waitForFinished(-1) || process.exitCode() != 0) {
            out << "zip failed\n";
            return 1;
        }
        theirsMs.push_back(timer.elapsed());
    }
    const qint64 o = median(oursMs);
    const qint64 t = median(theirsMs);
    const qint64 oursSize = QFileInfo(ours).size();
    const qint64 theirsSize = QFileInfo(theirs).size();
    out << "session folder: " << kChannels << " x " << kUtterances << " WAVs, "
        << kFolderBytes / 1'000'000 << " MB; " << std::thread::hardware_concurrency() << " cores\n";
    // Ratios above 1 mean CZipArchive is slower or larger. The divisor is at least 1, so a zip run
    // under 1 ms does not divide by zero.
    out << "CZipArchive " << o << " ms, zip -6 " << t << " ms (median of " << runs
        << "), time ratio " << QString::number(double(o) / double(std::max<qint64>(t, 1)), 'f', 2)
        << '\n';
    out << "archive " << oursSize << " bytes, zip's " << theirsSize << " bytes, size ratio "
        << QString::number(double(oursSize) / double(std::max<qint64>(theirsSize, 1)), 'f', 4)
        << '\n';
    out << "peak resident memory " << peakKilobytes() / 1024 << " MB (before packing "
        << peakBefore / 1024 << " MB)\n";
    return 0;
}
