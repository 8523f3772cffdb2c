#pragma once

#include <QString>

#include <optional>

// The value-list edits a property page asks of the configuration tool's list editor. Each edit
// shows "No config file is loaded." and does nothing when no setting is loaded. GUI thread only;
// blocks while the editor is open.
class IListEdits
{
public:
    virtual ~IListEdits() = default;

    // "!Modify" beside a list of the essential properties (SSB, SNB, QNT, SBF): the predefined-list
    // warning, then the editor on that list with selected (-1 for none) preselected. The index the
    // editor returns after OK (-1 when nothing is selected); nothing after No, Cancel or refusal.
    virtual std::optional<int> editPredefined(const QString& listName, int selected) = 0;
};
