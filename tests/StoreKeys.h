#pragma once

#include "SqlcipherTool.h"
#include "platform/Database.h"
#include "shared/PasswordDigest.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QString>

#include <initializer_list>

// Which password opens a store file, asked of the program's own Database and
// of the sqlcipher tool, each with the store's cipher settings; and what the
// store holds, as one digest.

inline SecretBytes storeKeyOf(const QString &password)
{
    return passwordDigest(password).withPrefix(Database::KeyPrefix);
}

// The number of cards when the password opens the file, -1 when it does not.
inline qint64 cardsOpenedWith(const QString &file, const QString &password)
{
    Database db;
    db.setDatabaseFile(file);
    db.setEncryptionKey(storeKeyOf(password));
    if (!db.connect())
        return -1;
    try {
        return db.selectValue(QStringLiteral("SELECT count(*) FROM cards;")).toLongLong();
    } catch (const DatabaseError &) {
        return -1;
    }
}

// The same through the sqlcipher tool, keyed with "aes256:" and the digest;
// -2 when the tool cannot run.
inline qint64 cardsOpenedByTool(const QString &file, const QString &password)
{
    QProcess tool;
    tool.start(QStringLiteral("sqlcipher"), {file});
    if (!tool.waitForStarted(5000))
        return -2;
    tool.write(toolOpening(storeKeyOf(password)) + "SELECT count(*) FROM cards;\n");
    tool.closeWriteChannel();
    if (!tool.waitForFinished(60000))
        return -2;
    bool ok = false;
    const qint64 count = tool.readAllStandardOutput().trimmed().toLongLong(&ok);
    return ok ? count : -1;
}

// Every row the statements read, column by column, as one digest.
inline QByteArray rowsDigest(Database &db, std::initializer_list<QString> statements)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString &sql : statements) {
        Query rows = db.select(sql);
        while (rows.next()) {
            for (int i = 0; i < rows.columnCount(); ++i) {
                const QByteArrayView value = rows.view(i);
                hash.addData(QByteArray::number(value.size()) + (value.data() ? ":" : "null:"));
                hash.addData(value);
            }
            hash.addData("\n");
        }
    }
    return hash.result().toHex();
}

// Every row of cards, column by column, as one digest.
inline QByteArray cardsDigest(Database &db)
{
    return rowsDigest(db, {QStringLiteral("SELECT * FROM cards ORDER BY rowID;")});
}

// Every row of cards and parameters, column by column, as one digest.
inline QByteArray storeContentDigest(Database &db)
{
    return rowsDigest(db, {QStringLiteral("SELECT * FROM cards ORDER BY rowID;"),
                           QStringLiteral("SELECT * FROM parameters ORDER BY rowid;")});
}

// Every row of the settings (parameters), column by column, in order.
inline QByteArray settingsRowsOf(Database &db)
{
    QByteArray all;
    Query rows = db.select(QStringLiteral("SELECT * FROM parameters ORDER BY ID;"));
    while (rows.next()) {
        for (int i = 0; i < rows.columnCount(); ++i)
            all += rows.bytes(i) + '\x1f';
        all += '\n';
    }
    return all;
}

inline QByteArray fileBytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
