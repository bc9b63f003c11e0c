#include "fonts/FontSizeTable.h"

namespace FontSizeTable {

std::optional<Row> rowFor(int size)
{
    if (size < 0 || size > 72)
        return std::nullopt;
    if (size >= 58)
        return Row{size + 16, size - 7}; // one pixel more than the rows below
    if (size >= 40)
        return Row{size + 15, size - 7};
    // Sizes 0 to 39: the find field's height by ranges; it shrinks by the
    // height it gains over 22.
    struct Range
    {
        int upTo;
        int height;
    };
    static constexpr Range ranges[] = {{12, 22}, {16, 24}, {17, 26}, {19, 28}, {21, 30}, {22, 32}, {24, 34},
                                       {25, 36}, {26, 38}, {30, 40}, {31, 42}, {34, 44}, {35, 46}, {36, 48},
                                       {37, 50}, {38, 52}, {39, 54}};
    for (const Range &range : ranges) {
        if (size <= range.upTo)
            return Row{range.height, range.height - 22};
    }
    return std::nullopt;
}

} // namespace FontSizeTable
