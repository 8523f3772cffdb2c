#pragma once

#include <QFile>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>

// ZIP archives: packing a session folder for upload (deflate, entries compressed on every core,
// Zip64 fields only where an entry or the archive needs them) and reading archives we download
// (listing, and extracting with the CRC checked, refusing entries that would leave the target
// folder and archives that would unpack to more than the limits or the free space allow).
// Failures return false with errorText(). One object per thread; every call blocks.
class CZipArchive
{
public:
    // How packFolder divides its work. The defaults suit session folders; tests lower the sizes
    // to reach the large-entry paths with small files.
    struct PackOptions
    {
        int workers = 0;                   // deflating threads; 0: one per core
        qint64 wholeEntryBytes = 16 << 20; // an entry up to this size is deflated in one piece
        qint64 chunkBytes = 4 << 20;       // a larger one in chunks of this size, still one stream
        qint64 zip64Bytes = 0xFFFFFFFFLL;  // an entry whose data may reach this gets Zip64 fields
    };

    // What an archive may unpack to. Checked against the sizes the archive declares before
    // anything is written; an entry that inflates past its declared size is stopped there.
    struct ExtractLimits
    {
        quint64 entryBytes = 16ULL << 30; // one entry (a session's longest take, with room)
        quint64 totalBytes = 64ULL << 30; // all entries together
        // Uncompressed to compressed, over the whole archive, once it unpacks to more than
        // ratioFloorBytes (small text-only archives compress better than any recording).
        quint64 ratio = 100;
        quint64 ratioFloorBytes = 64ULL << 20;

        // For a leading-reader package: short prompt recordings.
        static ExtractLimits pronounce() { return {512ULL << 20, 4ULL << 30, 100, 64ULL << 20}; }
    };

    CZipArchive();
    ~CZipArchive();
    CZipArchive(const CZipArchive&) = delete;
    CZipArchive& operator=(const CZipArchive&) = delete;

    // Packs every regular file below folder, named by its path relative to folder ("c0/x.wav"),
    // into archivePath (an existing file is replaced only when the new archive is complete: it is
    // written to a temporary name and renamed). progress(done bytes, total bytes) may be called
    // from the calling thread; returning false from it cancels (archive not created). Each file
    // is read only if it is still the regular file listed (no link, same device and inode): one
    // swapped while packing fails the pack, so nothing outside the folder gets in.
    bool packFolder(const QString& archivePath, const QString& folder,
                    const std::function<bool(qint64, qint64)>& progress = {});
    void setPackOptions(const PackOptions& options) { m_options = options; }
    // Whether the last packFolder ended because progress asked it to.
    bool canceled() const { return m_canceled; }

    // Read-only; reads the whole central directory, so a damaged one fails here.
    bool open(const QString& archivePath);
    int entryCount() const { return int(m_entries.size()); }
    // The stored name, "/" between folders; empty for an index out of range.
    QString entryName(int index) const;
    // Writes the entry below targetFolder (made when missing) under its stored name, through a
    // temporary name, replacing a file of that name; the CRC and the size are checked first.
    // Refused before writing when the archive breaks the limits or the entry does not fit in
    // the free space.
    bool extract(int index, const QString& targetFolder);
    // Every entry, after checking that all of them fit in the free space. step(entries done) is
    // called after each; returning false from it cancels. On a failure or a cancel the files and
    // folders this call created are removed again (files it replaced stay replaced: each was
    // checked before it took the name).
    bool extractAll(const QString& targetFolder, const std::function<bool(int)>& step = {});
    void setExtractLimits(const ExtractLimits& limits) { m_limits = limits; }
    void close();

    QString errorText() const { return m_error; }

    // "Unsafe entry name: %s"
    static QString unsafeNameText(const QString& name);

private:
    struct Entry
    {
        QString name;
        quint64 directoryOffset = 0; // where its central-directory record is, for seeking
        quint64 fileNumber = 0;
        quint64 size = 0;
        quint64 compressedSize = 0;
        quint64 localOffset = 0; // of its local header
        int method = 0;
        bool encrypted = false;
        quint32 crc = 0;
        bool folder = false;      // a name ending in "/"
        bool specialFile = false; // a symbolic link, device or pipe by its Unix mode
    };

    bool fail(const QString& text);
    bool readCentralRecord(Entry& entry);
    bool checkLimits(quint64 writing, const QString& targetFolder);
    bool extractInto(int index, const QString& targetFolder, QStringList* created);
    bool extractData(const Entry& entry, const QString& path);

    PackOptions m_options;
    ExtractLimits m_limits;
    bool m_canceled = false;
    void* m_reader = nullptr; // minizip's unzFile, for walking the central directory
    QFile m_file;             // the archive, for the records and the entries' data
    QList<Entry> m_entries;
    quint64 m_declaredBytes = 0;   // the files' sizes as the archive states them
    quint64 m_compressedBytes = 0; // and their compressed sizes
    int m_largest = -1;            // the largest file entry
    QString m_error;
};
