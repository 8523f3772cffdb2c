#include "ZipArchive.h"

#include "FileRename.h"
#include "PathName.h"
#include "PrintfText.h"
#include "RegularFile.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <libdeflate.h>
#include <unzip.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

const char* const kDamaged = "Damaged or not a zip file.";
const char* const kCrc = "Crc is mismatched.";
const char* const kMemory = "Not enough memory.";

// The level the format's own tools use by default.
constexpr int kLevel = 6;
// A chunk's deflater is primed with this much of the data before it (deflate's window), so
// chunking a large entry costs next to nothing in size.
constexpr qint64 kWindow = 32 * 1024;
// The inputs of the pieces taken but not yet written stay below this (except the piece the
// writer waits for); with their outputs, packing holds about twice this.
constexpr qint64 kBudget = 32 << 20;
// Made by Unix (3), format 2.0: readers take the file mode from the external attributes.
constexpr uLong kMadeByUnix = (3 << 8) | 20;
constexpr uLong kUtf8Names = 1 << 11;

QString text(const char* format, const QString& path)
{
    return PrintfText::format(format, qUtf8Printable(QDir::toNativeSeparators(path)));
}

QString readErrorText(int code)
{
    switch (code) {
    case UNZ_CRCERROR:
        return QString::fromLatin1(kCrc);
    case Z_DATA_ERROR:
        return QStringLiteral("Zlib library error (data error).");
    case Z_MEM_ERROR:
        return QString::fromLatin1(kMemory);
    default:
        return QString::fromLatin1(kDamaged);
    }
}

struct SourceFile
{
    QString path;
    QByteArray name; // UTF-8, "/" between folders
    qint64 size = 0;
    quint64 device = 0; // what was listed, so that a file swapped since is not read
    quint64 inode = 0;
    zip_fileinfo info{};
};

// One piece of deflating: a whole entry, or one chunk of a large one.
struct Job
{
    int file = 0;
    qint64 offset = 0;
    qint64 length = 0;
    bool whole = true;
    bool last = true;
};

struct Piece
{
    QByteArray data; // raw deflate: a whole stream, or a chunk that the next one continues
    quint32 crc = 0; // of this piece's input only
    QString error;
    bool ready = false;
};

void setDosTime(zip_fileinfo& info, const QDateTime& modified)
{
    // DOS times cover 1980 to 2107.
    QDateTime t = modified;
    if (t.date().year() < 1980)
        t = QDateTime(QDate(1980, 1, 1), QTime(0, 0));
    else if (t.date().year() > 2107)
        t = QDateTime(QDate(2107, 12, 31), QTime(23, 59, 58));
    info.tmz_date.tm_sec = uInt(t.time().second());
    info.tmz_date.tm_min = uInt(t.time().minute());
    info.tmz_date.tm_hour = uInt(t.time().hour());
    info.tmz_date.tm_mday = uInt(t.date().day());
    info.tmz_date.tm_mon = uInt(t.date().month() - 1);
    info.tmz_date.tm_year = uInt(t.date().year());
}

// Every regular file below root, sorted by name so that packs of one folder are alike. Left out:
// symbolic links (they could name files outside the folder), the session's lock file
// ".session.lock" (it belongs to the recorder holding the session, not to its data), unfinished
// "*.part" files (takes still being written or left by a crash; the recorder repairs or drops
// them, and the archive being written is one too), and the archive itself.
std::optional<std::vector<SourceFile>> listFiles(const QString& root, const QString& archive)
{
    std::vector<SourceFile> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    const QDir rootDir(root);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (!info.isFile() || info.isSymLink() || info.fileName() == u".session.lock" ||
            info.fileName().endsWith(u".part") || info.absoluteFilePath() == archive)
            continue;
        SourceFile f;
        f.path = info.absoluteFilePath();
        f.name = rootDir.relativeFilePath(f.path).toUtf8();
        setDosTime(f.info, info.lastModified());
        struct stat st;
        if (::lstat(QFile::encodeName(f.path).constData(), &st) != 0)
            return std::nullopt;
        if (!S_ISREG(st.st_mode))
            continue;
        f.size = qint64(st.st_size);
        f.device = quint64(st.st_dev);
        f.inode = quint64(st.st_ino);
        f.info.external_fa = uLong(S_IFREG | (st.st_mode & 0777)) << 16;
        files.push_back(std::move(f));
    }
    std::sort(files.begin(), files.end(),
              [](const SourceFile& a, const SourceFile& b) { return a.name < b.name; });
    return files;
}

// One worker's deflaters: libdeflate for whole entries (about twice as fast as zlib at the same
// level), zlib for the chunks of large entries, whose streams must run on from chunk to chunk,
// which libdeflate's whole-buffer streams cannot.
class Deflater
{
public:
    Deflater() : m_whole(libdeflate_alloc_compressor(kLevel))
    {
        m_zlibReady =
            deflateInit2(&m_z, kLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~Deflater()
    {
        if (m_whole)
            libdeflate_free_compressor(m_whole);
        if (m_zlibReady)
            deflateEnd(&m_z);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // input holds `primer` bytes of the data before the piece, then the piece.
    bool deflate(const QByteArray& input, qsizetype primer, const Job& job, QByteArray& out)
    {
        const auto* in = reinterpret_cast<const uchar*>(input.constData());
        const qsizetype length = input.size() - primer;
        if (job.whole) {
            if (!m_whole)
                return false;
            out.resize(qsizetype(libdeflate_deflate_compress_bound(m_whole, size_t(length))));
            const size_t n = libdeflate_deflate_compress(m_whole, in, size_t(length), out.data(),
                                                         size_t(out.size()));
            out.resize(qsizetype(n));
            return n > 0;
        }
        if (!m_zlibReady || deflateReset(&m_z) != Z_OK)
            return false;
        if (primer > 0 && deflateSetDictionary(&m_z, in, uInt(primer)) != Z_OK)
            return false;
        // The sync flush ends a chunk on a byte boundary without ending the stream.
        const int flush = job.last ? Z_FINISH : Z_SYNC_FLUSH;
        out.resize(qsizetype(deflateBound(&m_z, uLong(length))) + 64);
        m_z.next_in = const_cast<Bytef*>(in + primer);
        m_z.avail_in = uInt(length);
        qsizetype produced = 0;
        for (;;) {
            m_z.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
            m_z.avail_out = uInt(out.size() - produced);
            const int rc = ::deflate(&m_z, flush);
            produced = out.size() - qsizetype(m_z.avail_out);
            if (rc == Z_STREAM_END || (rc == Z_OK && flush == Z_SYNC_FLUSH && m_z.avail_out > 0))
                break;
            if (rc != Z_OK && rc != Z_BUF_ERROR)
                return false;
            out.resize(out.size() * 2);
        }
        out.resize(produced);
        return true;
    }

private:
    libdeflate_compressor* m_whole;
    z_stream m_z{};
    bool m_zlibReady = false;
};

// Workers take the jobs in order and deflate them; the packing thread writes the pieces in the
// same order. A worker waits before taking a job that would hold more than kBudget of input,
// unless it is the next one to be written, so memory stays bounded whatever the core count.
class Pipeline
{
public:
    Pipeline(const std::vector<SourceFile>& files, const std::vector<Job>& jobs, int workers)
        : m_files(files), m_jobs(jobs), m_pieces(jobs.size())
    {
        for (int i = 0; i < workers; ++i)
            m_threads.emplace_back([this] { work(); });
    }
    ~Pipeline()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        for (std::thread& t : m_threads)
            t.join();
    }
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    // Waits for piece j (pieces are taken in order) and hands it over.
    Piece take(size_t j)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_pieces[j].ready; });
        return std::move(m_pieces[j]);
    }
    // Piece j is in the archive: its share of the budget is free again.
    void written(size_t j)
    {
        {
            std::lock_guard lock(m_mutex);
            m_held -= m_jobs[j].length;
            m_nextWrite = j + 1;
        }
        m_changed.notify_all();
    }

private:
    void work()
    {
        Deflater deflater;
        for (;;) {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] {
                return m_stop || m_nextTake == m_jobs.size() || m_nextTake == m_nextWrite ||
                       m_held + m_jobs[m_nextTake].length <= kBudget;
            });
            if (m_stop || m_nextTake == m_jobs.size())
                return;
            const size_t j = m_nextTake++;
            m_held += m_jobs[j].length;
            lock.unlock();

            Piece piece = run(deflater, m_jobs[j]);
            piece.ready = true;
            lock.lock();
            m_pieces[j] = std::move(piece);
            lock.unlock();
            m_changed.notify_all();
        }
    }

    Piece run(Deflater& deflater, const Job& job) const
    {
        Piece piece;
        const SourceFile& f = m_files[size_t(job.file)];
        try {
            QFile file(f.path);
            if (!RegularFile::openListed(file, f.device, f.inode)) {
                piece.error = QFileInfo::exists(f.path) || QFileInfo(f.path).isSymLink()
                                  ? text("File %s changed while packing.", f.path)
                                  : text("Cannot open file %s.", f.path);
                return piece;
            }
            const qint64 primer = job.whole ? 0 : std::min(job.offset, kWindow);
            QByteArray input(qsizetype(primer + job.length), Qt::Uninitialized);
            if (!file.seek(job.offset - primer) ||
                file.read(input.data(), input.size()) != input.size()) {
                piece.error = text("Cannot read file %s.", f.path);
                return piece;
            }
            piece.crc =
                quint32(libdeflate_crc32(0, input.constData() + primer, size_t(job.length)));
            if (!deflater.deflate(input, qsizetype(primer), job, piece.data))
                piece.error = QStringLiteral("Zlib library error (stream error).");
        } catch (const std::bad_alloc&) {
            piece.data.clear();
            piece.error = QString::fromLatin1(kMemory);
        }
        return piece;
    }

    const std::vector<SourceFile>& m_files;
    const std::vector<Job>& m_jobs;
    std::vector<Piece> m_pieces;
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    size_t m_nextTake = 0;
    size_t m_nextWrite = 0;
    qint64 m_held = 0;
    bool m_stop = false;
};

std::vector<Job> jobsOf(const std::vector<SourceFile>& files, qint64 wholeBytes, qint64 chunkBytes)
{
    std::vector<Job> jobs;
    for (size_t i = 0; i < files.size(); ++i) {
        const qint64 size = files[i].size;
        if (size <= wholeBytes) {
            jobs.push_back({int(i), 0, size, true, true});
            continue;
        }
        for (qint64 offset = 0; offset < size; offset += chunkBytes) {
            const qint64 length = std::min(chunkBytes, size - offset);
            jobs.push_back({int(i), offset, length, false, offset + length == size});
        }
    }
    return jobs;
}

bool writeAll(zipFile zip, const QByteArray& data)
{
    // zipWriteInFileInZip takes an unsigned count.
    constexpr qsizetype kStep = 1 << 30;
    for (qsizetype at = 0; at < data.size(); at += kStep) {
        const auto n = unsigned(std::min(kStep, data.size() - at));
        if (zipWriteInFileInZip(zip, data.constData() + at, n) != ZIP_OK)
            return false;
    }
    return true;
}

bool syncToDisk(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

QString decodeName(const QByteArray& raw)
{
    // Names are UTF-8 in what we write; an archive from elsewhere may use an old code page.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString name = utf8(raw);
    return utf8.hasError() ? QString::fromLatin1(raw) : name;
}

// The folders and file name an entry name stands for, "\" taken as a folder separator too; none
// when the name is absolute or any part of it could climb or is not a plain name.
std::optional<QStringList> safeParts(const QString& name)
{
    QString n = name;
    n.replace(u'\\', u'/');
    const bool drive =
        n.size() >= 2 && n[0].isLetter() && n[1] == u':' && (n.size() == 2 || n[2] == u'/');
    if (n.startsWith(u'/') || drive)
        return std::nullopt;
    QStringList parts;
    for (const QString& part : n.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u".")
            continue;
        if (!PathName::isSafe(part))
            return std::nullopt;
        parts.append(part);
    }
    if (parts.isEmpty())
        return std::nullopt;
    return parts;
}

} // namespace

CZipArchive::CZipArchive() = default;

CZipArchive::~CZipArchive()
{
    close();
}

bool CZipArchive::fail(const QString& text)
{
    m_error = text;
    return false;
}

QString CZipArchive::unsafeNameText(const QString& name)
{
    return PrintfText::format("Unsafe entry name: %s", qUtf8Printable(PathName::printable(name)));
}

bool CZipArchive::packFolder(const QString& archivePath, const QString& folder,
                             const std::function<bool(qint64, qint64)>& progress)
{
    m_error.clear();
    m_canceled = false;
    if (!QFileInfo(folder).isDir())
        return fail(text("Cannot open folder %s.", folder));
    const QString archive = QFileInfo(archivePath).absoluteFilePath();
    const QString temporary = archive + QStringLiteral(".part");
    const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    std::optional<std::vector<SourceFile>> listed = listFiles(root, archive);
    if (!listed)
        return fail(text("Cannot read folder %s.", folder));
    const std::vector<SourceFile>& files = *listed;
    const qint64 chunk = std::clamp<qint64>(m_options.chunkBytes, kWindow, 1 << 30);
    const qint64 whole = std::clamp<qint64>(m_options.wholeEntryBytes, 0, 1 << 30);
    const std::vector<Job> jobs = jobsOf(files, whole, chunk);
    qint64 total = 0;
    for (const SourceFile& f : files)
        total += f.size;

    zipFile zip = zipOpen64(QFile::encodeName(temporary).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return fail(text("Cannot write file %s.", temporary));
    bool ok = true;
    {
        const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
        const int workers = std::clamp(m_options.workers > 0 ? m_options.workers : cores, 1,
                                       std::max(1, int(jobs.size())));
        Pipeline pipeline(files, jobs, workers);
        qint64 done = 0;
        uLong crc = 0;
        for (size_t j = 0; j < jobs.size() && ok; ++j) {
            const Piece piece = pipeline.take(j);
            const Job& job = jobs[j];
            const SourceFile& f = files[size_t(job.file)];
            if (!piece.error.isEmpty()) {
                ok = fail(piece.error);
                break;
            }
            if (job.offset == 0) {
                // Zip64 fields only for an entry that needs them. A whole entry's deflated size
                // is known here; a chunked one is judged by what deflate can at most add.
                const qint64 largest = job.whole ? std::max<qint64>(f.size, piece.data.size())
                                                 : f.size + (f.size >> 12) + 1024;
                const int zip64 = largest >= m_options.zip64Bytes ? 1 : 0;
                const bool ascii = std::all_of(f.name.begin(), f.name.end(),
                                               [](char c) { return uchar(c) < 0x80; });
                if (zipOpenNewFileInZip4_64(zip, f.name.constData(), &f.info, nullptr, 0, nullptr,
                                            0, nullptr, Z_DEFLATED, kLevel, 1, -MAX_WBITS, 8,
                                            Z_DEFAULT_STRATEGY, nullptr, 0, kMadeByUnix,
                                            ascii ? 0 : kUtf8Names, zip64) != ZIP_OK) {
                    ok = fail(text("Cannot write file %s.", temporary));
                    break;
                }
                crc = piece.crc;
            } else {
                crc = crc32_combine64(crc, piece.crc, job.length);
            }
            if (!writeAll(zip, piece.data) ||
                (job.last && zipCloseFileInZipRaw64(zip, ZPOS64_T(f.size), crc) != ZIP_OK)) {
                ok = fail(text("Cannot write file %s.", temporary));
                break;
            }
            pipeline.written(j);
            done += job.length;
            if (progress && !progress(done, total)) {
                m_canceled = true;
                ok = fail(QStringLiteral("Packing canceled."));
            }
        }
    }
    if (zipClose(zip, nullptr) != ZIP_OK && ok)
        ok = fail(text("Cannot write file %s.", temporary));
    // Flushed before the rename, so that after a crash the name holds an old archive or a
    // complete new one.
    if (ok && !syncToDisk(temporary))
        ok = fail(text("Cannot write file %s.", temporary));
    if (ok && !FileRename::over(temporary, archive))
        ok = fail(text("Cannot write file %s.", archive));
    if (!ok)
        QFile::remove(temporary);
    return ok;
}

bool CZipArchive::open(const QString& archivePath)
{
    close();
    m_error.clear();
    // fopen would block on a pipe, so only regular files go to the reader.
    m_file.setFileName(archivePath);
    if (!RegularFile::openForReading(m_file))
        return fail(text("Cannot open file %s.", archivePath));
    m_reader = unzOpen64(QFile::encodeName(archivePath).constData());
    if (!m_reader) {
        close();
        return fail(QString::fromLatin1(kDamaged));
    }

    int rc = unzGoToFirstFile(m_reader);
    QByteArray name(0x10000, Qt::Uninitialized); // names are at most 65535 bytes
    while (rc == UNZ_OK) {
        unz_file_info64 info{};
        unz64_file_pos pos{};
        Entry e;
        if (unzGetCurrentFileInfo64(m_reader, &info, name.data(), uLong(name.size()), nullptr, 0,
                                    nullptr, 0) != UNZ_OK ||
            unzGetFilePos64(m_reader, &pos) != UNZ_OK) {
            close();
            return fail(QString::fromLatin1(kDamaged));
        }
        e.name = decodeName(QByteArray(name.constData(), qsizetype(info.size_filename)));
        e.directoryOffset = pos.pos_in_zip_directory;
        e.fileNumber = pos.num_of_file;
        if (!readCentralRecord(e)) {
            close();
            return fail(QString::fromLatin1(kDamaged));
        }
        const unsigned type = unsigned(info.external_fa >> 16) & S_IFMT;
        const bool unixMode = (info.version >> 8) == 3 && type != 0;
        e.folder = e.name.endsWith(u'/') || e.name.endsWith(u'\\') || (unixMode && type == S_IFDIR);
        e.specialFile = unixMode && type != S_IFREG && type != S_IFDIR;
        if (!e.folder) {
            // Saturating: hostile sizes must not wrap round to a small total.
            const auto add = [](quint64 a, quint64 b) { return b > ~0ULL - a ? ~0ULL : a + b; };
            m_declaredBytes = add(m_declaredBytes, e.size);
            m_compressedBytes = add(m_compressedBytes, e.compressedSize);
            if (m_largest < 0 || e.size > m_entries[m_largest].size)
                m_largest = int(m_entries.size());
        }
        m_entries.append(e);
        rc = unzGoToNextFile(m_reader);
    }
    if (rc != UNZ_END_OF_LIST_OF_FILE) {
        close();
        return fail(QString::fromLatin1(kDamaged));
    }
    return true;
}

// minizip 1.1 does not apply the Zip64 extra field of a central record: an entry's sizes and
// offset past 4 GiB stay at their 32-bit marks and its data would be cut there. The record's
// fields are read here instead, and the data is inflated with zlib directly.
bool CZipArchive::readCentralRecord(Entry& e)
{
    constexpr qint64 kFixed = 46;
    QByteArray record(kFixed, Qt::Uninitialized);
    if (!m_file.seek(qint64(e.directoryOffset)) || m_file.read(record.data(), kFixed) != kFixed)
        return false;
    const auto* b = reinterpret_cast<const uchar*>(record.constData());
    const auto u16 = [](const uchar* p) { return quint32(p[0]) | quint32(p[1]) << 8; };
    const auto u32 = [&](const uchar* p) { return u16(p) | u16(p + 2) << 16; };
    const auto u64 = [&](const uchar* p) { return quint64(u32(p)) | quint64(u32(p + 4)) << 32; };
    if (u32(b) != 0x02014b50)
        return false;
    e.encrypted = (u16(b + 8) & 1) != 0;
    e.method = int(u16(b + 10));
    e.crc = u32(b + 16);
    e.compressedSize = u32(b + 20);
    e.size = u32(b + 24);
    e.localOffset = u32(b + 42);
    const qint64 extraLength = u16(b + 30);
    if (!m_file.seek(qint64(e.directoryOffset) + kFixed + u16(b + 28)))
        return false;
    const QByteArray extra = m_file.read(extraLength);
    if (extra.size() != extraLength)
        return false;
    const auto* x = reinterpret_cast<const uchar*>(extra.constData());
    for (qint64 at = 0; at + 4 <= extraLength;) {
        const qint64 length = u16(x + at + 2);
        if (at + 4 + length > extraLength)
            return false;
        if (u16(x + at) == 0x0001) {
            // Only the fields whose 32-bit value is the mark are there, in this order.
            qint64 field = at + 4;
            for (quint64* value : {&e.size, &e.compressedSize, &e.localOffset}) {
                if (*value != 0xFFFFFFFFULL)
                    continue;
                if (field + 8 > at + 4 + length)
                    return false;
                *value = u64(x + field);
                field += 8;
            }
        }
        at += 4 + length;
    }
    return true;
}

QString CZipArchive::entryName(int index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries[index].name : QString();
}

bool CZipArchive::checkLimits(quint64 writing, const QString& targetFolder)
{
    if (m_largest >= 0 && m_entries[m_largest].size > m_limits.entryBytes)
        return fail(PrintfText::format(
            "The entry %s would unpack to %llu bytes; one entry may have at most %llu.",
            qUtf8Printable(PathName::printable(m_entries[m_largest].name)),
            qulonglong(m_entries[m_largest].size), qulonglong(m_limits.entryBytes)));
    const quint64 total = m_declaredBytes;
    const quint64 compressed = m_compressedBytes;
    if (total > m_limits.totalBytes)
        return fail(
            PrintfText::format("The archive would unpack to %llu bytes; at most %llu are allowed.",
                               qulonglong(total), qulonglong(m_limits.totalBytes)));
    if (total > m_limits.ratioFloorBytes &&
        total / std::max<quint64>(compressed, 1) > m_limits.ratio)
        return fail(PrintfText::format("The archive would unpack to %llu bytes from %llu, more "
                                       "than %llu times its size.",
                                       qulonglong(total), qulonglong(compressed),
                                       qulonglong(m_limits.ratio)));
    // The nearest folder that exists tells the file system the entries would land on.
    QString folder = QFileInfo(targetFolder).absoluteFilePath();
    while (!QFileInfo(folder).isDir() && QFileInfo(folder).dir().absolutePath() != folder)
        folder = QFileInfo(folder).dir().absolutePath();
    struct statvfs fs
    {
    };
    if (::statvfs(QFile::encodeName(folder).constData(), &fs) != 0)
        return fail(text("Cannot read folder %s.", folder));
    const quint64 free = quint64(fs.f_bavail) * quint64(fs.f_frsize);
    if (writing > free)
        return fail(PrintfText::format("The archive would unpack to %llu bytes, but only %llu "
                                       "are free in %s.",
                                       qulonglong(writing), qulonglong(free),
                                       qUtf8Printable(QDir::toNativeSeparators(folder))));
    return true;
}

bool CZipArchive::extract(int index, const QString& targetFolder)
{
    m_error.clear();
    return extractInto(index, targetFolder, nullptr);
}

bool CZipArchive::extractAll(const QString& targetFolder, const std::function<bool(int)>& step)
{
    m_error.clear();
    m_canceled = false;
    if (!m_reader)
        return fail(QStringLiteral("The archive is not open."));
    if (!checkLimits(m_declaredBytes, targetFolder))
        return false;
    QStringList created;
    bool ok = true;
    for (int i = 0; i < m_entries.size() && ok; ++i) {
        ok = extractInto(i, targetFolder, &created);
        if (ok && step && !step(i + 1)) {
            m_canceled = true;
            ok = fail(QStringLiteral("Unpacking canceled."));
        }
    }
    if (!ok) {
        // Newest first, so that a folder is empty when its turn comes.
        for (auto it = created.crbegin(); it != created.crend(); ++it) {
            if (!QFile::remove(*it))
                QDir().rmdir(*it);
        }
    }
    return ok;
}

bool CZipArchive::extractInto(int index, const QString& targetFolder, QStringList* created)
{
    if (!m_reader)
        return fail(QStringLiteral("The archive is not open."));
    if (index < 0 || index >= m_entries.size())
        return fail(PrintfText::format("No entry %d in the archive.", index));
    const Entry& e = m_entries[index];
    const std::optional<QStringList> parts = safeParts(e.name);
    // A symbolic link could point anywhere, and what is later written through it would follow.
    if (!parts || e.specialFile)
        return fail(unsafeNameText(e.name));
    if (!checkLimits(e.folder ? 0 : e.size, targetFolder))
        return false;

    const QString target = QDir::cleanPath(QFileInfo(targetFolder).absoluteFilePath());
    if (!QFileInfo(target).isDir()) {
        // Made one by one, so that a failure can take back exactly what was made.
        QStringList missing;
        for (QString up = target; !QFileInfo(up).exists() && !QFileInfo(up).isSymLink();
             up = QFileInfo(up).dir().absolutePath())
            missing.prepend(up);
        for (const QString& folder : missing) {
            if (!QDir().mkdir(folder))
                return fail(text("Cannot create folder %s.", target));
            if (created)
                created->append(folder);
        }
    }
    const QString root = QFileInfo(target).canonicalFilePath();
    if (root.isEmpty())
        return fail(text("Cannot create folder %s.", target));
    // The folders one by one: one that exists may be a symbolic link, and nothing is made
    // through it unless it stays inside the target folder.
    QString path = root;
    const qsizetype folders = e.folder ? parts->size() : parts->size() - 1;
    for (qsizetype i = 0; i < folders; ++i) {
        path += u'/' + parts->at(i);
        const QFileInfo info(path);
        const QString real = info.canonicalFilePath();
        if (info.isSymLink() && (real.isEmpty() || !PathName::staysUnder(root, real)))
            return fail(unsafeNameText(e.name));
        if (!info.exists()) {
            if (!QDir().mkdir(path))
                return fail(text("Cannot create folder %s.", path));
            if (created)
                created->append(path);
        }
        if (!QFileInfo(path).isDir())
            return fail(text("Cannot create folder %s.", path));
    }
    if (e.folder)
        return true;
    const QString file = path + u'/' + parts->last();
    const bool existed = QFileInfo::exists(file);
    if (!extractData(e, file))
        return false;
    if (created && !existed)
        created->append(file);
    return true;
}

bool CZipArchive::extractData(const Entry& entry, const QString& path)
{
    // The name is replaced, never written through: a link there goes first.
    const QFileInfo existing(path);
    if (existing.isSymLink() && !QFile::remove(path))
        return fail(text("Cannot write file %s.", path));
    if (!existing.isSymLink() && existing.isDir())
        return fail(text("Cannot write file %s.", path));
    if (entry.encrypted || (entry.method != 0 && entry.method != Z_DEFLATED))
        return fail(QString::fromLatin1(kDamaged));

    // The local header only says how far its name and extra field push the data.
    uchar local[30];
    if (!m_file.seek(qint64(entry.localOffset)) ||
        m_file.read(reinterpret_cast<char*>(local), 30) != 30 ||
        (quint32(local[0]) | quint32(local[1]) << 8 | quint32(local[2]) << 16 |
         quint32(local[3]) << 24) != 0x04034b50)
        return fail(QString::fromLatin1(kDamaged));
    const qint64 dataOffset = qint64(entry.localOffset) + 30 + (local[26] | local[27] << 8) +
                              (local[28] | local[29] << 8);
    if (!m_file.seek(dataOffset))
        return fail(QString::fromLatin1(kDamaged));

    // Written under a temporary name and renamed over the old file once checked.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return fail(text("Cannot write file %s.", path));
    z_stream z{};
    const bool inflating = entry.method == Z_DEFLATED;
    if (inflating && inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return fail(QString::fromLatin1(kMemory));
    struct InflateEnd
    {
        z_stream* z;
        bool on;
        ~InflateEnd()
        {
            if (on)
                inflateEnd(z);
        }
    } inflateEnd{&z, inflating};

    constexpr qint64 kStep = 256 * 1024;
    QByteArray in(kStep, Qt::Uninitialized);
    QByteArray buffer(kStep, Qt::Uninitialized);
    quint64 left = entry.compressedSize;
    quint64 total = 0;
    uLong crc = crc32(0, nullptr, 0);
    // Blocks of zeros are skipped as holes and the file is sized at the end: long silences and
    // large zero-filled entries take no room.
    const auto put = [&](const char* data, qint64 n) {
        total += quint64(n);
        if (total > entry.size)
            return fail(PrintfText::format("The entry %s unpacks to more than the %llu bytes it "
                                           "declares.",
                                           qUtf8Printable(PathName::printable(entry.name)),
                                           qulonglong(entry.size)));
        crc = crc32_z(crc, reinterpret_cast<const Bytef*>(data), size_t(n));
        const bool zeros = n > 0 && data[0] == 0 && std::memcmp(data, data + 1, size_t(n - 1)) == 0;
        if (zeros ? !out.seek(out.pos() + n) : out.write(data, n) != n)
            return fail(text("Cannot write file %s.", path));
        return true;
    };
    const auto readIn = [&] {
        const qint64 want = qint64(std::min<quint64>(left, quint64(kStep)));
        if (m_file.read(in.data(), want) != want)
            return qint64(-1);
        left -= quint64(want);
        return want;
    };
    if (!inflating) {
        while (left > 0) {
            const qint64 got = readIn();
            if (got < 0)
                return fail(QString::fromLatin1(kDamaged));
            if (!put(in.constData(), got))
                return false;
        }
    }
    for (bool ended = !inflating; !ended;) {
        if (z.avail_in == 0 && left > 0) {
            const qint64 got = readIn();
            if (got < 0)
                return fail(QString::fromLatin1(kDamaged));
            z.next_in = reinterpret_cast<Bytef*>(in.data());
            z.avail_in = uInt(got);
        }
        z.next_out = reinterpret_cast<Bytef*>(buffer.data());
        z.avail_out = uInt(buffer.size());
        const int rc = ::inflate(&z, Z_NO_FLUSH);
        // No progress with all the stated compressed data read: the stream was cut.
        if (rc == Z_BUF_ERROR && z.avail_in == 0 && left == 0)
            return fail(QString::fromLatin1(kDamaged));
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
            return fail(readErrorText(rc == Z_NEED_DICT ? Z_DATA_ERROR : rc));
        if (!put(buffer.constData(), buffer.size() - qint64(z.avail_out)))
            return false;
        ended = rc == Z_STREAM_END;
    }
    if (crc != entry.crc)
        return fail(QString::fromLatin1(kCrc));
    if (total != entry.size)
        return fail(QString::fromLatin1(kDamaged));
    if (!out.resize(qint64(total)) || !out.commit())
        return fail(text("Cannot write file %s.", path));
    return true;
}

void CZipArchive::close()
{
    if (m_reader)
        unzClose(m_reader);
    m_reader = nullptr;
    m_file.close();
    m_entries.clear();
    m_declaredBytes = 0;
    m_compressedBytes = 0;
    m_largest = -1;
}
