#include "search/WordSearch.h"

#include "app/DefaultSettings.h"
#include "app/Parameters.h"
#include "platform/Database.h"

#include <QRegularExpression>

namespace WordSearch {

namespace {

// Joins terms with OR as a balanced tree, so that hundreds of words stay far
// below SQLite's limit on expression depth.
QString balancedOr(const QStringList &terms, qsizetype from, qsizetype to)
{
    if (to - from == 1)
        return terms.at(from);
    const qsizetype middle = from + (to - from) / 2;
    return QStringLiteral("(") + balancedOr(terms, from, middle) + QStringLiteral(" OR ")
        + balancedOr(terms, middle, to) + QStringLiteral(")");
}

const QString SelectHead = QStringLiteral("SELECT rowID, p_fileName, p_path FROM cards");

} // namespace

QStringList words(const QString &findText)
{
    static const QRegularExpression separators(QStringLiteral("[ \\t\\n]\\s*"));
    QString text = findText.trimmed();
    text.replace(separators, QStringLiteral(" "));
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char(' '));
}

QString phrase(const QString &findText)
{
    return findText.trimmed();
}

QStringList enabledColumns(Database &db, QStringList *damaged)
{
    QStringList columns;
    Parameters(db).forEachNamedLike(QStringLiteral("searchField%"), [&](const Parameters::Setting &rule) {
        // Enabled is "True" as stored; "true" is not.
        if (!Parameters::isTrueExactly(rule.value))
            return;
        if (!isCardsColumn(rule.description)) {
            if (damaged)
                *damaged << rule.name;
            return;
        }
        if (!columns.contains(rule.description, Qt::CaseInsensitive))
            columns << rule.description;
    });
    return columns;
}

QStringList defaultColumns()
{
    QStringList columns;
    for (const RuleLine &rule : defaultSearchFieldRules())
        if (rule.second == QLatin1String("True"))
            columns << rule.third;
    return columns;
}

QString damagedRulesText(const QStringList &damaged, bool defaultsSearched)
{
    QString text = QStringLiteral("The search settings are damaged: %1 %2 no column of the cards.")
                       .arg(damaged.join(QStringLiteral(", ")),
                            damaged.size() == 1 ? QStringLiteral("names") : QStringLiteral("name"));
    if (defaultsSearched)
        text += QStringLiteral(" The default fields (file name, card text, path) were searched.");
    return text + QStringLiteral(" Preferences can set the search fields again.");
}

QString orderBy(const Sort &sort)
{
    if (sort.byRowId)
        return QStringLiteral(" ORDER BY rowID ASC;");
    // Cards of one name keep the order of the column's index (the other
    // column, then the rowID; read backwards when descending), which the list
    // of every card steps through as it is: the order is the same however the
    // rows are found.
    const bool byPath = sort.column == 3;
    const QString direction = sort.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    const QString first = byPath ? QStringLiteral("p_path") : QStringLiteral("p_fileName");
    const QString second = byPath ? QStringLiteral("p_fileName") : QStringLiteral("p_path");
    return QStringLiteral(" ORDER BY ") + first + direction + QStringLiteral(", ") + second + direction
        + QStringLiteral(", rowID") + direction + QStringLiteral(";");
}

Statement build(const QStringList &words, const QStringList &columns, const Sort &sort, int maxBoundValues)
{
    Statement statement;
    statement.order = orderBy(sort);
    if (words.isEmpty()) {
        statement.sql = SelectHead + statement.order;
        return statement;
    }
    if (columns.isEmpty())
        return statement;

    // A word typed twice is one term per column; each word is bound once.
    QStringList distinct;
    for (const QString &word : words)
        if (!distinct.contains(word))
            distinct << word;

    if (distinct.size() <= maxBoundValues) {
        QStringList terms;
        terms.reserve(distinct.size() * columns.size());
        for (qsizetype w = 0; w < distinct.size(); ++w) {
            for (const QString &column : columns)
                terms << QStringLiteral("%1 LIKE '%' || ?%2 || '%'").arg(column).arg(w + 1);
            statement.values << distinct.at(w);
        }
        statement.condition = balancedOr(terms, 0, terms.size());
        statement.sql = SelectHead + QStringLiteral(" WHERE ") + statement.condition + statement.order;
        return statement;
    }

    // More words than one statement can bind: match against a temporary table.
    QStringList terms;
    for (const QString &column : columns)
        terms << QStringLiteral("cards.%1 LIKE '%' || w.word || '%'").arg(column);
    statement.wordsTable = distinct;
    statement.condition = QStringLiteral("EXISTS (SELECT 1 FROM temp.tavrel_search_words w WHERE ")
        + terms.join(QStringLiteral(" OR ")) + QStringLiteral(")");
    statement.sql = SelectHead + QStringLiteral(" WHERE ") + statement.condition + statement.order;
    return statement;
}

void prepareWords(Database &db, const Statement &statement)
{
    if (statement.wordsTable.isEmpty())
        return;
    db.execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS tavrel_search_words (word TEXT);"));
    db.execute(QStringLiteral("DELETE FROM temp.tavrel_search_words;"));
    for (const QString &word : statement.wordsTable)
        db.execute(QStringLiteral("INSERT INTO temp.tavrel_search_words (word) VALUES (?);"), {word});
}

} // namespace WordSearch
