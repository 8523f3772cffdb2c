/*
 * Finds the ".wav.part" and ".wav.log.part" files that an interrupted take left under the results
 * folder and settles each one. repairAll groups them by session folder and holds each session's
 * lock while working in it. A take part is parsed, cut to whole frames with its RIFF and data
 * sizes rewritten unless its tail shows it was finalised, synced, and renamed to the take name (or
 * beside an existing take); its log is then appended and renamed. A log part without its take is
 * only renamed. Each file yields a Result, which describe and operatorText turn into operator
 * text.
 */
#include "TakeRepair.h"

#include "FileRename.h"

#include "PrintfText.h"
#include "SessionLock.h"
#include "SessionPaths.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include <unistd.h>

namespace {

// The writer's headers take 44 or 46 bytes; a header longer than this is not one of ours.
constexpr qint64 kHeaderLimit = 4096;
const QString kPart = QStringLiteral(".part");
const QString kLogPart = QStringLiteral(".log.part");

enum class Parse
{
    Ok,
    Truncated, // the file ends inside the header: the writer was killed before any sample
    Invalid    // not a header the writer writes
};

// dataOffset is where the samples begin, just after the data chunk's 8-byte head.
struct Header
{
    Parse state = Parse::Invalid;
    quint32 riffLength = 0;
    qint64 dataOffset = 0;
    quint32 dataLength = 0;
    quint16 blockAlign = 0;
};

// Callers keep at + 3 inside b: parseHeader checks that 8 bytes remain before it reads a chunk
// length.
quint32 le32(const QByteArray& b, qint64 at)
{
    return quint32(uchar(b[at])) | quint32(uchar(b[at + 1])) << 8 |
           quint32(uchar(b[at + 2])) << 16 | quint32(uchar(b[at + 3])) << 24;
}

QByteArray put32(quint32 v)
{
    const char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF),
                       char(v >> 24)};
    return QByteArray(b, 4);
}

// bytes are the file's first bytes, all of them when wholeFile: running out of them then means
// the header was cut short rather than that it is too long to be ours.
Header parseHeader(const QByteArray& bytes, bool wholeFile)
{
    Header h;
    const Parse cutShort = wholeFile ? Parse::Truncated : Parse::Invalid;
    // The expected id must start with the bytes present. An empty file, or one holding only "RI",
    // is therefore Truncated when read whole, while any wrong byte makes it Invalid.
    const auto idAt = [&](qint64 at, const char* want) {
        const QByteArray have = bytes.mid(at, 4);
        if (!QByteArray(want, 4).startsWith(have))
            return Parse::Invalid;
        return have.size() < 4 ? cutShort : Parse::Ok;
    };
    // The assignment in the condition leaves in state the result of whichever check stops the
    // parse.
    if ((h.state = idAt(0, "RIFF")) != Parse::Ok || (h.state = idAt(8, "WAVE")) != Parse::Ok)
        return h;
    h.riffLength = le32(bytes, 4);
    bool haveFormat = false;
    for (qint64 at = 12;;) {
        if (at + 8 > bytes.size()) {
            h.state = cutShort;
            return h;
        }
        const QByteArray id = bytes.mid(at, 4);
        const quint32 length = le32(bytes, at + 4);
        // The walk ends at the data chunk, whose samples lie beyond the header; the header is Ok
        // only if a fmt chunk came first.
        if (id == "data") {
            h.state = haveFormat ? Parse::Ok : Parse::Invalid;
            h.dataOffset = at + 8;
            h.dataLength = length;
            return h;
        }
        if (id == "fmt ") {
            if (length < 16) {
                h.state = Parse::Invalid;
                return h;
            }
            // blockAlign lies 12 bytes into the fmt body (at + 8 + 12), so the 16-byte body must
            // be present.
            if (at + 8 + 16 > bytes.size()) {
                h.state = cutShort;
                return h;
            }
            h.blockAlign = quint16(uchar(bytes[at + 20]) | uchar(bytes[at + 21]) << 8);
            // repairTake divides by blockAlign, so 0 is refused here.
            if (h.blockAlign == 0) {
                h.state = Parse::Invalid;
                return h;
            }
            haveFormat = true;
        }
        // Chunks are padded to an even length: a 15-byte chunk advances the walk by 8 + 15 + 1 =
        // 24.
        at += 8 + qint64(length) + (length & 1);
    }
}

QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool renameOver(const QString& from, const QString& to, QString& error)
{
    if (FileRename::over(from, to))
        return true;
    error = QStringLiteral("cannot rename %1 to %2: %3")
                .arg(QFileInfo(from).fileName(), QFileInfo(to).fileName(), errnoText());
    return false;
}

// Flushed to the disk before the caller renames it: the rename must not outlive the bytes.
bool syncFile(QFile& file)
{
    // flush hands Qt's buffer to the system, and fsync then waits until the descriptor's data
    // reach the disk.
    return file.flush() && ::fsync(file.handle()) == 0;
}

bool writeAt(QFile& file, qint64 at, quint32 value)
{
    return file.seek(at) && file.write(put32(value)) == 4;
}

bool appendLine(const QString& path, const QByteArray& line, QString& error)
{
    QFile log(path);
    // Opened for appending, so an existing log keeps its lines, and each line is synced before the
    // log is renamed.
    if (log.open(QIODevice::WriteOnly | QIODevice::Append) && log.write(line) == line.size() &&
        syncFile(log))
        return true;
    error =
        QStringLiteral("cannot write %1: %2").arg(QFileInfo(path).fileName(), log.errorString());
    return false;
}

bool existsOrLink(const QString& path)
{
    const QFileInfo info(path);
    // isSymLink also counts a dangling link, which exists() reports as absent, so a link at the
    // take's name is not renamed over.
    return info.exists() || info.isSymLink();
}

// Whether the chunks after the data chunk (the cue chunk of a finalised take) end exactly at the
// file's end: then the header's sizes are the final ones and nothing after the samples is noise.
bool chunksFillTheRest(QFile& file, qint64 at, qint64 size)
{
    // At most 16 chunks are walked, each with a printable ASCII id; a longer tail, or bytes that
    // do not look like chunk heads, means the file was not finalised.
    for (int chunks = 0; at < size && chunks < 16; ++chunks) {
        if (at + 8 > size || !file.seek(at))
            return false;
        const QByteArray head = file.read(8);
        if (head.size() != 8 || !std::all_of(head.begin(), head.begin() + 4,
                                             [](char c) { return c >= 0x20 && c < 0x7F; }))
            return false;
        const quint32 length = le32(head, 4);
        at += 8 + qint64(length) + (length & 1);
    }
    // If data end at 1044 and a 28-byte cue chunk follows, 1044 + 8 + 28 = 1080 must equal the
    // file size.
    return at == size;
}

QString stamp()
{
    // Local time with milliseconds, the date joined by dots.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    return PrintfText::format("%04d.%02d.%02d %02d:%02d:%02d.%03d", d.year(), d.month(), d.day(),
                              t.hour(), t.minute(), t.second(), t.msec());
}

// Keeps the path, channel, session and utterance already found, so the failure still says where it
// happened.
TakeRepair::Result failed(TakeRepair::Result r, const QString& reason)
{
    r.outcome = TakeRepair::Outcome::Failed;
    r.reason = reason;
    return r;
}

// Where a part file sits in the layout <session folder>/c<N>/V1<session><utterance>.wav...
TakeRepair::Result placeOf(const QString& path, const QString& suffix)
{
    TakeRepair::Result r;
    r.path = path;
    const QFileInfo info(path);
    QDir folder = info.absoluteDir();
    const QString channel = folder.dirName();
    bool isNumber = false;
    // "c2" gives 2; "cx", or "c" alone, fails the number test, and the Result then keeps its
    // defaults.
    const int n = channel.mid(1).toInt(&isNumber);
    if (!channel.startsWith(u'c') || !isNumber || n < 0)
        return r;
    r.channel = n;
    folder.cdUp();
    const QString session = folder.dirName();
    // The session folder must be "SES" followed by at least one character, which becomes the
    // session.
    if (!session.startsWith(QStringLiteral("SES")) || session.size() <= 3)
        return r;
    r.session = session.mid(3);
    // In folder SESABC, "V1ABC007.wav.part" gives utterance "007".
    const QString name = info.fileName().chopped(suffix.size());
    const QString prefix = QStringLiteral("V1") + r.session;
    if (name.startsWith(prefix) && name.size() > prefix.size())
        r.utterance = name.mid(prefix.size());
    return r;
}

QString sessionFolderOf(const TakeRepair::Result& r)
{
    QDir folder = QFileInfo(r.path).absoluteDir();
    // The lock folder is two levels up when a channel folder was recognised, otherwise the file's
    // own folder.
    if (r.channel >= 0)
        folder.cdUp();
    return folder.path();
}

// A part with no samples is removed together with its log part, if there is one.
TakeRepair::Result removeParts(TakeRepair::Result r, const QString& logPart)
{
    QFile part(r.path);
    if (!part.remove())
        return failed(r, QStringLiteral("cannot remove it: ") + part.errorString());
    QFile log(logPart);
    if (log.exists() && !log.remove())
        return failed(r, QStringLiteral("cannot remove %1: %2")
                             .arg(QFileInfo(logPart).fileName(), log.errorString()));
    r.outcome = TakeRepair::Outcome::NothingRecorded;
    return r;
}

TakeRepair::Result repairTake(TakeRepair::Result r)
{
    // r.path ends in ".part": wave is the take's final name, log its ".log" file and logPart that
    // log's ".part".
    const QString wave = r.path.chopped(kPart.size());
    const QString log = SessionPaths::logPath(wave);
    const QString logPart = SessionPaths::partPath(log);
    QFile file(r.path);
    // ExistingOnly keeps a part that has vanished in the meantime from being created empty.
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return failed(r, QStringLiteral("cannot open it: ") + file.errorString());
    const qint64 size = file.size();
    // At most 4096 bytes are read. When they are the whole file, a file that ends inside the
    // header counts as Truncated rather than Invalid.
    const qint64 headSize = std::min(size, kHeaderLimit);
    const QByteArray head = file.read(headSize);
    if (head.size() != headSize)
        return failed(r, QStringLiteral("cannot read it: ") + file.errorString());
    const Header h = parseHeader(head, size <= kHeaderLimit);
    // Not the writer's file: left alone rather than removed, it may hold someone's data.
    if (h.state == Parse::Invalid)
        return failed(r, QStringLiteral("not a wave file the recorder writes"));
    if (h.state == Parse::Truncated) {
        file.close();
        return removeParts(r, logPart);
    }

    const qint64 dataEnd = h.dataOffset + h.dataLength;
    // Finalised means the RIFF size plus 8 equals the file size, the data chunk lies inside the
    // file, and the chunks after it (after the pad byte of odd data) end exactly at the end; the
    // header's sizes are then kept.
    const bool finalised = qint64(h.riffLength) + 8 == size && dataEnd <= size &&
                           chunksFillTheRest(file, dataEnd + (h.dataLength & 1), size);
    qint64 dataLength = h.dataLength;
    if (!finalised) {
        // Whole frames only, and no more than the 32-bit RIFF size can hold.
        const qint64 most = qint64(0xFFFFFFFFu) - (h.dataOffset - 8);
        dataLength = std::min(size - h.dataOffset, most);
        // With blockAlign 4, 1003 sample bytes keep 1000, which makes 250 frames.
        dataLength -= dataLength % h.blockAlign;
    }
    r.frames = dataLength / h.blockAlign;
    if (r.frames == 0) {
        file.close();
        return removeParts(r, logPart);
    }
    if (!finalised) {
        const qint64 end = h.dataOffset + dataLength;
        // The file is cut to the last whole frame only when it is longer; then the RIFF size at
        // byte 4 and the data size just before the samples are rewritten.
        if ((end != size && !file.resize(end)) || !writeAt(file, 4, quint32(end - 8)) ||
            !writeAt(file, h.dataOffset - 4, quint32(dataLength)))
            return failed(r, QStringLiteral("cannot write it: ") + file.errorString());
    }
    // Synced even when finalised, so the rename never outlives the bytes.
    if (!syncFile(file))
        return failed(r, QStringLiteral("cannot write it: ") + file.errorString());
    file.close();

    const bool takeExists = existsOrLink(wave);
    // An existing take is never replaced; the recovered one goes to the interrupted name instead.
    const QString target = takeExists ? SessionPaths::interruptedPath(wave) : wave;
    QString error;
    if (!renameOver(r.path, target, error))
        return failed(r, error);
    r.keptPath = target;
    r.outcome = takeExists ? TakeRepair::Outcome::KeptInterrupted : TakeRepair::Outcome::BecameTake;

    const QByteArray line =
        PrintfText::format("Recovered: %s interrupted take, %lld frames, kept as %s\n",
                           qUtf8Printable(stamp()), static_cast<long long>(r.frames),
                           qUtf8Printable(QFileInfo(target).fileName()))
            .toUtf8();
    // When a log part exists, the line is appended to it and it is then renamed over the log;
    // otherwise the line goes straight into the log, which is created if missing. A failure here
    // still reports the kept file's name.
    const bool logged = QFile::exists(logPart)
                            ? appendLine(logPart, line, error) && renameOver(logPart, log, error)
                            : appendLine(log, line, error);
    if (!logged)
        return failed(r, QStringLiteral("recovered as %1, but the log was not completed: %2")
                             .arg(QFileInfo(target).fileName(), error));
    return r;
}

// A log left as ".log.part" without its take: the take was renamed into place and the log was
// about to follow it.
TakeRepair::Result completeLog(TakeRepair::Result r)
{
    // Chopping ".part" leaves "NAME.wav.log".
    const QString log = r.path.chopped(kPart.size());
    QString error;
    if (!renameOver(r.path, log, error))
        return failed(r, error);
    r.keptPath = log;
    r.outcome = TakeRepair::Outcome::LogCompleted;
    return r;
}

QString whereOf(const TakeRepair::Result& r)
{
    // Outside the layout the full path is shown; otherwise a line such as "SESABC c2 007".
    if (r.session.isEmpty())
        return QDir::toNativeSeparators(r.path);
    const QString what = r.utterance.isEmpty() ? QFileInfo(r.path).fileName() : r.utterance;
    return QStringLiteral("SES%1 c%2 %3").arg(r.session).arg(r.channel).arg(what);
}

} // namespace

QList<TakeRepair::Result> TakeRepair::repairAll(const QString& resultsFolder)
{
    QStringList found;
    QDirIterator it(resultsFolder, {QStringLiteral("*.wav.part"), QStringLiteral("*.wav.log.part")},
                    QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(it.next());
    // Sorted so that each session's files are handled in a fixed order.
    found.sort();

    // Sessions one by one, each held while it is repaired so that no recorder starts in it.
    std::map<QString, QList<Result>> sessions;
    for (const QString& path : found) {
        const bool isLog = path.endsWith(QStringLiteral(".wav") + kLogPart, Qt::CaseInsensitive);
        // The log part of a take part is handled with the take.
        if (isLog && found.contains(path.chopped(kLogPart.size()) + kPart))
            continue;
        const Result r = placeOf(path, isLog ? QStringLiteral(".wav") + kLogPart
                                             : QStringLiteral(".wav") + kPart);
        // Keyed by folder, so sessions are worked through in folder order and each file is listed
        // once.
        sessions[sessionFolderOf(r)].append(r);
    }

    QList<Result> results;
    for (auto& [folder, parts] : sessions) {
        // One lock per session, released when it leaves scope at the end of the iteration.
        SessionLock lock;
        const bool held = lock.acquire(folder);
        // A live holder means another recorder is at work, so its files are skipped for later; any
        // other lock failure fails them.
        const bool busy = !held && SessionLock::heldElsewhere(folder);
        for (Result& r : parts) {
            if (busy)
                r.outcome = Outcome::Skipped;
            else if (!held)
                r = failed(r, QStringLiteral("cannot lock the session folder ") +
                                  QDir::toNativeSeparators(folder));
            else if (r.path.endsWith(kLogPart, Qt::CaseInsensitive))
                r = completeLog(r);
            else
                r = repairTake(r);
            results.append(r);
        }
    }
    // Results from all sessions end in path order.
    std::sort(results.begin(), results.end(),
              [](const Result& a, const Result& b) { return a.path < b.path; });
    return results;
}

QString TakeRepair::describe(const Result& r)
{
    const QString kept = QFileInfo(r.keptPath).fileName();
    switch (r.outcome) {
    case Outcome::BecameTake:
        return QStringLiteral("recovered as the take, %1 frames[已恢复为录音，%1帧]: ")
                   .arg(r.frames) +
               kept;
    case Outcome::KeptInterrupted:
        return QStringLiteral("recovered and kept beside the take, %1 frames[已恢复并另存，%1帧]: ")
                   .arg(r.frames) +
               kept;
    case Outcome::NothingRecorded:
        return QStringLiteral("nothing recorded, removed[没有录到数据，已删除]");
    case Outcome::LogCompleted:
        return QStringLiteral("log completed[日志已补全]: ") + kept;
    case Outcome::Skipped:
        return QStringLiteral("the session is being recorded, skipped[该session正在被录制，跳过]");
    case Outcome::Failed:
        break;
    }
    // Failed falls through to here and shows its reason.
    return QStringLiteral("not recovered[未能恢复]: ") + r.reason;
}

QString TakeRepair::operatorText(const QList<Result>& results)
{
    QString recovered;
    QString notRecovered;
    for (const Result& r : results) {
        const QString line = whereOf(r) + QStringLiteral(": ") + describe(r) + u'\n';
        // NothingRecorded, LogCompleted and Skipped add no line, so the text is empty when nothing
        // was recovered and nothing failed.
        if (r.outcome == Outcome::BecameTake || r.outcome == Outcome::KeptInterrupted)
            recovered += line;
        else if (r.outcome == Outcome::Failed)
            notRecovered += line;
    }
    QString text;
    if (!recovered.isEmpty())
        text = QStringLiteral("Interrupted takes were recovered:[已恢复中断的录音]\n") + recovered;
    if (!notRecovered.isEmpty())
        text += QStringLiteral("Interrupted takes could not be recovered:[未能恢复中断的录音]\n") +
                notRecovered;
    return text;
}

bool TakeRepair::anyFailed(const QList<Result>& results)
{
    return std::any_of(results.begin(), results.end(),
                       [](const Result& r) { return r.outcome == Outcome::Failed; });
}
