#pragma once

// The result list's steps as row arithmetic: the page of the page keys and
// where Up, Down, Page Up and Page Down go. Rows count from 0; -1 is no
// selection; n is the row count.
namespace ResultListSteps {

// Rows per page: the list's height over the find field's height, less 2,
// cut toward zero; never below 1 (a tall find field gives 0 or less).
int pageSize(int listHeight, int findFieldHeight);

// Down: the next row, from the last row (or no selection) the first.
int nextRow(int index, int rowCount);
// Up: the row before, from the first row (or no selection) the last.
int previousRow(int index, int rowCount);

// Page Up: a page up; row 0 once that would reach above row 1.
int pageUp(int index, int pageSize);
// Page Down: a page down; the last row once that would pass it.
int pageDown(int index, int pageSize, int rowCount);

} // namespace ResultListSteps
