#include "search/ParallelSearch.h"

#include "platform/Database.h"
#include "search/ResultListModel.h"

#include <QCoreApplication>
#include <QFuture>
#include <QThread>
#include <QTimer>
#include <QtConcurrent>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace ParallelSearch {

namespace {

constexpr int MostWorkers = 8;
constexpr int ConnectAfterMs = 1000;

qint64 &threshold()
{
    static qint64 span = DefaultThreshold;
    return span;
}

// A worker connection, used by one thread at a time.
struct Worker
{
    std::mutex lock;
    std::unique_ptr<Database> db;
};

std::vector<std::unique_ptr<Worker>> &workers()
{
    static std::vector<std::unique_ptr<Worker>> connections;
    return connections;
}

int workerCount()
{
    return std::clamp(QThread::idealThreadCount(), 1, MostWorkers);
}

// The workers, each with a connection of the store's file and key (made
// now where it had none or another's; opened when first used).
std::vector<std::unique_ptr<Worker>> &workersFor(const Database &db)
{
    std::vector<std::unique_ptr<Worker>> &pool = workers();
    while (pool.size() < size_t(workerCount()))
        pool.push_back(std::make_unique<Worker>());
    for (std::unique_ptr<Worker> &worker : pool) {
        const std::lock_guard<std::mutex> held(worker->lock);
        if (!worker->db || !worker->db->opensSameStoreAs(db))
            worker->db = db.cloneUnconnected();
    }
    return pool;
}

void connectWorker(Worker &worker)
{
    const std::lock_guard<std::mutex> held(worker.lock);
    // Closed meanwhile: nothing to connect.
    if (worker.db && !worker.db->isConnected())
        worker.db->connect(); // a failure is raised again by the search that uses it
}

// One row a worker found; its texts lie in its part's bytes.
struct Found
{
    qint64 rowId;
    bool nameIsNull;
    bool pathIsNull;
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

Part runPart(Worker &held, const WordSearch::Statement &statement, const QString &sql, qint64 from, qint64 to)
{
    Part part;
    const std::lock_guard<std::mutex> lock(held.lock);
    Database &worker = *held.db;
    try {
        if (!worker.isConnected())
            worker.connectOrThrow();
        WordSearch::prepareWords(worker, statement);
        QList<QVariant> values = statement.values;
        values << from << to;
        Query query = worker.select(sql, values);
        while (query.next()) {
            Found row{query.integer(0), query.integer(3) != 0, query.integer(4) != 0, part.bytes.size(), 0, 0};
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

} // namespace

void setThreshold(qint64 span)
{
    threshold() = span > 0 ? span : DefaultThreshold;
}

void closeWorkers()
{
    for (std::unique_ptr<Worker> &worker : workers()) {
        const std::lock_guard<std::mutex> held(worker->lock);
        worker->db.reset();
    }
}

int read(Database &db, const WordSearch::Statement &statement, const WordSearch::Sort &sort, ResultListModel &rows,
         qsizetype expectedRows)
{
    const int count = workerCount();
    // Every card is listed in the order of an index: the one statement
    // steps through it as fast as several would, and reads nothing else. A
    // second later the workers of a large store connect, so that no search
    // with words waits for their keys (not at once: the key derivations
    // would take the cores the window is drawn on).
    if (statement.condition.isEmpty()) {
        Query query = db.select(statement.sql, statement.values);
        const int found = rows.read(query, expectedRows);
        if (count > 1 && found >= threshold()) {
            std::vector<Worker *> waiting;
            for (std::unique_ptr<Worker> &worker : workersFor(db))
                waiting.push_back(worker.get());
            QTimer::singleShot(ConnectAfterMs, QCoreApplication::instance(), [waiting] {
                for (Worker *worker : waiting)
                    (void)QtConcurrent::run([worker] { connectWorker(*worker); });
            });
        }
        return found;
    }
    qint64 low = 0;
    qint64 high = -1;
    if (count > 1) {
        // Each bound on its own: min() and max() alone read one row each.
        Query span = db.select(QStringLiteral("SELECT coalesce((SELECT min(rowID) FROM cards), 0), "
                                              "coalesce((SELECT max(rowID) FROM cards), -1);"));
        if (span.next()) {
            low = span.integer(0);
            high = span.integer(1);
        }
    }
    if (count <= 1 || high - low + 1 < threshold()) {
        WordSearch::prepareWords(db, statement);
        Query query = db.select(statement.sql, statement.values);
        return rows.read(query, expectedRows);
    }

    std::vector<std::unique_ptr<Worker>> &pool = workersFor(db);
    // The statement over a range of rowIDs, with whether the name and the
    // path are NULL (NULL comes before every text, as SQLite sorts it).
    const qsizetype bound = statement.values.size();
    const QString sql = QStringLiteral("SELECT rowID, p_fileName, p_path, p_fileName IS NULL, p_path IS NULL "
                                       "FROM cards WHERE (%1) AND rowID BETWEEN ?%2 AND ?%3")
                            .arg(statement.condition)
                            .arg(bound + 1)
                            .arg(bound + 2)
        + statement.order;
    const qint64 step = (high - low + count) / count;
    QList<QFuture<Part>> running;
    for (int i = 0; i < count; ++i) {
        const qint64 from = low + i * step;
        const qint64 to = i == count - 1 ? high : std::min(high, from + step - 1);
        Worker *worker = pool[size_t(i)].get();
        running << QtConcurrent::run([worker, &statement, &sql, from, to] {
            return runPart(*worker, statement, sql, from, to);
        });
    }
    std::vector<Part> parts;
    parts.reserve(size_t(count));
    for (QFuture<Part> &part : running)
        parts.push_back(part.result());
    for (const Part &part : parts) {
        if (part.error)
            throw *part.error;
    }

    // Each part is in the statement's order; the parts' ranges follow each
    // other. The merge takes the first of the parts' heads each time.
    // The ORDER BY's columns: the sorted one, the other, the rowID.
    const bool byPath = sort.column == 3;
    const auto byName = [&](const Part &a, const Found &x, const Part &b, const Found &y) {
        if (x.nameIsNull || y.nameIsNull)
            return int(y.nameIsNull) - int(x.nameIsNull);
        return compareBytes(a.name(x), b.name(y));
    };
    const auto byPathText = [&](const Part &a, const Found &x, const Part &b, const Found &y) {
        if (x.pathIsNull || y.pathIsNull)
            return int(y.pathIsNull) - int(x.pathIsNull);
        return compareNoCase(a.path(x), b.path(y));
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
    rows.startRead(std::max(total, expectedRows));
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
        rows.readRow(row.rowId, part.name(row), part.path(row));
    }
    return int(total);
}

} // namespace ParallelSearch
