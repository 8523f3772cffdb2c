#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

// Line files as every stored text of the system is kept: written UTF-16LE with the mark FF FE and
// CR LF after every line; read with a byte-order mark deciding the encoding (UTF-16LE or UTF-8),
// UTF-8 without one. Plain functions, safe on any thread.
class LineFile
{
public:
    // Files larger than this are read only up to it: a configuration file that big is junk.
    static constexpr qint64 kMaxReadBytes = 64 * 1024 * 1024;

    // The file's lines without their line ends, or nothing when the file cannot be opened or is
    // not a regular file.
    static std::optional<QStringList> read(const QString& path);
    static QStringList decode(QByteArrayView bytes);
    // The record lines of a list file: those before the first blank one, without the "#" comment
    // lines; none when the file cannot be opened.
    static QStringList records(const QString& path);

    // Creates or truncates the file; false when it cannot be written completely, with error
    // (when given) set to the file's native path and the system's reason.
    static bool write(const QString& path, const QStringList& lines, QString* error = nullptr);
    // Writes the file under a temporary name and renames it over the earlier one, so a full disk
    // or a kill never leaves a cut or empty file; otherwise as write().
    static bool replace(const QString& path, const QStringList& lines, QString* error = nullptr);
    // The same for a file that holds a secret: readable and writable by its owner only (0600),
    // from its creation on, and an existing file is made so before it is written.
    static bool writeSecret(const QString& path, const QStringList& lines,
                            QString* error = nullptr);
    static QByteArray encode(const QStringList& lines);
    // One text as UTF-16LE bytes without a mark or line end, and back (an odd last byte is
    // dropped).
    static QByteArray encodeText(const QString& text);
    static QString decodeText(QByteArrayView utf16le);
};
