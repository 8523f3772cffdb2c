#pragma once

#include "IWaveSink.h"

#include <QColor>
#include <QMutex>
#include <QString>
#include <QVector>
#include <QWidget>

#include <atomic>
#include <cstdint>

class QTimer;

// One channel's waveform view: the recorded signal as decimated peaks, the take's markers, the
// speech span and a caption with the channel's measures. appendSamples is called on the capture
// writer thread and only copies peaks under a short lock; everything else, and all painting, is
// GUI thread only (a 100 ms timer repaints when new peaks arrived).
class CWavemonitor : public QWidget, public IWaveSink
{
    Q_OBJECT

public:
    struct Peak
    {
        int32_t low = 0;
        int32_t high = 0;
    };

    explicit CWavemonitor(QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    QString caption() const { return m_caption; }
    // The value the marker calls pass back (the marker colour).
    uint32_t markerValue() const { return m_markerColour.rgb(); }
    // Replaces the view with a finished channel file; false when it cannot be read.
    bool loadFile(const QString& path);
    // Replaces the view with decoded samples whose full scale is sampleFullScale.
    bool loadSamples(const QVector<int32_t>& samples, int sampleRate, int sampleFullScale);
    // Time offset in seconds, samples per scale unit (rate / 50) and the full-scale value; a
    // full scale of 0 empties the view.
    void setScale(double start, int samplesPerUnit, int fullScale);
    bool clear();
    // Before a take: rate and bits of the blocks appendSamples will receive (16, 24 or 32).
    bool prepareRecording(int sampleRate, int bits);
    // Writer thread: decimates one block of little-endian samples.
    void appendSamples(const void* data, int bytes) override;
    void clearMarkers();
    // Position value of a time, for drawMarker.
    int markerPosition(double seconds) const;
    void drawMarker(int position, uint32_t value);
    // Marks the speech span; ignored unless both times are 0 or more.
    int markSpan(double begin, double end, uint32_t colour, int alpha);
    // The play cursor at seconds into the take; a negative time hides it.
    void setPlayCursor(double seconds);
    double playCursor() const { return m_playCursor; }
    void setFullView(bool full) { m_fullView = full; }
    bool fullView() const { return m_fullView; }

    // For tests and the view itself: a copy of the peaks taken so far.
    QVector<Peak> peaks() const;
    int samplesPerPeak() const { return m_samplesPerPeak; }
    QVector<int> markers() const { return m_markers; }
    bool hasSpan() const { return m_spanBegin >= 0; }

signals:
    // A click on the view: the operator wants this channel's take played.
    void playRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void repaintIfChanged();

    QString m_caption;
    QColor m_markerColour{Qt::red};
    int m_sampleRate = 0;
    int m_bytesPerSample = 2;
    int m_fullScale = 0;     // 0 empties the view
    int m_dataFullScale = 0; // full scale of the samples held
    int m_samplesPerPeak = 1;
    QVector<int> m_markers; // sample positions
    double m_spanBegin = -1;
    double m_spanEnd = -1;
    QColor m_spanColour;
    bool m_fullView = true;
    double m_playCursor = -1;

    mutable QMutex m_peakLock; // guards the members below
    QVector<Peak> m_peaks;
    Peak m_partial;
    int m_partialCount = 0;
    std::atomic<bool> m_changed{false};
    QTimer* m_repaintTimer;
};
