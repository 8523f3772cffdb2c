/*
 * Draws one channel's level meter and keeps it current. A 100 ms GUI timer takes the LevelMeter's
 * reading and feeds its peak into a PeakHold, timed by an elapsed clock that starts with the
 * widget. It then repaints only when something visible within the -60 dB range changed. The
 * painted bar stacks a clip light over the RMS bands, with a peak line and a wider hold line over
 * them.
 */
#include "LevelMeterBar.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>

CLevelMeterBar::CLevelMeterBar(QWidget* parent) : QWidget(parent), m_timer(new QTimer(this))
{
    setMinimumSize(6, 30);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_clock.start();
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &CLevelMeterBar::poll);
    m_timer->start();
}

bool CLevelMeterBar::prepareTake(int sampleRate, int bits, double clipRatio)
{
    // clear() takes and discards whatever reading the meter still holds, so nothing left from the
    // previous take reaches the first poll after prepare.
    clear();
    return m_meter.prepare(sampleRate, bits, clipRatio);
}

void CLevelMeterBar::clear()
{
    m_meter.take();
    m_hold.reset();
    m_peakDb = m_rmsDb = LevelMeter::kFloorDb;
    m_clipped = false;
    update();
}

void CLevelMeterBar::poll()
{
    const LevelMeter::Reading reading = m_meter.take();
    // The hold value from before this update is kept, so a change in the hold line alone also
    // counts as a change and repaints.
    const double held = m_hold.value();
    m_hold.update(reading.peakDb, m_clock.elapsed());
    // Below the bar's range nothing shows, so silence costs no repaint.
    const auto shown = [](double db) { return std::max(db, kRangeDb); };
    const bool changed = shown(reading.peakDb) != shown(m_peakDb) ||
                         shown(reading.rmsDb) != shown(m_rmsDb) ||
                         shown(held) != shown(m_hold.value()) || reading.clipped != m_clipped;
    m_peakDb = reading.peakDb;
    m_rmsDb = reading.rmsDb;
    m_clipped = reading.clipped;
    if (changed)
        update();
}

int CLevelMeterBar::levelY(double db, int top, int bottom) const
{
    // Maps 0 dB to top and kRangeDb to bottom, clamping anything outside. For example, -12 dB
    // gives share 1 - 0.2 = 0.8, so y sits 80% of the way up from bottom.
    const double share = std::clamp(1.0 - db / kRangeDb, 0.0, 1.0);
    return bottom - int(share * (bottom - top));
}

void CLevelMeterBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(20, 24, 28));
    const int w = width();
    // The clip light takes the top fifth of the height but never more than the width, so a narrow,
    // tall bar keeps a square light.
    const int light = std::min(w, height() / 5);
    painter.fillRect(QRect(1, 1, w - 2, light - 2),
                     m_clipped ? QColor(240, 40, 40) : QColor(70, 30, 30));
    const int top = light + 1;
    const int bottom = height() - 1;
    // Green to -12 dBFS, yellow to -3 dBFS, red above: the rms bar is drawn in those bands.
    const int yRms = levelY(m_rmsDb, top, bottom);
    const struct
    {
        double from, to;
        QColor colour;
    } bands[] = {{kRangeDb, -12, QColor(60, 200, 90)},
                 {-12, -3, QColor(230, 200, 60)},
                 {-3, 0, QColor(240, 60, 50)}};
    for (const auto& band : bands) {
        // Each band is filled from its lower bound up to whichever is lower of its top and the RMS
        // level; y grows downward, so max picks the point nearer the bottom. A band wholly above
        // the RMS level gives y1 <= y0 and is skipped.
        const int y0 = std::max(yRms, levelY(band.to, top, bottom));
        const int y1 = levelY(band.from, top, bottom);
        if (y1 > y0)
            painter.fillRect(QRect(1, y0, w - 2, y1 - y0), band.colour);
    }
    // Peak and hold lines appear only above the range floor. The hold line spans the full width,
    // so it stays visible where it meets the peak line.
    if (m_peakDb > kRangeDb) {
        painter.setPen(QColor(200, 240, 210));
        const int y = levelY(m_peakDb, top, bottom);
        painter.drawLine(1, y, w - 2, y);
    }
    if (m_hold.value() > kRangeDb) {
        painter.setPen(Qt::white);
        const int y = levelY(m_hold.value(), top, bottom);
        painter.drawLine(0, y, w - 1, y);
    }
}
