#pragma once

#include <QList>
#include <QString>

class Database;

// The search settings as the Preferences window stores them: the search-field
// rules, the slider's read-out and the result list's column widths. Every
// value is bound; the rule names and columns are the built-in ones, never
// text read from the store. Each call raises DatabaseError when the store
// refuses it, and then has changed nothing.
namespace SearchSettings {

// One search-field rule: its setting name and whether it is searched.
struct FieldChoice
{
    QString name;
    bool searched = false;
};

// The cards column of a built-in search-field rule; empty for any other name.
QString columnOfRule(const QString &ruleName);

// Stores the rules in one transaction, in the order given, as "True" or
// "False". A rule is found by its name without regard to letter case, as
// loading finds it; a rule whose row is missing is created with its column.
// A name that is not a built-in rule is refused (std::invalid_argument).
void storeSearchFields(Database &db, const QList<FieldChoice> &choices);

// Stores whether the slider shows its read-out; a missing row is created.
void storeScrubbingIndicator(Database &db, bool shown);

// Stores the list's column widths in the row `columnWidths`.
void storeColumnWidths(Database &db, const QString &widths);

} // namespace SearchSettings
