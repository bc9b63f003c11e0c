#pragma once

#include "platform/SecretBytes.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

// What kind of failure a database call met, beyond SQLite's own code.
enum class DatabaseErrorKind {
    None,
    WrongKey,     // the key does not open the file
    NotAStore,    // an empty file or a plain, unencrypted SQLite file
    Missing,      // no file at the path
    Busy,         // another connection holds a lock
    WriteFailed,  // disk full, read-only, I/O error
    Other,
};

class DatabaseError : public std::runtime_error
{
public:
    DatabaseError(int code, DatabaseErrorKind kind, const QString &message);
    int code() const { return m_code; }
    DatabaseErrorKind kind() const { return m_kind; }
    QString message() const { return m_message; }

private:
    int m_code;
    DatabaseErrorKind m_kind;
    QString m_message;
};

namespace detail { struct Connection; }

// One prepared statement. Values are bound as text; rows are read by column
// name as text, integer or exact bytes. Stepping is lazy, so a large result is
// never held in memory twice.
class Query
{
public:
    Query() = default;
    Query(Query &&other) noexcept;
    Query &operator=(Query &&other) noexcept;
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;
    ~Query();

    bool next(); // steps to the next row; false at the end (throws on error)
    bool isValid() const;

    int columnCount() const;
    QString columnName(int index) const;
    int columnIndex(const QString &name) const; // -1 when absent (case ignored)

    QString text(const QString &column) const;
    QString text(int index) const;
    qint64 integer(const QString &column) const;
    qint64 integer(int index) const;
    QByteArray bytes(const QString &column) const; // exact bytes, no conversion
    QByteArray bytes(int index) const;
    bool isNull(const QString &column) const;
    // The bytes of a column without a copy; valid until the next step.
    QByteArrayView view(int index) const;

private:
    friend class Database;
    Query(std::shared_ptr<detail::Connection> connection, quint64 id, sqlite3_stmt *statement);
    int requireColumn(const QString &column) const;
    int checkedIndex(int index) const; // throws when the statement is closed or the index is out of range
    void finalize();

    std::shared_ptr<detail::Connection> m_connection;
    quint64 m_id = 0; // the statement's entry among the connection's live ones
    sqlite3_stmt *m_statement = nullptr;
};

// The one wrapper over SQLCipher. Every open goes through the same steps:
// open, key, cipher settings, a probe read. A connection is never shared
// between threads.
class Database
{
public:
    static constexpr int DefaultBusyTimeoutMs = 5000;
    // The key text handed to the cipher: this prefix followed by the digest.
    static const QByteArray KeyPrefix;

    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    void setDatabaseFile(const QString &path);
    QString databaseFile() const { return m_path; }
    void setEncryptionKey(const SecretBytes &key); // the whole key text, prefix included
    bool hasEncryptionKey() const { return !m_key.isEmpty(); }
    void setBusyTimeout(int milliseconds) { m_busyTimeoutMs = milliseconds; }

    // Opens the existing file; false (with lastError()) when it cannot.
    bool connect();
    // The same, raising DatabaseError.
    void connectOrThrow();
    // Creates a new encrypted file at databaseFile() and leaves it connected.
    // Refuses an existing file.
    void createDatabase();
    void close();
    bool isConnected() const;

    // A new, unconnected object for the same file and key, for a second connection.
    std::unique_ptr<Database> cloneUnconnected() const;

    void execute(const QString &sql, const QList<QVariant> &values = {});
    Query select(const QString &sql, const QList<QVariant> &values = {});
    // First column of the first row as text; empty when there is no row.
    QString selectValue(const QString &sql, const QList<QVariant> &values = {});

    void begin();
    void commit();
    void rollback(); // never throws

    qint64 lastInsertRowId() const;
    int changes() const;

    // Re-keys the open file and proves the new key by reopening with it. On
    // failure the connection is reopened with the old key and false returned.
    bool rekey(const SecretBytes &newKey);

    const DatabaseError &lastError() const { return m_lastError; }

private:
    void openWithKey(const SecretBytes &key, bool create);
    Query prepare(const QString &sql, const QList<QVariant> &values);
    [[noreturn]] void fail(int code, const QString &context);

    QString m_path;
    SecretBytes m_key;
    int m_busyTimeoutMs = DefaultBusyTimeoutMs;
    std::shared_ptr<detail::Connection> m_connection;
    DatabaseError m_lastError;
};
