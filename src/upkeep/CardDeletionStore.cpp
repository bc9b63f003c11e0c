/*
 * Runs the SQL behind card deletion through the Database wrapper: it reads one card's file
 * details, deletes one row, tests for any row, builds the banner summary, and carries out the
 * delete-all run. AllCardsDeletion must have begin() called before deleteCard() or commit();
 * otherwise those raise a DatabaseError. begin() collects every row id, then opens the transaction
 * and prepares one delete statement, which is reused for each id. commit() and rollback() both
 * release that statement before ending the transaction. The destructor calls rollback(), which
 * does nothing once a commit has cleared the transaction.
 */
#include "upkeep/CardDeletionStore.h"

#include "platform/Database.h"

#include <QStringList>

namespace CardDeletionStore {

namespace {
// Raised by deleteCard() and commit() when they are called before begin().
constexpr int DeletionMisuseCode = 21; // SQLite's code for a call out of order
}

std::optional<CardDetails> readCard(Database &db, qint64 rowId)
{
    Query card = db.select(QStringLiteral("Select rowID, p_fileName, p_size, p_path, p_creationDate, "
                                          "p_modificationDate, p_timeZone, p_secondsFromGMT, p_fileType "
                                          "from cards where rowID = ?;"),
                           {rowId});
    // No matching row gives nullopt. The selected rowID is not copied into the details.
    if (!card.next())
        return std::nullopt;
    CardDetails details;
    details.fileName = card.text(QStringLiteral("p_fileName"));
    details.size = card.text(QStringLiteral("p_size"));
    details.path = card.text(QStringLiteral("p_path"));
    details.creationDate = card.text(QStringLiteral("p_creationDate"));
    details.modificationDate = card.text(QStringLiteral("p_modificationDate"));
    details.timeZone = card.text(QStringLiteral("p_timeZone"));
    details.secondsFromGMT = card.text(QStringLiteral("p_secondsFromGMT"));
    details.fileType = card.text(QStringLiteral("p_fileType"));
    return details;
}

bool deleteCard(Database &db, qint64 rowId)
{
    db.execute(QStringLiteral("Delete from cards where rowID = ?;"), {rowId});
    // A missing id deletes nothing, so changes() is not above zero and the result is false.
    return db.changes() > 0;
}

bool hasCards(Database &db)
{
    return db.select(QStringLiteral("Select rowID from cards limit 1;")).next();
}

QString cardSummary(const QString &cardSlot, const CardDetails &card)
{
    // fileType is left out, which makes eight lines. For example, "Size:" is padded with 15 blanks
    // to 20 characters before its value.
    const std::pair<const char *, const QString *> lines[] = {
        {"Deleting card:", &cardSlot},
        {"Filename:", &card.fileName},
        {"Size:", &card.size},
        {"Path:", &card.path},
        {"Creation Date:", &card.creationDate},
        {"Modification Date:", &card.modificationDate},
        {"Time Zone:", &card.timeZone},
        {"Seconds from GMT:", &card.secondsFromGMT},
    };
    QStringList text;
    for (const auto &[caption, value] : lines)
        text << QString::fromLatin1(caption).leftJustified(20, QLatin1Char(' ')) + *value;
    return text.join(QStringLiteral("\r\n"));
}

AllCardsDeletion::AllCardsDeletion(Database &db)
    : m_db(db)
{
}

AllCardsDeletion::~AllCardsDeletion()
{
    // A deletion that was never committed is undone when the object goes.
    rollback();
}

void AllCardsDeletion::begin()
{
    m_rowIds.clear();
    {
        // The inner scope closes this reading query before the transaction begins.
        Query ids = m_db.select(QStringLiteral("Select rowID from cards;"));
        while (ids.next())
            m_rowIds.append(ids.integer(0));
    }
    m_transaction = std::make_unique<Transaction>(m_db);
    m_delete = std::make_unique<Query>(m_db.prepareStatement(QStringLiteral("Delete from cards where rowID = ?;")));
}

void AllCardsDeletion::deleteCard(qint64 rowId)
{
    // Deleting outside an open transaction is refused, so no row is ever deleted outside it.
    if (!m_transaction || !m_transaction->isOpen() || !m_delete)
        throw DatabaseError(DeletionMisuseCode, DatabaseErrorKind::Other, QStringLiteral("The deletion has not begun."));
    m_delete->bind(1, rowId);
    m_delete->execute();
    // The reset lets the same prepared statement run again with the next bound id.
    m_delete->reset();
}

void AllCardsDeletion::commit()
{
    if (!m_transaction)
        throw DatabaseError(DeletionMisuseCode, DatabaseErrorKind::Other, QStringLiteral("The deletion has not begun."));
    // The statement goes first: a commit waits for no statement of its own.
    m_delete.reset();
    m_transaction->commit();
    // Clearing the transaction makes the destructor's later rollback do nothing.
    m_transaction.reset();
}

void AllCardsDeletion::rollback()
{
    m_delete.reset();
    if (m_transaction) {
        m_transaction->rollback();
        m_transaction.reset();
    }
}

} // namespace CardDeletionStore
