#include "search/ParallelSearch.h"

#include "app/App.h"
#include "platform/Database.h"
#include "shared/ResultListModel.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace ParallelSearch {

namespace {

constexpr int MostWorkers = 8;
constexpr int ConnectAfterMs = 1000;
// SQLite's code for a statement stopped by an interrupt.
constexpr int InterruptedCode = 9;

qint64 &threshold()
{
    static qint64 span = DefaultThreshold;
    return span;
}

// A worker connection, used by one thread at a time. Its Database object
// holds no key: it is keyed once with the key the cipher derives (one
// derivation for all the workers, wiped once they are connected), and
// forgets it; a closed worker is keyed again by the next search.
struct Worker
{
    std::mutex lock;
    std::unique_ptr<Database> db;
    // The Database::storeId() its open connection serves; 0 while closed.
    std::atomic<quint64> storeId{0};
    // The search, the lock-wait count and the close count its statement
    // runs for, and whether a lock wait stops it: it stops when one moves
    // on (the wait count only while it yields to writers).
    std::atomic<quint64> search{0};
    std::atomic<quint64> waits{0};
    std::atomic<quint64> closes{0};
    std::atomic<bool> yields{true};
};

// Every start() and stop() moves the search count on; a connection of the
// program that waits for a lock moves the wait count on; closing the
// workers moves both the wait count and the close count on.
std::atomic<quint64> currentSearch{0};
std::atomic<quint64> lockWaits{0};
std::atomic<quint64> workerCloses{0};
// The workers' connections made after a list of every card, not yet ended.
std::atomic<int> preconnects{0};

void lockWaitStopsSearches()
{
    ++lockWaits;
}

// Never destroyed: a part may still run on its worker when the process
// exits without returning from main() (ExitHook), until the end stops it.
std::vector<std::unique_ptr<Worker>> &workers()
{
    static auto *connections = new std::vector<std::unique_ptr<Worker>>;
    return *connections;
}

int workerCount()
{
    return std::clamp(QThread::idealThreadCount(), 1, MostWorkers);
}

// Every worker's connection closes, now: what runs on one stops first.
// The cipher's key goes with each connection.
void closeEveryWorker()
{
    ++workerCloses;
    ++lockWaits;
    for (std::unique_ptr<Worker> &worker : workers()) {
        const std::lock_guard<std::mutex> held(worker->lock);
        worker->storeId = 0;
        worker->db.reset();
    }
}

// The workers, made on the GUI thread and never freed (their connections
// close at a re-key and at the end): a part holds only its own worker,
// under its lock.
std::vector<std::unique_ptr<Worker>> &ensureWorkers()
{
    static const bool hooked = [] {
        // The workers' connections are under the old key: they close
        // before the re-key starts, and the next search keys them again.
        Database::setRekeyHook(closeEveryWorker);
        return true;
    }();
    (void)hooked;
    std::vector<std::unique_ptr<Worker>> &pool = workers();
    while (pool.size() < size_t(workerCount()))
        pool.push_back(std::make_unique<Worker>());
    return pool;
}

bool servesStore(const Worker &worker, const Database &store)
{
    return store.storeId() != 0 && worker.storeId.load() == store.storeId();
}

// Connects those of the workers whose connection is not the store's, each
// keyed with the key the cipher derives from the store's, derived once here
// and wiped on return. The error of the first that could not connect; a
// close of the workers meanwhile (since closedSince, when given) stops it
// (as Interrupted).
std::optional<DatabaseError> keyWorkers(const std::vector<Worker *> &pool, const Database &store,
                                        std::optional<quint64> closedSince = std::nullopt)
{
    // One keying at a time: a second finds the workers connected.
    static std::mutex keying;
    const std::lock_guard<std::mutex> one(keying);
    const quint64 closes = closedSince.value_or(workerCloses.load());
    std::vector<Worker *> unkeyed;
    for (Worker *worker : pool)
        if (!servesStore(*worker, store))
            unkeyed.push_back(worker);
    if (unkeyed.empty())
        return std::nullopt;
    try {
        const SecretBytes key = store.derivedKey();
        for (Worker *worker : unkeyed) {
            const std::lock_guard<std::mutex> held(worker->lock);
            if (workerCloses.load() != closes)
                return DatabaseError(InterruptedCode, DatabaseErrorKind::Interrupted,
                                     QStringLiteral("The search's connections were closed."));
            if (servesStore(*worker, store))
                continue;
            worker->storeId = 0;
            worker->db = store.cloneUnconnected(key);
            // A worker that waits for a writer stops no search; a writer
            // that waits for the workers stops theirs.
            worker->db->setTellsLockWaits(false);
            try {
                worker->db->connectOrThrow();
            } catch (const DatabaseError &) {
                worker->db.reset();
                throw;
            }
            worker->db->forgetKey();
            Worker *w = worker;
            worker->db->setStopCheck([w] {
                return w->search.load() != currentSearch.load() || w->closes.load() != workerCloses.load()
                    || (w->yields.load() && w->waits.load() != lockWaits.load());
            });
            worker->storeId = store.storeId();
        }
    } catch (const DatabaseError &error) {
        return error;
    }
    return std::nullopt;
}

// The storage classes a listed column can hold, in the order SQLite sorts
// them: NULL, then text (by the column's collation), then BLOBs (by their
// bytes). p_fileName and p_path are TEXT columns, which store a number
// written to them as text. The ranged parts' SQL gives them as these
// numbers.
enum ValueClass : uchar { NullValue = 0, TextValue = 1, BlobValue = 2 };

QString valueClassOf(const QString &column)
{
    return QStringLiteral("CASE typeof(%1) WHEN 'null' THEN 0 WHEN 'text' THEN 1 ELSE 2 END").arg(column);
}

// One row a worker found; its values lie in its part's bytes.
struct Found
{
    qint64 rowId;
    uchar nameClass;
    uchar pathClass;
    qsizetype nameStart, nameEnd, pathEnd;
};

struct Part
{
    std::vector<Found> rows;
    QByteArray bytes;
    std::optional<DatabaseError> error;

    QByteArrayView name(const Found &row) const
    {
        return QByteArrayView(bytes).sliced(row.nameStart, row.nameEnd - row.nameStart);
    }
    QByteArrayView path(const Found &row) const
    {
        return QByteArrayView(bytes).sliced(row.nameEnd, row.pathEnd - row.nameEnd);
    }
};

// SQLite's BINARY collation (p_fileName): bytes compared, a shorter start first.
int compareBytes(QByteArrayView a, QByteArrayView b)
{
    const int common = std::memcmp(a.data(), b.data(), size_t(std::min(a.size(), b.size())));
    if (common != 0)
        return common;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// SQLite's NOCASE collation (p_path): the same with A-Z taken as a-z.
int compareNoCase(QByteArrayView a, QByteArrayView b)
{
    const auto lower = [](char c) { return uchar(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); };
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const uchar x = lower(a[i]);
        const uchar y = lower(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Two values of a column in SQLite's order: by storage class first, then
// within it (text by the column's collation).
int compareValues(uchar aClass, QByteArrayView a, uchar bClass, QByteArrayView b, bool noCase)
{
    if (aClass != bClass)
        return aClass < bClass ? -1 : 1;
    switch (aClass) {
    case NullValue:
        return 0;
    case TextValue:
        return noCase ? compareNoCase(a, b) : compareBytes(a, b);
    default:
        return compareBytes(a, b);
    }
}

// A ranged part runs its SQL over [from, to]; otherwise the SQL is the
// statement as it stands. Its worker is connected to the store already.
Part runPart(Worker &held, const Database &store, quint64 search, quint64 waits, quint64 closes, bool yields,
             const WordSearch::Statement &statement, const QString &sql, bool ranged, qint64 from, qint64 to)
{
    Part part;
    const std::lock_guard<std::mutex> lock(held.lock);
    held.search = search;
    held.waits = waits;
    held.closes = closes;
    held.yields = yields;
    try {
        if (!held.db || !servesStore(held, store))
            throw DatabaseError(InterruptedCode, DatabaseErrorKind::Interrupted,
                                QStringLiteral("The search's connection was closed."));
        Database &worker = *held.db;
        WordSearch::prepareWords(worker, statement);
        QList<QVariant> values = statement.values;
        if (ranged)
            values << from << to;
        Query query = worker.select(sql, values);
        while (query.next()) {
            Found row{query.integer(0), uchar(ranged ? query.integer(3) : qint64(TextValue)),
                      uchar(ranged ? query.integer(4) : qint64(TextValue)), part.bytes.size(), 0, 0};
            part.bytes.append(query.view(1));
            row.nameEnd = part.bytes.size();
            part.bytes.append(query.view(2));
            row.pathEnd = part.bytes.size();
            part.rows.push_back(row);
        }
    } catch (const DatabaseError &error) {
        part.error = error;
    }
    return part;
}

// Merges the parts' rows into the statement's order. Each part is in that
// order and their ranges follow each other; the merge takes the first of
// the parts' heads each time. The ORDER BY's columns: the sorted one, the
// other, the rowID.
void merge(const std::vector<Part> &parts, const WordSearch::Sort &sort, qsizetype expectedRows,
           ResultListModel::ReadRows &rows)
{
    const bool byPath = sort.column == 3;
    // p_fileName has the BINARY collation, p_path NOCASE.
    const auto byName = [&](const Part &a, const Found &x, const Part &b, const Found &y) {
        return compareValues(x.nameClass, a.name(x), y.nameClass, b.name(y), false);
    };
    const auto byPathText = [&](const Part &a, const Found &x, const Part &b, const Found &y) {
        return compareValues(x.pathClass, a.path(x), y.pathClass, b.path(y), true);
    };
    const auto before = [&](const Part &a, const Found &x, const Part &b, const Found &y) {
        int order = 0;
        if (!sort.byRowId) {
            order = byPath ? byPathText(a, x, b, y) : byName(a, x, b, y);
            if (order == 0)
                order = byPath ? byName(a, x, b, y) : byPathText(a, x, b, y);
        }
        if (order == 0)
            order = x.rowId < y.rowId ? -1 : x.rowId > y.rowId ? 1 : 0;
        return sort.byRowId || sort.ascending ? order < 0 : order > 0;
    };
    qsizetype total = 0;
    for (const Part &part : parts)
        total += qsizetype(part.rows.size());
    rows.start(std::max(total, expectedRows));
    std::vector<size_t> next(parts.size(), 0);
    for (qsizetype n = 0; n < total; ++n) {
        int best = -1;
        for (int i = 0; i < int(parts.size()); ++i) {
            if (next[size_t(i)] >= parts[size_t(i)].rows.size())
                continue;
            if (best < 0
                || before(parts[size_t(i)], parts[size_t(i)].rows[next[size_t(i)]], parts[size_t(best)],
                          parts[size_t(best)].rows[next[size_t(best)]]))
                best = i;
        }
        const Part &part = parts[size_t(best)];
        const Found &row = part.rows[next[size_t(best)]++];
        rows.add(row.rowId, part.name(row), part.path(row));
    }
}

// The threads the parts run on: none of the program's other pool work
// waits behind a search, nor a search behind it. Owned by the application:
// as it goes, the parts under way are stopped before their threads are
// waited for.
class SearchThreads : public QObject
{
public:
    explicit SearchThreads(QObject *parent)
        : QObject(parent)
    {
        m_pool.setMaxThreadCount(MostWorkers);
    }
    ~SearchThreads() override { end(); }
    void end()
    {
        ++currentSearch;
        ++lockWaits;
        m_pool.waitForDone();
        // The workers' connections, and the cipher's key in each, end too.
        closeEveryWorker();
    }
    QThreadPool &pool() { return m_pool; }

private:
    QThreadPool m_pool;
};

// Never destroyed: made at the first search, after the exit hook was set,
// and read by the end that the hook runs (ExitHook).
QPointer<SearchThreads> &madeSearchThreads()
{
    static auto *threads = new QPointer<SearchThreads>;
    return *threads;
}

QThreadPool &searchThreads()
{
    QPointer<SearchThreads> &threads = madeSearchThreads();
    if (!threads)
        threads = new SearchThreads(QCoreApplication::instance());
    return threads->pool();
}

// One search: its statement over ranges of rowIDs, the parts as they end,
// and what to call when the last one has.
struct Search
{
    quint64 number = 0;
    WordSearch::Statement statement;
    WordSearch::Sort sort;
    QString sql;
    bool ranged = false; // the sql takes a range of rowIDs
    qsizetype expectedRows = 0;
    // The file, unconnected; with the key only while workers of the search
    // are to be keyed (forgotten once they are).
    std::shared_ptr<Database> store;
    bool yields = true;
    std::vector<Worker *> workers;
    std::vector<std::pair<qint64, qint64>> ranges;
    QPointer<QObject> context;
    std::function<void(Outcome &)> done;

    std::mutex lock;
    std::vector<Part> parts;
    int running = 0;
    quint64 waits = 0;  // the lock-wait count the parts began with
    quint64 closes = 0; // the workers' close count they began with
};

// The last part to end merges the parts and hands the rows to the context's
// thread.
void partEnded(const std::shared_ptr<Search> &search, int index, Part part)
{
    {
        const std::lock_guard<std::mutex> held(search->lock);
        search->parts[size_t(index)] = std::move(part);
        if (--search->running > 0)
            return;
    }
    if (search->number != currentSearch.load())
        return; // a newer search or stop() came first
    auto outcome = std::make_shared<Outcome>();
    // Whatever failed after a lock wait or a re-key began (a page read
    // under the old key, say) failed because of it; so did a part that
    // waited for a writer's lock past its timeout.
    const bool waitedFor = search->waits != lockWaits.load();
    for (const Part &ended : search->parts) {
        const DatabaseErrorKind kind = ended.error ? ended.error->kind() : DatabaseErrorKind::None;
        if (ended.error
            && (waitedFor || kind == DatabaseErrorKind::Interrupted || kind == DatabaseErrorKind::Busy))
            outcome->stoppedByLockWait = true;
        else if (ended.error && !outcome->error)
            outcome->error = ended.error;
    }
    if (outcome->stoppedByLockWait)
        outcome->error.reset();
    else if (!outcome->error)
        merge(search->parts, search->sort, search->expectedRows, outcome->rows);
    search->parts.clear();
    // Posted to the application, which outlives the context: the context
    // is looked at on its own thread.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [search, outcome] {
            if (search->context && search->number == currentSearch.load())
                search->done(*outcome);
        },
        Qt::QueuedConnection);
}

void runParts(const std::shared_ptr<Search> &search)
{
    search->waits = lockWaits.load();
    search->closes = workerCloses.load();
    const int count = int(search->ranges.size());
    search->parts.assign(size_t(count), Part());
    search->running = count;
    QThreadPool *pool = &searchThreads();
    const auto startParts = [search, pool, count] {
        for (int i = 0; i < count; ++i) {
            pool->start([search, i] {
                const auto [from, to] = search->ranges[size_t(i)];
                partEnded(search, i,
                          runPart(*search->workers[size_t(i)], *search->store, search->number, search->waits,
                                  search->closes, search->yields, search->statement, search->sql, search->ranged,
                                  from, to));
            });
        }
    };
    if (!search->store->hasEncryptionKey()) {
        startParts();
        return;
    }
    // Workers without a connection to the store are keyed first.
    pool->start([search, startParts, count] {
        const std::optional<DatabaseError> failed = keyWorkers(search->workers, *search->store);
        search->store->forgetKey();
        if (!failed) {
            startParts();
            return;
        }
        for (int i = 0; i < count; ++i) {
            Part part;
            part.error = failed;
            partEnded(search, i, std::move(part));
        }
    });
}

} // namespace

void setThreshold(qint64 span)
{
    threshold() = span > 0 ? span : DefaultThreshold;
}

void closeWorkers()
{
    // As for a lock wait: a search under way starts again, on new ones.
    closeEveryWorker();
}

WorkerState workerState()
{
    WorkerState state;
    for (std::unique_ptr<Worker> &worker : workers()) {
        const std::lock_guard<std::mutex> held(worker->lock);
        if (worker->db && worker->db->isConnected())
            ++state.open;
        if (worker->db && worker->db->hasEncryptionKey())
            ++state.holdingKey;
    }
    state.connecting = preconnects.load();
    return state;
}

void stop()
{
    ++currentSearch;
}

void end()
{
    if (SearchThreads *threads = madeSearchThreads())
        threads->end();
}

int readAll(Database &db, const WordSearch::Statement &statement, ResultListModel &rows, qsizetype expectedRows)
{
    Query query = db.select(statement.sql, statement.values);
    const int found = rows.read(query, expectedRows);
    // Listing every card steps through an index: the one statement does
    // it as fast as several would, and reads nothing else. A second later
    // the workers of a store large enough to be split connect, so that no
    // search with words waits for their key (not at once: its derivation
    // would take a core the window is drawn on).
    if (workerCount() > 1 && found >= threshold()) {
        std::vector<Worker *> waiting;
        for (std::unique_ptr<Worker> &worker : ensureWorkers())
            if (!servesStore(*worker, db))
                waiting.push_back(worker.get());
        if (!waiting.empty()) {
            // No copy of the key waits with the timer: the window's
            // connection gives it when the timer fires, unless the workers
            // were closed meanwhile (a re-key), and the next search keys
            // them.
            const quint64 closes = workerCloses.load();
            ++preconnects;
            QTimer::singleShot(ConnectAfterMs, QCoreApplication::instance(), [waiting, closes] {
                Database *window = App::exists() ? App::instance().db() : nullptr;
                if (workerCloses.load() != closes || !window || !window->isConnected()) {
                    --preconnects;
                    return;
                }
                std::shared_ptr<Database> store = window->cloneUnconnected();
                searchThreads().start([waiting, store, closes] {
                    keyWorkers(waiting, *store, closes); // a failure is raised again by the search that meets it
                    store->forgetKey();
                    --preconnects;
                });
            });
        }
    }
    return found;
}

void start(Database &db, const WordSearch::Statement &statement, const WordSearch::Sort &sort,
           qsizetype expectedRows, QObject *context, std::function<void(Outcome &)> done, bool yieldToWriters)
{
    static const bool hooked = [] {
        Database::setLockWaitHook(lockWaitStopsSearches);
        return true;
    }();
    (void)hooked;

    auto search = std::make_shared<Search>();
    search->number = ++currentSearch;
    search->statement = statement;
    search->sort = sort;
    search->expectedRows = expectedRows;
    search->context = context;
    search->done = std::move(done);
    search->yields = yieldToWriters;

    // Each bound on its own: min() and max() alone read one row each.
    qint64 low = 0;
    qint64 high = -1;
    Query span = db.select(QStringLiteral("SELECT coalesce((SELECT min(rowID) FROM cards), 0), "
                                          "coalesce((SELECT max(rowID) FROM cards), -1);"));
    if (span.next()) {
        low = span.integer(0);
        high = span.integer(1);
    }
    std::vector<std::unique_ptr<Worker>> &pool = ensureWorkers();
    // The key goes with the search only when a worker it uses is to be
    // keyed.
    const auto runWithKeyIfNeeded = [&] {
        const bool keyed = std::all_of(search->workers.begin(), search->workers.end(),
                                       [&db](const Worker *worker) { return servesStore(*worker, db); });
        search->store = keyed ? db.cloneUnconnected(SecretBytes()) : db.cloneUnconnected();
        runParts(search);
    };
    // A small store is searched by one worker running the statement as it
    // stands: the same plan, the same pages read.
    if (high - low + 1 < threshold()) {
        search->ranges.emplace_back(low, high);
        search->workers.push_back(pool.front().get());
        search->sql = statement.sql;
        runWithKeyIfNeeded();
        return;
    }
    // A larger one by one per core, each over a range of rowIDs, with the
    // storage classes of the name and the path, which SQLite sorts first.
    const int count = workerCount();
    const qint64 step = std::max<qint64>(1, (high - low + count) / count);
    for (int i = 0; i < count; ++i) {
        const qint64 from = low + i * step;
        const qint64 to = i == count - 1 ? high : std::min(high, from + step - 1);
        search->ranges.emplace_back(from, to);
        search->workers.push_back(pool[size_t(i)].get());
    }
    const qsizetype bound = statement.values.size();
    search->ranged = true;
    search->sql = QStringLiteral("SELECT rowID, p_fileName, p_path, %1, %2 "
                                 "FROM cards WHERE (%3) AND rowID BETWEEN ?%4 AND ?%5")
                      .arg(valueClassOf(QStringLiteral("p_fileName")), valueClassOf(QStringLiteral("p_path")), statement.condition)
                      .arg(bound + 1)
                      .arg(bound + 2)
        + statement.order;
    runWithKeyIfNeeded();
}

} // namespace ParallelSearch
