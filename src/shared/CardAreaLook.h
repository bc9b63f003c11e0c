#pragma once

#include <QColor>

class QPlainTextEdit;

// The looks of the two card text areas: white and editable for a text card,
// light grey and locked for a binary or folder card and for no card.
namespace CardAreaLook {

inline const QColor EditableBackground{0xFF, 0xFF, 0xFF};
inline const QColor LockedBackground{0xEC, 0xEC, 0xEC};

// The system's text colour and its colour for disabled text.
QColor systemTextColour();
QColor systemDisabledTextColour();

// The background in every state of the area (a disabled area paints with
// its disabled colours).
void setBackground(QPlainTextEdit *area, const QColor &colour);
void setTextColour(QPlainTextEdit *area, const QColor &colour);

} // namespace CardAreaLook
