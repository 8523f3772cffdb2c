/*
 * Is a modal editor for a list of strings, one of which is the default. m_state, a
 * StringArrayEdit, holds the entries and the selected index; each button runs one step on it, and
 * showState() then redraws the list from it. edit() loads a list, runs the dialog and, on OK,
 * writes the entries back and returns the selected index; Cancel returns nothing and leaves the
 * list untouched. A selection reaches m_state only through the list's selection signal, which
 * showState() blocks while redrawing.
 */
#include "StringArrayEditDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

CStringArrayEditDlg::CStringArrayEditDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CStringArrayEditDlg"));
    setWindowTitle(QStringLiteral("CStringArray Editor"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(
        new QLabel(QStringLiteral("Config Values: (Select one as the default value)"), this), 0, 0,
        1, 2);
    m_entries = new QListWidget(this);
    m_entries->setObjectName(QStringLiteral("entries"));
    m_entries->setSelectionMode(QAbstractItemView::SingleSelection);
    // The highlighted row is the selection; the current row alone (focus) selects nothing.
    connect(m_entries, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> rows = m_entries->selectedItems();
        // -1 tells the state that no row is selected.
        m_state.select(rows.isEmpty() ? -1 : m_entries->row(rows.first()));
    });
    grid->addWidget(m_entries, 1, 0);

    auto* steps = new QVBoxLayout;
    // Turning autoDefault off keeps the step buttons from becoming the button that Enter presses.
    // Each step is copied into its own slot.
    const auto button = [this, steps](const char* caption, const char* name, auto step) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        steps->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, step] { run(step); });
    };
    button("Up", "up", [](StringArrayEdit& s) { s.up(); });
    button("Down", "down", [](StringArrayEdit& s) { s.down(); });
    button("Remove", "remove", [](StringArrayEdit& s) { s.remove(); });
    button("Clear", "clear", [](StringArrayEdit& s) { s.clear(); });
    steps->addStretch(1);
    grid->addLayout(steps, 1, 1);

    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("text"));
    grid->addWidget(m_text, 2, 0);
    auto* add = new QPushButton(QStringLiteral("Add"), this);
    add->setObjectName(QStringLiteral("add"));
    add->setAutoDefault(false);
    // The field is emptied for the next entry.
    connect(add, &QPushButton::clicked, this, [this] {
        // The text is added before the field is emptied; the state decides what an empty text
        // does.
        run([this](StringArrayEdit& s) { s.add(m_text->text()); });
        m_text->clear();
    });
    grid->addWidget(add, 2, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(buttons, 3, 0, 1, 2);
}

// Every change goes through here, so the widget always mirrors m_state after a step.
template <typename Step> void CStringArrayEditDlg::run(Step step)
{
    step(m_state);
    showState();
}

void CStringArrayEditDlg::setData(const QStringList& entries, int selected)
{
    // Replaces all earlier state and clears text left from the last use of the dialog.
    m_state = StringArrayEdit(entries, selected);
    m_text->clear();
    showState();
}

void CStringArrayEditDlg::showState()
{
    // Without the blocker, clear() and setCurrentRow() would send passing selections such as -1
    // back into m_state.
    const QSignalBlocker blocker(m_entries);
    m_entries->clear();
    m_entries->addItems(m_state.entries());
    m_entries->setCurrentRow(m_state.selected());
    // With no selection, no row is left highlighted.
    if (m_state.selected() < 0)
        m_entries->clearSelection();
}

std::optional<int> CStringArrayEditDlg::edit(QStringList& list, int selected)
{
    setData(list, selected);
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    // Reached only on OK; the list takes the edited entries.
    list = m_state.entries();
    return m_state.selected();
}
