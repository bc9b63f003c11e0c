#pragma once

#include "platform/CooperativeThread.h"
#include "platform/Database.h"
#include "shared/NewCard.h"

#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

// Deleting every card as the delete-all sheet runs it, over a connection of
// its own: every statement runs on a pool thread of the sheet's thread (the
// key's derivation, the row ids and BEGIN, the DELETEs in batches of about
// 30 ms, the commit with the one new card inserted in the same transaction,
// or the rollback, and the close), while the window keeps answering. The
// store holds every card or the new card alone, however the program ends.
//
// The run can be ended at once from the GUI thread (endNow), where its body
// may not run again (a quit): the pool's work under way ends, what was not
// committed is rolled back and the connection closes.
class EveryCardDeletion
{
public:
    // Told on the GUI thread for each card in the order read: the first of
    // a batch before the batch, the others once it has gone.
    using Deleting = std::function<void(qint64 rowId)>;

    EveryCardDeletion();
    // Ends the run (endNow) if it has not ended.
    ~EveryCardDeletion();
    EveryCardDeletion(const EveryCardDeletion &) = delete;
    EveryCardDeletion &operator=(const EveryCardDeletion &) = delete;

    // Deletes every card over `own` (made for the run, not connected yet),
    // handing each statement to `thread`'s pool. Once it has returned,
    // either newCard() holds the card stored with the deletions, or
    // failure() says why nothing was deleted, or endNow() ended the run.
    CoTask run(CooperativeThread &thread, std::unique_ptr<Database> own, Deleting deleting);

    // Ends the run at once: waits for the pool's work under way (a commit
    // under way ends first, the new card with it), then rolls back what was
    // not committed and closes the run's connection, so that no lock of it
    // holds up the window's connection. Work that begins later does
    // nothing. Tells nothing, touches no window.
    void endNow();

    const std::optional<NewCard::Row> &newCard() const { return m_newCard; }
    const std::optional<DatabaseError> &failure() const { return m_failure; }

private:
    // What the pool's work shares with endNow; see the source.
    struct Shared;

    std::shared_ptr<Shared> m_shared;
    bool m_ended = false;
    std::optional<NewCard::Row> m_newCard;
    std::optional<DatabaseError> m_failure;
};
