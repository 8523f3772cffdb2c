#pragma once

#include <QStringList>

#include <optional>

// The list editor as the list-edit flows use it: the dialog in the program, a script in tests.
// GUI thread only; blocks while the editor is open.
class IStringArrayEditor
{
public:
    virtual ~IStringArrayEditor() = default;

    // Shows list with selected (-1 for none) selected. On OK, list takes the shown entries in
    // their order and the selected index is returned (-1 when nothing is selected); on Cancel
    // list is left as it was and nothing is returned.
    virtual std::optional<int> edit(QStringList& list, int selected) = 0;
};
