/*
 * Shows the speaker a window with a status row (cue indicator and font button), a prompt box and a
 * content box split by a draggable bar, and a thank-you panel that fades in and out. The owner
 * sets the texts and switches the cue. applyCue turns the cue and pause flags into the indicator,
 * the green background, whether a hidden answer is shown, and the auto-scroll timer. Scrolling is
 * counted in lines through m_scroll, whose metrics are refreshed after each font, text, size or
 * drag change. Pronunciation marks are applied only while no cue is on.
 */
#include "ClientDlg.h"

#include "Bilingual.h"
#include "PronounceBox.h"
#include "RecordConfig.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontDialog>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The same green is written into the indicator's style sheet in the constructor.
const QColor kCueColour(100, 255, 100);

void setBackground(QWidget* box, const QColor& colour)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, colour);
    box->setPalette(palette);
}

// Reuses the widget's opacity effect when it already has one, so repeated fades drive one effect
// and do not stack new ones. The animation is parented to the widget and deletes itself when it
// stops. A fade down to 0 also hides the widget at the end, so the invisible panel stops taking
// clicks.
void fade(QWidget* widget, qreal from, qreal to, int ms)
{
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    auto* animation = new QPropertyAnimation(effect, "opacity", widget);
    animation->setDuration(ms);
    animation->setStartValue(from);
    animation->setEndValue(to);
    if (to == 0.0)
        QObject::connect(animation, &QPropertyAnimation::finished, widget, &QWidget::hide);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

CClientDlg::CClientDlg(const RecordConfig& config, const QString& languageName, QWidget* parent)
    : QDialog(parent), m_config(config), m_status(new QLabel(QStringLiteral("aabbb"), this)),
      m_prompt(new QPlainTextEdit(this)), m_fontButton(new QPushButton(this)),
      m_indicator(new QLabel(QStringLiteral("OK"), this)), m_splitter(new QWidget(this)),
      m_content(new QTextEdit(this)), m_thankYou(new QWidget(this)),
      m_scrollTimer(new QTimer(this)), m_thankYouTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("dlg136"));
    setWindowTitle(QStringLiteral("Client:None"));
    m_status->setObjectName(QStringLiteral("ctl1100"));
    m_prompt->setObjectName(QStringLiteral("ctl1102"));
    m_prompt->setReadOnly(true);
    m_fontButton->setObjectName(QStringLiteral("ctl1103"));
    m_fontButton->setText(
        Bilingual::choose(languageName, QStringLiteral("Font"), QStringLiteral("字体")));
    m_indicator->setObjectName(QStringLiteral("ctl1169"));
    m_indicator->setAlignment(Qt::AlignCenter);
    m_indicator->setStyleSheet(QStringLiteral("background: rgb(100,255,100); font-weight: bold"));
    m_indicator->hide();
    m_splitter->setObjectName(QStringLiteral("ctl1247"));
    m_splitter->setCursor(Qt::SizeVerCursor);
    m_splitter->setAutoFillBackground(true);
    m_splitter->setBackgroundRole(QPalette::Mid);
    m_splitter->installEventFilter(this);
    m_content->setObjectName(QStringLiteral("ctl1048"));
    m_content->setReadOnly(true);

    m_thankYou->setObjectName(QStringLiteral("dlg146"));
    m_thankYou->setAutoFillBackground(true);
    // The thank-you panel is a child of the dialog laid over the other controls, not a separate
    // window.
    auto* panelLayout = new QVBoxLayout(m_thankYou);
    auto* picture = new QLabel(QStringLiteral("Thank you!\n谢谢！"), m_thankYou);
    picture->setAlignment(Qt::AlignCenter);
    QFont big = picture->font();
    big.setPointSize(28);
    picture->setFont(big);
    auto* ok = new QPushButton(QStringLiteral("OK"), m_thankYou);
    ok->setObjectName(QStringLiteral("ctl1165"));
    // No button is a default: Enter, pressed by the speaker, must not open the font dialog.
    for (QPushButton* button : {m_fontButton, ok})
        button->setAutoDefault(false);
    panelLayout->addWidget(picture);
    panelLayout->addWidget(ok);
    m_thankYou->resize(300, 200);
    m_thankYou->hide();
    connect(ok, &QPushButton::clicked, m_thankYou, &QWidget::hide);

    m_scrollTimer->setSingleShot(true);
    connect(m_scrollTimer, &QTimer::timeout, this, &CClientDlg::autoScroll);
    m_thankYouTimer->setSingleShot(true);
    m_thankYouTimer->setInterval(2000);
    // The panel stays fully visible for 2 s after its 2 s fade-in ends, then fades out over 1 s
    // and hides.
    connect(m_thankYouTimer, &QTimer::timeout, this, [this] { fade(m_thankYou, 1.0, 0.0, 1000); });
    connect(m_fontButton, &QPushButton::clicked, this, &CClientDlg::chooseFont);

    setMinimumSize(kMinWidth, kMinHeight);
    resize(kMinWidth, kMinHeight);
    // The starting font is raised to at least kMinTextPoints; a larger default is kept.
    QFont text = m_prompt->font();
    if (text.pointSizeF() < kMinTextPoints)
        text.setPointSizeF(kMinTextPoints);
    setTextFont(text);
    // Runs after setTextFont, so the first backgrounds and scroll state match the flags' initial
    // values.
    applyCue();
}

QFont CClientDlg::textFont() const
{
    return m_prompt->font();
}

void CClientDlg::setTextFont(const QFont& font)
{
    // The dialog's own font is set first; the frame widgets below then get the application font
    // back.
    setFont(font);
    m_prompt->setFont(font);
    m_content->setFont(font);
    // The buttons and labels of the frame keep the application's font: one that resolves every
    // property, or they would inherit the window's.
    QFont frame = QApplication::font();
    frame.setResolveMask(QFont::AllPropertiesResolved);
    for (QWidget* w : std::initializer_list<QWidget*>{m_fontButton, m_status, m_indicator})
        w->setFont(frame);
    // A new font changes the line spacing and the wrapping, so the line counts are taken again.
    updateScrollMetrics();
}

void CClientDlg::chooseFont()
{
    bool ok = false;
    // The dialog opens on the current font; if it is cancelled, nothing changes.
    const QFont font = QFontDialog::getFont(&ok, m_prompt->font(), this);
    if (ok)
        setTextFont(font);
}

void CClientDlg::setTexts(const QString& status, const QString& prompt, const QString& content)
{
    // New text ends any thank-you panel still showing.
    m_thankYou->hide();
    m_status->setText(status);
    m_prompt->setPlainText(prompt);
    m_content->setPlainText(content);
    markContent();
    // Without hideAnswer the content is always visible; with it, only while the cue is on and not
    // paused.
    m_content->setVisible(!m_config.hideAnswer || (m_cue && !m_paused));
    updateScrollMetrics();
}

void CClientDlg::setPronounce(const PronounceIndex& index, std::function<bool()> allowed,
                              std::function<void(const QString&)> play)
{
    // Replaces any earlier box; m_marks starts out null, and deleting null does nothing.
    delete m_marks;
    m_marks = new PronounceBox(
        m_content, index, [this, allowed = std::move(allowed)] { return !m_cue && allowed(); },
        std::move(play));
    markContent();
}

void CClientDlg::markContent()
{
    if (!m_marks)
        return;
    // Marks left from an earlier text would name words this text does not have there.
    if (m_cue)
        m_marks->clear();
    else
        m_marks->mark();
}

void CClientDlg::setStatusLine(const QString& status)
{
    m_thankYou->hide();
    m_status->setText(status);
}

void CClientDlg::setCue(bool on)
{
    m_cue = on;
    applyCue();
}

void CClientDlg::applyCue()
{
    // Speaking needs the cue on and no pause; a pause looks the same as cue off.
    const bool speaking = m_cue && !m_paused;
    if (speaking) {
        m_indicator->show();
        // Stopping the cue does not hide the content again; the next setTexts decides that.
        if (m_config.hideAnswer)
            m_content->show();
        m_scroll.restart();
        if (m_config.isAutoScroll)
            m_scrollTimer->start(m_config.autoScrollInterval);
    } else {
        // When auto-scroll is off the timer is never started, so there is nothing to stop.
        if (m_config.isAutoScroll)
            m_scrollTimer->stop();
        m_indicator->hide();
    }
    const QColor colour = speaking ? kCueColour : QColor(Qt::white);
    setBackground(m_content, colour);
    setBackground(m_prompt, colour);
    update();
}

void CClientDlg::pauseStart()
{
    m_paused = true;
    applyCue();
}

void CClientDlg::pauseEnd()
{
    m_paused = false;
    // Ending a pause switches the cue on even if it was off when the pause began.
    setCue(true);
}

void CClientDlg::autoScroll()
{
    // The single-shot timer re-arms on every tick, so auto-scroll continues until applyCue stops
    // it. m_scroll decides whether a tick moves the text.
    if (m_scroll.advance())
        scrollContent(1);
    m_scrollTimer->start(m_config.autoScrollInterval);
}

void CClientDlg::scrollLine(int step)
{
    // step gives the number of lines to move; 0 means the move is refused and nothing scrolls.
    if (const int lines = m_scroll.step(step))
        scrollContent(lines);
}

void CClientDlg::scrollContent(int lines)
{
    QScrollBar* bar = m_content->verticalScrollBar();
    // Lines become pixels: 3 lines at a line spacing of 20 px move the bar by 60 px. QScrollBar
    // clamps the value to its range.
    bar->setValue(bar->value() + lines * m_content->fontMetrics().lineSpacing());
}

void CClientDlg::updateScrollMetrics()
{
    // At least 1, so the divisions below never divide by zero.
    const int lineHeight = std::max(1, m_content->fontMetrics().lineSpacing());
    // Wrapping at the viewport's width makes the layout height match what is shown.
    m_content->document()->setTextWidth(m_content->viewport()->width());
    // Integer division drops a partial line: a document 410 px high at 20 px per line counts as 20
    // lines.
    const int lines =
        int(m_content->document()->documentLayout()->documentSize().height()) / lineHeight;
    m_scroll.setMetrics(lines, m_content->viewport()->height() / lineHeight);
}

void CClientDlg::showThankYou()
{
    // A panel is never shown over a dialog that is hidden.
    if (!isVisible())
        return;
    // Centred in the dialog: in an 800 px wide dialog, the 300 px panel sits at x = 250.
    m_thankYou->move((width() - m_thankYou->width()) / 2, (height() - m_thankYou->height()) / 2);
    m_thankYou->raise();
    m_thankYou->show();
    fade(m_thankYou, 0.0, 1.0, 2000);
    m_thankYouTimer->start();
}

// Starts from index 0 and moves to a later screen only when it is not the primary and its area is
// strictly larger. Ties keep the earlier index, and index 0 stays chosen, even when it is the
// primary, unless another screen beats it. Areas are multiplied in qint64 so large screens cannot
// overflow int. It returns -1 only for an empty list.
int CClientDlg::bestMonitor(const QList<QRect>& workAreas, int primaryIndex)
{
    if (workAreas.isEmpty())
        return -1;
    int best = 0;
    const auto area = [](const QRect& r) { return qint64(r.width()) * r.height(); };
    for (int i = 1; i < workAreas.size(); ++i) {
        if (i != primaryIndex && area(workAreas[i]) > area(workAreas[best]))
            best = i;
    }
    return best;
}

void CClientDlg::showOnBestMonitor(const QWidget* mainWindow)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    QList<QRect> areas;
    for (const QScreen* s : screens)
        areas.append(s->availableGeometry());
    // If the primary screen is not in the list, indexOf gives -1 and no screen is skipped.
    const int best = bestMonitor(areas, int(screens.indexOf(QGuiApplication::primaryScreen())));
    if (best < 0)
        return;
    QScreen* target = screens[best];
    // On the main window's own screen the dialog opens as a 600 x 400 window at that screen's
    // corner; on any other screen it fills the screen maximized.
    if (mainWindow && mainWindow->screen() == target) {
        setWindowState(Qt::WindowNoState);
        setGeometry(QRect(target->geometry().topLeft(), QSize(600, 400)));
        showNormal();
    } else {
        move(target->availableGeometry().topLeft());
        showMaximized();
    }
    raise();
}

int CClientDlg::clampSplitter(int top, int height)
{
    const int lowest = height - kSplitterMargin - kSplitterHeight;
    // Keeps the bar's top between kSplitterMargin and height − kSplitterMargin − kSplitterHeight.
    // When the window is too short for that range, the upper margin wins.
    return std::max(kSplitterMargin, std::min(top, std::max(kSplitterMargin, lowest)));
}

void CClientDlg::moveSplitter(int top)
{
    m_splitterTop = clampSplitter(top, height());
    layoutControls();
}

void CClientDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A negative m_splitterTop means no position yet; the first resize puts the bar a third of the
    // way down.
    if (m_splitterTop < 0)
        m_splitterTop = height() / 3;
    // Clamped again on every resize, so shrinking the window keeps the bar inside it.
    m_splitterTop = clampSplitter(m_splitterTop, height());
    layoutControls();
    updateScrollMetrics();
}

void CClientDlg::layoutControls()
{
    const int w = width();
    const int h = height();
    // The top row grows when its caption needs more than the usual 48 x 26 pixels.
    const QFontMetrics metrics = m_fontButton->fontMetrics();
    // The frame width and the button margin count once on each side, hence the factor of 2.
    const int frame = 2 * (style()->pixelMetric(QStyle::PM_DefaultFrameWidth) +
                           style()->pixelMetric(QStyle::PM_ButtonMargin));
    const int buttonWidth = std::max(48, metrics.horizontalAdvance(m_fontButton->text()) + frame);
    const int rowHeight = std::max(26, metrics.height() + frame);
    // The row is laid out from the right: the font button, then a 40 px indicator, then the status
    // label in the width left over, with 2 px gaps.
    m_status->setGeometry(2, 2, w - buttonWidth - 42 - 6, rowHeight);
    m_indicator->setGeometry(w - buttonWidth - 42 - 2, 2, 40, rowHeight);
    m_fontButton->setGeometry(w - buttonWidth - 2, 2, buttonWidth, rowHeight);
    const int promptTop = rowHeight + 4;
    // The prompt fills the space from the top row down to the bar, and gets height 0 if the bar
    // sits higher.
    m_prompt->setGeometry(2, promptTop, w - 4, std::max(0, m_splitterTop - promptTop));
    m_splitter->setGeometry(2, m_splitterTop, w - 4, kSplitterHeight);
    const int contentTop = m_splitterTop + kSplitterHeight;
    m_content->setGeometry(2, contentTop, w - 4, std::max(0, h - contentTop - 2));
}

bool CClientDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_splitter)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_dragging = true;
            m_prompt->setEnabled(false);
            m_content->setEnabled(false);
        }
        // All presses on the bar are consumed, including those of other buttons, which start no
        // drag.
        return true;
    case QEvent::MouseMove:
        if (m_dragging) {
            const QPoint at =
                m_splitter->mapToParent(static_cast<QMouseEvent*>(event)->position().toPoint());
            // The position is mapped into dialog coordinates and moved up by half the bar's
            // height, so the bar stays centred on the cursor.
            moveSplitter(at.y() - kSplitterHeight / 2);
        }
        return true;
    case QEvent::MouseButtonRelease:
        if (m_dragging) {
            m_dragging = false;
            m_prompt->setEnabled(true);
            m_content->setEnabled(true);
            // Line metrics are taken once, on release, rather than on every move of the drag.
            updateScrollMetrics();
        }
        return true;
    default:
        return QDialog::eventFilter(watched, event);
    }
}
