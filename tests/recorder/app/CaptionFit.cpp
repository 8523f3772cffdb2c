#include "CaptionFit.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>

namespace {

// The style options a control paints with; the members that fill them are protected.
struct ButtonPeek : QPushButton
{
    using QPushButton::initStyleOption;
};
struct CheckPeek : QCheckBox
{
    using QCheckBox::initStyleOption;
};
struct RadioPeek : QRadioButton
{
    using QRadioButton::initStyleOption;
};
struct ComboPeek : QComboBox
{
    using QComboBox::initStyleOption;
};
struct GroupPeek : QGroupBox
{
    using QGroupBox::initStyleOption;
};
struct TabPeek : QTabBar
{
    using QTabBar::tabSizeHint;
};

// The text as drawn: "&R" shows as an underlined R, "&&" as "&".
QString shown(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
}

QString name(const QWidget* w)
{
    QString id = w->objectName();
    if (id.isEmpty())
        id = QString::fromLatin1(w->metaObject()->className());
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (p->objectName().startsWith(u'C')) // a page: ids repeat across pages
            return p->objectName() + u'/' + id;
    }
    return id;
}

QString fault(const QWidget* w, const QString& text, QSize need, QSize room)
{
    return QStringLiteral("%1 \"%2\": needs %3x%4, has %5x%6")
        .arg(name(w), text)
        .arg(need.width())
        .arg(need.height())
        .arg(room.width())
        .arg(room.height());
}

// A single or multi-line text in room; a wrapping text may use more lines but no wider words.
void checkText(QStringList& out, const QWidget* w, const QString& text, const QRect& room,
               bool wrap = false)
{
    if (text.isEmpty())
        return;
    const QFontMetrics metrics = w->fontMetrics();
    const QSize need =
        wrap
            ? metrics.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, text).size()
            : metrics.boundingRect(QRect(), Qt::TextExpandTabs, text).size();
    if (need.width() > room.width() || need.height() > room.height())
        out.append(fault(w, text, need, room.size()));
}

void checkControl(QStringList& out, QWidget* w)
{
    QStyle* style = w->style();
    if (auto* button = qobject_cast<QPushButton*>(w)) {
        QStyleOptionButton option;
        const auto init = &ButtonPeek::initStyleOption;
        (button->*init)(&option);
        checkText(out, w, shown(button->text()),
                  style->subElementRect(QStyle::SE_PushButtonContents, &option, w));
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
        QStyleOptionButton option;
        const auto init = &CheckPeek::initStyleOption;
        (check->*init)(&option);
        checkText(out, w, shown(check->text()),
                  style->subElementRect(QStyle::SE_CheckBoxContents, &option, w));
    } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
        QStyleOptionButton option;
        const auto init = &RadioPeek::initStyleOption;
        (radio->*init)(&option);
        checkText(out, w, shown(radio->text()),
                  style->subElementRect(QStyle::SE_RadioButtonContents, &option, w));
    } else if (auto* combo = qobject_cast<QComboBox*>(w); combo && !combo->isEditable()) {
        // Any entry may be chosen, and the closed list shows it in its field.
        QStyleOptionComboBox option;
        const auto init = &ComboPeek::initStyleOption;
        (combo->*init)(&option);
        const QRect field =
            style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, w)
                .adjusted(1, 0, -1, 0);
        for (int i = 0; i < combo->count(); ++i)
            checkText(out, w, combo->itemText(i), field);
    } else if (auto* label = qobject_cast<QLabel*>(w); label && label->pixmap().isNull()) {
        const int inset = std::max(0, label->indent()) + label->margin();
        checkText(out, w, label->text(), label->contentsRect().adjusted(inset, 0, -inset, 0),
                  label->wordWrap());
    } else if (auto* group = qobject_cast<QGroupBox*>(w); group && !group->title().isEmpty()) {
        QStyleOptionGroupBox option;
        const auto init = &GroupPeek::initStyleOption;
        (group->*init)(&option);
        const QRect title =
            style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, w);
        if (!group->rect().contains(title))
            out.append(fault(w, group->title(), title.size(), group->size()));
    } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
        const auto hint = &TabPeek::tabSizeHint;
        for (int i = 0; i < tabs->count(); ++i) {
            const QRect tab = tabs->tabRect(i);
            const QSize need = (tabs->*hint)(i);
            if (!tabs->rect().contains(tab) || tab.width() < need.width())
                out.append(fault(w, tabs->tabText(i), need, tab.size()));
        }
    }
}

} // namespace

QStringList CaptionFit::clipped(QWidget* window)
{
    QStringList out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisibleTo(window))
            continue;
        checkControl(out, w);
        // Scrolled contents may lie outside their viewport; every other control lies inside.
        QWidget* parent = w->parentWidget();
        const auto* area =
            qobject_cast<QAbstractScrollArea*>(parent ? parent->parentWidget() : nullptr);
        if (parent && !(area && area->viewport() == parent) &&
            !parent->rect().contains(w->geometry()))
            out.append(QStringLiteral("%1 lies outside its parent: %2,%3 %4x%5 in %6x%7")
                           .arg(name(w))
                           .arg(w->x())
                           .arg(w->y())
                           .arg(w->width())
                           .arg(w->height())
                           .arg(parent->width())
                           .arg(parent->height()));
    }
    return out;
}
