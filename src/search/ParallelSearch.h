#pragma once

#include "search/WordSearch.h"

class Database;
class ResultListModel;

// A search over a large store runs its statement on several connections at
// once, each over a part of the rowID range, and merges their rows into the
// statement's order: the rows, their order and their count are those of the
// one statement, found in a fraction of its time. The worker connections are
// opened with the first such search and kept (each open derives the key);
// a store under another key or file gets new ones.
namespace ParallelSearch {

// Stores whose rowIDs span fewer than this run the one statement.
inline constexpr qint64 DefaultThreshold = 20000;
// Tests set a smaller span; 0 gives the default again.
void setThreshold(qint64 span);

// Reads the statement's rows into the list, as ResultListModel::read() does
// with its query; returns their number. Raises DatabaseError as the one
// statement would.
int read(Database &db, const WordSearch::Statement &statement, const WordSearch::Sort &sort, ResultListModel &rows,
         qsizetype expectedRows);

// Closes the worker connections.
void closeWorkers();

} // namespace ParallelSearch
