#pragma once

#include <QObject>
#include <QString>

class ModeTimer;
class PictureCanvas;
class QLabel;
class QLineEdit;
class QPainter;

// One password entry of a password sheet: a masked and a plain text field at
// one place, an eye button that switches between them, and the switch timer
// that a press on the button arms. Exactly one field is visible at a time and
// only it holds the text: the hidden twin is empty (an accessibility client
// could read a hidden plain field), and the text moves across at a switch.
// The masked field tells accessibility clients nothing of its text
// (MaskedFieldAccessibility). The sheet creates the controls in its own order
// and places them; the pair sets them up and carries the behaviour that the
// sheet's handlers call.
class PasswordFieldPair : public QObject
{
    Q_OBJECT

public:
    PasswordFieldPair(QLineEdit *masked, QLineEdit *plain, PictureCanvas *eyeButton, ModeTimer *switchTimer,
                      QObject *parent = nullptr);

    QLineEdit *masked() const { return m_masked; }
    QLineEdit *plain() const { return m_plain; }
    PictureCanvas *eyeButton() const { return m_eye; }
    ModeTimer *switchTimer() const { return m_switchTimer; }

    // The state of the pair is the visibility of its plain field.
    bool isPlainShown() const;

    // The password as typed: the text of the visible field.
    QString text() const;

    // Text change of either field: true when that field is the visible one
    // (the user's change); false for the hidden one (the text moving across
    // at a switch, or its emptying).
    bool isShownField(QLineEdit *changed) const;

    // A press on the eye button: arms the switch, 125 ms later. Returns false.
    bool press();
    // The pointer enters or leaves the eye button: black or grey border of the
    // eye it shows.
    void pointerEntered();
    void pointerLeft();
    // The run of the switch timer: shows the other field, with the
    // black-bordered picture of its eye, and moves the text into it (the
    // field now hidden is emptied). When the hidden field held the focus,
    // its twin takes it, with the cursor where it was.
    void switchFields();

    // Empties both fields without raising their text-change handlers,
    // overwriting the text a field held before its buffer is freed.
    void clear();
    // The same for one field.
    static void wipeField(QLineEdit *field);

    // Overwrites the characters of a text held only by the caller, then
    // empties it.
    static void wipe(QString &text);

    // The label beside the pair names both fields to assistive technology:
    // it is the masked field's buddy, and the plain twin (a label has one
    // buddy) takes its text as its name.
    void nameBy(QLabel *label);

private:
    void drawMissingPicture(QPainter &painter);
    QLineEdit *m_masked;
    QLineEdit *m_plain;
    PictureCanvas *m_eye;
    ModeTimer *m_switchTimer;
};
