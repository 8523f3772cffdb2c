/*
 * Checks that PronouncePlayer starts a WAV recording through the virtual ASIO driver and returns
 * while it still sounds, and that the driver's captured output holds exactly that recording. The
 * fixture sets the driver's environment, loads the driver and writes a 1600-frame 16 kHz mono
 * recording. Each test polls playing() until it drops, then ends playback with finishIfDone or
 * stop. The capture in played.wav is then compared frame by frame against the expected samples.
 */
#include "PronouncePlayer.h"
#include "TestHome.h"
#include "TestWave.h"
#include "asiodll.h"

#include <chrono>
#include <thread>

class PronouncePlayerTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        // The environment is set before LoadDriver so it is already in place when the driver is
        // loaded, and TearDown removes it again after unloading.
        qputenv("QUORVEL_VIRTUAL_PLAYBACK", file("played.wav").toUtf8());
        qputenv("QUORVEL_VIRTUAL_FRAMES", "32");
        ASSERT_EQ(LoadDriver("Quorvel Virtual Driver"), 0) << asioDriverInfo.errorMessage;
        for (int i = 0; i < kFrames; ++i)
            m_samples.push_back(std::int16_t((i * 7919) % 60000 - 30000));
        ASSERT_TRUE(TestWave::write(file("p1.wav"), TestWave::mono16(m_samples, 16000)));
    }
    void TearDown() override
    {
        UnLoadDriver();
        qunsetenv("QUORVEL_VIRTUAL_PLAYBACK");
        qunsetenv("QUORVEL_VIRTUAL_FRAMES");
    }
    // Polls every 2 ms for at most 10 s and returns false if the player is still playing at the
    // deadline, so a hung playback fails the test instead of blocking it.
    static bool waitUntilPlayed(const PronouncePlayer& player)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (player.playing() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return !player.playing();
    }
    // The captured outputs hold the recording from its first frame, then silence.
    void expectPlayedOnce(const std::vector<std::int16_t>& samples)
    {
        const QByteArray played = TestWave::read(file("played.wav"));
        // The capture needs at least its 44-byte header plus 1600 frames of two 4-byte channels:
        // 44 + 12800 = 12844 bytes.
        ASSERT_GE(played.size(), 44 + kFrames * 2 * 4);
        // Byte 24 of a standard WAV header holds the sample rate.
        EXPECT_EQ(TestWave::le32At(played, 24), 16000u) << "the driver runs at the file's rate";
        // Each captured frame is 8 bytes, one 32-bit word for each of the two outputs.
        const qsizetype frames = (played.size() - 44) / 8;
        for (qsizetype f = 0; f < frames; ++f) {
            // Each 16-bit sample must appear in the upper half of a 32-bit word on both outputs.
            // Every frame past the recording must be zero, which proves the recording sounded once
            // and did not repeat.
            const std::uint32_t expected =
                f < kFrames ? std::uint32_t(samples[std::size_t(f)]) << 16 : 0;
            ASSERT_EQ(TestWave::le32At(played, 44 + f * 8), expected) << f;
            ASSERT_EQ(TestWave::le32At(played, 44 + f * 8 + 4), expected) << f;
        }
    }

    static constexpr int kFrames = 1600; // 100 ms
    std::vector<std::int16_t> m_samples;
};

TEST_F(PronouncePlayerTest, PlaysWithoutWaitingAndTheOutputsCarryTheRecording)
{
    PronouncePlayer player;
    std::string error;
    ASSERT_TRUE(player.play(file("p1.wav").toStdString(), error)) << error;
    // play must return at once; the check fails if play blocked until the 100 ms recording had
    // ended.
    EXPECT_TRUE(player.playing()) << "play returns while the recording still sounds";
    ASSERT_TRUE(waitUntilPlayed(player));
    EXPECT_EQ(asioDriverInfo.sampleRate, 16000);
    // The driver still runs at 16000 after playback ends, and only finishIfDone switches it back
    // to 48000.
    player.finishIfDone();
    EXPECT_EQ(asioDriverInfo.sampleRate, 48000) << "a take after playback runs at its own rate";
    expectPlayedOnce(m_samples);
}

TEST_F(PronouncePlayerTest, SecondPlayRestartsFromTheBeginning)
{
    PronouncePlayer player;
    std::string error;
    ASSERT_TRUE(player.play(file("p1.wav").toStdString(), error)) << error;
    // The 30 ms pause lets the first recording get under way before the second play call
    // interrupts it.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    std::vector<std::int16_t> other;
    for (std::int16_t s : m_samples)
        other.push_back(std::int16_t(-s / 2));
    ASSERT_TRUE(TestWave::write(file("p2.wav"), TestWave::mono16(other, 16000)));
    ASSERT_TRUE(player.play(file("p2.wav").toStdString(), error)) << error;
    ASSERT_TRUE(waitUntilPlayed(player));
    player.stop();
    // The capture must start with the second recording's first frame and hold none of the first
    // recording.
    expectPlayedOnce(other);

    // A missing file makes play fail and leaves nothing playing.
    EXPECT_FALSE(player.play(file("missing.wav").toStdString(), error));
    EXPECT_FALSE(player.playing());
}
