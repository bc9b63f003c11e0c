#pragma once

#include <QObject>

// The state of the card the main window shows, with one owner (App): whether
// it has unsaved changes. Every change of it is told by a signal, so that
// the window's controls follow it from one place.
class CardState : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The shown card's text differs from its stored text.
    bool dirty() const { return m_dirty; }
    // dirtyChanged follows when the flag changes.
    void setDirty(bool dirty);

signals:
    void dirtyChanged(bool dirty);

private:
    bool m_dirty = false;
};
