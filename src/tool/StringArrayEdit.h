#pragma once

#include <QString>
#include <QStringList>

// The steps of the list editor on a copy of one value list: the entries as shown and the selected
// row (-1 for none). The caller hands the entries back to the list only on OK. Plain data; GUI
// thread only.
class StringArrayEdit
{
public:
    // Shows entries with selected chosen; an index outside the list selects nothing.
    StringArrayEdit(QStringList entries, int selected);

    const QStringList& entries() const { return m_entries; }
    int selected() const { return m_selected; }
    // The operator chose a row (-1, or a row outside the list, for none).
    void select(int row);

    // Appends text as the last entry unless it is empty.
    void add(const QString& text);
    // Deletes the selected entry; nothing is selected afterwards.
    void remove();
    void clear();
    // Swaps the selected entry with its neighbour and keeps it selected. On the first entry
    // "up" keeps the order and clears the selection; on the last "down" keeps the order and the
    // selection.
    void up();
    void down();

private:
    QStringList m_entries;
    int m_selected = -1;
};
