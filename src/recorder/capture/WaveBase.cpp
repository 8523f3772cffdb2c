#include "WaveBase.h"

#include "FileRename.h"
#include "PrintfText.h"
#include "SampleFormat.h"
#include "SessionPaths.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Lengths in the header lag the data by at most this, so a crash loses no more than the repair
// recovers from the file size anyway.
constexpr auto kLengthsInterval = 500ms;

void put16(QByteArray& out, uint16_t v)
{
    out.append(char(v & 0xFF)).append(char(v >> 8));
}

void put32(QByteArray& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

QByteArray stamp(const char* what)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    return PrintfText::format("%s: %04d.%02d.%02d %02d:%02d:%02d.%03d\n", what, d.year(), d.month(),
                              d.day(), t.hour(), t.minute(), t.second(), t.msec())
        .toLatin1();
}

// Writes all bytes unless the file refuses; returns how many reached it.
std::size_t writeAll(int fd, const char* data, std::size_t bytes, int& error)
{
    std::size_t done = 0;
    while (done < bytes) {
        const ssize_t n = ::write(fd, data + done, bytes - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        done += std::size_t(n);
    }
    return done;
}

bool writeAllAt(int fd, const QByteArray& bytes, off_t offset, int& error)
{
    std::size_t done = 0;
    while (done < std::size_t(bytes.size())) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, std::size_t(bytes.size()) - done,
                                   offset + off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

} // namespace

WaveBase::~WaveBase()
{
    // A take that was never closed stays a ".part" file, which the repair recovers.
    if (m_fd >= 0) {
        writeLengths();
        ::close(m_fd);
    }
}

bool WaveBase::setFormat(int code, int sampleRate)
{
    const int bits = SampleFormat::bitsPerSample(code);
    if (sampleRate <= 0 || bits == 0)
        return false;
    const uint16_t align = uint16_t(bits / 8);
    m_formatTag = code == F_PCMSFLT32L ? 3 : 1;
    m_channels = 1;
    m_sampleRate = uint32_t(sampleRate);
    m_bytesPerSecond = uint32_t(sampleRate) * align;
    m_blockAlign = align;
    m_bitsPerSample = uint16_t(bits);
    m_fmtSize = code == F_PCMSFLT32L ? 18 : 16;
    return true;
}

void WaveBase::clearFormat()
{
    m_frames = frames();
    m_formatTag = 0;
    m_sampleRate = 0;
    m_bytesPerSecond = 0;
    m_blockAlign = 0;
    m_bitsPerSample = 0;
    m_fmtSize = 0;
}

void WaveBase::fail(const char* what, int error)
{
    if (m_error.isEmpty())
        m_error = QString::fromLatin1(what) + QStringLiteral(": ") +
                  QString::fromLocal8Bit(std::strerror(error));
}

void WaveBase::discard()
{
    if (m_fd < 0)
        return;
    // A take given up before it was complete: its samples are dropped, its log entry is kept.
    ::close(m_fd);
    m_fd = -1;
    QFile::remove(SessionPaths::partPath(m_path));
    if (!m_logPath.isEmpty() && QFile::exists(m_logPath))
        FileRename::over(m_logPath, SessionPaths::logPath(m_path));
    m_logPath.clear();
}

bool WaveBase::open(const QString& path)
{
    m_keptAside = false;
    if (m_formatTag != 1 && m_formatTag != 3)
        return false;
    if (m_fd >= 0)
        discard();
    // Kept even when the file cannot be created: the check after the take must look for this
    // take's file, not an earlier one.
    m_path = path;
    m_error.clear();
    m_limitReached = false;
    m_dataLength = 0;
    m_frames = 0;
    m_riffLength = m_fmtSize + 28;
    m_cues.clear();
    const QByteArray part = QFile::encodeName(SessionPaths::partPath(path));
    m_fd = ::open(part.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        fail("cannot create the file", errno);
        return false;
    }

    QByteArray header("RIFF");
    put32(header, m_riffLength - 8);
    header.append("WAVEfmt ");
    put32(header, m_fmtSize);
    put16(header, m_formatTag);
    put16(header, m_channels);
    put32(header, m_sampleRate);
    put32(header, m_bytesPerSecond);
    put16(header, m_blockAlign);
    put16(header, m_bitsPerSample);
    if (m_fmtSize == 18)
        put16(header, 0);
    header.append("data");
    put32(header, 0);
    int error = 0;
    if (writeAll(m_fd, header.constData(), std::size_t(header.size()), error) !=
        std::size_t(header.size())) {
        fail("cannot write the header", error);
        ::close(m_fd);
        m_fd = -1;
        QFile::remove(QFile::decodeName(part));
        return false;
    }
    m_lengthsWritten = std::chrono::steady_clock::now();

    if (m_logEnabled) {
        // The log of the new take starts as a copy of the earlier one, so that it too is
        // replaced only when the take is complete.
        m_logPath = SessionPaths::partPath(SessionPaths::logPath(path));
        QFile::remove(m_logPath);
        if (QFile::exists(SessionPaths::logPath(path)))
            QFile::copy(SessionPaths::logPath(path), m_logPath);
        appendLog(stamp("Create"));
    }
    return true;
}

int WaveBase::write(const void* data, int bytes)
{
    if (m_fd < 0 || bytes <= 0 || failed() || m_limitReached || m_blockAlign == 0)
        return 0;
    std::size_t wanted = std::size_t(bytes) - std::size_t(bytes) % m_blockAlign;
    const uint64_t room = m_dataLimit > m_dataLength ? m_dataLimit - m_dataLength : 0;
    if (wanted > room) {
        wanted = std::size_t(room - room % m_blockAlign);
        m_limitReached = true;
    }
    int error = 0;
    std::size_t written = writeAll(m_fd, static_cast<const char*>(data), wanted, error);
    if (written < wanted) {
        fail("write failed", error);
        // Only whole samples count; a partial one is cut off the file again.
        const std::size_t whole = written - written % m_blockAlign;
        if (whole != written) {
            if (::ftruncate(m_fd, off_t(m_fmtSize) + 28 + off_t(m_dataLength) + off_t(whole)) != 0)
                fail("write failed", errno);
            written = whole;
        }
    }
    m_dataLength += uint32_t(written);
    m_riffLength += uint32_t(written);
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lengthsWritten >= kLengthsInterval || failed())
        writeLengths();
    return int(written);
}

bool WaveBase::writeLengths()
{
    m_lengthsWritten = std::chrono::steady_clock::now();
    QByteArray riff;
    put32(riff, m_riffLength - 8);
    QByteArray data;
    put32(data, m_dataLength);
    int error = 0;
    if (!writeAllAt(m_fd, riff, 4, error) ||
        !writeAllAt(m_fd, data, off_t(m_fmtSize) + 24, error)) {
        fail("cannot update the header", error);
        return false;
    }
    return true;
}

void WaveBase::addMarker(uint32_t sampleOffset)
{
    m_cues.push_back(sampleOffset);
}

bool WaveBase::finalise()
{
    if (m_fd < 0)
        return false;
    if (!m_cues.empty()) {
        const uint32_t n = uint32_t(m_cues.size());
        QByteArray cue("cue ");
        put32(cue, 4 + 24 * n);
        put32(cue, n);
        for (uint32_t i = 0; i < n; ++i) {
            put32(cue, i);
            put32(cue, 0);
            cue.append("data");
            put32(cue, 0);
            put32(cue, 0);
            put32(cue, m_cues[i]);
        }
        const off_t end = off_t(m_fmtSize) + 28 + off_t(m_dataLength);
        int error = 0;
        if (uint64_t(m_riffLength) + uint64_t(cue.size()) > 0xFFFFFFFFull) {
            fail("too many markers", EFBIG);
        } else if (!writeAllAt(m_fd, cue, end, error)) {
            fail("cannot write the markers", error);
            // The header must not announce a chunk that is not there.
            if (::ftruncate(m_fd, end) != 0)
                fail("cannot write the markers", errno);
        } else {
            m_riffLength += uint32_t(cue.size());
        }
    }
    const bool lengths = writeLengths();
    if (::fsync(m_fd) != 0)
        fail("cannot flush the file", errno);
    return lengths && !failed();
}

bool WaveBase::close(const QString& text)
{
    bool ok = !failed();
    if (m_fd >= 0) {
        if (::close(m_fd) != 0) {
            fail("cannot close the file", errno);
            ok = false;
        }
        m_fd = -1;
        // A file that could not be written whole never replaces an earlier take.
        m_keptAside = !ok && QFileInfo::exists(m_path);
        const QString target = m_keptAside ? SessionPaths::failedPath(m_path) : m_path;
        if (!FileRename::over(SessionPaths::partPath(m_path), target)) {
            fail("cannot put the file in place", errno);
            ok = false;
        } else if (!m_keptAside) {
            // The measure files described the take that was just replaced.
            for (const QString& suffix : SessionPaths::resultSuffixes())
                QFile::remove(m_path + suffix);
        }
    }
    if (m_logEnabled && !m_logPath.isEmpty()) {
        QByteArray lines = stamp("Close");
        if (!text.isEmpty())
            lines += text.toLocal8Bit() + '\n';
        if (!m_error.isEmpty())
            lines += "Error: " + m_error.toLocal8Bit() + '\n';
        appendLog(lines);
        FileRename::over(m_logPath, SessionPaths::logPath(
                                        m_keptAside ? SessionPaths::failedPath(m_path) : m_path));
    }
    m_logPath.clear();
    return ok;
}

void WaveBase::appendLog(const QByteArray& line)
{
    // A log that cannot be written is skipped: the take itself does not depend on it.
    QFile log(m_logPath);
    if (log.open(QIODevice::WriteOnly | QIODevice::Append))
        log.write(line);
}
