#include "WaveBase.h"

#include "SampleFormat.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>

namespace {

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
    return QByteArray(what) + QString::asprintf(": %04d.%02d.%02d %02d:%02d:%02d.%03d\n", d.year(),
                                                d.month(), d.day(), t.hour(), t.minute(),
                                                t.second(), t.msec())
                                  .toLatin1();
}

} // namespace

WaveBase::~WaveBase()
{
    if (m_file)
        std::fclose(m_file);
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
    m_formatTag = 0;
    m_sampleRate = 0;
    m_bytesPerSecond = 0;
    m_blockAlign = 0;
    m_bitsPerSample = 0;
    m_fmtSize = 0;
}

bool WaveBase::open(const QString& path)
{
    if (m_formatTag != 1 && m_formatTag != 3)
        return false;
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!m_file)
        return false;
    m_path = path;
    m_logPath = path + QStringLiteral(".log");
    m_dataLength = 0;
    m_riffLength = m_fmtSize + 28;
    m_cues.clear();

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
    std::fwrite(header.constData(), 1, std::size_t(header.size()), m_file);
    std::fflush(m_file);
    if (m_logEnabled)
        appendLog(stamp("Create"));
    return true;
}

int WaveBase::write(const void* data, int bytes)
{
    if (!m_file || bytes <= 0)
        return 0;
    const std::size_t written = std::fwrite(data, 1, std::size_t(bytes), m_file);
    std::fflush(m_file);
    m_dataLength += uint32_t(written);
    m_riffLength += uint32_t(written);
    return int(written);
}

void WaveBase::addMarker(uint32_t sampleOffset)
{
    m_cues.push_back(sampleOffset);
}

bool WaveBase::finalise()
{
    if (!m_file)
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
        std::fseek(m_file, 0, SEEK_END);
        std::fwrite(cue.constData(), 1, std::size_t(cue.size()), m_file);
        std::fflush(m_file);
        m_riffLength += 12 + 24 * n;
    }
    writeAt(4, m_riffLength - 8);
    writeAt(long(m_fmtSize) + 24, m_dataLength);
    std::fseek(m_file, 0, SEEK_END);
    return true;
}

void WaveBase::close(const QString& text)
{
    if (m_file) {
        std::fflush(m_file);
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (m_logEnabled && !m_logPath.isEmpty()) {
        QByteArray lines = stamp("Close");
        if (!text.isEmpty())
            lines += text.toLocal8Bit() + '\n';
        appendLog(lines);
    }
    m_logPath.clear();
}

void WaveBase::appendLog(const QByteArray& line) const
{
    QFile log(m_logPath);
    if (log.open(QIODevice::WriteOnly | QIODevice::Append))
        log.write(line);
}

void WaveBase::writeAt(long offset, uint32_t value)
{
    QByteArray bytes;
    put32(bytes, value);
    if (std::fseek(m_file, offset, SEEK_SET) == 0)
        std::fwrite(bytes.constData(), 1, 4, m_file);
    std::fflush(m_file);
}
