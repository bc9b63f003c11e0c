#pragma once

#include <QFont>
#include <QSize>
#include <QString>

class QAbstractButton;
class QLabel;
class QLineEdit;

// A label whose text does not fit its box (the fonts here may be wider or
// taller than the design's) is drawn in a smaller font, down to a floor; if
// it still does not fit, it is cut with an ellipsis and the whole text
// becomes its tooltip. A text that fits is drawn as the label draws it. A
// button's caption (a push button's, a check box's, a radio button's) is
// drawn the same way in the room its style leaves it; so is a field's
// placeholder while the field is empty (the field's font shrinks meanwhile).
namespace LabelFit {

// The smallest size a shrunk text takes, in pixels.
inline constexpr int FloorPixels = 9;

struct Shown
{
    QFont font;
    QString text;
    bool shrunk = false;
    bool elided = false;
};

// How the text shows in a box of that size, wrapped at words or in lines
// (at its line breaks), the lines placed in the box's height as aligned.
Shown fit(const QString &text, const QFont &font, const QSize &box, bool wordWrap,
          Qt::Alignment alignment = Qt::AlignVCenter);

// Makes the label draw its text that way from now on.
void install(QLabel *label);
// Whether the label draws its text that way.
bool installed(const QLabel *label);

// How the button's caption shows in its room, and makes the button draw it
// so; whether it does.
Shown fit(const QAbstractButton *button);
void install(QAbstractButton *button);
bool installed(const QAbstractButton *button);

// How the field's placeholder shows in the font the field was given, and
// makes the field draw it so; the font the field was given.
Shown fitPlaceholder(const QLineEdit *field);
void install(QLineEdit *field);
QFont givenFont(const QLineEdit *field);

} // namespace LabelFit
