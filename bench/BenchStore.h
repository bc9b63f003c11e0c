#pragma once

// The benchmarks' card store: 100,000 cards (by default) of 2 to 4 KB of
// words each, named "<word>_card_<i>.txt" under "/home/user/Notes/", with the
// first run's search rules; built once in the temporary folder and shared by
// the benchmarks that read it.

#include "app/DefaultSettings.h"
#include "platform/Database.h"
#include "platform/SecretBytes.h"

#include <QByteArray>
#include <QDir>
#include <QRandomGenerator>
#include <QString>

#include <iterator>

namespace BenchStore {

inline const QString Password = QStringLiteral("Bench-Password1!");

inline const char *const Vocabulary[] = {"alpha",   "river",  "stone",  "garden", "letter", "winter",
                                         "copper",  "meadow", "signal", "harbor", "lantern", "orchard",
                                         "pencil",  "saddle", "thunder", "velvet", "walnut", "yellow",
                                         "zephyr",  "bridge", "candle", "dragon", "ember"};

inline QByteArray cardText(QRandomGenerator &random)
{
    const int size = 2048 + int(random.bounded(2048));
    QByteArray text;
    text.reserve(size + 16);
    while (text.size() < size) {
        text += Vocabulary[random.bounded(int(std::size(Vocabulary)))];
        text += random.bounded(12) == 0 ? "\n" : " ";
    }
    return text;
}

// The store's file for a number of cards.
inline QString file(int cards)
{
    const QString folder = QDir::temp().filePath(QStringLiteral("tavrel-bench"));
    QDir().mkpath(folder);
    return QDir(folder).filePath(QStringLiteral("cards-%1").arg(cards));
}

inline void buildStore(const QString &file, const SecretBytes &key, int cards)
{
    Database db;
    db.setDatabaseFile(file);
    db.setEncryptionKey(key);
    db.createDatabase();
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
    QRandomGenerator random(42);
    db.begin();
    for (int i = 0; i < cards; ++i) {
        const QString name =
            QStringLiteral("%1_card_%2.txt").arg(QLatin1String(Vocabulary[i % std::size(Vocabulary)])).arg(i);
        db.execute(QStringLiteral("INSERT INTO cards (p_fileName, p_size, p_path, p_creationDate, p_modificationDate, "
                                  "p_timeZone, p_secondsFromGMT, p_fileType, cardDataText) VALUES (?, '3000', ?, "
                                  "'2024-01-01 10:00:00', '2024-01-01 10:00:00', 'UTC', '0', 'Text', ?);"),
                   {name, QStringLiteral("/home/user/Notes/") + name, cardText(random)});
    }
    db.commit();
}

} // namespace BenchStore
