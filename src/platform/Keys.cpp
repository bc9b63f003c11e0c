/*
 * Turns Qt key events into the program's key codes and one-character texts, and tracks which arrow
 * keys are down now. install() makes one Keyboard, a child of the application that filters all its
 * events, and keeps it in a QPointer, so asyncKeyDown says false before install or once that
 * object is gone. The modifier queries read Qt's state directly: commandKey is Control and
 * controlKey is Meta.
 */
#include "platform/Keys.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>

namespace {

// A function-local static, made on first use; the QPointer turns null by itself when the Keyboard
// is destroyed with the application.
QPointer<Keyboard> &tracker()
{
    static QPointer<Keyboard> instance;
    return instance;
}

// Only the four arrows are tracked; -1 marks any other key as untracked.
int virtualKeyOf(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Left: return VirtualKey::Left;
    case Qt::Key_Right: return VirtualKey::Right;
    case Qt::Key_Down: return VirtualKey::Down;
    case Qt::Key_Up: return VirtualKey::Up;
    default: return -1;
    }
}

} // namespace

int keyCodeOf(const QKeyEvent *event)
{
    // Named keys are matched before any modifier test, so Return gives 13 even with Ctrl held; Tab
    // and Backtab (Shift+Tab) both give Tab.
    switch (event->key()) {
    case Qt::Key_Home: return KeyCode::Home;
    case Qt::Key_Enter: return KeyCode::Enter;
    case Qt::Key_End: return KeyCode::End;
    case Qt::Key_Backspace: return KeyCode::Backspace;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return KeyCode::Tab;
    case Qt::Key_PageUp: return KeyCode::PageUp;
    case Qt::Key_PageDown: return KeyCode::PageDown;
    case Qt::Key_Return: return KeyCode::Return;
    case Qt::Key_Escape: return KeyCode::Esc;
    case Qt::Key_Left: return KeyCode::Left;
    case Qt::Key_Right: return KeyCode::Right;
    case Qt::Key_Up: return KeyCode::Up;
    case Qt::Key_Down: return KeyCode::Down;
    case Qt::Key_Delete: return KeyCode::Delete;
    default: break;
    }
    // Only the key names a key: with Ctrl (or Meta) held a letter types no
    // character, whatever control character the system puts in the event's
    // text (on X11 Ctrl+M carries 0x0D, Ctrl+[ 0x1B, Ctrl+C 0x03). Ctrl with
    // Alt is AltGr on some systems, which types its character.
    const Qt::KeyboardModifiers held = event->modifiers();
    const bool altGr = (held & Qt::ControlModifier) && (held & Qt::AltModifier);
    if ((held & (Qt::ControlModifier | Qt::MetaModifier)) && !altGr)
        return 0;
    const QString text = event->text();
    if (text.isEmpty())
        return 0;
    // Typing "a" gives 97; only the first UTF-16 unit of the text is read.
    const int code = text.at(0).unicode();
    // A control character that no named key gave is no key of ours.
    return code < 32 || code == KeyCode::Delete ? 0 : code;
}

int keyCodeOfText(const QString &key)
{
    // Nothing is filtered here: "\x1b" gives 27 and "é" gives 233.
    return key.isEmpty() ? 0 : int(key.at(0).unicode());
}

QString keyTextOf(const QKeyEvent *event)
{
    const int code = keyCodeOf(event);
    if (code == 0)
        return QString();
    // Every named key's code is below 32 or is 127, so its text is built from the code (Left gives
    // QChar(28)); a typed character keeps the event's own first character.
    if (code < 32 || code == KeyCode::Delete)
        return QString(QChar(code));
    return event->text().left(1);
}

void Keyboard::install()
{
    // A second call does nothing, and with no application there is nothing to watch.
    if (tracker() || !QCoreApplication::instance())
        return;
    auto *keyboard = new Keyboard(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(keyboard);
    tracker() = keyboard;
}

bool Keyboard::shiftKey()
{
    return QGuiApplication::keyboardModifiers() & Qt::ShiftModifier;
}

bool Keyboard::commandKey()
{
    return QGuiApplication::keyboardModifiers() & Qt::ControlModifier;
}

bool Keyboard::controlKey()
{
    return QGuiApplication::keyboardModifiers() & Qt::MetaModifier;
}

bool Keyboard::optionKey()
{
    return QGuiApplication::keyboardModifiers() & Qt::AltModifier;
}

bool Keyboard::asyncKeyDown(int virtualKey)
{
    return tracker() && tracker()->m_down.contains(virtualKey);
}

bool Keyboard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto *keyEvent = static_cast<QKeyEvent *>(event);
        const int key = virtualKeyOf(keyEvent->key());
        if (key >= 0) {
            // A press is recorded even when auto-repeated; an auto-repeat release is skipped
            // because the key is still held.
            if (event->type() == QEvent::KeyPress)
                m_down.insert(key);
            else if (!keyEvent->isAutoRepeat())
                m_down.remove(key);
        }
    } else if (event->type() == QEvent::ApplicationDeactivate) {
        // Releases made while another program has the focus never arrive, so keys would stay down
        // without this.
        m_down.clear();
    }
    // The event always goes on; this filter only watches.
    return QObject::eventFilter(watched, event);
}
