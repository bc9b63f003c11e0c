/*
 * Routes every sheet's keys through one path: keyPressEvent offers the key's text to Event_KeyDown
 * first, then maps Return and Enter to the button the setKeyRule rule names, and Esc to reject()
 * where the rule allows it. done() marks the sheet closed, and keyPressEvent checks that flag so a
 * closed sheet presses nothing more.
 */
#include "platform/Sheet.h"

#include "platform/Dialogs.h"
#include "platform/Keys.h"

#include <QKeyEvent>
#include <QPushButton>

Sheet::Sheet(QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
}

bool Sheet::Event_KeyDown(const QString &)
{
    return false;
}

void Sheet::done(int result)
{
    // Set before QDialog::done, so code that runs while the sheet closes already sees isClosed().
    m_closed = true;
    QDialog::done(result);
    // The window under the sheet takes the keyboard again.
    Dialogs::giveKeyboardBack(parentWidget());
}

void Sheet::setKeyRule(ReturnPresses returnPresses, QPushButton *defaultButton, EscCloses escCloses)
{
    m_returnPresses = returnPresses;
    m_defaultButton = defaultButton;
    m_escCloses = escCloses;
}

void Sheet::withoutDefaultHabits(QPushButton *button)
{
    // With neither flag set, the button ignores Return even when it has the focus, so only
    // buttonForReturn decides what Return presses.
    button->setAutoDefault(false);
    button->setDefault(false);
}

void Sheet::asDefaultButton(QPushButton *button)
{
    button->setAutoDefault(false);
    button->setDefault(true);
}

QPushButton *Sheet::buttonForReturn() const
{
    auto *focused = qobject_cast<QPushButton *>(focusWidget());
    switch (m_returnPresses) {
    case ReturnPresses::Nothing:
        return nullptr;
    case ReturnPresses::FocusedButton:
        return focused;
    case ReturnPresses::FocusedElseDefault:
        // For example, with the focus on a line edit, focused is null and the default button is
        // pressed; a deleted default button gives null.
        return focused ? focused : m_defaultButton.data();
    case ReturnPresses::DefaultButton:
        return m_defaultButton.data();
    }
    return nullptr;
}

void Sheet::keyPressEvent(QKeyEvent *event)
{
    if (Event_KeyDown(keyTextOf(event))) {
        event->accept();
        return;
    }
    const int code = keyCodeOf(event);
    if (code == KeyCode::Return || code == KeyCode::Enter) {
        // A sheet its own keys closed presses nothing more.
        QPushButton *button = m_closed ? nullptr : buttonForReturn();
        if (button && button->isEnabled())
            button->click();
        // Accepted even when no button was pressed, so Return never reaches any other handler.
        event->accept();
        return;
    }
    if (code == KeyCode::Esc) {
        if (m_escCloses == EscCloses::Yes && !m_closed)
            reject();
        event->accept();
        return;
    }
    // Bypasses QDialog's own key handling, so its Return and Esc habits never run.
    QWidget::keyPressEvent(event);
}
