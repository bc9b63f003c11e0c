/*
 * Writes the Preferences window's search settings into the parameters table. Each store function
 * updates the named row and, for the rules and the read-out, inserts the row when the update
 * matched none. columnOfRule maps a rule name to its column through the built-in rule list, and
 * storeSearchFields uses it to refuse names before it writes anything.
 */
#include "search/SearchSettings.h"

#include "app/DefaultSettings.h"
#include "platform/Database.h"

#include <stdexcept>

namespace SearchSettings {

namespace {

// Capitalised "True" matters: enabledColumns counts a rule as enabled only when its value is
// exactly "True".
QString flagText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

QString columnOfRule(const QString &ruleName)
{
    for (const RuleLine &rule : defaultSearchFieldRules()) {
        // The first built-in rule whose name matches, ignoring case, decides the column.
        if (rule.first.compare(ruleName, Qt::CaseInsensitive) == 0)
            return rule.third;
    }
    return QString();
}

void storeSearchFields(Database &db, const QList<FieldChoice> &choices)
{
    // All names are checked before the transaction starts, so a refused name leaves every row
    // untouched.
    for (const FieldChoice &choice : choices) {
        if (columnOfRule(choice.name).isEmpty())
            throw std::invalid_argument("not a search-field rule");
    }
    Transaction transaction(db);
    for (const FieldChoice &choice : choices) {
        const QString value = flagText(choice.searched);
        db.execute(QStringLiteral("UPDATE parameters SET value = ? WHERE name = ? COLLATE NOCASE;"),
                   {value, choice.name});
        // Zero changed rows means no row of that name exists yet, so one is inserted with its
        // column as the description.
        if (db.changes() == 0)
            db.execute(QStringLiteral("INSERT INTO parameters (name, value, description) VALUES (?, ?, ?);"),
                       {choice.name, value, columnOfRule(choice.name)});
    }
    transaction.commit();
}

void storeScrubbingIndicator(Database &db, bool shown)
{
    // Loading reads this row by its exact name.
    const QString name = QStringLiteral("showScrubbingIndicatorTF");
    Transaction transaction(db);
    db.execute(QStringLiteral("UPDATE parameters SET value = ? WHERE name = ?;"), {flagText(shown), name});
    if (db.changes() == 0)
        db.execute(QStringLiteral("INSERT INTO parameters (name, value) VALUES (?, ?);"), {name, flagText(shown)});
    transaction.commit();
}

void storeColumnWidths(Database &db, const QString &widths)
{
    // Only an existing row is updated; when there is no columnWidths row, nothing is stored.
    db.execute(QStringLiteral("UPDATE parameters SET value = ? WHERE name = 'columnWidths';"), {widths});
}

} // namespace SearchSettings
