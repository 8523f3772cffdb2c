/*
 * Owns the one player that word playback and take playback share. A 200 ms timer calls
 * finishIfDone, so the driver stops and gets its rate back after a word ends.
 */
#include "RecorderPlayback.h"

#include <QFile>

RecorderPlayback::RecorderPlayback(IUserPrompts& prompts, TakePlayback::Cursor cursor,
                                   std::function<void()> marksChanged)
    : m_take(m_player, prompts, std::move(cursor)), m_reload(m_index, std::move(marksChanged))
{
    QObject::connect(&m_watch, &QTimer::timeout, [this] { m_player.finishIfDone(); });
    m_watch.start(200);
}

void RecorderPlayback::playWord(const QString& text)
{
    const std::optional<QString> path = m_index.recordingFor(text);
    if (!path)
        return;
    // Any take playback is stopped first, so its cursor is cleared. Play errors are dropped, and a
    // word that cannot play stays silent.
    m_take.stop();
    std::string error;
    m_player.play(QFile::encodeName(*path).toStdString(), error);
}

void RecorderPlayback::playTake(int channel, const std::array<bool, 4>& enabled,
                                const TakePlayback::PathOf& pathOf)
{
    m_take.play(channel, enabled, pathOf);
}

void RecorderPlayback::stop()
{
    m_take.stop();
    m_player.stop();
}
