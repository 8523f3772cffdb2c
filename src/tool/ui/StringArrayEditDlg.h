#pragma once

#include "IStringArrayEditor.h"
#include "StringArrayEdit.h"

#include <QDialog>

class QLineEdit;
class QListWidget;

// The list editor "CStringArray Editor": the entries of one value list, "Up", "Down", "Remove",
// "Clear", a text field with "Add", OK and Cancel. The steps are StringArrayEdit's; the dialog
// only shows them. Controls are named after their captions ("up", "add", "text", "entries").
// GUI thread only.
class CStringArrayEditDlg : public QDialog, public IStringArrayEditor
{
    Q_OBJECT

public:
    explicit CStringArrayEditDlg(QWidget* parent = nullptr);

    // Shows entries with selected selected (-1 for none).
    void setData(const QStringList& entries, int selected);
    const StringArrayEdit& state() const { return m_state; }

    // Runs the dialog modally on list.
    std::optional<int> edit(QStringList& list, int selected) override;

private:
    // Applies a step to the state and shows the result.
    template <typename Step> void run(Step step);
    void showState();

    StringArrayEdit m_state{{}, -1};
    QListWidget* m_entries = nullptr;
    QLineEdit* m_text = nullptr;
};
