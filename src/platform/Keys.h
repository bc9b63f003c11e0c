#pragma once

#include <QObject>
#include <QSet>
#include <QString>

class QKeyEvent;

// The program's key codes, as its key handlers compare them.
namespace KeyCode {
constexpr int Home = 1;
constexpr int Enter = 3; // the keypad's Enter
constexpr int End = 4;
constexpr int Backspace = 8;
constexpr int Tab = 9;
constexpr int PageUp = 11;
constexpr int PageDown = 12;
constexpr int Return = 13;
constexpr int Esc = 27;
constexpr int Left = 28;
constexpr int Right = 29;
constexpr int Up = 30;
constexpr int Down = 31;
constexpr int Delete = 127;
}

// Codes of physical keys for "is this key down".
namespace VirtualKey {
constexpr int Left = 123;
constexpr int Right = 124;
constexpr int Down = 125;
constexpr int Up = 126;
}

// The program's code of a key event: the codes above for the named keys (by
// Qt's key, never by the event's text), otherwise the Unicode value of the
// typed character; 0 when it types none (Ctrl or Meta held, or a control
// character in the text).
int keyCodeOf(const QKeyEvent *event);
// The code of a key as the key handlers receive it (its one-character text):
// the Unicode value of its first character, 0 for none.
int keyCodeOfText(const QString &key);
// The key as the one-character text the key handlers receive.
QString keyTextOf(const QKeyEvent *event);

// Keyboard state: modifiers held now and physical keys down now.
class Keyboard : public QObject
{
    Q_OBJECT

public:
    // Watches every key event of the application; call once at start.
    static void install();

    static bool shiftKey();
    static bool commandKey(); // the platform's command modifier: Qt's Control
    static bool controlKey();
    static bool optionKey();
    static bool asyncKeyDown(int virtualKey);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
    QSet<int> m_down;
};
