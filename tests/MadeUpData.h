#pragma once

#include "app/DefaultSettings.h"
#include "platform/Database.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>

#include <cstddef>

// Made-up contents for files and stores, the same for the same seed; the
// tests and the benchmarks both use them.

// Random-looking bytes, the same for the same seed.
inline QByteArray patternBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 x = seed * 2654435761u + 1;
    for (qsizetype i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = char(x);
    }
    return bytes;
}

// A card text of 2 to 4 KB: words of the list, each followed by a blank or,
// one time in lineOneIn, by a line break.
template <std::size_t N>
QByteArray wordCardText(QRandomGenerator &random, const char *const (&words)[N], int lineOneIn)
{
    const int size = 2048 + int(random.bounded(2048));
    QByteArray text;
    text.reserve(size + 16);
    while (text.size() < size) {
        text += words[random.bounded(int(N))];
        text += random.bounded(lineOneIn) == 0 ? "\n" : " ";
    }
    return text;
}

// The first run's tables and indexes, its settings and its search-field rules.
inline void createFirstRunTables(Database &db)
{
    db.execute(CreateCardsTableSql);
    db.execute(CreateParametersTableSql);
    for (const QString &sql : CreateCardIndexesSql)
        db.execute(sql);
    for (const DefaultSetting &setting : defaultSettings())
        db.execute(QStringLiteral("INSERT INTO parameters (name, value) VALUES (?, ?);"),
                   {setting.name, setting.value});
    for (const RuleLine &rule : defaultSearchFieldRules())
        db.execute(QStringLiteral("INSERT INTO parameters (name, value, description) VALUES (?, ?, ?);"),
                   {rule.first, rule.second, rule.third});
}

// A text card as an earlier import stored it (its size noted as 3000 bytes).
inline void insertOldTextCard(Database &db, const QString &name, const QString &path, const QByteArray &text)
{
    db.execute(QStringLiteral("INSERT INTO cards (p_fileName, p_size, p_path, p_creationDate, p_modificationDate, "
                              "p_timeZone, p_secondsFromGMT, p_fileType, cardDataText) VALUES (?, '3000', ?, "
                              "'2024-01-01 10:00:00', '2024-01-01 10:00:00', 'UTC', '0', 'Text', ?);"),
               {name, path, text});
}
