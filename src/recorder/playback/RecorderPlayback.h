#pragma once

#include "PronounceIndex.h"
#include "PronouncePlayer.h"
#include "PronounceReload.h"
#include "TakePlayback.h"

#include <QTimer>

#include <functional>

class IUserPrompts;

// What the recorder plays on the driver's outputs, one at a time: the leading reader's recording
// of a marked word and a channel of the current take. The caller refuses both during a take and
// calls stop() before one starts. GUI thread only; never waits for the end of a playback.
class RecorderPlayback
{
public:
    // marksChanged: the leading-reader index was loaded again, the content boxes mark anew.
    RecorderPlayback(IUserPrompts& prompts, TakePlayback::Cursor cursor,
                     std::function<void()> marksChanged);

    const PronounceIndex& index() const { return m_index; }
    // The leading-reader folder and project to follow; loads the index when they changed.
    void follow(const QString& folder, const QString& project) { m_reload.follow(folder, project); }
    // Loads the index again after a download changed the folder.
    void reload() { m_reload.reload(); }

    // Plays the recording of a marked word; nothing when the word has none.
    void playWord(const QString& text);
    // Plays a channel's take (the first enabled channel with a file when channel < 0).
    void playTake(int channel, const std::array<bool, 4>& enabled,
                  const TakePlayback::PathOf& pathOf);
    void stop();

private:
    PronounceIndex m_index;
    PronouncePlayer m_player;
    TakePlayback m_take; // shares m_player; declared after it
    PronounceReload m_reload;
    // Hands the driver back once a recording has played.
    QTimer m_watch;
};
