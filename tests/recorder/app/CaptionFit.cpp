/*
 * clipped() visits every descendant visible to the window and passes each one to checkControl.
 * checkControl asks the widget's style for the rectangle its caption gets and compares that with
 * what the widget's font needs. clipped() also reports any control whose geometry leaves its
 * parent, and checks a window that is itself a menu through checkMenu. The Peek structs expose
 * protected members through member pointers, so the style measures the same options the control
 * paints with. Each fault becomes one line built by fault(), naming the control through name().
 */
#include "CaptionFit.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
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
struct LineEditPeek : QLineEdit
{
    using QLineEdit::initStyleOption;
};
struct MenuPeek : QMenu
{
    using QMenu::initStyleOption;
};

// The text as drawn: "&R" shows as an underlined R, "&&" as "&".
QString shown(QString text)
{
    // "&&" becomes \x01 so removing single '&' leaves escaped ampersands alone; "Save && &Quit"
    // turns into "Save & Quit".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
}

// Falls back to the class name when the widget has no object name, as in "CPage/QLabel".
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

// Produces lines such as `ctl1 "Save": needs 80x16, has 70x16`.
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
    // A wrapping text is measured within the room's width in a very tall rectangle, so only its
    // height grows, unless one word alone is wider. Other text is measured at its natural size.
    const QSize need =
        wrap
            ? metrics.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, text).size()
            : metrics.boundingRect(QRect(), Qt::TextExpandTabs, text).size();
    // Overflow in either dimension is a fault.
    if (need.width() > room.width() || need.height() > room.height())
        out.append(fault(w, text, need, room.size()));
}

void checkControl(QStringList& out, QWidget* w)
{
    QStyle* style = w->style();
    if (auto* button = qobject_cast<QPushButton*>(w)) {
        QStyleOptionButton option;
        // The using-declaration gives a pointer to the QPushButton member itself, so it can be
        // called on the real button even though that is not a ButtonPeek.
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
        // A negative indent counts as none; indent and margin shrink the room on both sides.
        const int inset = std::max(0, label->indent()) + label->margin();
        checkText(out, w, label->text(), label->contentsRect().adjusted(inset, 0, -inset, 0),
                  label->wordWrap());
    } else if (auto* group = qobject_cast<QGroupBox*>(w); group && !group->title().isEmpty()) {
        QStyleOptionGroupBox option;
        const auto init = &GroupPeek::initStyleOption;
        (group->*init)(&option);
        const QRect title =
            style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, w);
        // The whole title rectangle must lie within the group box.
        if (!group->rect().contains(title))
            out.append(fault(w, group->title(), title.size(), group->size()));
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        // A field shows its text's full height; what it holds may scroll sideways, but the hint
        // it shows while empty must fit.
        QStyleOptionFrame option;
        const auto init = &LineEditPeek::initStyleOption;
        (edit->*init)(&option);
        const QRect room = style->subElementRect(QStyle::SE_LineEditContents, &option, w);
        // Only the height of the text counts; entered text may scroll sideways, so only the
        // placeholder is checked for width.
        const int height = edit->fontMetrics().height();
        if (room.height() < height)
            out.append(fault(w, edit->text(), QSize(room.width(), height), room.size()));
        checkText(out, w, edit->placeholderText(), room);
    } else if (auto* bar = qobject_cast<QMenuBar*>(w)) {
        for (QAction* action : bar->actions()) {
            const QRect title = bar->actionGeometry(action);
            // Hidden actions are skipped; each visible one must lie wholly inside the bar.
            if (action->isVisible() && !bar->rect().contains(title))
                out.append(fault(w, action->text(), title.size(), bar->size()));
        }
    } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
        const auto hint = &TabPeek::tabSizeHint;
        for (int i = 0; i < tabs->count(); ++i) {
            const QRect tab = tabs->tabRect(i);
            const QSize need = (tabs->*hint)(i);
            // A tab must lie inside the bar and be at least as wide as its own size hint.
            if (!tabs->rect().contains(tab) || tab.width() < need.width())
                out.append(fault(w, tabs->tabText(i), need, tab.size()));
        }
    }
}

// Each entry of a shown menu within the menu, wide enough for its caption and key, and the menu
// on its screen.
void checkMenu(QStringList& out, QMenu* menu)
{
    const QFontMetrics metrics = menu->fontMetrics();
    for (QAction* action : menu->actions()) {
        if (!action->isVisible() || action->isSeparator())
            continue;
        QStyleOptionMenuItem option;
        const auto init = &MenuPeek::initStyleOption;
        (menu->*init)(&option, action);
        // The style grows the shown caption's size into a full entry size, adding room for check,
        // icon and shortcut.
        const QSize text(metrics.horizontalAdvance(shown(action->text())), metrics.height());
        const QSize need =
            menu->style()->sizeFromContents(QStyle::CT_MenuItem, &option, text, menu);
        const QRect entry = menu->actionGeometry(action);
        if (!menu->rect().contains(entry) || entry.width() < need.width())
            out.append(fault(menu, action->text(), need, entry.size()));
    }
    // The menu's frame must fit inside its screen's available area.
    if (const QScreen* screen = menu->screen();
        screen && !screen->availableGeometry().contains(menu->frameGeometry()))
        out.append(QStringLiteral("%1 lies outside its screen").arg(name(menu)));
}

} // namespace

QStringList CaptionFit::clipped(QWidget* window)
{
    QStringList out;
    if (auto* menu = qobject_cast<QMenu*>(window))
        checkMenu(out, menu);
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // isVisibleTo lets the check run before the window is shown. Separate windows such as
        // dialogs and menus are skipped here.
        if (w->isWindow() || !w->isVisibleTo(window))
            continue;
        checkControl(out, w);
        // Scrolled contents may lie outside their viewport; every other control lies inside.
        QWidget* parent = w->parentWidget();
        const auto* area =
            qobject_cast<QAbstractScrollArea*>(parent ? parent->parentWidget() : nullptr);
        // Children of a scroll area's viewport are exempt, since scrolled content may extend past
        // it.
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
