#pragma once

#include <QFlags>
#include <QKeyCombination>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QDropEvent;
class QMimeData;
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
    // A drop on the control, once it accepts drops: the dropped files and
    // folders (droppedFiles), none for a drop of other data.
    std::function<void(const QStringList &paths)> dropObject;
    std::function<bool(QKeyCombination keys)> keysToWindow;

    // The kinds of drag a control takes. A control with a dropObject handler
    // takes files unless it registers other kinds.
    enum DropKind {
        DropFiles = 0x1,    // local files and folders
        DropRawData = 0x2,  // data of any type
        DropPictures = 0x4,
        DropText = 0x8,
    };
    Q_DECLARE_FLAGS(DropKinds, DropKind)
    // Makes the control accept drags of these kinds. Every drop it accepts
    // goes to dropObject alone: the control's own drop handling (a text area
    // inserting the dropped text) never runs.
    void acceptDrops(DropKinds kinds);
    DropKinds dropKinds() const { return m_dropKinds; }

    // The files and folders of a drop, in drag order: the local paths of its
    // items when its first item is a local file or folder (an item that is
    // none adds nothing), none when its first item is not.
    static QStringList droppedFiles(const QMimeData *mime);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ControlEvents(QWidget *control);
    bool takesDrag(const QMimeData *mime) const;
    void followEnabledForDrops();
    ControlEvents *disabledChildTaking(const QDropEvent *drag, bool anywhere) const;

    QWidget *m_control;
    DropKinds m_dropKinds = DropFiles;
    bool m_takesDrops = false;
    // Children whose drops this control takes while they are disabled.
    QList<QPointer<ControlEvents>> m_dropsFor;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ControlEvents::DropKinds)
