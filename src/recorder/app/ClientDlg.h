#pragma once

#include "SpeakerScroll.h"

#include <QDialog>
#include <QList>
#include <QRect>

#include <functional>

class PronounceBox;
class PronounceIndex;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;
class QTimer;
class QWidget;
struct RecordConfig;

// The speaker window: the prompt and the text to speak in large fonts, with the cues the speaker
// follows (green while speaking, paused, slow scrolling, a thank-you panel at session end). The
// main window drives it. GUI thread only.
class CClientDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kMinWidth = 434;
    static constexpr int kMinHeight = 454;
    static constexpr int kSplitterHeight = 20;
    static constexpr int kSplitterMargin = 100;
    // The speaker reads from about a metre away: the texts start no smaller than this.
    static constexpr qreal kMinTextPoints = 24;

    // config is read at every cue and text change (hideAnswer, auto-scroll options); the
    // language name ("English" or "中文") chooses the captions.
    CClientDlg(const RecordConfig& config, const QString& languageName, QWidget* parent = nullptr);

    // Sets the three texts; with the cue off the content's leading-reader words are marked.
    void setTexts(const QString& status, const QString& prompt, const QString& content);
    // The leading-reader words of index: marked in the content box and played through play when
    // clicked, while the cue is off and allowed says so (no take runs).
    void setPronounce(const PronounceIndex& index, std::function<bool()> allowed,
                      std::function<void(const QString& text)> play);
    // Marks the content's leading-reader words again; while the cue is on the content shows
    // unmarked, as the speaker reads it then.
    void markContent();
    void setStatusLine(const QString& status);
    void setCue(bool on);
    bool isCueOn() const { return m_cue; }
    // Pausing turns the cue off; ending the pause turns it on again.
    void pauseStart();
    void pauseEnd();
    bool isPaused() const { return m_paused; }
    void scrollLine(int step);
    void showThankYou();
    // The monitor the speaker window belongs on: the first one, replaced by every later
    // non-primary monitor with a larger work area.
    static int bestMonitor(const QList<QRect>& workAreas, int primaryIndex);
    // Shows the window on the best monitor: maximised there, or 600 x 400 at the origin when the
    // operator's window is on that monitor too.
    void showOnBestMonitor(const QWidget* mainWindow);

    // Where the splitter bar may stand for a requested top edge, in a client area of height.
    static int clampSplitter(int top, int height);
    void moveSplitter(int top);
    int splitterTop() const { return m_splitterTop; }
    QFont textFont() const;
    void setTextFont(const QFont& font);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyCue();
    void autoScroll();
    void updateScrollMetrics();
    void layoutControls();
    void chooseFont();
    void scrollContent(int lines);

    const RecordConfig& m_config;
    QLabel* m_status;
    QPlainTextEdit* m_prompt;
    QPushButton* m_fontButton;
    QLabel* m_indicator;
    QWidget* m_splitter;
    QTextEdit* m_content;
    PronounceBox* m_marks = nullptr;
    QWidget* m_thankYou;
    QTimer* m_scrollTimer;
    QTimer* m_thankYouTimer;
    SpeakerScroll m_scroll;
    bool m_cue = false;
    bool m_paused = false;
    bool m_dragging = false;
    int m_splitterTop = -1;
};
