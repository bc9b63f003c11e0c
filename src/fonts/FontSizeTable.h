#pragma once

#include <optional>

// How the card font size shapes the middle of the main window: the find
// field's height and the shrink, the pixels by which the result list and the
// card text become shorter, so that the find field grows upwards.
namespace FontSizeTable {

struct Row
{
    int findFieldHeight;
    int shrink;
};

// The row for a font size in points; none outside 0 to 72 (the find field
// then keeps its height and nothing shrinks).
std::optional<Row> rowFor(int fontSize);

// The result list's height, and the card text's while the file-information
// panel is hidden, in a window of the given height.
constexpr int fullHeight(int windowHeight, int shrink) { return windowHeight - 105 - shrink; }
// The card text's height while the panel is shown.
constexpr int shortHeight(int windowHeight, int shrink) { return windowHeight - 230 - shrink; }

} // namespace FontSizeTable
