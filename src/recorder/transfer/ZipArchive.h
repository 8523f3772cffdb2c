#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>

// ZIP archives: packing a session folder for upload (deflate, entries compressed on every core,
// Zip64 fields only where an entry or the archive needs them) and reading archives we download
// (listing, and extracting with the CRC checked, refusing entries that would leave the target
// folder). Failures return false with errorText(). One object per thread; every call blocks.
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

    CZipArchive();
    ~CZipArchive();
    CZipArchive(const CZipArchive&) = delete;
    CZipArchive& operator=(const CZipArchive&) = delete;

    // Packs every regular file below folder, named by its path relative to folder ("c0/x.wav"),
    // into archivePath (an existing file is replaced only when the new archive is complete: it is
    // written to a temporary name and renamed). progress(done bytes, total bytes) may be called
    // from the calling thread; returning false from it cancels (archive not created).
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
    bool extract(int index, const QString& targetFolder);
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
        quint32 crc = 0;
        bool folder = false;      // a name ending in "/"
        bool specialFile = false; // a symbolic link, device or pipe by its Unix mode
    };

    bool fail(const QString& text);
    bool extractData(const Entry& entry, const QString& path);

    PackOptions m_options;
    bool m_canceled = false;
    void* m_reader = nullptr; // minizip's unzFile
    QList<Entry> m_entries;
    QString m_error;
};
