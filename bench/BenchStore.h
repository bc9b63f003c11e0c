#pragma once

// The benchmarks' card store: the first run's tables, settings and rules,
// then any number of text cards of 2 to 4 KB made of common words (or of a
// given size in KB), always the same for the same count and size. Built once
// into the temporary folder and kept there (tavrel-bench/cards-<count>, or
// cards-<count>-<size>kb), so that every benchmark reuses it.

#include "MadeUpData.h"
#include "OpenStore.h"

#include "app/App.h"
#include "platform/Database.h"
#include "search/WordSearch.h"
#include "shared/PasswordDigest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <iterator>

namespace BenchStore {

inline const QString Password = QStringLiteral("Bench-Password1!");

inline const char *const Vocabulary[] = {"alpha",  "river",   "stone",   "garden", "letter", "winter",
                                         "copper", "meadow",  "signal",  "harbor", "lantern", "orchard",
                                         "pencil", "saddle",  "thunder", "velvet", "walnut", "yellow",
                                         "zephyr", "bridge",  "candle",  "dragon", "ember"};

inline SecretBytes key()
{
    return passwordDigest(Password).withPrefix(Database::KeyPrefix);
}

// Where the store of this many cards (of this size in KB; 0: 2 to 4 KB) is kept.
inline QString fileFor(int cards, int cardKB = 0)
{
    const QString folder = QDir::temp().filePath(QStringLiteral("tavrel-bench"));
    QDir().mkpath(folder);
    const QString name = cardKB > 0 ? QStringLiteral("cards-%1-%2kb").arg(cards).arg(cardKB)
                                    : QStringLiteral("cards-%1").arg(cards);
    return QDir(folder).filePath(name);
}

inline void build(const QString &file, const SecretBytes &key, int cards, int cardKB = 0)
{
    Database db;
    db.setDatabaseFile(file);
    db.setEncryptionKey(key);
    db.createDatabase();
    createFirstRunTables(db);
    QRandomGenerator random(42);
    db.begin();
    for (int i = 0; i < cards; ++i) {
        const QString name =
            QStringLiteral("%1_card_%2.txt").arg(QLatin1String(Vocabulary[i % std::size(Vocabulary)])).arg(i);
        QByteArray text = wordCardText(random, Vocabulary, 12);
        while (text.size() < qsizetype(cardKB) * 1024)
            text += wordCardText(random, Vocabulary, 12);
        if (cardKB > 0)
            text.truncate(qsizetype(cardKB) * 1024);
        insertOldTextCard(db, name, QStringLiteral("/home/user/Notes/") + name, text);
    }
    db.commit();
}

// The store of this many cards, built (and said so) when it is not there yet.
inline void buildIfMissing(const QString &file, const SecretBytes &key, int cards, int cardKB = 0)
{
    if (QFileInfo::exists(file))
        return;
    QElapsedTimer clock;
    clock.start();
    build(file, key, cards, cardKB);
    std::printf("built %d cards in %.1f s (%s, %.0f MB)\n", cards, clock.elapsed() / 1e3, qPrintable(file),
                QFileInfo(file).size() / 1e6);
}

// A fresh cp copy of a store, with no journal of an earlier copy beside it.
inline bool copyFresh(const QString &from, const QString &to)
{
    QFile::remove(to);
    QFile::remove(to + QStringLiteral("-journal"));
    return QFile::copy(from, to);
}

// The number of cards when the key opens the file, -1 when it does not.
inline qint64 cardsWithKey(const QString &file, const SecretBytes &key)
{
    Database db;
    db.setDatabaseFile(file);
    db.setEncryptionKey(key);
    if (!db.connect())
        return -1;
    return db.selectValue(QStringLiteral("SELECT count(*) FROM cards;")).toLongLong();
}

// Three words that few cards hold: a search for them reads every card.
inline const QStringList SearchWords = {QStringLiteral("zephyrs"), QStringLiteral("Orchard_card_4"),
                                        QStringLiteral("lanternx")};

// A search's statement for the tool: its words written in as literals
// (the benchmarks' own words, which hold no quote).
inline QString inlineWords(const WordSearch::Statement &statement)
{
    QString sql = statement.sql;
    for (qsizetype i = statement.values.size(); i >= 1; --i)
        sql.replace(QStringLiteral("?%1").arg(i),
                    QLatin1Char('\'') + statement.values.at(i - 1).toString() + QLatin1Char('\''));
    return sql;
}

// The store opened on App::db() as the program opens it after the login.
inline bool open(App &app, const QString &file)
{
    return openStoreWithPassword(app, file, Password);
}

// The pragmas a program connection runs with, as statements for the tool.
inline QByteArray programPragmas(Database &db)
{
    return "PRAGMA cipher_page_size = 4096;\nPRAGMA kdf_iter = 256000;\n"
           "PRAGMA temp_store = " + db.selectValue(QStringLiteral("PRAGMA temp_store;")).toUtf8() + ";\n"
           "PRAGMA cache_size = " + db.selectValue(QStringLiteral("PRAGMA cache_size;")).toUtf8() + ";\n";
}

// The same of a program connection to the file; empty (and said why) when
// the file does not open.
inline QByteArray programPragmas(const QString &file, const SecretBytes &key)
{
    Database db;
    db.setDatabaseFile(file);
    db.setEncryptionKey(key);
    if (!db.connect()) {
        std::printf("open failed: %s\n", qPrintable(db.lastError().message()));
        return {};
    }
    return programPragmas(db);
}

} // namespace BenchStore
