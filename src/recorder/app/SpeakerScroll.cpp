/*
 * Tracks the speaker window's current line within 0..lineCount and tells the caller whether a move
 * should scroll the box. A move scrolls only while the line is more than half a screen below the
 * top and no more than half a screen from the end.
 */
#include "SpeakerScroll.h"

#include <algorithm>

void SpeakerScroll::setMetrics(int lineCount, int visibleLines)
{
    if (m_lineCount > 0)
        m_current = int(static_cast<long long>(m_current) * lineCount / m_lineCount);
    m_lineCount = std::max(0, lineCount);
    m_visibleLines = std::max(0, visibleLines);
    m_current = std::clamp(m_current, 0, m_lineCount);
}

bool SpeakerScroll::scrollable() const
{
    const int half = m_visibleLines / 2;
    return m_current - half > 0 && m_current + half <= m_lineCount;
}

bool SpeakerScroll::advance()
{
    m_current = std::clamp(m_current + 1, 0, m_lineCount);
    return scrollable();
}

int SpeakerScroll::step(int delta)
{
    const int half = m_visibleLines / 2;
    // First bring the line into the band where a step can scroll at all.
    m_current = std::max(m_current, half);
    // With 10 visible lines and 30 in total, half is 5. The line is first pulled into 5..25, so a
    // step taken from the very top scrolls at once.
    m_current = std::min(m_current, std::max(half, m_lineCount - half));
    m_current = std::clamp(m_current + delta, 0, m_lineCount);
    return scrollable() ? delta : 0;
}
