#pragma once

#include "PronounceIndex.h"

#include <QObject>

#include <functional>

class QTextEdit;

// Marks the leading-reader words of a content box and hands the word under a left or right
// click to play, while allowed says so (no take running). The marks are extra selections, so
// the box's text stays as it was. GUI thread.
class PronounceBox : public QObject
{
    Q_OBJECT

public:
    PronounceBox(QTextEdit* box, const PronounceIndex& index, std::function<bool()> allowed,
                 std::function<void(const QString& text)> play);

    // Marks the box's current text again; call after the text changed.
    void mark();
    // Removes the marks: the text shows unmarked and no click plays.
    void clear();
    const QList<PronounceIndex::Mark>& marks() const { return m_marks; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTextEdit* m_box;
    const PronounceIndex& m_index;
    std::function<bool()> m_allowed;
    std::function<void(const QString&)> m_play;
    QObject* m_viewport;
    QList<PronounceIndex::Mark> m_marks;
};
