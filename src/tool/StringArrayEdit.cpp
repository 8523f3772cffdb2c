/*
 * Edits a copy of one list's entries with a single selected row. Every operation keeps that row
 * inside the list or at -1.
 */
#include "StringArrayEdit.h"

#include <utility>

StringArrayEdit::StringArrayEdit(QStringList entries, int selected) : m_entries(std::move(entries))
{
    select(selected);
}

void StringArrayEdit::select(int row)
{
    // Any row outside 0 to size-1 becomes -1, so remove, up and down never index outside the list.
    m_selected = row >= 0 && row < m_entries.size() ? row : -1;
}

void StringArrayEdit::add(const QString& text)
{
    if (!text.isEmpty())
        m_entries.append(text);
}

void StringArrayEdit::remove()
{
    if (m_selected < 0)
        return;
    m_entries.removeAt(m_selected);
    m_selected = -1;
}

void StringArrayEdit::clear()
{
    m_entries.clear();
    m_selected = -1;
}

void StringArrayEdit::up()
{
    if (m_selected < 0)
        return;
    // Up on row 0 clears the selection instead of swapping.
    if (m_selected == 0) {
        m_selected = -1;
        return;
    }
    m_entries.swapItemsAt(m_selected, m_selected - 1);
    --m_selected;
}

void StringArrayEdit::down()
{
    // Down with nothing selected, or on the last row, changes nothing.
    if (m_selected < 0 || m_selected + 1 >= m_entries.size())
        return;
    m_entries.swapItemsAt(m_selected, m_selected + 1);
    ++m_selected;
}
