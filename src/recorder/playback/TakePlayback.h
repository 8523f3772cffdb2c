#pragma once

#include <QString>

#include <array>
#include <functional>

class IUserPrompts;
class PronouncePlayer;
class QTimer;

// Plays one channel of the current utterance's take on the driver's outputs, through the player
// the leading reader uses, and reports where it stands so the waveform can show a play cursor.
// The caller refuses playback during a take and stops the player before one starts. GUI thread.
class TakePlayback
{
public:
    // The channel playing and the seconds played; (-1, -1) once nothing plays.
    using Cursor = std::function<void(int channel, double seconds)>;
    // The take file of a channel of the current utterance.
    using PathOf = std::function<QString(int channel)>;

    TakePlayback(PronouncePlayer& player, IUserPrompts& prompts, Cursor cursor);
    TakePlayback(const TakePlayback&) = delete;
    TakePlayback& operator=(const TakePlayback&) = delete;
    ~TakePlayback();

    // Plays channel's take, or with channel < 0 that of the first enabled channel with a file.
    // False, after telling the operator, when there is no take file or the driver cannot play it.
    bool play(int channel, const std::array<bool, 4>& enabled, const PathOf& pathOf);
    // Stops a take playing and hides the cursor; before the player is used for anything else.
    void stop();
    // The channel playing; -1 when none.
    int channel() const { return m_channel; }

private:
    void tick();

    PronouncePlayer& m_player;
    IUserPrompts& m_prompts;
    Cursor m_cursor;
    QTimer* m_timer;
    int m_channel = -1;
};
