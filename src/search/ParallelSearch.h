#pragma once

#include "platform/Database.h"
#include "search/WordSearch.h"
#include "shared/ResultListModel.h"

#include <QObject>

#include <functional>
#include <optional>


// A search with words runs off the calling thread, on worker connections of
// its own: over a large store on several at once, each over a part of the
// rowID range, with their rows merged into the statement's order. The rows,
// their order and their count are those of the one statement. The worker
// connections are made with the first search and kept; a store under
// another key or file gets new ones. They are keyed with the key the
// cipher derives, derived once for all of them and wiped once they are
// connected: their objects hold no key. A re-key (Database::rekey) closes
// them before it starts.
//
// The newest search wins: a new start() or stop() ends the one running, and
// its rows are never handed over. A connection of the program that waits
// for a lock the workers hold (a write's commit) has them stop at once: the
// search ends with nothing found and says so, to be started again.
namespace ParallelSearch {

// Stores whose rowIDs span fewer than this are searched by one worker.
// Split over the cores, a search of a few hundred cards of a few KB takes
// as long as one connection's; of 500, about half as long (bench_search).
inline constexpr qint64 DefaultThreshold = 500;
// Tests set a smaller span; 0 gives the default again.
void setThreshold(qint64 span);

// What a search found: its rows in the statement's order, or the error of
// the first part that failed, or that a write stopped it (a lock wait, or a
// writer's lock held past a worker's timeout).
struct Outcome
{
    ResultListModel::ReadRows rows;
    std::optional<DatabaseError> error;
    bool stoppedByLockWait = false;
};

// Lists every card (a statement with no condition) on the connection
// itself into the list's rows read, as ResultListModel::read() does;
// returns their number. Raises DatabaseError.
int readAll(Database &db, const WordSearch::Statement &statement, ResultListModel &rows, qsizetype expectedRows);

// Starts the search of a statement with a condition and returns; done() is
// called on the GUI thread with what it found, unless a newer start() or
// stop() came first or context is gone. A search that does not yield to
// writers is not stopped by their lock waits (they wait for it). Raises
// DatabaseError when the store's range of rowIDs cannot be read.
void start(Database &db, const WordSearch::Statement &statement, const WordSearch::Sort &sort,
           qsizetype expectedRows, QObject *context, std::function<void(Outcome &)> done,
           bool yieldToWriters = true);

// The running search ends unseen.
void stop();

// The program's end (App::ending): the running search ends unseen, its
// threads' work is waited for, and the worker connections close.
void end();

// Closes the worker connections at once (what runs on them stops first);
// a search under way ends as one stopped by a lock wait, to be started
// again on new ones. A re-key calls it through Database::setRekeyHook.
void closeWorkers();

// The worker connections open, the worker objects that hold a key, and the
// connections of the workers that a list of every card (readAll) has set to
// be made and that are not yet made or given up.
struct WorkerState
{
    int open = 0;
    int holdingKey = 0;
    int connecting = 0;
};
WorkerState workerState();

} // namespace ParallelSearch
