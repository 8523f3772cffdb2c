#pragma once

#include "LevelMeter.h"
#include "PeakHold.h"

#include <QElapsedTimer>
#include <QWidget>

class QTimer;

// One channel's level meter in the channel strip: a vertical bar with the RMS level, the peak,
// the held peak and a clip light on top. The writer thread feeds meter(); a 100 ms timer on the
// GUI thread polls it and repaints only when the picture changes.
class CLevelMeterBar : public QWidget
{
    Q_OBJECT

public:
    // The bar shows this range; quieter levels leave it empty.
    static constexpr double kRangeDb = -60.0;

    explicit CLevelMeterBar(QWidget* parent = nullptr);

    LevelMeter& meter() { return m_meter; }
    // Before a take, while no writer runs: clears the levels and the clip light.
    bool prepareTake(int sampleRate, int bits, double clipRatio);
    // Empties the bar (a disabled channel).
    void clear();
    // Reads the meter now; the timer does this every 100 ms.
    void poll();

    double peakDb() const { return m_peakDb; }
    double rmsDb() const { return m_rmsDb; }
    double heldDb() const { return m_hold.value(); }
    bool clipped() const { return m_clipped; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int levelY(double db, int top, int bottom) const;

    LevelMeter m_meter;
    PeakHold m_hold{LevelMeter::kFloorDb};
    QElapsedTimer m_clock;
    double m_peakDb = LevelMeter::kFloorDb;
    double m_rmsDb = LevelMeter::kFloorDb;
    bool m_clipped = false;
    QTimer* m_timer;
};
