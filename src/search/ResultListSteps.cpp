/*
 * Pure row arithmetic with no state: each step takes the current index and counts and returns the
 * row the search pane then selects.
 */
#include "search/ResultListSteps.h"

#include <algorithm>

namespace ResultListSteps {

int pageSize(int listHeight, int findFieldHeight)
{
    if (findFieldHeight <= 0)
        return 1;
    // A list 300 high over a find field 20 high gives 300 / 20 - 2 = 13 rows per page.
    const double rows = double(listHeight) / double(findFieldHeight) - 2.0;
    return std::max(1, int(rows)); // int() cuts toward zero
}

int nextRow(int index, int rowCount)
{
    return index < rowCount - 1 ? index + 1 : 0;
}

int previousRow(int index, int rowCount)
{
    // An index of -1, or one past the row count, falls to the last row.
    return index > 0 && index <= rowCount ? index - 1 : rowCount - 1;
}

int pageUp(int index, int pageSize)
{
    return index - pageSize < 1 ? 0 : index - pageSize;
}

int pageDown(int index, int pageSize, int rowCount)
{
    return index + pageSize < rowCount ? index + pageSize : rowCount - 1;
}

} // namespace ResultListSteps
