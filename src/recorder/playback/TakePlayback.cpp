/*
 * Plays one channel's take on the shared player and drives a play cursor. play chooses the file,
 * tells the operator about a missing file or a player error, and starts a 40 ms timer. tick
 * reports seconds played until the player stops, then calls the cursor with (-1, -1.0) and stops
 * the timer. m_channel < 0 means nothing is playing.
 */
#include "TakePlayback.h"

#include "IUserPrompts.h"
#include "PrintfText.h"
#include "PronouncePlayer.h"

#include <QFile>
#include <QTimer>

#include <string>

// The timer has no Qt parent, so the destructor deletes it.
TakePlayback::TakePlayback(PronouncePlayer& player, IUserPrompts& prompts, Cursor cursor)
    : m_player(player), m_prompts(prompts), m_cursor(std::move(cursor)), m_timer(new QTimer)
{
    // About 25 cursor steps a second: smooth to the eye, cheap for the GUI thread.
    m_timer->setInterval(40);
    QObject::connect(m_timer, &QTimer::timeout, [this] { tick(); });
}

TakePlayback::~TakePlayback()
{
    delete m_timer;
}

bool TakePlayback::play(int channel, const std::array<bool, 4>& enabled, const PathOf& pathOf)
{
    stop();
    QString path;
    if (channel < 0) {
        // Scans channels 0 to 3 and stops at the first enabled one whose file exists.
        for (int ch = 0; ch < 4 && path.isEmpty(); ++ch) {
            if (enabled[std::size_t(ch)] && QFile::exists(pathOf(ch))) {
                channel = ch;
                path = pathOf(ch);
            }
        }
        if (path.isEmpty()) {
            m_prompts.message(
                QStringLiteral("This utterance has no take to play.[本条语音没有可播放的录音]"), {},
                IUserPrompts::Buttons::Ok, IUserPrompts::Icon::Warning);
            return false;
        }
    } else {
        path = pathOf(channel);
        if (!QFile::exists(path)) {
            m_prompts.message(
                PrintfText::format(
                    "Channel %d has no take file for this utterance.[通道%d没有本条语音的录音文件]",
                    channel, channel),
                {}, IUserPrompts::Buttons::Ok, IUserPrompts::Icon::Warning);
            return false;
        }
    }
    std::string error;
    if (!m_player.play(QFile::encodeName(path).toStdString(), error)) {
        m_prompts.message(QStringLiteral("Cannot play the take: %1.[无法播放录音]")
                              .arg(QString::fromStdString(error)),
                          {}, IUserPrompts::Buttons::Ok, IUserPrompts::Icon::Warning);
        return false;
    }
    // m_channel is set only once the player runs, so after a failure stop and tick do nothing.
    m_channel = channel;
    m_cursor(m_channel, 0.0);
    m_timer->start();
    return true;
}

void TakePlayback::stop()
{
    if (m_channel < 0)
        return;
    m_player.stop();
    // Running tick right away clears the cursor and timer now instead of on the next timer tick.
    tick();
}

void TakePlayback::tick()
{
    if (m_channel < 0)
        return;
    if (!m_player.playing()) {
        // Ended, or stopped for a take: the driver goes back to the take's rate.
        m_player.finishIfDone();
        m_channel = -1;
        m_timer->stop();
        m_cursor(-1, -1.0);
        return;
    }
    const int rate = m_player.rate();
    // For example, 24000 frames at 48000 Hz gives 0.5 s; a rate of 0 gives 0.
    m_cursor(m_channel, rate > 0 ? double(m_player.playedFrames()) / rate : 0.0);
}
