/*
 * Exercises the waveform view: decimating raw sample blocks into low/high peaks, appending from
 * another thread while it renders, markers and spans over loaded samples, and the play cursor
 * drawn at a given time.
 */
#include "Wavemonitor.h"

#include <QImage>

#include <gtest/gtest.h>

#include <thread>

TEST(Wavemonitor, DecimatesBlocksOfEachWidth)
{
    struct Case
    {
        int bits;
        QByteArray block;
        int32_t low;
        int32_t high;
    };
    // Each block holds two little-endian samples, the minimum and then the maximum of its width,
    // so the single peak's low and high are those two values; for 16 bits, 00 80 is -32768 and FF
    // 7F is 32767.
    const Case cases[] = {
        {16, QByteArray("\x00\x80\xFF\x7F", 4), -32768, 32767},
        {24, QByteArray("\x00\x00\x80\xFF\xFF\x7F", 6), -8388608, 8388607},
        {32, QByteArray("\xFF\xFF\xFF\xFF\x01\x00\x00\x00", 8), -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        CWavemonitor view;
        ASSERT_TRUE(view.prepareRecording(2000, c.bits)); // two samples per peak
        view.appendSamples(c.block.constData(), int(c.block.size()));
        ASSERT_EQ(view.peaks().size(), 1);
        EXPECT_EQ(view.peaks()[0].low, c.low);
        EXPECT_EQ(view.peaks()[0].high, c.high);
    }
    CWavemonitor view;
    // An 8-bit width and a zero rate are both refused.
    EXPECT_FALSE(view.prepareRecording(48000, 8));
    EXPECT_FALSE(view.prepareRecording(0, 16));
}

TEST(Wavemonitor, WriterThreadAppendsWhileTheViewPaints)
{
    CWavemonitor view;
    view.resize(400, 80);
    view.setScale(0.0, 960, 32767);
    ASSERT_TRUE(view.prepareRecording(48000, 16));
    // The writer appends 200 blocks of 512 samples while this thread renders; at 48000 Hz a peak
    // spans 48 samples, so 102400 samples give 2133 whole peaks.
    std::thread writer([&] {
        std::vector<int16_t> block(512);
        for (int n = 0; n < 200; ++n) {
            for (std::size_t i = 0; i < block.size(); ++i)
                block[i] = int16_t((i % 64) * 500 - 16000);
            view.appendSamples(block.data(), int(block.size() * 2));
        }
    });
    QImage image(view.size(), QImage::Format_ARGB32);
    for (int i = 0; i < 20; ++i)
        view.render(&image);
    writer.join();
    EXPECT_EQ(view.peaks().size(), 200 * 512 / 48);
}

TEST(Wavemonitor, MarkersSpanAndClear)
{
    CWavemonitor view;
    // 16000 samples at 16000 Hz give 1000 peaks, one per 16 samples; a marker at 0.5 s lands on
    // sample 8000.
    view.loadSamples(QVector<int32_t>(16000, 100), 16000, 32767);
    EXPECT_EQ(view.peaks().size(), 1000);
    view.drawMarker(view.markerPosition(0.5), view.markerValue());
    EXPECT_EQ(view.markers(), QVector<int>{8000});
    // A span with a negative start is refused and leaves none; a span from 0.2 to 0.5 s makes one.
    EXPECT_EQ(view.markSpan(-1.0, 0.5, 0x8000, 50), 0);
    EXPECT_FALSE(view.hasSpan());
    EXPECT_EQ(view.markSpan(0.2, 0.5, 0x8000, 50), 1);
    EXPECT_TRUE(view.hasSpan());
    // Rescaling drops both the loaded peaks and the markers.
    view.setScale(0.0, 320, 0);
    EXPECT_TRUE(view.peaks().isEmpty());
    EXPECT_TRUE(view.markers().isEmpty());
}

// The play cursor is a line at the played time across the view; a negative time and clear()
// hide it.
TEST(Wavemonitor, PlayCursorIsDrawnAtThePlayedTime)
{
    CWavemonitor view;
    view.resize(300, 60);
    // 3 s over 300 pixels is 100 pixels per second, so 1 s draws at column 100 and 2 s at column
    // 200; row 5 is scanned for the cursor colour.
    ASSERT_TRUE(view.loadSamples(QVector<int32_t>(3000, 0), 1000, 32767)); // a 3 s view
    view.setScale(0.0, 20, 32767);
    const auto cursorColumn = [&view] {
        const QImage image = view.grab().toImage();
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, 5) == QColor(255, 210, 60))
                return x;
        }
        return -1;
    };
    EXPECT_EQ(cursorColumn(), -1);
    view.setPlayCursor(1.0);
    EXPECT_EQ(cursorColumn(), 100);
    view.setPlayCursor(2.0);
    EXPECT_EQ(cursorColumn(), 200);
    view.setPlayCursor(-1.0);
    EXPECT_EQ(cursorColumn(), -1);
    view.setPlayCursor(2.0);
    view.clear();
    EXPECT_EQ(cursorColumn(), -1);
}
