#pragma once

// Line bookkeeping behind the speaker window's slow scrolling of long content: which line the
// speaker is at, and whether moving on should scroll the box (only while the line is more than
// half a screen from either end). Plain arithmetic; GUI thread only.
class SpeakerScroll
{
public:
    int lineCount() const { return m_lineCount; }
    int visibleLines() const { return m_visibleLines; }
    int currentLine() const { return m_current; }

    // New content or a new size: the current line keeps its share of the text.
    void setMetrics(int lineCount, int visibleLines);
    void restart() { m_current = 0; }
    // One auto-scroll step: advances the line; true when the box should scroll down one line.
    bool advance();
    // A manual step of +1 or -1; returns the lines the box should scroll (0 or step).
    int step(int delta);

private:
    bool scrollable() const;

    int m_lineCount = 0;
    int m_visibleLines = 0;
    int m_current = 0;
};
