#include "ASIOBufferQueue.h"
#include "CaptureState.h"
#include "CaptureTake.h"
#include "DriverStartup.h"
#include "RecordConfig.h"
#include "RecordingPrompts.h"
#include "TestHome.h"
#include "asiodll.h"

#include <QFile>

#include <chrono>
#include <thread>

// Takes through the real driver library's virtual driver, in this process: the library's thread,
// the writer thread and this one meet as they do in the recorder.
class CaptureVirtualTest : public TempFolderTest
{
};

TEST_F(CaptureVirtualTest, TwoTakesThroughTheVirtualDriver)
{
    qputenv("QUORVEL_VIRTUAL_TYPE", "Float32LSB");
    qputenv("QUORVEL_VIRTUAL_FRAMES", "128");
    RecordConfig config;
    config.ASIODriverName = "Quorvel Virtual Driver";
    config.sampleRate = 48000;
    config.tailSilence = 20;
    config.SSB = "24";
    config.SNB = "3, signed";
    CaptureState state;
    RecordingPrompts prompts;
    state.driverNames = DriverStartup::installedDrivers();
    DriverStartup(config, state, prompts).run();
    ASSERT_TRUE(state.driverLoaded) << prompts.texts().join('\n').toStdString();
    EXPECT_TRUE(prompts.texts().isEmpty());

    CASIOBufferQueue queue;
    CaptureTake take(state, queue, config);
    for (int round = 0; round < 2; ++round) {
        take.prepare(folder(), "t.wav", false);
        take.begin();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // Halfway: the driver starts delivering some time after begin, so a marker at "now" may
        // lie past the last sample, and such markers are left out.
        take.addMarker(take.elapsedMs() / 2);
        take.end();
        take.finish("127.0.0.1");
        EXPECT_GT(take.samplesPerChannel(), 0);
        EXPECT_EQ(state.formatDescription(), "ASIOSTFloat32LSB->F_PCMSINT24L");
        for (int c = 0; c < 4; ++c) {
            QFile f(take.filePath(c));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            // Header, every counted sample at 3 bytes, one cue point.
            EXPECT_EQ(f.size(), 44 + take.samplesPerChannel() * 3 + 36) << c;
        }
    }
    UnLoadDriver();
    qunsetenv("QUORVEL_VIRTUAL_TYPE");
    qunsetenv("QUORVEL_VIRTUAL_FRAMES");
}
