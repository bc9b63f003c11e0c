#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class Database;

// The any-word and exact-phrase searches as statements: which words (or
// which phrase), which columns, which order.
namespace WordSearch {

// The words of the find field: trimmed, split at runs of blanks, tabs and
// line feeds, letter case and LIKE wildcards ("%", "_") kept.
QStringList words(const QString &findText);

// The phrase of the find field: its text without leading and trailing white
// space, inner runs kept as typed; empty when nothing but white space. It is
// searched as one word, so it is bound once and "%" and "_" stay wildcards.
QString phrase(const QString &findText);

// The enabled search columns named by the search-field rules, in the order the
// store returns them. A name that is not a column of the cards table is
// skipped, and the rule's name goes into *damaged when that is given.
// Raises DatabaseError when the rules cannot be read.
QStringList enabledColumns(Database &db, QStringList *damaged = nullptr);

// The columns the built-in search-field rules search.
QStringList defaultColumns();

// What a search says when enabled rules name no column of the cards.
QString damagedRulesText(const QStringList &damaged, bool defaultsSearched);

struct Statement
{
    QString sql;
    // The sql's parts: its WHERE condition (empty for every card) and its
    // ORDER BY clause, for a search that runs it over parts of the store.
    QString condition;
    QString order;
    QList<QVariant> values;
    // The words go into a temporary table first (more distinct words than the
    // store takes bound values); see prepareWords().
    QStringList wordsTable;
};

// The sort state of the result list.
struct Sort
{
    int column = 0;          // 0 to 3
    bool ascending = true;
    bool byRowId = false;    // the store's order of the cards, ascending: the phrase's list

    static Sort rowIdOrder() { return Sort{0, true, true}; }
};

// The SELECT of rowID, p_fileName and p_path for the cards in which any of
// the columns contains any of the words, in the chosen order. No words: every
// card. Words but no columns: an empty sql (nothing can be found).
// maxBoundValues is the store's limit on bound values per statement.
Statement build(const QStringList &words, const QStringList &columns, const Sort &sort, int maxBoundValues = 999);

// Runs what a statement needs before its SELECT (the temporary word table).
void prepareWords(Database &db, const Statement &statement);

// The ORDER BY text of a sort state.
QString orderBy(const Sort &sort);

} // namespace WordSearch
