#include "platform/Database.h"

#include "platform/FileStatus.h"
#include "platform/NativeName.h"

#include <QFile>
#include <QFileInfo>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace detail {

// A handle and the statements prepared on it. Statements are finalized when
// their Query goes, or all at once when the connection closes.
struct Connection
{
    sqlite3 *db = nullptr;
    std::map<quint64, sqlite3_stmt *> live;
    // Values open for reading in pieces (ValueReader).
    std::map<quint64, sqlite3_blob *> values;
    // How long a statement waits for another connection's lock, and
    // whether its wait calls the process's lock-wait hook.
    int busyTimeoutMs = 0;
    bool tellsLockWaits = true;
    // How long a wait goes on once another program is found holding the
    // file's lock (the program's own connections are waited for up to
    // busyTimeoutMs), and the file, by device and inode.
    int otherProgramWaitMs = Database::OtherProgramWaitMs;
    std::optional<FileStatus::Identity> file;
    // Asked while a statement runs; true stops it.
    std::function<bool()> stop;
    // Held while the handle closes, so that interrupt() from another thread
    // never meets a handle being closed.
    std::mutex closing;

    void finalizeAll()
    {
        for (auto &[id, statement] : live)
            sqlite3_finalize(statement);
        live.clear();
        for (auto &[id, value] : values)
            sqlite3_blob_close(value);
        values.clear();
    }

    void close()
    {
        finalizeAll();
        if (db) {
            std::lock_guard lock(closing);
            sqlite3_close_v2(db);
            db = nullptr;
        }
    }

    void interrupt()
    {
        std::lock_guard lock(closing);
        if (db)
            sqlite3_interrupt(db);
    }

    ~Connection() { close(); }
};

} // namespace detail

namespace {

std::atomic<void (*)()> lockWaitHook{nullptr};
std::atomic<void (*)()> rekeyHook{nullptr};
std::atomic<quint64> lastStoreId{0};
std::atomic<int> keyHolderCount{0};

// The file's first bytes, read through SQLite's own file layer. The record
// locks of every connection on the store belong to the process, and closing
// any descriptor of the file would end them all; SQLite's layer keeps such a
// descriptor open until the locks are gone. An empty result: not readable.
std::optional<QByteArray> readFileStart(const QString &path, int length)
{
    sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
    if (!vfs)
        return std::nullopt;
    // The layer may look past the name's end for parameters: two more NULs.
    QByteArray name = NativeName::encode(path);
    name.append('\0');
    name.append('\0');
    auto *file = static_cast<sqlite3_file *>(sqlite3_malloc(vfs->szOsFile));
    if (!file)
        return std::nullopt;
    std::memset(file, 0, size_t(vfs->szOsFile));
    int outFlags = 0;
    std::optional<QByteArray> read;
    if (vfs->xOpen(vfs, name.constData(), file, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB, &outFlags) == SQLITE_OK) {
        sqlite3_int64 size = 0;
        if (file->pMethods->xFileSize(file, &size) == SQLITE_OK) {
            QByteArray bytes(int(std::min<sqlite3_int64>(size, length)), '\0');
            if (bytes.isEmpty() || file->pMethods->xRead(file, bytes.data(), int(bytes.size()), 0) == SQLITE_OK)
                read = std::move(bytes);
        }
    }
    if (file->pMethods)
        file->pMethods->xClose(file);
    sqlite3_free(file);
    return read;
}

// Whether a process other than this one holds any of SQLite's lock bytes of
// the file (pending, reserved and shared, at 1 GiB). Asked through a
// descriptor that SQLite holds open on it: closing one of our own would end
// every lock this process holds there. A process's own locks never conflict
// with one it asks about, so only another program's are found.
bool lockedByAnotherProgram(const FileStatus::Identity &file)
{
    DIR *descriptors = ::opendir("/proc/self/fd");
    if (!descriptors)
        return false;
    bool held = false;
    while (const dirent *entry = ::readdir(descriptors)) {
        char *end = nullptr;
        const long number = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || number == ::dirfd(descriptors))
            continue;
        const int descriptor = int(number);
        struct stat info;
        if (::fstat(descriptor, &info) != 0 || quint64(info.st_dev) != file.device || quint64(info.st_ino) != file.inode)
            continue;
        struct flock probe = {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        probe.l_start = 0x40000000;
        probe.l_len = 2 + 510;
        if (::fcntl(descriptor, F_GETLK, &probe) == 0) {
            held = probe.l_type != F_UNLCK;
            break;
        }
    }
    ::closedir(descriptors);
    return held;
}

// SQLite's busy handler: the hook at the first wait, then sleeps that
// double from 1 ms up to 100 ms each, until the timeout has passed. A lock
// that another program holds is waited for a short while only, so that a
// command says at once that the store is busy.
int waitForLock(void *data, int count)
{
    const detail::Connection &connection = *static_cast<const detail::Connection *>(data);
    // A statement asked to stop waits no longer.
    if (connection.busyTimeoutMs <= 0 || (connection.stop && connection.stop()))
        return 0;
    if (count == 0 && connection.tellsLockWaits) {
        if (void (*hook)() = lockWaitHook.load())
            hook();
    }
    const int doubling = 7; // 1, 2, 4 ... 64 ms, then 100 ms
    const qint64 waited = count < doubling ? (qint64(1) << count) - 1 : 127 + qint64(count - doubling) * 100;
    if (waited >= connection.busyTimeoutMs)
        return 0;
    if (waited >= connection.otherProgramWaitMs && connection.file && lockedByAnotherProgram(*connection.file))
        return 0;
    const qint64 sleep = std::min<qint64>(count < doubling ? qint64(1) << count : 100, connection.busyTimeoutMs - waited);
    sqlite3_sleep(int(sleep));
    return 1;
}

int askStop(void *data)
{
    const detail::Connection &connection = *static_cast<const detail::Connection *>(data);
    return connection.stop && connection.stop() ? 1 : 0;
}

// The engine's steps between two questions to a connection's stop check.
constexpr int StepsPerStopCheck = 1000;

const char PlainSqliteHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                    'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};

DatabaseErrorKind kindOf(int code)
{
    switch (code & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return DatabaseErrorKind::None;
    case SQLITE_NOTADB:
        return DatabaseErrorKind::WrongKey;
    case SQLITE_INTERRUPT:
        return DatabaseErrorKind::Interrupted;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DatabaseErrorKind::Busy;
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        return DatabaseErrorKind::WriteFailed;
    default:
        return DatabaseErrorKind::Other;
    }
}

// Statement ids never repeat, so a Query can tell whether its statement is
// still alive after the connection closed and reopened. Atomic: the
// compaction's connection prepares on a thread of its own.
quint64 nextStatementId()
{
    static std::atomic<quint64> id{0};
    return ++id;
}

} // namespace

const QByteArray Database::KeyPrefix = QByteArrayLiteral("aes256:");

namespace {

// A write refused because no file can be made in the folder (the code later
// SQLite versions give it).
constexpr int ReadOnlyFolderCode = SQLITE_READONLY | (6 << 8);

// Why a write of the file failed, when the file system says this process
// may not write the file, or make files beside it (the journal); none when
// it may. Asked through SQLite's file system, as SQLite asks it.
std::optional<DatabaseError> readOnlyError(const QString &file)
{
    sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
    const auto writable = [vfs](const QString &path) {
        const QByteArray name = QFile::encodeName(path);
        int result = 1;
        return vfs->xAccess(vfs, name.constData(), SQLITE_ACCESS_READWRITE, &result) != SQLITE_OK || result != 0;
    };
    if (!writable(file))
        return DatabaseError(SQLITE_READONLY, DatabaseErrorKind::WriteFailed,
                             QStringLiteral("The database file %1 is read-only.").arg(file));
    const QString folder = QFileInfo(file).absolutePath();
    if (!writable(folder))
        return DatabaseError(ReadOnlyFolderCode, DatabaseErrorKind::WriteFailed,
                             QStringLiteral("The folder %1 is read-only: no journal can be made there.").arg(folder));
    return std::nullopt;
}

} // namespace

DatabaseError::DatabaseError(int code, DatabaseErrorKind kind, const QString &message)
    : std::runtime_error(message.toStdString())
    , m_code(code)
    , m_kind(kind)
    , m_message(message)
{
}

bool DatabaseError::isDiskFull() const
{
    return (m_code & 0xff) == SQLITE_FULL;
}

DatabaseError::ReadOnly DatabaseError::readOnly() const
{
    if (m_code == ReadOnlyFolderCode)
        return ReadOnly::Folder;
    return (m_code & 0xff) == SQLITE_READONLY ? ReadOnly::File : ReadOnly::No;
}

// ---------------------------------------------------------------- Query

Query::Query(std::shared_ptr<detail::Connection> connection, quint64 id, sqlite3_stmt *statement)
    : m_connection(std::move(connection))
    , m_id(id)
    , m_statement(statement)
{
}

Query::Query(Query &&other) noexcept
    : m_connection(std::move(other.m_connection))
    , m_id(std::exchange(other.m_id, 0))
    , m_statement(std::exchange(other.m_statement, nullptr))
{
}

Query &Query::operator=(Query &&other) noexcept
{
    if (this != &other) {
        finalize();
        m_connection = std::move(other.m_connection);
        m_id = std::exchange(other.m_id, 0);
        m_statement = std::exchange(other.m_statement, nullptr);
    }
    return *this;
}

Query::~Query()
{
    finalize();
}

void Query::finalize()
{
    if (isValid()) {
        sqlite3_finalize(m_statement);
        m_connection->live.erase(m_id);
    }
    m_id = 0;
    m_statement = nullptr;
    m_connection.reset();
}

int Query::checkedIndex(int index) const
{
    if (!isValid())
        throw DatabaseError(SQLITE_MISUSE, DatabaseErrorKind::Other,
                            QStringLiteral("The query was closed before it was read."));
    if (index < 0 || index >= sqlite3_column_count(m_statement))
        throw DatabaseError(SQLITE_RANGE, DatabaseErrorKind::Other,
                            QStringLiteral("No column %1 in the result.").arg(index));
    return index;
}

bool Query::isValid() const
{
    if (!m_connection || !m_statement || !m_connection->db)
        return false;
    const auto entry = m_connection->live.find(m_id);
    return entry != m_connection->live.end() && entry->second == m_statement;
}

bool Query::next()
{
    if (!isValid())
        throw DatabaseError(SQLITE_MISUSE, DatabaseErrorKind::Other,
                            QStringLiteral("The query was closed before it was read."));
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    const int code = sqlite3_extended_errcode(m_connection->db);
    throw DatabaseError(code, kindOf(code), QString::fromUtf8(sqlite3_errmsg(m_connection->db)));
}

int Query::columnCount() const
{
    return isValid() ? sqlite3_column_count(m_statement) : 0;
}

QString Query::columnName(int index) const
{
    return QString::fromUtf8(sqlite3_column_name(m_statement, checkedIndex(index)));
}

int Query::columnIndex(const QString &name) const
{
    const int count = columnCount();
    for (int i = 0; i < count; ++i)
        if (columnName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int Query::requireColumn(const QString &column) const
{
    const int index = columnIndex(column);
    if (index < 0)
        throw DatabaseError(SQLITE_RANGE, DatabaseErrorKind::Other,
                            QStringLiteral("No column named %1 in the result.").arg(column));
    return index;
}

QString Query::text(int index) const
{
    index = checkedIndex(index);
    const auto *data = static_cast<const char *>(sqlite3_column_blob(m_statement, index));
    const int size = sqlite3_column_bytes(m_statement, index);
    return NativeName::decode(QByteArrayView(data, size));
}

QString Query::text(const QString &column) const
{
    return text(requireColumn(column));
}

qint64 Query::integer(int index) const
{
    return sqlite3_column_int64(m_statement, checkedIndex(index));
}

qint64 Query::integer(const QString &column) const
{
    return integer(requireColumn(column));
}

QByteArray Query::bytes(int index) const
{
    index = checkedIndex(index);
    const auto *data = static_cast<const char *>(sqlite3_column_blob(m_statement, index));
    const int size = sqlite3_column_bytes(m_statement, index);
    return QByteArray(data, size);
}

QByteArray Query::bytes(const QString &column) const
{
    return bytes(requireColumn(column));
}

QByteArrayView Query::view(int index) const
{
    index = checkedIndex(index);
    const auto *data = static_cast<const char *>(sqlite3_column_blob(m_statement, index));
    const int size = sqlite3_column_bytes(m_statement, index);
    return QByteArrayView(data, size);
}

bool Query::isNull(const QString &column) const
{
    return sqlite3_column_type(m_statement, requireColumn(column)) == SQLITE_NULL;
}

void Query::requireOpen() const
{
    if (!isValid())
        throw DatabaseError(SQLITE_MISUSE, DatabaseErrorKind::Other,
                            QStringLiteral("The statement was closed before it was used."));
}

void Query::checkBound(int rc, int position) const
{
    if (rc != SQLITE_OK)
        throw DatabaseError(rc, kindOf(rc), QStringLiteral("A value could not be bound at position %1: %2")
                                                .arg(position)
                                                .arg(QString::fromUtf8(sqlite3_errstr(rc))));
}

void Query::bind(int position, const QVariant &value)
{
    requireOpen();
    int rc;
    if (value.isNull()) {
        rc = sqlite3_bind_null(m_statement, position);
    } else if (value.typeId() == QMetaType::QByteArray) {
        // Raw bytes go in as they are.
        const QByteArray bytes = value.toByteArray();
        rc = sqlite3_bind_text64(m_statement, position, bytes.constData(), sqlite3_uint64(bytes.size()),
                                 SQLITE_TRANSIENT, SQLITE_UTF8);
    } else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong
               || value.typeId() == QMetaType::UInt || value.typeId() == QMetaType::ULongLong) {
        rc = sqlite3_bind_int64(m_statement, position, value.toLongLong());
    } else {
        const QByteArray bytes = NativeName::encode(value.toString());
        rc = sqlite3_bind_text64(m_statement, position, bytes.constData(), sqlite3_uint64(bytes.size()),
                                 SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    checkBound(rc, position);
}

void Query::bindBytesInPlace(int position, QByteArrayView bytes)
{
    requireOpen();
    // A null view still binds text, never NULL: the bytes of an empty card are "".
    const char *data = bytes.data() ? bytes.data() : "";
    checkBound(sqlite3_bind_text64(m_statement, position, data, sqlite3_uint64(bytes.size()), SQLITE_STATIC,
                                   SQLITE_UTF8),
               position);
}

void Query::execute()
{
    while (next()) {
    }
}

void Query::reset()
{
    requireOpen();
    // The code returned repeats the last step's error, which that step reported.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

// ---------------------------------------------------------------- Database

Database::Database()
    : m_lastError(SQLITE_OK, DatabaseErrorKind::None, QString())
{
}

Database::~Database()
{
    close();
    setKey(SecretBytes());
}

void Database::setKey(const SecretBytes &key)
{
    const bool held = !m_key.isEmpty();
    if (key.isEmpty())
        m_key.clear();
    else
        m_key = key;
    keyHolderCount += int(!m_key.isEmpty()) - int(held);
}

int Database::keyHolders()
{
    return keyHolderCount.load();
}

void Database::takeNewStoreId()
{
    m_storeId = ++lastStoreId;
}

void Database::setDatabaseFile(const QString &path)
{
    m_path = path;
    takeNewStoreId();
}

void Database::setEncryptionKey(const SecretBytes &key)
{
    setKey(key);
    takeNewStoreId();
}

bool Database::isConnected() const
{
    return m_connection && m_connection->db;
}

void Database::close()
{
    if (m_connection)
        m_connection->close();
    adoptConnection(nullptr);
}

void Database::adoptConnection(std::shared_ptr<detail::Connection> connection)
{
    std::lock_guard lock(m_connectionMutex);
    m_connection = std::move(connection);
}

void Database::interrupt()
{
    std::lock_guard lock(m_connectionMutex);
    if (m_connection)
        m_connection->interrupt();
}

std::unique_ptr<Database> Database::cloneUnconnected() const
{
    return cloneUnconnected(m_key);
}

std::unique_ptr<Database> Database::cloneUnconnected(const SecretBytes &key) const
{
    auto copy = std::make_unique<Database>();
    copy->m_path = m_path;
    copy->setKey(key);
    copy->m_storeId = m_storeId;
    copy->m_busyTimeoutMs = m_busyTimeoutMs;
    copy->m_tellsLockWaits = m_tellsLockWaits;
    return copy;
}

std::unique_ptr<Database> Database::handOver()
{
    auto taker = cloneUnconnected();
    if (m_connection) {
        // A statement or value read still open keeps its own reference: the
        // connection is then not handed over, but closes here.
        m_connection->finalizeAll();
        if (m_connection->db && m_connection.use_count() == 1) {
            taker->m_openedFile = m_openedFile;
            taker->adoptConnection(m_connection);
            adoptConnection(nullptr);
        }
    }
    close();
    setKey(SecretBytes());
    return taker;
}

void Database::takeBack(Database &other)
{
    close();
    setKey(other.m_key);
    other.setKey(SecretBytes());
    m_storeId = other.m_storeId;
    m_lastError = other.m_lastError;
    if (other.isConnected()) {
        std::shared_ptr<detail::Connection> connection;
        {
            std::lock_guard lock(other.m_connectionMutex);
            connection = std::move(other.m_connection);
        }
        m_openedFile = other.m_openedFile;
        applySettings(*connection);
        adoptConnection(std::move(connection));
    }
    other.close();
}

SecretBytes Database::derivedKey() const
{
    // Nothing to destroy: the searches' threads derive keys until the end
    // that the exit hook runs (ExitHook).
    constexpr QByteArrayView RawKeyStart("x'");
    constexpr int KeyBytes = 32;
    constexpr int SaltBytes = 16;
    auto failWith = [this](int code, DatabaseErrorKind kind, const QString &message) {
        throw DatabaseError(code, kind, message.arg(m_path));
    };
    if (m_key.isEmpty())
        failWith(SQLITE_NOTADB, DatabaseErrorKind::WrongKey, QStringLiteral("No key was given for the database %1."));
    // A raw key already.
    if (m_key.size() == 2 * KeyBytes + 3 && m_key.view().startsWith(RawKeyStart) && m_key.view().endsWith('\''))
        return m_key;
    const std::optional<QByteArray> start = readFileStart(m_path, SaltBytes);
    if (!start)
        failWith(SQLITE_CANTOPEN, DatabaseErrorKind::Missing, QStringLiteral("The database file %1 cannot be read."));
    const QByteArray &salt = *start;
    if (salt.size() != SaltBytes)
        failWith(SQLITE_NOTADB, DatabaseErrorKind::NotAStore, QStringLiteral("The database file %1 is too short."));
    unsigned char key[KeyBytes];
    const int derived = PKCS5_PBKDF2_HMAC_SHA1(m_key.constData(), int(m_key.size()),
                                               reinterpret_cast<const unsigned char *>(salt.constData()), SaltBytes,
                                               KdfIterations, KeyBytes, key);
    if (derived != 1) {
        OPENSSL_cleanse(key, sizeof key);
        failWith(SQLITE_ERROR, DatabaseErrorKind::Other, QStringLiteral("The key for %1 could not be derived."));
    }
    static const char digits[] = "0123456789ABCDEF";
    QByteArray text(2 * KeyBytes + 3, '\0');
    text[0] = 'x';
    text[1] = '\'';
    for (int i = 0; i < KeyBytes; ++i) {
        text[2 + 2 * i] = digits[key[i] >> 4];
        text[3 + 2 * i] = digits[key[i] & 0xF];
    }
    text[2 * KeyBytes + 2] = '\'';
    OPENSSL_cleanse(key, sizeof key);
    return SecretBytes(std::move(text));
}

void Database::setLockWaitHook(void (*hook)())
{
    lockWaitHook.store(hook);
}

void Database::setRekeyHook(void (*hook)())
{
    rekeyHook.store(hook);
}

void Database::announceRekey()
{
    if (void (*hook)() = lockWaitHook.load())
        hook();
    if (void (*hook)() = rekeyHook.load())
        hook();
}

void Database::applySettings(detail::Connection &connection) const
{
    connection.busyTimeoutMs = m_busyTimeoutMs;
    connection.tellsLockWaits = m_tellsLockWaits;
    connection.stop = m_stopCheck;
    sqlite3_progress_handler(connection.db, m_stopCheck ? StepsPerStopCheck : 0, m_stopCheck ? askStop : nullptr,
                             &connection);
}

void Database::setStopCheck(std::function<bool()> stop)
{
    m_stopCheck = std::move(stop);
    if (!isConnected())
        return;
    m_connection->stop = m_stopCheck;
    sqlite3_progress_handler(m_connection->db, m_stopCheck ? StepsPerStopCheck : 0, m_stopCheck ? askStop : nullptr,
                             m_connection.get());
}

void Database::fail(int code, const QString &context)
{
    QString message = context;
    if (m_connection && m_connection->db && code != SQLITE_OK)
        message += QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(m_connection->db));
    m_lastError = DatabaseError(code, kindOf(code), message);
    throw m_lastError;
}

bool Database::connect()
{
    try {
        connectOrThrow();
        return true;
    } catch (const DatabaseError &) {
        return false;
    }
}

void Database::connectOrThrow()
{
    close();
    auto failWith = [this](int code, DatabaseErrorKind kind, const QString &message) {
        m_lastError = DatabaseError(code, kind, message);
        throw m_lastError;
    };
    if (m_path.isEmpty())
        failWith(SQLITE_CANTOPEN, DatabaseErrorKind::Missing, QStringLiteral("No database file was given."));
    QFileInfo info(m_path);
    if (!info.exists() || !info.isFile())
        failWith(SQLITE_CANTOPEN, DatabaseErrorKind::Missing,
                 QStringLiteral("The database file %1 does not exist.").arg(m_path));
    if (info.size() == 0)
        failWith(SQLITE_NOTADB, DatabaseErrorKind::NotAStore,
                 QStringLiteral("The database file %1 is empty.").arg(m_path));
    const std::optional<QByteArray> head = readFileStart(m_path, 16);
    if (!head)
        failWith(SQLITE_CANTOPEN, DatabaseErrorKind::Other,
                 QStringLiteral("The database file %1 cannot be read.").arg(m_path));
    if (*head == QByteArray(PlainSqliteHeader, 16))
        failWith(SQLITE_NOTADB, DatabaseErrorKind::NotAStore,
                 QStringLiteral("The file %1 is not encrypted.").arg(m_path));
    openWithKey(m_key, false);
}

void Database::createDatabase()
{
    close();
    // The file is made here, new and for its owner alone, whatever the umask;
    // SQLite gives its journal the same modes.
    const QByteArray path = NativeName::encode(m_path);
    const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (file < 0 || ::fchmod(file, S_IRUSR | S_IWUSR) != 0) {
        const int error = errno;
        if (file >= 0) {
            ::close(file);
            QFile::remove(m_path);
        }
        if (error == EEXIST)
            m_lastError = DatabaseError(SQLITE_CANTOPEN, DatabaseErrorKind::Other,
                                        QStringLiteral("The file %1 exists already.").arg(m_path));
        else
            m_lastError = DatabaseError(error == ENOSPC || error == EDQUOT ? SQLITE_FULL : SQLITE_CANTOPEN,
                                        DatabaseErrorKind::WriteFailed,
                                        QStringLiteral("The database file %1 cannot be created: %2")
                                            .arg(m_path, QString::fromLocal8Bit(std::strerror(error))));
        throw m_lastError;
    }
    ::close(file);
    try {
        openWithKey(m_key, true);
    } catch (const DatabaseError &) {
        QFile::remove(m_path);
        throw;
    }
    // Write the first page now, so that the file exists, encrypted, from here on.
    try {
        execute(QStringLiteral("PRAGMA user_version = 0;"));
    } catch (const DatabaseError &) {
        close();
        QFile::remove(m_path);
        throw;
    }
}

void Database::openWithKey(const SecretBytes &key, bool create)
{
    close();
    if (key.isEmpty()) {
        m_lastError = DatabaseError(SQLITE_NOTADB, DatabaseErrorKind::WrongKey,
                                    QStringLiteral("No key was given for the database."));
        throw m_lastError;
    }
    auto connection = std::make_shared<detail::Connection>();
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_FULLMUTEX;
    const QByteArray path = NativeName::encode(m_path);
    int rc = sqlite3_open_v2(path.constData(), &connection->db, flags, nullptr);
    if (rc != SQLITE_OK) {
        QString message = QStringLiteral("The database file %1 cannot be opened").arg(m_path);
        if (connection->db)
            message += QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(connection->db));
        // Never key a handle whose open failed.
        connection->close();
        m_lastError = DatabaseError(rc, create ? DatabaseErrorKind::WriteFailed : kindOf(rc), message);
        throw m_lastError;
    }
    adoptConnection(connection);
    if (const char *opened = sqlite3_db_filename(connection->db, "main"); opened && *opened)
        m_openedFile = NativeName::decode(QByteArrayView(opened));
    sqlite3_extended_result_codes(connection->db, 1);
    connection->file = FileStatus::identityOf(m_path);
    sqlite3_busy_handler(connection->db, waitForLock, connection.get());
    applySettings(*connection);
    rc = sqlite3_key(connection->db, key.constData(), int(key.size()));
    if (rc != SQLITE_OK) {
        close();
        m_lastError = DatabaseError(rc, DatabaseErrorKind::Other, QStringLiteral("The key could not be set."));
        throw m_lastError;
    }
    try {
        // The cipher settings are part of the file's format: every connection sets them.
        execute(QStringLiteral("PRAGMA cipher_page_size = 4096;"));
        execute(QStringLiteral("PRAGMA kdf_iter = %1;").arg(KdfIterations));
        execute(QStringLiteral("PRAGMA temp_store = MEMORY;"));
        // SQLite's own 2 MB page cache. A larger one makes the opening slower:
        // its pages are new memory, and the list reads each page once.
        execute(QStringLiteral("PRAGMA cache_size = -2000;"));
        // The probe: the first read that needs the key.
        Query probe = prepare(QStringLiteral("SELECT count(*) FROM sqlite_master;"), {});
        probe.next();
    } catch (const DatabaseError &error) {
        close();
        m_lastError = error;
        throw;
    }
}

Query Database::prepare(const QString &sql, const QList<QVariant> &values, ByteBinding bytes)
{
    Query query = compile(sql);
    const int expected = sqlite3_bind_parameter_count(query.m_statement);
    if (expected != values.size())
        fail(SQLITE_RANGE, QStringLiteral("The statement takes %1 values, %2 were given").arg(expected).arg(values.size()));
    try {
        for (int i = 0; i < values.size(); ++i) {
            const QVariant &value = values.at(i);
            if (bytes == ByteBinding::InPlace && value.typeId() == QMetaType::QByteArray) {
                // The caller's list holds the bytes until the statement ends.
                query.bindBytesInPlace(i + 1, *static_cast<const QByteArray *>(value.constData()));
            } else {
                query.bind(i + 1, value);
            }
        }
    } catch (const DatabaseError &error) {
        m_lastError = error;
        throw;
    }
    return query;
}

Query Database::compile(const QString &sql)
{
    if (!isConnected()) {
        m_lastError = DatabaseError(SQLITE_MISUSE, DatabaseErrorKind::Other,
                                    QStringLiteral("The database is not open."));
        throw m_lastError;
    }
    sqlite3 *db = m_connection->db;
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *statement = nullptr;
    const char *tail = nullptr;
    const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, &tail);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(statement);
        fail(sqlite3_extended_errcode(db), QStringLiteral("The statement could not be prepared"));
    }
    if (!statement) {
        m_lastError = DatabaseError(SQLITE_MISUSE, DatabaseErrorKind::Other,
                                    QStringLiteral("The SQL text holds no statement."));
        throw m_lastError;
    }
    const quint64 id = nextStatementId();
    m_connection->live.emplace(id, statement);
    Query query(m_connection, id, statement);
    refuseTrailingStatements(tail, text.constData() + text.size());
    return query;
}

// Only one statement runs per call: SQL after the first statement would be
// dropped without a word, so it is refused.
void Database::refuseTrailingStatements(const char *tail, const char *end)
{
    sqlite3 *db = m_connection->db;
    while (tail && tail < end) {
        // SQLite's own parser skips blanks, comments and empty statements.
        sqlite3_stmt *next = nullptr;
        const char *after = nullptr;
        const int rc = sqlite3_prepare_v2(db, tail, int(end - tail), &next, &after);
        sqlite3_finalize(next);
        if (rc != SQLITE_OK || next || !after || after <= tail) {
            m_lastError = DatabaseError(SQLITE_MISUSE, DatabaseErrorKind::Other,
                                        QStringLiteral("The SQL text holds more than one statement: %1")
                                            .arg(QString::fromUtf8(tail, int(end - tail)).trimmed().left(80)));
            throw m_lastError;
        }
        tail = after;
    }
}

void Database::execute(const QString &sql, const QList<QVariant> &values)
{
    Query query = prepare(sql, values, ByteBinding::InPlace);
    try {
        while (query.next()) {
        }
    } catch (const DatabaseError &error) {
        m_lastError = error;
        throw;
    }
}

Query Database::select(const QString &sql, const QList<QVariant> &values)
{
    return prepare(sql, values);
}

QString Database::selectValue(const QString &sql, const QList<QVariant> &values)
{
    Query query = prepare(sql, values, ByteBinding::InPlace);
    try {
        if (query.next())
            return query.text(0);
    } catch (const DatabaseError &error) {
        m_lastError = error;
        throw;
    }
    return QString();
}

std::optional<QString> Database::selectOptional(const QString &sql, const QList<QVariant> &values)
{
    Query query = prepare(sql, values, ByteBinding::InPlace);
    try {
        if (query.next() && sqlite3_column_type(query.m_statement, query.checkedIndex(0)) != SQLITE_NULL)
            return query.text(0);
    } catch (const DatabaseError &error) {
        m_lastError = error;
        throw;
    }
    return std::nullopt;
}

void Database::readValue(const QString &table, const QString &column, qint64 rowId,
                         const std::function<char *(qint64 size)> &into)
{
    ValueReader value = openValue(table, column, rowId);
    char *to = into(value.size());
    // In pieces: one read takes at most an int's worth of bytes.
    constexpr qint64 Piece = qint64(64) << 20;
    for (qint64 done = 0; done < value.size();) {
        const qint64 n = std::min(Piece, value.size() - done);
        value.read(to + done, done, n);
        done += n;
    }
}

ValueReader Database::openValue(const QString &table, const QString &column, qint64 rowId)
{
    if (!isConnected()) {
        m_lastError = DatabaseError(SQLITE_MISUSE, DatabaseErrorKind::Other,
                                    QStringLiteral("The database is not open."));
        throw m_lastError;
    }
    sqlite3 *db = m_connection->db;
    sqlite3_blob *blob = nullptr;
    const int rc = sqlite3_blob_open(db, "main", table.toUtf8().constData(), column.toUtf8().constData(),
                                     sqlite3_int64(rowId), 0, &blob);
    if (rc != SQLITE_OK) {
        sqlite3_blob_close(blob);
        fail(sqlite3_extended_errcode(db), QStringLiteral("The value could not be read"));
    }
    const quint64 id = nextStatementId();
    m_connection->values.emplace(id, blob);
    return ValueReader(m_connection, id, blob, sqlite3_blob_bytes(blob));
}

// ---------------------------------------------------------------- ValueReader

ValueReader::ValueReader(std::shared_ptr<detail::Connection> connection, quint64 id, sqlite3_blob *blob,
                         qint64 size)
    : m_connection(std::move(connection))
    , m_id(id)
    , m_blob(blob)
    , m_size(size)
{
}

ValueReader::ValueReader(ValueReader &&other) noexcept
    : m_connection(std::move(other.m_connection))
    , m_id(std::exchange(other.m_id, 0))
    , m_blob(std::exchange(other.m_blob, nullptr))
    , m_size(std::exchange(other.m_size, 0))
{
}

ValueReader &ValueReader::operator=(ValueReader &&other) noexcept
{
    if (this != &other) {
        close();
        m_connection = std::move(other.m_connection);
        m_id = std::exchange(other.m_id, 0);
        m_blob = std::exchange(other.m_blob, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

ValueReader::~ValueReader()
{
    close();
}

bool ValueReader::isValid() const
{
    if (!m_connection || !m_blob || !m_connection->db)
        return false;
    const auto entry = m_connection->values.find(m_id);
    return entry != m_connection->values.end() && entry->second == m_blob;
}

void ValueReader::close()
{
    if (isValid()) {
        sqlite3_blob_close(m_blob);
        m_connection->values.erase(m_id);
    }
    m_id = 0;
    m_blob = nullptr;
    m_connection.reset();
}

void ValueReader::read(char *to, qint64 offset, qint64 size)
{
    if (!isValid())
        throw DatabaseError(SQLITE_MISUSE, DatabaseErrorKind::Other,
                            QStringLiteral("The value was closed before it was read."));
    if (offset < 0 || size < 0 || offset + size > m_size || size > std::numeric_limits<int>::max())
        throw DatabaseError(SQLITE_RANGE, DatabaseErrorKind::Other, QStringLiteral("No such part of the value."));
    if (size == 0)
        return;
    const int rc = sqlite3_blob_read(m_blob, to, int(size), int(offset));
    if (rc != SQLITE_OK) {
        const int code = rc == SQLITE_ABORT ? rc : sqlite3_extended_errcode(m_connection->db);
        const QString why = rc == SQLITE_ABORT ? QStringLiteral("the row changed while it was read")
                                               : QString::fromUtf8(sqlite3_errmsg(m_connection->db));
        throw DatabaseError(code, kindOf(code), QStringLiteral("The value could not be read: ") + why);
    }
}

Query Database::prepareStatement(const QString &sql)
{
    return compile(sql);
}

void Database::begin()
{
    execute(QStringLiteral("BEGIN IMMEDIATE;"));
}

void Database::commit()
{
    execute(QStringLiteral("COMMIT;"));
}

void Database::rollback()
{
    if (isConnected() && !sqlite3_get_autocommit(m_connection->db))
        sqlite3_exec(m_connection->db, "ROLLBACK;", nullptr, nullptr, nullptr);
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Database &db)
    : m_db(db)
{
    m_db.begin();
    m_connection = m_db.m_connection;
    m_open = true;
}

Transaction::~Transaction()
{
    rollback();
}

bool Transaction::onSameConnection() const
{
    const auto began = m_connection.lock();
    return began && began == m_db.m_connection && began->db;
}

void Transaction::commit()
{
    if (!m_open)
        throw DatabaseError(SQLITE_MISUSE, DatabaseErrorKind::Other, QStringLiteral("The transaction has ended."));
    if (!onSameConnection())
        throw DatabaseError(SQLITE_MISUSE, DatabaseErrorKind::Other,
                            QStringLiteral("The database was closed during the transaction."));
    m_db.commit();
    m_open = false;
}

void Transaction::rollback()
{
    if (!m_open)
        return;
    m_open = false;
    if (onSameConnection())
        m_db.rollback();
}

qint64 Database::lastInsertRowId() const
{
    return isConnected() ? sqlite3_last_insert_rowid(m_connection->db) : 0;
}

int Database::changes() const
{
    return isConnected() ? sqlite3_changes(m_connection->db) : 0;
}

qint64 Database::writeCount()
{
    if (!isConnected())
        return 0;
    // Both only grow: the rows this connection changed, and the commits of
    // other connections as this one has seen them.
    return qint64(sqlite3_total_changes(m_connection->db))
        + selectValue(QStringLiteral("PRAGMA data_version;")).toLongLong();
}

bool Database::rekey(const SecretBytes &newKey, bool rekeyAnnounced)
{
    if (!isConnected()) {
        m_lastError = DatabaseError(SQLITE_MISUSE, DatabaseErrorKind::Other,
                                    QStringLiteral("The database is not open."));
        return false;
    }
    if (newKey.isEmpty()) {
        m_lastError = DatabaseError(SQLITE_MISUSE, DatabaseErrorKind::Other, QStringLiteral("The new key is empty."));
        return false;
    }
    // The other connections' readers are told, as for a lock wait: once the
    // file has the new key, a connection under the old one reads nothing.
    if (!rekeyAnnounced)
        announceRekey();
    m_connection->finalizeAll();
    sqlite3 *db = m_connection->db;
    // The whole lock first, with the usual wait (another program's too),
    // held through the re-key: a store that another connection holds is
    // left as it is, and this connection stays open under the old key.
    m_connection->otherProgramWaitMs = m_busyTimeoutMs;
    const int locked = sqlite3_exec(db, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr);
    m_connection->otherProgramWaitMs = OtherProgramWaitMs;
    const QString opened = m_openedFile.isEmpty() ? m_path : m_openedFile;
    if (locked != SQLITE_OK) {
        const int code = sqlite3_extended_errcode(db);
        m_lastError = kindOf(code) == DatabaseErrorKind::Busy
            ? DatabaseError(code, DatabaseErrorKind::Busy,
                            QStringLiteral("Another connection holds a lock; the old key still opens the file."))
            : readOnlyError(opened).value_or(DatabaseError(code, kindOf(code), QString::fromUtf8(sqlite3_errmsg(db))));
        return false;
    }
    // The pages the re-key rewrites: every page but the one that holds the
    // lock bytes, at 1 GiB.
    qint64 pages = 0;
    try {
        pages = selectValue(QStringLiteral("PRAGMA page_count;")).toLongLong();
        const qint64 pageSize = selectValue(QStringLiteral("PRAGMA page_size;")).toLongLong();
        constexpr qint64 LockBytesOffset = 0x40000000;
        if (pageSize > 0 && pages > LockBytesOffset / pageSize)
            --pages;
    } catch (const DatabaseError &) {
        sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
        return false;
    }
    int written = 0;
    int unused = 0;
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_WRITE, &written, &unused, 1);
    const int rc = sqlite3_rekey(db, newKey.constData(), int(newKey.size()));
    const DatabaseError rekeyError(rc, kindOf(rc), QString::fromUtf8(sqlite3_errmsg(db)));
    // SQLCipher's re-key reports success when it did not write. Under this
    // connection's lock it met no other one: it wrote every page and
    // committed, or it failed writing (the disk) and rolled back, or its
    // commit failed and stays open, which fails the outer one too. The
    // pages SQLite wrote and the outer commit tell them apart.
    const bool committed = sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!committed)
        sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_WRITE, &written, &unused, 0);
    const bool wroteNewKey = rc == SQLITE_OK && committed && written >= pages;
    close();

    // A reopen proves the key the file has; a file that refuses it has the
    // other one. Another connection may take the store's lock before the
    // reopen: the key the file has is then the one the re-key left, or the
    // other when the file refused that one, and the object holds it, not
    // connected, for the next connect.
    const SecretBytes &expected = wroteNewKey ? newKey : m_key;
    const SecretBytes &other = wroteNewKey ? m_key : newKey;
    enum class Reopen { Open, Busy, Refused, Failed };
    auto reopenWith = [this](const SecretBytes &key) {
        try {
            openWithKey(key, false);
            return Reopen::Open;
        } catch (const DatabaseError &error) {
            if (error.kind() == DatabaseErrorKind::Busy)
                return Reopen::Busy;
            return error.kind() == DatabaseErrorKind::WrongKey ? Reopen::Refused : Reopen::Failed;
        }
    };
    bool expectedInForce = true;
    Reopen reopened = reopenWith(expected);
    if (reopened == Reopen::Refused || reopened == Reopen::Failed) {
        const bool expectedRefused = reopened == Reopen::Refused;
        reopened = reopenWith(other);
        expectedInForce = reopened == Reopen::Busy && !expectedRefused;
        // A passing failure of the first reopen is tried once more.
        if ((reopened == Reopen::Refused || reopened == Reopen::Failed) && !expectedRefused) {
            reopened = reopenWith(expected);
            expectedInForce = true;
        }
        if (reopened == Reopen::Refused || reopened == Reopen::Failed)
            return false; // m_lastError tells why neither key opens it now
    }
    const bool newKeyInForce = expectedInForce == wroteNewKey;
    if (newKeyInForce) {
        setKey(newKey);
        takeNewStoreId();
    }
    if (reopened == Reopen::Busy) {
        m_lastError = DatabaseError(SQLITE_BUSY, DatabaseErrorKind::Busy,
                                    newKeyInForce
                                        ? QStringLiteral("Another connection holds a lock; the new key opens the file.")
                                        : QStringLiteral("Another connection holds a lock; the old key still opens "
                                                         "the file."));
    } else if (!newKeyInForce) {
        // SQLite's re-key may report success without having written: a
        // file system that refuses writes says why.
        m_lastError = readOnlyError(opened).value_or(
            rc != SQLITE_OK
                ? rekeyError
                : DatabaseError(SQLITE_IOERR, DatabaseErrorKind::WriteFailed,
                                QStringLiteral("The new key could not be written; the old key still opens the file.")));
    }
    return newKeyInForce;
}
