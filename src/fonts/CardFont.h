#pragma once

#include <QString>

class QWidget;

// The card font on a control.
namespace CardFont {

// Gives the control the font family of that name and nothing else: the
// size the layout gave it stays, and where the system lacks the family the
// fallback is still a fixed-pitch font.
void setFontName(QWidget *control, const QString &name);

} // namespace CardFont
