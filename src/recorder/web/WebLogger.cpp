/*
 * Keeps an action log as one small JSON file per record in a cache folder and uploads the cached
 * files to the log service. writeRecord builds the record text and time, serialises it with
 * recordJson, picks an unused name with freeName, and writes it under a ".part" name that is
 * renamed once complete. runPass, run directly or on the worker thread started by startPass, posts
 * the listed files in name order over one WebSession. It deletes each file answered with 200,
 * hands each other status below 500 to rejected, and leaves the rest cached. The worker shares
 * m_busy, m_stop and m_filesLeft as atomics and m_lastError under m_errorLock; stop and the
 * destructor set m_stop and join, so a pass ends only between files.
 */
#include "WebLogger.h"

#include "PreciseTime.h"
#include "PrintfText.h"
#include "WebSession.h"

#include <QDir>
#include <QFile>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {

// Sent as the toolId member of every record.
const QString kToolId = QStringLiteral("Quorvel");
// The marker for a refused record is the rejected folder, the record's file name and this suffix;
// its existence alone means "refused once".
const QString kKeptSuffix = QStringLiteral(".kept");

// Passes the UTF-8 bytes with their length, so the writer takes exactly these bytes and does not
// look for a terminating NUL.
void writeString(rapidjson::Writer<rapidjson::StringBuffer>& w, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    w.String(utf8.constData(), rapidjson::SizeType(utf8.size()));
}

} // namespace

// cleanPath drops a trailing separator, so joining with "/" gives single separators. The zone
// suffix is taken once here, so every record of this logger carries the offset in force at
// construction.
CWebLogger::CWebLogger(WebEndpoint logService, QString cacheFolder, QString version, QString path)
    : m_endpoint(std::move(logService)), m_cacheFolder(QDir::cleanPath(cacheFolder)),
      m_version(std::move(version)), m_path(std::move(path)),
      m_zoneSuffix(PreciseTime::zoneSuffix(QDateTime::currentDateTime())),
      m_random(std::random_device{}())
{
}

// The worker's lambda captures this, so the thread must be joined before any member is destroyed.
CWebLogger::~CWebLogger()
{
    stop();
}

// Always one record per object, for example
// {"version":"…","toolId":"…","logs":[{"opType":"…","level":3,"logTime":"…","content":"…"}]}.
QByteArray CWebLogger::recordJson(const QString& version, const QString& opType, int level,
                                  const QString& logTime, const QString& content)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("version");
    writeString(w, version);
    w.Key("toolId");
    writeString(w, kToolId);
    w.Key("logs");
    w.StartArray();
    w.StartObject();
    w.Key("opType");
    writeString(w, opType);
    w.Key("level");
    w.Int(level);
    w.Key("logTime");
    writeString(w, logTime);
    w.Key("content");
    writeString(w, content);
    w.EndObject();
    w.EndArray();
    w.EndObject();
    return QByteArray(buffer.GetString(), qsizetype(buffer.GetSize()));
}

QString CWebLogger::freeName(const QDateTime& actionTime)
{
    // Three random digits; on a clash the next free number, so a name is always found while
    // fewer than 1000 records share one second.
    const QString stem = m_cacheFolder + QStringLiteral("/Logs_") +
                         actionTime.toLocalTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    // Example: first = 998 tries 998, 999, 000, 001 and so on, wrapping through all 1000 numbers
    // once.
    const int first = int(m_random() % 1000);
    for (int i = 0; i < 1000; ++i) {
        const QString name =
            stem + PrintfText::format("%03d", (first + i) % 1000) + QStringLiteral(".log");
        // A name whose ".part" file exists is skipped as well, so the rename in writeRecord never
        // targets a name already in use.
        if (!QFile::exists(name) && !QFile::exists(name + QStringLiteral(".part")))
            return name;
    }
    // An empty name means all 1000 numbers for that second are taken; writeRecord reports this as
    // a failed write.
    return {};
}

bool CWebLogger::writeRecord(const QString& opType, int level, const QDateTime& actionTime,
                             const QString& text, const QString& publicAddress,
                             const QString& networkInfo)
{
    // The content is the text, then the public address line, then a blank line and the network
    // information, ending in a newline.
    const QString content = text + QStringLiteral("\nPublic IP:") + publicAddress +
                            QStringLiteral("\n\nNetwork Infomation:") + networkInfo + u'\n';
    const QString logTime = PreciseTime::isoSeconds(actionTime) + m_zoneSuffix;
    const QByteArray json = recordJson(m_version, opType, level, logTime, content);

    // The folder is created on every write, so a folder removed while running comes back; if that
    // fails, the open below fails.
    QDir().mkpath(m_cacheFolder);
    const QString name = freeName(actionTime);
    // Written beside its name and renamed when complete: a pass never sees half a record.
    const QString part = name + QStringLiteral(".part");
    QFile file(part);
    // Short-circuits in order: no free name skips the open; a short write or a failed flush counts
    // as failure.
    const bool written = !name.isEmpty() && file.open(QIODevice::WriteOnly) &&
                         file.write(json) == json.size() && file.flush();
    file.close();
    // The device error is read after close, so a failure on closing also counts. QFile::rename
    // does not overwrite an existing file, so a clash also ends here.
    if (!written || file.error() != QFileDevice::NoError || !QFile::rename(part, name)) {
        // No ".part" file is left behind; cachedFiles lists only "*.log", so a leftover would not
        // be sent anyway.
        QFile::remove(part);
        // Names the intended file, or the cache folder when no free name was found.
        m_writeError =
            PrintfText::format(
                "Log record write failed: %s",
                qUtf8Printable(QDir::toNativeSeparators(name.isEmpty() ? m_cacheFolder : name))) +
            QStringLiteral("[日志写入失败]");
        return false;
    }
    // Cleared on success, so writeError always describes the latest write only.
    m_writeError.clear();
    return true;
}

// Names start with "Logs_" and the local time, so name order sends older records first. Hidden
// files are included; ".part" files are not matched.
QStringList CWebLogger::cachedFiles() const
{
    QStringList paths;
    const QDir dir(m_cacheFolder);
    for (const QString& name :
         dir.entryList({QStringLiteral("*.log")}, QDir::Files | QDir::Hidden, QDir::Name))
        paths.append(dir.filePath(name));
    return paths;
}

// Markers end in ".kept", not ".log", so only records moved aside are counted.
int CWebLogger::rejectedCount() const
{
    return int(QDir(rejectedFolder())
                   .entryList({QStringLiteral("*.log")}, QDir::Files | QDir::Hidden)
                   .size());
}

QString CWebLogger::lastError() const
{
    // The worker writes m_lastError while another thread may read it.
    std::lock_guard lock(m_errorLock);
    return m_lastError;
}

void CWebLogger::startPass()
{
    // Assigning to a std::thread that is still joinable terminates the program, so a finished or
    // running earlier pass is joined first.
    if (m_thread.joinable())
        m_thread.join();
    // Set before the thread starts, so a caller checking busy() right after startPass sees true.
    m_busy = true;
    m_thread = std::thread([this] { runPass(); });
}

void CWebLogger::stop()
{
    // The flag is checked only between files, so this waits for the send in progress.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    // Reset, so the next pass is not stopped at once.
    m_stop = false;
}

void CWebLogger::rejected(const QString& path)
{
    // Refused once: kept for one more pass, in case the refusal was passing. Refused again: moved
    // aside, so that it is not sent for ever.
    const QString name = QFileInfo(path).fileName();
    const QString kept = rejectedFolder() + u'/' + name + kKeptSuffix;
    // First refusal: an empty marker is created and the record stays in the cache.
    if (!QFile::exists(kept)) {
        QDir().mkpath(rejectedFolder());
        QFile marker(kept);
        if (marker.open(QIODevice::WriteOnly))
            marker.close();
        return;
    }
    // Second refusal: the marker is removed only if the move succeeded; otherwise it stays, and
    // the next refusal tries the move again.
    if (QFile::rename(path, rejectedFolder() + u'/' + name))
        QFile::remove(kept);
}

void CWebLogger::runPass()
{
    m_busy = true;
    // files is a fixed copy to iterate over, while pending shrinks as records leave, so filesLeft
    // counts only what is still cached.
    QStringList pending = cachedFiles();
    m_filesLeft = int(pending.size());
    // One session for the whole pass, so consecutive posts can reuse the open connection.
    WebSession session(m_endpoint);
    const QStringList files = pending;
    for (const QString& path : files) {
        if (m_stop)
            break;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue; // retried on the next pass
        WebSession::Request request;
        request.path = m_path;
        // The cache file's name identifies the record for good: a service that stored it but
        // could not reply gets it again and can drop the repeat. Other services ignore the header.
        request.headers = {"Accept: text/plain", "Content-Type: application/json-patch+json",
                           QByteArray(kRecordIdHeader) + QFileInfo(path).fileName().toUtf8()};
        request.body = file.readAll();
        const bool read = file.error() == QFileDevice::NoError;
        file.close();
        if (!read)
            continue;
        // The answer is read whatever the status, so the connection serves the next file.
        request.readOnlyOn200 = false;
        // At most 5000 bytes of each answer are kept; the rest is read and dropped.
        request.keep = 5000;
        const WebReply reply = session.send(request);
        // A transport failure ends the pass: this file and all later ones stay cached for the next
        // pass.
        if (reply.failed()) {
            std::lock_guard lock(m_errorLock);
            m_lastError = QStringLiteral("Error:") + reply.internetError;
            break;
        }
        if (reply.status == 200) {
            // If the delete fails, the file stays pending and is posted again with the same record
            // header.
            if (QFile::remove(path)) {
                // A marker from an earlier refusal is cleared, so a later refusal counts as a
                // first refusal again.
                QFile::remove(rejectedFolder() + u'/' + QFileInfo(path).fileName() + kKeptSuffix);
                pending.removeOne(path);
            }
        } else if (reply.status < 500) {
            rejected(path);
            // The file is gone only after a second refusal moved it; a first refusal leaves it
            // pending.
            if (!QFile::exists(path))
                pending.removeOne(path);
        }
        m_filesLeft = int(pending.size());
    }
    m_busy = false;
}
