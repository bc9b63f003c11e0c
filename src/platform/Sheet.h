#pragma once

#include <QDialog>
#include <QPointer>

class QKeyEvent;
class QPushButton;

// A sheet: a dialog over a window. What every sheet does alike:
//
// - Keys. The sheet's own key handler, Event_KeyDown (given the key's text),
//   sees each key that no control took; a key it takes goes no further.
//   Otherwise Return and Enter press the button the sheet's key rule names,
//   while it is enabled; Esc closes the sheet only where the rule says so;
//   any other key is not the sheet's. Qt's dialog habits (Return pressing
//   the default button, Esc rejecting) never act on their own.
// - Buttons. A push button of a sheet never takes Return because it has the
//   focus (withoutDefaultHabits); one marked as the default button
//   (asDefaultButton) shows as such and presses on its own Return.
// - Closing. A sheet closes once: isClosed() is true from the first done()
//   that reaches this class. A sheet that refuses to close at some moments
//   checks that in its own done() before passing the call on. The window
//   under a closed sheet takes the keyboard again (Dialogs::giveKeyboardBack).
//
// Each sheet class has one live instance at a time (LiveSheet).
class Sheet : public QDialog
{
    Q_OBJECT

public:
    // What Return and Enter press when the sheet's own keys did not take them.
    enum class ReturnPresses {
        Nothing,
        FocusedButton,      // the push button that has the focus
        FocusedElseDefault, // that, else the default button
        DefaultButton,      // the default button, wherever the focus is
    };
    enum class EscCloses { No, Yes };

    // The sheet's own keys: true when the key was taken. None by default.
    virtual bool Event_KeyDown(const QString &key);

    bool isClosed() const { return m_closed; }
    void done(int result) override;

    // A button that Return reaches only through the sheet's key rule.
    static void withoutDefaultHabits(QPushButton *button);
    // The same, shown as the default button (it presses on its own Return).
    static void asDefaultButton(QPushButton *button);

protected:
    Sheet(QWidget *parent, Qt::WindowFlags flags);

    // The sheet's key rule; the default button is the one the rule presses
    // (FocusedElseDefault, DefaultButton). Until set: Return and Esc do nothing.
    void setKeyRule(ReturnPresses returnPresses, QPushButton *defaultButton = nullptr,
                    EscCloses escCloses = EscCloses::No);

    void keyPressEvent(QKeyEvent *event) override;

private:
    QPushButton *buttonForReturn() const;

    ReturnPresses m_returnPresses = ReturnPresses::Nothing;
    QPointer<QPushButton> m_defaultButton;
    EscCloses m_escCloses = EscCloses::No;
    bool m_closed = false;
};

// The one live instance of a sheet class: the one held, or a new one when
// none is held or it has closed (a closed sheet is never shown again).
template <typename T>
class LiveSheet
{
public:
    template <typename Make>
    T *get(Make make)
    {
        if (!m_sheet || m_sheet->isClosed())
            m_sheet = make();
        return m_sheet;
    }
    // The held sheet while it is open; none once it has closed.
    T *live() const { return m_sheet && !m_sheet->isClosed() ? m_sheet.data() : nullptr; }

private:
    QPointer<T> m_sheet;
};
