#include "upkeep/EveryCardDeletion.h"

#include "platform/Paths.h"
#include "upkeep/CardDeletionStore.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QScopeGuard>
#include <QString>

#include <mutex>
#include <utility>

namespace {

// The cards go on a pool thread in batches of about this long: the banner
// follows batch by batch, not card by card.
constexpr qint64 DeleteAllBatchMs = 30;

} // namespace

// The run's connection and transaction, used by the pool's work and by
// endNow, one at a time: the work holds the lock while it runs, and work
// that begins after endNow does nothing.
struct EveryCardDeletion::Shared
{
    std::mutex mutex;
    bool ended = false;
    std::unique_ptr<Database> own;
    std::optional<CardDeletionStore::AllCardsDeletion> deletion;

    // The key is derived, the row ids read and the transaction begun. The
    // deletions stay in memory until the commit, up to 16,384 pages (64 MB;
    // the store zeroes what is deleted, so every page of a deleted card
    // changes): a spill to the file would lock the window's connection out
    // for the rest of the run.
    void begin()
    {
        const std::lock_guard lock(mutex);
        if (ended)
            return;
        own->connectOrThrow();
        // The connection is never opened again: its copy of the key goes now.
        own->forgetKey();
        own->execute(QStringLiteral("PRAGMA cache_spill = 16384;"));
        deletion->begin();
    }

    // Deletes the cards from `next` on for about one batch's time; the
    // index of the first card left.
    qsizetype deleteBatch(qsizetype next)
    {
        const std::lock_guard lock(mutex);
        qsizetype end = next;
        if (ended)
            return end;
        const QList<qint64> &ids = deletion->rowIds();
        QElapsedTimer clock;
        clock.start();
        do {
            deletion->deleteCard(ids.at(end++));
        } while (end < ids.size() && clock.elapsed() < DeleteAllBatchMs);
        return end;
    }

    // The commit with the new card, or the rollback; then the close.
    std::optional<NewCard::Row> finish(bool commit, const QString &exportsFolder)
    {
        const std::lock_guard lock(mutex);
        std::optional<NewCard::Row> card;
        if (ended)
            return card;
        const auto close = qScopeGuard([this] {
            deletion.reset(); // rolls back what was not committed
            own.reset();
        });
        if (commit) {
            card = NewCard::insert(*own, NewCard::generatedName(*own), exportsFolder, QDateTime::currentDateTime());
            deletion->commit();
        }
        return card;
    }
};

EveryCardDeletion::EveryCardDeletion() = default;

EveryCardDeletion::~EveryCardDeletion()
{
    endNow();
}

void EveryCardDeletion::endNow()
{
    if (m_ended)
        return;
    m_ended = true;
    const std::shared_ptr<Shared> shared = std::exchange(m_shared, nullptr);
    if (!shared)
        return;
    const std::lock_guard lock(shared->mutex);
    shared->ended = true;
    shared->deletion.reset(); // rolls back what was not committed
    shared->own.reset();
}

CoTask EveryCardDeletion::run(CooperativeThread &thread, std::unique_ptr<Database> own, Deleting deleting)
{
    const auto shared = std::make_shared<Shared>();
    shared->own = std::move(own);
    shared->deletion.emplace(*shared->own);
    m_shared = shared;

    // Each step's pool work is a named awaiter (GCC 12 destroys a
    // temporary's captures twice). After each, a run ended meanwhile stops
    // where it is: endNow has rolled back and closed.
    QList<qint64> rowIds;
    try {
        auto beginning = thread.inPool([shared] { shared->begin(); });
        co_await beginning;
        if (m_ended)
            co_return;
        rowIds = shared->deletion->rowIds();
    } catch (const DatabaseError &error) {
        if (m_ended)
            co_return;
        m_failure = error;
    }

    qsizetype next = 0;
    while (!m_failure && next < rowIds.size()) {
        deleting(rowIds.at(next));
        auto batch = thread.inPool([shared, next] { return shared->deleteBatch(next); });
        try {
            const qsizetype end = co_await batch;
            if (m_ended)
                co_return;
            for (qsizetype i = next + 1; i < end; ++i)
                deleting(rowIds.at(i));
            next = end;
        } catch (const DatabaseError &error) {
            if (m_ended)
                co_return;
            m_failure = error;
        }
    }

    // The commit writes and syncs the journal of every card; without it,
    // the rollback plays back what spilled to the file. Either runs on a
    // pool thread while the window keeps answering (the modal sheet keeps
    // the store's other users waiting), and the connection closes there
    // after it. The new card is stored in the same transaction: whenever
    // the program ends, the store holds every card or that one alone.
    const bool commit = !m_failure;
    auto finishing = thread.inPool([shared, commit, exportsFolder = Paths::exportsFolder()] {
        return shared->finish(commit, exportsFolder);
    });
    try {
        std::optional<NewCard::Row> card = co_await finishing;
        if (m_ended)
            co_return;
        m_newCard = std::move(card);
    } catch (const DatabaseError &error) {
        if (m_ended)
            co_return;
        m_failure = error;
    }
    m_shared.reset();
}
