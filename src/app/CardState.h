#pragma once

#include <QObject>

// The state of the card the main window shows, with one owner (App): the
// current card (the one asked for, by its row id), the card on screen and
// whether it is shown in display rows, and whether it has unsaved changes.
// A change of what is on screen or of the unsaved flag is told by a signal,
// so that the window's controls follow it from one place.
class CardState : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The current card: the one the list, the slider or a command chose,
    // which the display shows next. 0 for none.
    qint64 currentRowId() const { return m_currentRowId; }
    void setCurrentRowId(qint64 rowId) { m_currentRowId = rowId; }

    // The card whose text the areas show (0 for none), and whether it is
    // shown in display rows (read-only) rather than as its text.
    qint64 shownRowId() const { return m_shownRowId; }
    bool shownInRows() const { return m_shownInRows; }
    // shownCardChanged follows when either changes.
    void setShown(qint64 rowId, bool inRows);

    // The shown card's text differs from its stored text.
    bool dirty() const { return m_dirty; }
    // dirtyChanged follows when the flag changes.
    void setDirty(bool dirty);

signals:
    void shownCardChanged(qint64 rowId);
    void dirtyChanged(bool dirty);

private:
    qint64 m_currentRowId = 0;
    qint64 m_shownRowId = 0;
    bool m_shownInRows = false;
    bool m_dirty = false;
};
