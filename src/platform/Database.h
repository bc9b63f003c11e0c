#pragma once

#include "platform/SecretBytes.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

struct sqlite3;
struct sqlite3_blob;
struct sqlite3_stmt;

// What kind of failure a database call met, beyond SQLite's own code.
enum class DatabaseErrorKind {
    None,
    WrongKey,     // the key does not open the file
    NotAStore,    // an empty file or a plain, unencrypted SQLite file
    Missing,      // no file at the path
    Busy,         // another connection holds a lock
    WriteFailed,  // disk full, read-only, I/O error
    Interrupted,  // stopped by Database::interrupt()
    Other,
};

class DatabaseError : public std::runtime_error
{
public:
    DatabaseError(int code, DatabaseErrorKind kind, const QString &message);
    int code() const { return m_code; }
    DatabaseErrorKind kind() const { return m_kind; }
    QString message() const { return m_message; }
    // The disk (or the store's page limit) had no room for the write.
    bool isDiskFull() const;
    // A write failed for want of the right to write: the file, or its folder,
    // where its journal is made, is read-only.
    enum class ReadOnly { No, File, Folder };
    ReadOnly readOnly() const;

private:
    int m_code;
    DatabaseErrorKind m_kind;
    QString m_message;
};

namespace detail { struct Connection; }

// One prepared statement. Values are bound as text; rows are read by column
// name as text, integer or exact bytes. Stepping is lazy, so a large result is
// never held in memory twice.
//
// A statement from Database::prepareStatement() is run many times: bind its
// values, execute() (or step with next()), reset(), bind again.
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

    // Binds a value to the parameter at a position counted from 1 (the first
    // "?" is 1). Text and bytes are copied; a null QVariant binds NULL.
    void bind(int position, const QVariant &value);
    // Binds bytes as text WITHOUT copying them: the caller keeps the bytes
    // alive and unchanged until the statement is reset, the position bound
    // again, or the statement finalized. For large card data.
    void bindBytesInPlace(int position, QByteArrayView bytes);
    // Steps to the end, for a statement that returns no rows.
    void execute();
    // Makes the statement ready to run again and clears every bound value
    // (so no binding outlives the bytes it points to).
    void reset();

private:
    friend class Database;
    Query(std::shared_ptr<detail::Connection> connection, quint64 id, sqlite3_stmt *statement);
    int requireColumn(const QString &column) const;
    void requireOpen() const;
    void checkBound(int rc, int position) const;
    int checkedIndex(int index) const; // throws when the statement is closed or the index is out of range
    void finalize();

    std::shared_ptr<detail::Connection> m_connection;
    quint64 m_id = 0; // the statement's entry among the connection's live ones
    sqlite3_stmt *m_statement = nullptr;
};

// One TEXT or BLOB value of a row, read in pieces over calls that may lie
// apart in time (a worker gives way between them). The row stays open, as a
// read, until the reader goes; a change of the row meanwhile, or the
// connection closing, fails the next piece. Move-only.
class ValueReader
{
public:
    ValueReader() = default;
    ValueReader(ValueReader &&other) noexcept;
    ValueReader &operator=(ValueReader &&other) noexcept;
    ValueReader(const ValueReader &) = delete;
    ValueReader &operator=(const ValueReader &) = delete;
    ~ValueReader();

    qint64 size() const { return m_size; }
    // Reads size bytes from offset into to; raises DatabaseError.
    void read(char *to, qint64 offset, qint64 size);
    // Ends the read now.
    void close();

private:
    friend class Database;
    ValueReader(std::shared_ptr<detail::Connection> connection, quint64 id, sqlite3_blob *blob, qint64 size);
    bool isValid() const;

    std::shared_ptr<detail::Connection> m_connection;
    quint64 m_id = 0;
    sqlite3_blob *m_blob = nullptr;
    qint64 m_size = 0;
};

// The one wrapper over SQLCipher. Every open goes through the same steps:
// open, key, cipher settings, a probe read. A connection is never shared
// between threads.
class Database
{
public:
    static constexpr int DefaultBusyTimeoutMs = 5000;
    // A lock that another program holds is waited for this long at most
    // (the re-key's whole lock excepted), to the next of the busy handler's
    // sleeps: a little under half a second, so that a command that meets it
    // holds the window no longer. The program's own connections are waited
    // for up to the busy timeout.
    static constexpr int OtherProgramWaitMs = 400;
    // The key text handed to the cipher: this prefix followed by the digest.
    static const QByteArray KeyPrefix;
    // The cipher's key derivation rounds (PBKDF2-HMAC-SHA1), set on every
    // connection.
    static constexpr int KdfIterations = 256000;

    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    void setDatabaseFile(const QString &path);
    QString databaseFile() const { return m_path; }
    // The file as SQLite named it at the last open: where the path is a
    // link, its target, beside which SQLite keeps the journal, WAL and shm.
    // Empty before the first open.
    QString openedFile() const { return m_openedFile; }
    void setEncryptionKey(const SecretBytes &key); // the whole key text, prefix included
    bool hasEncryptionKey() const { return !m_key.isEmpty(); }
    const SecretBytes &encryptionKey() const { return m_key; }
    void setBusyTimeout(int milliseconds) { m_busyTimeoutMs = milliseconds; }
    // The hook is called, on the waiting thread, when a connection of this
    // process first finds the file locked by another connection and starts
    // to wait for it (a writer's commit waiting for readers, say); a
    // connection set not to tell waits without calling it. Both take effect
    // at the next connect. A re-key calls it too, before it starts: once the
    // file has the new key, the connections under the old one read nothing.
    static void setLockWaitHook(void (*hook)());
    // Called before a re-key starts, after the lock-wait hook, on the
    // re-keying thread or, for a re-key handed to a thread of its own, on
    // the thread that handed it over (announceRekey): the process's other
    // connections under the old key close then (the search's workers).
    static void setRekeyHook(void (*hook)());
    void setTellsLockWaits(bool tells) { m_tellsLockWaits = tells; }
    // Every statement on this connection stops (DatabaseErrorKind::
    // Interrupted) once stop() returns true; it is asked every thousand or so
    // steps of the engine, on the thread running the statement. Unlike
    // interrupt(), a statement that starts after stop() turned true stops
    // too. An empty function removes the check.
    void setStopCheck(std::function<bool()> stop);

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
    // A command of another thread (a re-key) takes the store from this
    // object: a new object for the same file with this one's key and, when
    // nothing else uses it (no statement, no value read open), its open
    // connection; otherwise the connection closes here. This object is left
    // closed, without a key, until takeBack().
    std::unique_ptr<Database> handOver();
    // This object takes the other's key, connection (if open) and last
    // error, on the thread that owns it; the other is left closed without a
    // key. Both name the same file.
    void takeBack(Database &other);
    // The same, keyed with the given key in place of this one's: the same
    // key in another form (derivedKey()), or none (an object that names
    // the store and cannot open it). It opens the same store as this one.
    std::unique_ptr<Database> cloneUnconnected(const SecretBytes &key) const;
    // The key the cipher derives from this object's key for its file, as
    // a raw key text ("x'" + 64 hex digits + "'"): a connection keyed with
    // it skips the derivation (PBKDF2 over KdfIterations rounds with the
    // salt at the start of the file). Takes as long as one derivation.
    // Raises DatabaseError when there is no key or the file cannot be read.
    SecretBytes derivedKey() const;
    // Wipes the key; an open connection stays open, but the object cannot
    // connect again.
    void forgetKey() { setKey(SecretBytes()); }
    // How many Database objects of the process hold a key now.
    static int keyHolders();
    // A number for this object's file and key, shared by its clones; a new
    // file or key, or a re-key, gives a new one.
    quint64 storeId() const { return m_storeId; }
    // The same file under the same key: a connection of one serves for the other.
    bool opensSameStoreAs(const Database &other) const
    {
        return m_path == other.m_path
            && (m_storeId == other.m_storeId || (!m_key.isEmpty() && m_key == other.m_key));
    }

    // The SQL text of every call holds one statement; anything after it but
    // blanks, comments and semicolons is refused (DatabaseError).
    // execute() binds byte values in place: they outlive the statement.
    void execute(const QString &sql, const QList<QVariant> &values = {});
    Query select(const QString &sql, const QList<QVariant> &values = {});
    // First column of the first row as text; empty when there is no row.
    QString selectValue(const QString &sql, const QList<QVariant> &values = {});
    // First column of the first row as text; none when there is no row or
    // the value is NULL.
    std::optional<QString> selectOptional(const QString &sql, const QList<QVariant> &values = {});
    // Reads one TEXT or BLOB value of a row in pieces, straight into memory
    // that into(size) gives for the value's size in bytes: SQLite makes no
    // copy of the whole value, which for a value of many megabytes is most of
    // the cost of reading it. The value must be TEXT or BLOB (not NULL);
    // raises DatabaseError when the row, the value or a page cannot be read.
    void readValue(const QString &table, const QString &column, qint64 rowId,
                   const std::function<char *(qint64 size)> &into);
    // The same value for reading in pieces at the caller's pace.
    ValueReader openValue(const QString &table, const QString &column, qint64 rowId);
    // A statement whose values are bound with Query::bind before each run,
    // for loops that run the same statement many times.
    Query prepareStatement(const QString &sql);

    // Stops the statement running on this connection as soon as it can; it
    // fails with DatabaseErrorKind::Interrupted. The one method that may be
    // called from another thread (the object must outlive the call); a no-op
    // when nothing runs or the connection is closed.
    void interrupt();

    void begin();
    void commit();
    void rollback(); // never throws

    qint64 lastInsertRowId() const;
    int changes() const;
    // A number that moves whenever the store was written since it was last
    // taken, by this connection or, as this one sees it, another.
    qint64 writeCount();

    // Re-keys the open file under its whole lock and proves the new key by
    // reopening with it. True when the file has the new key, which the
    // object then holds; false when it has the old one. A store that another
    // connection holds is left as it is, connected, with a Busy lastError().
    // Another connection may also take the lock before the reopen: the
    // object then holds the key the file has, not connected, for the next
    // connect, and lastError() is Busy. Not connected and not Busy: neither
    // key opens the file any more.
    // A re-key handed to another thread has had the hooks called on the
    // thread that handed it over (rekeyAnnounced).
    bool rekey(const SecretBytes &newKey, bool rekeyAnnounced = false);
    // Calls the lock-wait hook and the re-key hook, as a re-key does before
    // it starts.
    static void announceRekey();

    const DatabaseError &lastError() const { return m_lastError; }

private:
    friend class Transaction;

    // How byte values are bound: copied, or in place when the values outlive
    // the statement (the statement ends inside the call).
    enum class ByteBinding { Copy, InPlace };

    void openWithKey(const SecretBytes &key, bool create);
    Query prepare(const QString &sql, const QList<QVariant> &values, ByteBinding bytes = ByteBinding::Copy);
    Query compile(const QString &sql); // prepared, nothing bound
    void refuseTrailingStatements(const char *tail, const char *end);
    void adoptConnection(std::shared_ptr<detail::Connection> connection);
    // This object's lock wait, its telling of waits and its stop check, on a
    // connection it opens or takes.
    void applySettings(detail::Connection &connection) const;
    [[noreturn]] void fail(int code, const QString &context);

    void takeNewStoreId();
    // Every change of m_key goes through it (keyHolders() counts them).
    void setKey(const SecretBytes &key);

    QString m_path;
    QString m_openedFile;
    SecretBytes m_key;
    quint64 m_storeId = 0;
    int m_busyTimeoutMs = DefaultBusyTimeoutMs;
    bool m_tellsLockWaits = true;
    std::function<bool()> m_stopCheck;
    std::shared_ptr<detail::Connection> m_connection;
    // Guards m_connection against interrupt() from another thread; taken
    // only where m_connection is replaced and by interrupt().
    std::mutex m_connectionMutex;
    DatabaseError m_lastError;
};

// A transaction that ends with its scope: rolled back unless commit() was
// called. Begins with BEGIN IMMEDIATE, so a writer holds the lock at once.
class Transaction
{
public:
    explicit Transaction(Database &db); // throws DatabaseError when it cannot begin
    ~Transaction();                     // rolls back when still open; never throws
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Throws on failure; the transaction then stays open and is rolled back
    // when the scope ends.
    void commit();
    void rollback(); // never throws
    bool isOpen() const { return m_open; }

private:
    bool onSameConnection() const;

    Database &m_db;
    // The connection it began on: a closed and reopened database is never
    // rolled back on this transaction's behalf.
    std::weak_ptr<detail::Connection> m_connection;
    bool m_open = false;
};
