/*
 * Turns captured or loaded samples into min/max peaks, about one per millisecond, and paints them
 * across the widget together with markers, a speech span, a play cursor and a caption. The writer
 * thread feeds appendSamples, which builds peaks under m_peakLock and only raises m_changed. A 100
 * ms GUI timer turns that flag into a repaint. prepareRecording or loadSamples must run first:
 * they set the rate and peak size that the decimation and every time-to-pixel conversion depend
 * on.
 */
#include "Wavemonitor.h"

#include "LoadedWave.h"
#include "SampleConverter.h"
#include "WaveReader.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

CWavemonitor::CWavemonitor(QWidget* parent) : QWidget(parent), m_repaintTimer(new QTimer(this))
{
    setMinimumSize(80, 30);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // New peaks from the writer thread trigger at most ten repaints a second, because that thread
    // never calls update itself.
    m_repaintTimer->setInterval(100);
    connect(m_repaintTimer, &QTimer::timeout, this, &CWavemonitor::repaintIfChanged);
    m_repaintTimer->start();
}

void CWavemonitor::setCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

bool CWavemonitor::clear()
{
    {
        QMutexLocker lock(&m_peakLock);
        m_peaks.clear();
        // The half-built peak is dropped too, so the next take does not start from the old one's
        // samples.
        m_partial = {};
        m_partialCount = 0;
    }
    m_markers.clear();
    m_spanBegin = m_spanEnd = -1;
    m_playCursor = -1;
    update();
    return true;
}

void CWavemonitor::setPlayCursor(double seconds)
{
    if (seconds == m_playCursor)
        return;
    m_playCursor = seconds;
    update();
}

void CWavemonitor::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit playRequested();
    QWidget::mousePressEvent(event);
}

bool CWavemonitor::prepareRecording(int sampleRate, int bits)
{
    // Any other sample width is refused, so m_bytesPerSample can only be 2, 3 or 4.
    if (sampleRate <= 0 || (bits != 16 && bits != 24 && bits != 32))
        return false;
    clear();
    m_sampleRate = sampleRate;
    m_bytesPerSample = bits / 8;
    // For 16 bits this gives 32767. For 32 bits it gives 2147483647, and the 64-bit shift keeps
    // that from overflowing.
    m_dataFullScale = int((1LL << (bits - 1)) - 1);
    // About one peak per millisecond keeps a ten-minute take under a million peaks.
    m_samplesPerPeak = std::max(1, sampleRate / 1000);
    return true;
}

bool CWavemonitor::loadFile(const QString& path)
{
    LoadedWave wave;
    QString message;
    if (!WaveReader::read(path, wave, message))
        return false;
    const QVector<int32_t> samples(wave.samples.begin(), wave.samples.end());
    // File samples are drawn against the 16-bit full scale.
    return loadSamples(samples, int(wave.format.samplesPerSec), 32767);
}

bool CWavemonitor::loadSamples(const QVector<int32_t>& samples, int sampleRate, int sampleFullScale)
{
    if (sampleRate <= 0)
        return false;
    clear();
    m_sampleRate = sampleRate;
    m_dataFullScale = sampleFullScale;
    m_samplesPerPeak = std::max(1, sampleRate / 1000);
    QVector<Peak> peaks;
    // Each peak covers m_samplesPerPeak samples, and a shorter final group still gets its own
    // peak, hence the +1.
    peaks.reserve(samples.size() / m_samplesPerPeak + 1);
    for (qsizetype i = 0; i < samples.size(); i += m_samplesPerPeak) {
        const auto end = std::min(samples.size(), i + m_samplesPerPeak);
        const auto [low, high] = std::minmax_element(samples.begin() + i, samples.begin() + end);
        peaks.append({*low, *high});
    }
    // Peaks are built without the lock, which is held only for the swap.
    QMutexLocker lock(&m_peakLock);
    m_peaks = std::move(peaks);
    m_changed = true;
    return true;
}

void CWavemonitor::setScale(double start, int samplesPerUnit, int fullScale)
{
    Q_UNUSED(start);
    Q_UNUSED(samplesPerUnit);
    m_fullScale = fullScale;
    // A full scale of 0 empties the view at once. The paint also stops drawing peaks while
    // m_fullScale is not positive.
    if (fullScale == 0)
        clear();
    update();
}

void CWavemonitor::appendSamples(const void* data, int bytes)
{
    if (!data || bytes <= 0)
        return;
    const auto* p = static_cast<const uint8_t*>(data);
    const int count = bytes / m_bytesPerSample;
    QMutexLocker lock(&m_peakLock);
    for (int i = 0; i < count; ++i, p += m_bytesPerSample) {
        // The shift is 16 for 2-byte samples, 8 for 3-byte and 0 for 4-byte, so values end at
        // their own bit width, matching m_dataFullScale.
        const int32_t v =
            SampleConverter::leftAligned(p, m_bytesPerSample) >> (32 - 8 * m_bytesPerSample);
        if (m_partialCount == 0)
            m_partial = {v, v};
        m_partial.low = std::min(m_partial.low, v);
        m_partial.high = std::max(m_partial.high, v);
        // A peak is appended only after m_samplesPerPeak samples, so an unfinished group carries
        // into the next block.
        if (++m_partialCount == m_samplesPerPeak) {
            m_peaks.append(m_partial);
            m_partialCount = 0;
        }
    }
    m_changed = true;
}

QVector<CWavemonitor::Peak> CWavemonitor::peaks() const
{
    QMutexLocker lock(&m_peakLock);
    return m_peaks;
}

void CWavemonitor::clearMarkers()
{
    m_markers.clear();
    update();
}

int CWavemonitor::markerPosition(double seconds) const
{
    // Positions are in samples. For example, 1.5 s at 48000 Hz gives 72000.
    return int(seconds * m_sampleRate);
}

void CWavemonitor::drawMarker(int position, uint32_t value)
{
    m_markerColour = QColor::fromRgb(value);
    m_markers.append(position);
    update();
}

int CWavemonitor::markSpan(double begin, double end, uint32_t colour, int alpha)
{
    if (begin < 0 || end < 0)
        return 0;
    m_spanBegin = begin;
    m_spanEnd = end;
    // The colour comes as 0x00BBGGRR.
    m_spanColour = QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF),
                          std::clamp(alpha * 255 / 100, 0, 255));
    update();
    return 1;
}

void CWavemonitor::repaintIfChanged()
{
    // exchange clears the flag while reading it, so any number of appends between ticks cause a
    // single repaint.
    if (m_changed.exchange(false))
        update();
}

void CWavemonitor::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(20, 24, 28));
    const int w = width();
    const int h = height();
    const int mid = h / 2;
    const QVector<Peak> peaks = this->peaks();
    // Peaks are scaled so full scale reaches two pixels short of the edge. A 100-pixel height with
    // 16-bit data gives 48/32767 per unit.
    const double scale =
        m_fullScale > 0 && m_dataFullScale > 0 ? double(mid - 2) / m_dataFullScale : 0.0;
    // The view spans the whole take, at least three seconds so a fresh take does not stretch.
    const double perSecond = m_sampleRate > 0 ? double(m_sampleRate) / m_samplesPerPeak : 1000.0;
    // At 48000 Hz each peak holds 48 samples, so perSecond is 1000 and the span is at least 3000
    // peaks. That is 0.33 pixels per peak on a 1000-pixel view.
    const double spanPeaks = std::max<double>(peaks.size(), 3 * perSecond);
    const double pixelsPerPeak = w / spanPeaks;

    if (m_spanBegin >= 0 && m_spanEnd >= m_spanBegin) {
        const int x0 = int(m_spanBegin * perSecond * pixelsPerPeak);
        const int x1 = int(m_spanEnd * perSecond * pixelsPerPeak);
        painter.fillRect(QRect(x0, 0, std::max(1, x1 - x0), h), m_spanColour);
    }
    painter.setPen(QColor(60, 70, 80));
    painter.drawLine(0, mid, w, mid);
    if (scale > 0 && !peaks.isEmpty()) {
        painter.setPen(QColor(120, 220, 140));
        int column = -1;
        Peak merged;
        // Peaks that land on the same pixel column are merged into one vertical line from the
        // lowest low to the highest high, drawn when the column changes.
        const auto flush = [&] {
            if (column >= 0)
                painter.drawLine(column, mid - int(merged.high * scale), column,
                                 mid - int(merged.low * scale));
        };
        for (qsizetype i = 0; i < peaks.size(); ++i) {
            const int x = int(i * pixelsPerPeak);
            if (x != column) {
                flush();
                column = x;
                merged = peaks[i];
            } else {
                merged.low = std::min(merged.low, peaks[i].low);
                merged.high = std::max(merged.high, peaks[i].high);
            }
        }
        flush();
    }
    painter.setPen(m_markerColour);
    for (int position : m_markers) {
        // A marker's sample position is divided by the samples per peak to give a peak index, then
        // placed on the same pixel scale as the waveform.
        const int x = int(position / double(m_samplesPerPeak) * pixelsPerPeak);
        painter.drawLine(x, 0, x, h);
    }
    if (m_playCursor >= 0) {
        painter.setPen(QColor(255, 210, 60));
        const int x = int(m_playCursor * perSecond * pixelsPerPeak);
        painter.drawLine(x, 0, x, h);
    }
    painter.setPen(Qt::white);
    painter.drawText(rect().adjusted(4, 2, -4, -2), Qt::AlignLeft | Qt::AlignTop, m_caption);
}
