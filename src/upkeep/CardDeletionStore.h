#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>

class Database;
class Query;
class Transaction;

// The store side of deleting cards: reading the card a deletion sheet shows,
// deleting one card, and deleting every card in one transaction. Every id is
// bound, never joined into the SQL text. Store errors are raised
// (DatabaseError).
namespace CardDeletionStore {

// The file information of a card as stored, every column as text.
struct CardDetails
{
    QString fileName;
    QString size;
    QString path;
    QString creationDate;
    QString modificationDate;
    QString timeZone;
    QString secondsFromGMT;
    QString fileType;
};

// The card with this row id; none when there is no such card.
std::optional<CardDetails> readCard(Database &db, qint64 rowId);

// Deletes the card with this row id; true when a row went (false: there was
// no such card).
bool deleteCard(Database &db, qint64 rowId);

// Whether the store holds any card: one row looked up, never a count of
// them all (a count reads a whole index, 20 ms at 100,000 cards).
bool hasCards(Database &db);

// The phrase that the delete-all sheet asks for, and the test of a typed
// text: exact, letter case and blanks included, nothing trimmed.
inline const QString ConfirmationPhrase = QStringLiteral("DELETE ALL CARDS");
inline bool isConfirmationPhrase(const QString &typed)
{
    return typed == ConfirmationPhrase;
}

// The eight-line summary of a card being deleted, for the main window's
// banner: its position in the list ("Deleting card:") and its file
// information but the type, each caption padded with blanks to 20
// characters, followed by its value; lines joined by CR LF, nothing after
// the last.
QString cardSummary(const QString &cardSlot, const CardDetails &card);
// The summary's lines a banner too small for all of them keeps: the card's
// slot, its file name, its path.
inline const QList<int> SummaryKeeps{0, 1, 3};

// Deleting every card: the row ids are read first (the reading statement is
// closed before anything is deleted), then a transaction (BEGIN IMMEDIATE)
// is begun, and the cards go one by one in the order read. Nothing is kept
// unless commit() succeeds: a failure, or the object going before the
// commit, rolls every deletion back. Only rows of cards go; the settings,
// the schema and the indexes stay.
class AllCardsDeletion
{
public:
    explicit AllCardsDeletion(Database &db);
    ~AllCardsDeletion();
    AllCardsDeletion(const AllCardsDeletion &) = delete;
    AllCardsDeletion &operator=(const AllCardsDeletion &) = delete;

    // Reads the row ids in the order the store gives them and begins the
    // transaction.
    void begin();
    const QList<qint64> &rowIds() const { return m_rowIds; }

    // Deletes one card inside the transaction.
    void deleteCard(qint64 rowId);
    // Makes every deletion so far lasting.
    void commit();
    // Undoes every deletion so far; never raises.
    void rollback();

private:
    Database &m_db;
    QList<qint64> m_rowIds;
    std::unique_ptr<Transaction> m_transaction;
    std::unique_ptr<Query> m_delete;
};

} // namespace CardDeletionStore
