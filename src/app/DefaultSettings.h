#pragma once

#include <QList>
#include <QString>

// The store's fixed schema and the settings a new store starts with.

// The CREATE statements of the two tables. The cards table names its row id
// as its key, so that compaction never renumbers the cards.
inline const QString CreateCardsTableSql = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS cards ( rowID INTEGER PRIMARY KEY,p_fileName           TEXT,p_size               TEXT,"
    "p_path               TEXT COLLATE NOCASE,p_creationDate       TEXT,p_modificationDate   TEXT,"
    "p_timeZone           TEXT,p_secondsFromGMT     TEXT,p_fileType           TEXT,cardDataText         TEXT,"
    "cardDataHex          BLOB);");
inline const QString CreateParametersTableSql = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS parameters (ID INTEGER PRIMARY KEY, name text UNIQUE,value text,description text);");
// Indexes for the two list orders (file name, and path in its own collation).
// Each also holds the other listed column, so listing every card reads only
// the index and never the cards' pages.
inline const QString CreateCardIndexesSql[] = {
    QStringLiteral("CREATE INDEX IF NOT EXISTS cards_p_fileName ON cards (p_fileName, p_path);"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS cards_p_path ON cards (p_path, p_fileName);"),
};

// A built-in rule: three fields of a "][" separated line, trimmed.
struct RuleLine
{
    QString first;  // extension, or setting name
    QString second; // "Text"/"Binary", or "True"/"False"
    QString third;  // comment, or cards column
};
RuleLine parseRuleLine(const QString &line);

// The 192 file-type rules: extension, type, comment.
const QList<RuleLine> &defaultFileTypeRules();
// The eight search-field rules: name, value, column.
const QList<RuleLine> &defaultSearchFieldRules();

struct DefaultSetting
{
    QString name;
    QString value;
};
// The six settings counted and inserted one by one, in their order.
const QList<DefaultSetting> &defaultSettings();

// The columns of the cards table; a column name read from a setting is used
// in a statement only when it is one of these.
const QStringList &cardsColumns();
bool isCardsColumn(const QString &name);
