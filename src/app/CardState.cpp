/*
 * Setters that signal only on a real change; setShown signals even when only the display mode
 * changes.
 */
#include "app/CardState.h"

void CardState::setShown(qint64 rowId, bool inRows)
{
    if (rowId == m_shownRowId && inRows == m_shownInRows)
        return;
    m_shownRowId = rowId;
    m_shownInRows = inRows;
    emit shownCardChanged(rowId);
}

void CardState::setDirty(bool dirty)
{
    if (dirty == m_dirty)
        return;
    m_dirty = dirty;
    emit dirtyChanged(dirty);
}
