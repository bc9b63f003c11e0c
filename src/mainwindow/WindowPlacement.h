#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

#include <optional>

// Where the main window goes on the main screen. Rectangles are the window's
// content area in screen coordinates; the frame margins are what the window
// adds around it (title bar, borders, a menu bar inside the window). The
// result always keeps the whole window inside the available area.
namespace WindowPlacement {

// Centres a window of this content size on the available area and clamps it:
// top and left are the halves of the room left over (fractions dropped); a top
// above the available top becomes twice the available top; a size larger than
// the area is cut to it. A window that would still reach past an edge of the
// area is then moved back inside.
QRect centreAndClamp(const QSize &content, const QRect &available, const QMargins &frame = {});

// The content size cut to what the available area can hold.
QSize clampSize(const QSize &content, const QRect &available, const QMargins &frame = {});

// The same rectangle moved, as little as needed, so that the window lies
// inside the available area (its size is first cut to fit).
QRect keepInside(const QRect &content, const QRect &available, const QMargins &frame = {});

// The main screen's available area; tests put their own screen in place.
QRect availableArea();
void setAvailableAreaOverride(std::optional<QRect> area);

} // namespace WindowPlacement
