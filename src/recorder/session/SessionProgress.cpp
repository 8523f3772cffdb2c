/*
 * Tracks, for each utterance, the verdict of its take together with the size and modification time
 * of the channel file it was judged on. These are stored as tab-separated lines in a per-session
 * state file under the cache folder. open rebuilds the table from the script's ids, the files on
 * disk and the state file, and turns any verdict whose path or stamp no longer matches into
 * Unchecked. setTake and the finishing marks rewrite the whole file through save. The static
 * pendingUploads and clearFinishing work on state files alone, for recovery at start-up.
 */
#include "SessionProgress.h"

#include "ErrorList.h"
#include "LineFile.h"
#include "PromptScript.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

// Words used in the second field of a verdict line. open skips a line that has any other word
// there.
const QString kAccepted = QStringLiteral("accepted");
const QString kRejected = QStringLiteral("rejected");
// "#finishing<TAB>task<TAB>session folder": a finish whose upload is not queued yet.
const QString kFinishing = QStringLiteral("#finishing");

} // namespace

QString SessionProgress::stateFileOf(const QString& cacheFolder, const QString& sessionFolder)
{
    // The session folder may lie anywhere (a results folder of its own): its path names the file.
    const QByteArray key = QCryptographicHash::hash(
        QDir::cleanPath(QFileInfo(sessionFolder).absoluteFilePath()).toUtf8(),
        QCryptographicHash::Sha1);
    // SHA-1 gives 20 bytes, so the name is 40 hex digits plus ".txt". cleanPath makes "x/./y" and
    // "x/y" share one state file.
    return cacheFolder + u'/' + QString::fromLatin1(key.toHex()) + QStringLiteral(".txt");
}

QString SessionProgress::oneLine(const QString& text)
{
    QString out = text;
    // Tabs and line breaks would split a field or a line of the state file. simplified() then
    // collapses runs of spaces and trims both ends.
    out.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
    return out.simplified();
}

SessionProgress::Stamp SessionProgress::stampOf(const QString& path)
{
    const QFileInfo info(path);
    // A missing or non-regular file gets the default stamp of -1 and -1, which no existing file's
    // stamp equals.
    if (!info.isFile())
        return {};
    return {info.size(), info.lastModified().toMSecsSinceEpoch()};
}

std::vector<std::pair<int, QString>> SessionProgress::channelFiles(const QString& id) const
{
    std::vector<std::pair<int, QString>> files;
    // Channels are checked from 0 to 3, so front() is the lowest channel that has a file. That
    // file is the one stamped and checked.
    for (int ch = 0; ch < 4; ++ch) {
        const QString path = m_sessionFolder + QStringLiteral("/c%1/").arg(ch) + m_prefix + id +
                             QStringLiteral(".wav");
        if (QFileInfo(path).isFile())
            files.emplace_back(ch, path);
    }
    return files;
}

void SessionProgress::open(const QString& sessionFolder, const QString& stateFile,
                           const QString& errorList, const QString& filePrefix,
                           const QString& promptFile, PromptScript& script)
{
    m_sessionFolder = sessionFolder;
    m_stateFile = stateFile;
    m_prefix = filePrefix;
    m_takes.clear();
    m_finished = false;
    m_finishingTask.clear();
    if (sessionFolder.isEmpty())
        return;
    // The session is finished when a file with the prompt file's name exists in the session
    // folder, which is the copy PromptFileKeeper::copyToSession makes.
    m_finished = !promptFile.isEmpty() &&
                 QFileInfo(sessionFolder + u'/' + QFileInfo(promptFile).fileName()).isFile();

    // Verdicts by id, valid only for the file they were given for.
    QHash<QString, Entry> known;
    // Verdict line fields: id, state, durationMs, size, modifiedMs, file, verdict. The verdict is
    // rebuilt from field 6 onward, joined with spaces.
    for (const QString& line : LineFile::read(stateFile).value_or(QStringList{})) {
        const QStringList f = line.split(u'\t');
        // A finishing line has only three fields, so after its task is taken here, the test below
        // skips it as a verdict.
        if (f.size() >= 2 && f[0] == kFinishing)
            m_finishingTask = f[1];
        if (f.size() < 7 || (f[1] != kAccepted && f[1] != kRejected))
            continue;
        Take take{f[1] == kAccepted ? TakeState::Accepted : TakeState::Rejected, f[2].toLongLong(),
                  f.mid(6).join(u' ')};
        known.insert(f[0], {take, f[5], Stamp{f[3].toLongLong(), f[4].toLongLong()}});
    }
    // Only the current script's ids that have a file on disk get an entry. Verdicts for other ids
    // are dropped and vanish from the file at the next save.
    for (const QString& id : script.ids()) {
        const auto files = channelFiles(id);
        if (files.empty())
            continue;
        const QString& path = files.front().second;
        const Stamp stamp = stampOf(path);
        const auto it = known.constFind(id);
        // The path, the size and the millisecond modification time must all match. A re-recorded
        // file of the same size still differs in time, so it becomes Unchecked.
        if (it != known.cend() && it->file == path && it->stamp.size == stamp.size &&
            it->stamp.modifiedMs == stamp.modifiedMs)
            m_takes.insert(id, *it);
        else
            m_takes.insert(id, Entry{Take{TakeState::Unchecked, 0, {}}, path, stamp});
    }

    // The operator's marks were written with every take.
    const QHash<QString, QString> classes =
        ErrorList::errorClasses(LineFile::read(errorList).value_or(QStringList{}));
    // Error classes are applied to every script id, including ids that have no channel file.
    for (int i = 0; i < script.count(); ++i) {
        if (const auto it = classes.constFind(script.ids()[i]); it != classes.cend())
            script.setErrorClassAt(i, *it);
    }
}

bool SessionProgress::setTake(const QString& id, bool accepted, qint64 durationMs,
                              const QString& verdict, const QString& wavePath)
{
    // The file is stamped now, after it was written, so the next open recognises this exact file.
    m_takes.insert(id, Entry{Take{accepted ? TakeState::Accepted : TakeState::Rejected, durationMs,
                                  oneLine(verdict)},
                             wavePath, stampOf(wavePath)});
    return save();
}

bool SessionProgress::save() const
{
    if (m_stateFile.isEmpty())
        return false;
    QStringList lines;
    for (auto it = m_takes.cbegin(); it != m_takes.cend(); ++it) {
        const Take& take = it->take;
        // Unchecked entries are not saved, so they stay unchecked after a restart until they are
        // checked.
        if (take.state != TakeState::Accepted && take.state != TakeState::Rejected)
            continue;
        lines.append(QStringList{it.key(),
                                 take.state == TakeState::Accepted ? kAccepted : kRejected,
                                 QString::number(take.durationMs), QString::number(it->stamp.size),
                                 QString::number(it->stamp.modifiedMs), it->file, take.verdict}
                         .join(u'\t'));
    }
    // Sorting makes the file independent of hash order. The finishing line is added after the
    // sort, so it stays last.
    lines.sort();
    if (!m_finishingTask.isEmpty())
        lines.append(QStringList{kFinishing, m_finishingTask, m_sessionFolder}.join(u'\t'));
    // The cache folder may not exist yet on the first save.
    QDir().mkpath(QFileInfo(m_stateFile).absolutePath());
    return LineFile::replace(m_stateFile, lines);
}

QStringList SessionProgress::withoutAcceptedTake(const QStringList& ids) const
{
    QStringList out;
    for (const QString& id : ids) {
        // value() of an unknown id gives a default Entry with state None, so an utterance without
        // a file counts as lacking an accepted take.
        if (m_takes.value(id).take.state != TakeState::Accepted)
            out.append(id);
    }
    return out;
}

QStringList SessionProgress::unchecked(const QStringList& ids) const
{
    QStringList out;
    for (const QString& id : ids) {
        if (m_takes.value(id).take.state == TakeState::Unchecked)
            out.append(id);
    }
    return out;
}

int SessionProgress::acceptedCount() const
{
    int n = 0;
    // The bool adds as 0 or 1.
    for (const Entry& entry : m_takes)
        n += entry.take.state == TakeState::Accepted;
    return n;
}

bool SessionProgress::anyTake() const
{
    // Every entry counts, including rejected and unchecked takes.
    return !m_takes.isEmpty();
}

qint64 SessionProgress::totalMs() const
{
    qint64 total = 0;
    for (const Entry& entry : m_takes) {
        if (entry.take.state == TakeState::Accepted)
            total += entry.take.durationMs;
    }
    return total;
}

int SessionProgress::resumeIndex(const QStringList& ids) const
{
    for (int i = 0; i < ids.size(); ++i) {
        if (m_takes.value(ids[i]).take.state != TakeState::Accepted)
            return i;
    }
    // Empty ids give 0. When all are accepted the last index is returned: 5 ids, all accepted,
    // give 4.
    return std::max(0, int(ids.size()) - 1);
}

bool SessionProgress::markFinishing(const QString& taskName)
{
    // Saved at once, so the mark survives a kill until markQueued clears it.
    m_finishingTask = taskName;
    return save();
}

bool SessionProgress::markQueued()
{
    m_finishingTask.clear();
    return save();
}

QList<SessionProgress::PendingUpload> SessionProgress::pendingUploads(const QString& cacheFolder)
{
    QList<PendingUpload> out;
    const QDir folder(cacheFolder);
    for (const QString& name : folder.entryList({QStringLiteral("*.txt")}, QDir::Files)) {
        const QString path = folder.filePath(name);
        for (const QString& line : LineFile::read(path).value_or(QStringList{})) {
            const QStringList f = line.split(u'\t');
            // Only lines with exactly three fields whose folder still exists are kept. The state
            // file path goes with each, so clearFinishing can remove the mark once the upload is
            // queued.
            if (f.size() == 3 && f[0] == kFinishing && QFileInfo(f[2]).isDir())
                out.append({f[2], f[1], path});
        }
    }
    return out;
}

bool SessionProgress::clearFinishing(const QString& stateFile)
{
    QStringList lines = LineFile::read(stateFile).value_or(QStringList{});
    // Only lines beginning with the finishing tag and a tab are removed; verdict lines stay. A
    // file that cannot be read gives an empty list to write.
    lines.removeIf([](const QString& line) { return line.startsWith(kFinishing + u'\t'); });
    return LineFile::replace(stateFile, lines);
}
