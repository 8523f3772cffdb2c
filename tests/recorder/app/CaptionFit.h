#pragma once

#include <QStringList>

class QWidget;

// Finds the captions a window clips: for every control the operator can see, the room the style
// gives its caption (a button's contents, a check box's label, a list's field for each of its
// entries, a label's rectangle, a group's title, a tab, a field's text height and empty hint, the
// entries of a menu bar and of a shown menu) against what the font needs, and every control
// against its parent's rectangle. Returns one line per fault, naming the control.
namespace CaptionFit {
QStringList clipped(QWidget* window);
}
