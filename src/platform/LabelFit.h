#pragma once

#include <QFont>
#include <QSize>
#include <QString>

class QLabel;

// A label whose text does not fit its box (the fonts here may be wider than
// the design's) is drawn in a smaller font, down to a floor; if it still does
// not fit, it is cut with an ellipsis and the whole text becomes its tooltip.
// A text that fits is drawn as the label draws it.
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

// How the text shows in a box of that size, wrapped at words or on one line.
Shown fit(const QString &text, const QFont &font, const QSize &box, bool wordWrap);

// Makes the label draw its text that way from now on.
void install(QLabel *label);

} // namespace LabelFit
