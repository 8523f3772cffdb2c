/*
 * Keeps the leading-reader marks of a text box and answers clicks on its viewport. mark asks the
 * PronounceIndex for word ranges in the current text, stores them and shows them as underlined
 * blue extra selections. The event filter turns a release position into a character offset, looks
 * it up among the stored marks and passes the word to play. mark and clear always replace the
 * stored marks and the selections together.
 */
#include "PronounceBox.h"

#include <QMouseEvent>
#include <QTextEdit>

PronounceBox::PronounceBox(QTextEdit* box, const PronounceIndex& index,
                           std::function<bool()> allowed, std::function<void(const QString&)> play)
    : QObject(box), m_box(box), m_index(index), m_allowed(std::move(allowed)),
      m_play(std::move(play)), m_viewport(box->viewport())
{
    // The filter is installed on the viewport, because in a QTextEdit the viewport receives the
    // mouse events.
    m_viewport->installEventFilter(this);
}

void PronounceBox::mark()
{
    // The stored marks are what clicks are looked up in, so the text must not change without mark
    // being called again, or the offsets point at the wrong words.
    m_marks = m_index.marks(m_box->toPlainText());
    QList<QTextEdit::ExtraSelection> selections;
    for (const PronounceIndex::Mark& m : m_marks) {
        QTextEdit::ExtraSelection s;
        s.cursor = QTextCursor(m_box->document());
        // The anchor goes to the start and the position to the end, so the selection covers
        // exactly the mark's characters.
        s.cursor.setPosition(int(m.start));
        s.cursor.setPosition(int(m.start + m.length), QTextCursor::KeepAnchor);
        s.format.setFontUnderline(true);
        s.format.setForeground(QColor(0, 0, 200));
        selections.append(s);
    }
    m_box->setExtraSelections(selections);
}

void PronounceBox::clear()
{
    m_marks.clear();
    m_box->setExtraSelections({});
}

bool PronounceBox::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport also reports while the box is being destroyed: only a release is looked at.
    if (event->type() == QEvent::MouseButtonRelease && watched == m_viewport) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if ((mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton) &&
            m_allowed()) {
            // The event's position is in viewport coordinates, which is what cursorForPosition
            // expects.
            const int position = m_box->cursorForPosition(mouse->position().toPoint()).position();
            if (const auto word = PronounceIndex::markAt(m_marks, position))
                m_play(word->text);
        }
    }
    // The event is always passed on, so the box still handles the release as it normally would.
    return QObject::eventFilter(watched, event);
}
