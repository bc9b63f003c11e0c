#pragma once

#include <QColor>

// The named colours of the program.
namespace Palette {
inline const QColor White{0xFF, 0xFF, 0xFF};          // banner text
inline const QColor SkyBlueLight{0xB6, 0xE0, 0xFF};   // the current card's row in the result list
inline const QColor Gray{0xDC, 0xDC, 0xDC};           // export folder label, nothing to export
inline const QColor BlueLighter{0x04, 0x33, 0xFF};    // export folder label, ready
inline const QColor TextDisabled{0x80, 0x80, 0x80};   // card text background, no row selected
} // namespace Palette
