#pragma once

#include <QKeyCombination>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The events a window handles for a standard control (field, area, slider,
// button, list, panel), routed to the window's handlers. Key and mouse-down
// handlers see the event before the control does; when they answer true the
// control does not see it (so a key handler can keep Tab from moving the
// focus). For a scroll area the mouse and drops are watched on its viewport.
//
// Before a key combination reaches a window shortcut, Qt asks the focused
// control whether it wants the keys for its own editing (ShortcutOverride);
// a text field says yes to its editing keys (Ctrl+Z, and on X11 Ctrl+E, end
// of line). keysToWindow can answer first: true leaves the combination to
// the window's shortcut.
class ControlEvents : public QObject
{
    Q_OBJECT

public:
    // The control's handlers, made on first use.
    static ControlEvents *of(QWidget *control);

    std::function<bool(const QString &key)> keyDown; // the key as keyTextOf gives it
    std::function<bool(int x, int y)> mouseDown;     // in the control's coordinates
    std::function<void()> mouseEnter;
    std::function<void()> mouseExit;
    std::function<void()> gotFocus;
    std::function<void()> lostFocus;
    // Files dropped on the control (local paths), once the control accepts
    // drops.
    std::function<void(const QStringList &paths)> dropObject;
    std::function<bool(QKeyCombination keys)> keysToWindow;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ControlEvents(QWidget *control);
    QWidget *m_control;
};
