/*
 * Checks the Database wrapper over an encrypted SQLite store: create and reopen, keys and re-keys,
 * error kinds, one-statement execution, transactions, prepared statements, large values bound and
 * read without copies, interrupts, and waits on locks held by other connections or processes.
 * Every test makes its own store file, by a unique name, in one temporary folder that lasts as
 * long as the test object. created() sets file, key and createDatabase in that order. The helper
 * classes hold locks from another process, limit disk space, run code when the file is reopened,
 * or run a thread that is joined at scope end.
 */
#include "JoinedThread.h"
#include "FileProbes.h"
#include "platform/Database.h"

#include "OpenHookVfs.h"
#include "OtherProgramLock.h"
#include "QuotaVfs.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

// Lets OtherProgramLock::Hold be used as a QTest data column in
// aWriteRefusedByAnotherProgramEndsSoon_data.
Q_DECLARE_METATYPE(OtherProgramLock::Hold)

namespace {

// Builds a key from the C string's bytes, without its terminating NUL.
SecretBytes key(const char *text)
{
    return SecretBytes(text, qsizetype(strlen(text)));
}

} // namespace

class DatabaseTest : public QObject
{
    Q_OBJECT

private:
    // One folder for every test slot. Files stay between slots, so each test must use a file name
    // no other test uses, and filesThatDoNotOpen makes its fixture files only when they are
    // missing.
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Returns a store that is created and connected (createReopenAndReadBack checks isConnected).
    // createDatabase throws for an existing file, so each name can go through here only once.
    std::unique_ptr<Database> created(const QString &name, const char *keyText = "aes256:ABCDEF")
    {
        auto db = std::make_unique<Database>();
        db->setDatabaseFile(path(name));
        db->setEncryptionKey(key(keyText));
        db->createDatabase();
        return db;
    }

    // One store for the table-driven tests, so each row costs no key derivation.
    std::unique_ptr<Database> m_shared;
    // Made on the first row that asks for it and kept for the later rows and tests. Rows must
    // therefore leave it usable, and they reset their own tables first.
    Database &shared()
    {
        if (!m_shared)
            m_shared = created(QStringLiteral("shared-by-rows"));
        return *m_shared;
    }

    // Whether a fresh Database with this file and key connects. The connection closes when db goes
    // out of scope.
    static bool opens(const QString &file, const char *keyText)
    {
        Database db;
        db.setDatabaseFile(file);
        db.setEncryptionKey(key(keyText));
        return db.connect();
    }

private slots:
    void createReopenAndReadBack()
    {
        {
            auto db = created(QStringLiteral("store"));
            QVERIFY(db->isConnected());
            db->execute(QStringLiteral("CREATE TABLE cards (rowID INTEGER PRIMARY KEY, name TEXT, body TEXT);"));
            // Bytes go in and come out exactly, including a NUL and invalid UTF-8.
            const QByteArray raw("a\0b\xff\xfe\r\n\xc3\xa9", 9);
            db->execute(QStringLiteral("INSERT INTO cards (name, body) VALUES (?, ?);"),
                        {QStringLiteral("it's \"quoted\"; DROP TABLE cards;--"), raw});
            QCOMPARE(db->lastInsertRowId(), 1);
            QCOMPARE(db->changes(), 1);
            Query q = db->select(QStringLiteral("SELECT rowID, name, body FROM cards WHERE rowID = ?;"), {qint64(1)});
            QVERIFY(q.next());
            // The column is found as ROWID although the query names it rowID, so name lookup
            // ignores case.
            QCOMPARE(q.integer(QStringLiteral("ROWID")), 1);
            QCOMPARE(q.text(QStringLiteral("name")), QStringLiteral("it's \"quoted\"; DROP TABLE cards;--"));
            QCOMPARE(q.bytes(QStringLiteral("body")), raw);
            QVERIFY(!q.next());
            // Asking for a column the result does not have throws and does not give an empty
            // value.
            QVERIFY_THROWS_EXCEPTION(DatabaseError, q.text(QStringLiteral("nope")));
        }
        QFile file(path(QStringLiteral("store")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.size() > 0);
        // The file does not begin with the plain SQLite header, so the store on disk is encrypted.
        QVERIFY(!file.read(16).startsWith("SQLite format 3"));
        file.close();

        Database again;
        again.setDatabaseFile(path(QStringLiteral("store")));
        again.setEncryptionKey(key("aes256:ABCDEF"));
        QVERIFY(again.connect());
        QCOMPARE(again.selectValue(QStringLiteral("SELECT count(*) FROM cards;")), QStringLiteral("1"));
        // Every connection has the store's cipher settings.
        QCOMPARE(again.selectValue(QStringLiteral("PRAGMA cipher_page_size;")), QStringLiteral("4096"));
        QCOMPARE(again.selectValue(QStringLiteral("PRAGMA kdf_iter;")), QStringLiteral("256000"));
        QCOMPARE(again.selectValue(QStringLiteral("PRAGMA journal_mode;")), QStringLiteral("delete"));
        QCOMPARE(again.selectValue(QStringLiteral("PRAGMA temp_store;")), QStringLiteral("2"));
    }

    // Each row names a fixture file prepared in filesThatDoNotOpen and the error kind expected. A
    // zero-byte file and an unencrypted SQLite file give NotAStore, while 5000 'x' bytes give
    // WrongKey.
    void filesThatDoNotOpen_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("keyText");
        QTest::addColumn<int>("kind");
        QTest::newRow("wrong key") << "keyed" << QByteArray("aes256:WRONG") << int(DatabaseErrorKind::WrongKey);
        QTest::newRow("key differs in case") << "keyed" << QByteArray("aes256:abcdef") << int(DatabaseErrorKind::WrongKey);
        QTest::newRow("empty key") << "keyed" << QByteArray() << int(DatabaseErrorKind::WrongKey);
        QTest::newRow("missing file") << "nothing-here" << QByteArray("aes256:ABCDEF") << int(DatabaseErrorKind::Missing);
        QTest::newRow("zero-byte file") << "empty" << QByteArray("aes256:ABCDEF") << int(DatabaseErrorKind::NotAStore);
        QTest::newRow("plain sqlite file") << "plain" << QByteArray("aes256:ABCDEF") << int(DatabaseErrorKind::NotAStore);
        QTest::newRow("text file") << "text" << QByteArray("aes256:ABCDEF") << int(DatabaseErrorKind::WrongKey);
    }

    void filesThatDoNotOpen()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, keyText);
        QFETCH(int, kind);
        // The four fixtures are made on the first row that finds them missing and reused by the
        // rest, so the rows may run in any order.
        if (!QFile::exists(path(QStringLiteral("keyed"))))
            created(QStringLiteral("keyed"));
        if (!QFile::exists(path(QStringLiteral("empty")))) {
            QFile f(path(QStringLiteral("empty")));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        if (!QFile::exists(path(QStringLiteral("plain")))) {
            sqlite3 *raw = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(path(QStringLiteral("plain"))).constData(), &raw), SQLITE_OK);
            QCOMPARE(sqlite3_exec(raw, "CREATE TABLE cards (x); INSERT INTO cards VALUES (1);", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(raw);
        }
        if (!QFile::exists(path(QStringLiteral("text")))) {
            QFile f(path(QStringLiteral("text")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(5000, 'x'));
        }
        // The file's bytes before the open are kept, to prove after the failure that nothing was
        // written. For the missing file this is empty.
        const QByteArray before = [&] {
            QFile f(path(file));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();

        Database db;
        db.setDatabaseFile(path(file));
        db.setEncryptionKey(SecretBytes(keyText.constData(), keyText.size()));
        QVERIFY(!db.connect());
        QVERIFY(!db.isConnected());
        QCOMPARE(int(db.lastError().kind()), kind);
        QVERIFY(!db.lastError().message().isEmpty());
        // After a failed connect, connectOrThrow raises the failure and execute on the unconnected
        // object throws too.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, db.connectOrThrow());
        QVERIFY_THROWS_EXCEPTION(DatabaseError, db.execute(QStringLiteral("SELECT 1;")));
        // A failed open changes nothing on disk and makes no file.
        QCOMPARE(QFile::exists(path(file)), file != QStringLiteral("nothing-here"));
        if (QFile::exists(path(file))) {
            QFile f(path(file));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), before);
        }
    }

    void createRefusesAnExistingFileAndAMissingFolder()
    {
        // The first creation of "taken" succeeds. The second, with another key, must throw and
        // leave the file openable with the original key.
        created(QStringLiteral("taken"));
        Database db;
        db.setDatabaseFile(path(QStringLiteral("taken")));
        db.setEncryptionKey(key("aes256:OTHER"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, db.createDatabase());
        QVERIFY(opens(path(QStringLiteral("taken")), "aes256:ABCDEF"));

        db.setDatabaseFile(path(QStringLiteral("no/such/folder/store")));
        try {
            db.createDatabase();
            QFAIL("created a file in a missing folder");
        } catch (const DatabaseError &error) {
            // A folder that does not exist is reported as WriteFailed.
            QCOMPARE(error.kind(), DatabaseErrorKind::WriteFailed);
        }
    }

    void errorsCarryCodeAndMessage()
    {
        auto db = created(QStringLiteral("errors"));
        try {
            db->execute(QStringLiteral("SELECT * FROM missing_table;"));
            QFAIL("no error");
        } catch (const DatabaseError &error) {
            // SQLite keeps the primary result code in the low byte of an extended code, so masking
            // with 0xff compares against SQLITE_ERROR whatever extended code came back.
            QCOMPARE(error.code() & 0xff, SQLITE_ERROR);
            QVERIFY(error.message().contains(QStringLiteral("missing_table")));
        }
        // One placeholder with an empty value list throws and does not run with a NULL.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, db->execute(QStringLiteral("SELECT ?;"), {}));
        // A failed statement leaves the connection usable.
        QCOMPARE(db->selectValue(QStringLiteral("SELECT ? || ?;"), {QStringLiteral("a"), QStringLiteral("b")}),
                 QStringLiteral("ab"));
    }

    void transactionRollsBack()
    {
        auto db = created(QStringLiteral("tx"));
        db->execute(QStringLiteral("CREATE TABLE t (v TEXT);"));
        // The insert between begin and rollback is discarded, so the count stays 0.
        db->begin();
        db->execute(QStringLiteral("INSERT INTO t VALUES ('x');"));
        db->rollback();
        QCOMPARE(db->selectValue(QStringLiteral("SELECT count(*) FROM t;")), QStringLiteral("0"));
    }

    // execute accepts one statement followed only by blanks, empty statements or comments, even an
    // unclosed block comment. A second statement, stray words, empty input or comment-only input
    // is refused.
    void oneStatementPerCall_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("semicolon") << "CREATE TABLE a (x);" << true;
        QTest::newRow("no semicolon") << "CREATE TABLE a (x)" << true;
        QTest::newRow("blanks after") << "CREATE TABLE a (x);  \n\t " << true;
        QTest::newRow("empty statements after") << "CREATE TABLE a (x);;  ;" << true;
        QTest::newRow("line comment after") << "CREATE TABLE a (x); -- a note" << true;
        QTest::newRow("block comments after") << "CREATE TABLE a (x); /* one */ ; /* two" << true;
        QTest::newRow("second statement") << "CREATE TABLE a (x); CREATE TABLE b (x);" << false;
        QTest::newRow("second without semicolon") << "CREATE TABLE a (x); DROP TABLE t" << false;
        QTest::newRow("after a comment") << "CREATE TABLE a (x); -- note\nINSERT INTO t VALUES (2);" << false;
        QTest::newRow("words after") << "CREATE TABLE a (x); not sql" << false;
        QTest::newRow("nothing") << "" << false;
        QTest::newRow("only a comment") << " -- nothing\n;" << false;
    }

    void oneStatementPerCall()
    {
        QFETCH(QString, sql);
        QFETCH(bool, accepted);
        Database *db = &shared();
        // The shared store is reset for each row: a is dropped, and t is rebuilt holding the
        // single value 1.
        db->execute(QStringLiteral("DROP TABLE IF EXISTS a;"));
        db->execute(QStringLiteral("DROP TABLE IF EXISTS t;"));
        db->execute(QStringLiteral("CREATE TABLE t (v INTEGER);"));
        db->execute(QStringLiteral("INSERT INTO t VALUES (1);"));
        if (accepted) {
            db->execute(sql);
        } else {
            // Refused whole: not even the first statement runs.
            QVERIFY_THROWS_EXCEPTION(DatabaseError, db->execute(sql));
            QVERIFY_THROWS_EXCEPTION(DatabaseError, db->select(sql));
        }
        // Table a exists only when the row was accepted, so a refused row ran nothing, not even
        // its first statement.
        QCOMPARE(db->selectValue(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'a';")),
                 accepted ? QStringLiteral("1") : QStringLiteral("0"));
        // The comment after this query's own statement shows that select also accepts a trailing
        // comment. t still holds only its 1.
        QCOMPARE(db->selectValue(QStringLiteral("SELECT group_concat(v) FROM t; -- still one table")),
                 QStringLiteral("1"));
    }

    void scopedTransaction()
    {
        auto db = created(QStringLiteral("scoped"));
        db->execute(QStringLiteral("CREATE TABLE t (v TEXT);"));
        // Reads every value of t joined by commas; with no rows group_concat gives NULL, which is
        // compared as an empty QString.
        auto values = [&] { return db->selectValue(QStringLiteral("SELECT group_concat(v, ',') FROM t;")); };
        {
            // Leaving the scope without commit rolls the insert back.
            Transaction tx(*db);
            db->execute(QStringLiteral("INSERT INTO t VALUES ('dropped');"));
        }
        QCOMPARE(values(), QString());
        // The second insert fails and throws before commit, and the Transaction's destructor rolls
        // back the first insert as the exception passes.
        try {
            Transaction tx(*db);
            db->execute(QStringLiteral("INSERT INTO t VALUES ('dropped');"));
            db->execute(QStringLiteral("INSERT INTO missing VALUES (1);"));
            tx.commit();
        } catch (const DatabaseError &) {
        }
        QCOMPARE(values(), QString());
        {
            Transaction tx(*db);
            db->execute(QStringLiteral("INSERT INTO t VALUES ('kept');"));
            // A transaction cannot begin inside another, and the outer one is unharmed.
            QVERIFY_THROWS_EXCEPTION(DatabaseError, Transaction{*db});
            tx.commit();
            QVERIFY(!tx.isOpen());
        }
        QCOMPARE(values(), QStringLiteral("kept"));
        {
            // Closing ends the transaction with its connection; the end of
            // the scope never rolls back what a later connection began.
            Transaction tx(*db);
            db->execute(QStringLiteral("INSERT INTO t VALUES ('lost');"));
            db->close();
            QVERIFY(db->connect());
            db->begin();
            db->execute(QStringLiteral("INSERT INTO t VALUES ('later');"));
            // Committing tx throws because its connection was closed. The later begin is the one
            // db->commit() ends, so 'later' is kept and 'lost' went with the close.
            QVERIFY_THROWS_EXCEPTION(DatabaseError, tx.commit());
        }
        db->commit();
        QCOMPARE(values(), QStringLiteral("kept,later"));
    }

    // selectOptional gives no value for no row, for NULL, and for max() over an empty table. An
    // empty string is a value, and only the first column is read.
    void selectOptional_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("value");
        QTest::newRow("no row") << "SELECT 'x' WHERE 0;" << false << QString();
        QTest::newRow("NULL") << "SELECT NULL;" << false << QString();
        QTest::newRow("max of nothing") << "SELECT max(v) FROM empty;" << false << QString();
        QTest::newRow("empty text") << "SELECT '';" << true << QString();
        QTest::newRow("text") << "SELECT 'True', 'second column';" << true << "True";
        QTest::newRow("number") << "SELECT 0;" << true << "0";
    }

    void selectOptional()
    {
        QFETCH(QString, sql);
        QFETCH(bool, present);
        QFETCH(QString, value);
        Database &db = shared();
        // IF NOT EXISTS lets every row share the one empty table in the shared store.
        db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS empty (v TEXT);"));
        const std::optional<QString> found = db.selectOptional(sql);
        QCOMPARE(found.has_value(), present);
        if (present)
            QCOMPARE(*found, value);
    }

    void reusableStatement()
    {
        auto db = created(QStringLiteral("reuse"));
        db->execute(QStringLiteral("CREATE TABLE t (n INTEGER, v TEXT);"));
        {
            Transaction tx(*db);
            // One statement is prepared once and reused, with the cycle bind, execute, reset for
            // each row; the transaction holds all 100 inserts.
            Query insert = db->prepareStatement(QStringLiteral("INSERT INTO t (n, v) VALUES (?, ?);"));
            for (int i = 0; i < 100; ++i) {
                insert.bind(1, i);
                insert.bind(2, QStringLiteral("row %1").arg(i));
                insert.execute();
                insert.reset();
            }
            // A reset clears the values: unbound parameters are NULL.
            insert.execute();
            insert.reset();
            // The statement has two placeholders, so index 3 is out of range and throws.
            QVERIFY_THROWS_EXCEPTION(DatabaseError, insert.bind(3, 1));
            tx.commit();
        }
        QCOMPARE(db->selectValue(QStringLiteral("SELECT count(*) FROM t WHERE v IS NOT NULL;")), QStringLiteral("100"));
        QCOMPARE(db->selectValue(QStringLiteral("SELECT count(*) FROM t WHERE n IS NULL AND v IS NULL;")),
                 QStringLiteral("1"));

        // A read statement is reused the same way: after reset, a new bind and next run it again.
        // The second next is false because n is unique in these rows.
        Query read = db->prepareStatement(QStringLiteral("SELECT v FROM t WHERE n = ?;"));
        for (int n : {7, 99, 0}) {
            read.bind(1, n);
            QVERIFY(read.next());
            QCOMPARE(read.text(0), QStringLiteral("row %1").arg(n));
            QVERIFY(!read.next());
            read.reset();
        }
        // After close the Query objects still exist, but binding or resetting them throws.
        db->close();
        QVERIFY_THROWS_EXCEPTION(DatabaseError, read.bind(1, 1));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, read.reset());
    }

    void largeBytesAreBoundWithoutACopy()
    {
        auto db = created(QStringLiteral("in-place"));
        db->execute(QStringLiteral("CREATE TABLE t (v TEXT);"));
        // Round trip of bytes that are not text.
        QByteArray raw(3 * 1024 * 1024, 'h');
        // A NUL and a 0xff in a 3 MB value check that non-text bytes survive a bound round trip.
        raw[10] = '\0';
        raw[20] = char(0xff);
        db->execute(QStringLiteral("INSERT INTO t VALUES (?);"), {raw});
        Query back = db->select(QStringLiteral("SELECT v FROM t;"));
        QVERIFY(back.next());
        QCOMPARE(back.bytes(0), raw);
        // The Query is released before any measuring so that its statement takes no memory.
        back = Query();

        // SQLite's own allocations show whether the bound bytes were copied
        // (typeof() reads no text, so the statement copies nothing itself).
        if (sqlite3_memory_used() == 0)
            QSKIP("SQLite keeps no memory statistics in this build");
        const QByteArray big(32 * 1024 * 1024, 'a');
        // Resets SQLite's high-water mark to the current use, runs the body, and returns the peak
        // above the use before. This is the most memory SQLite itself allocated during the body.
        auto peakWhile = [](auto &&run) {
            const sqlite3_int64 before = sqlite3_memory_used();
            sqlite3_memory_highwater(1);
            run();
            return sqlite3_memory_highwater(0) - before;
        };
        const QString sql = QStringLiteral("SELECT typeof(?);");
        const qint64 copied = peakWhile([&] {
            Query q = db->prepareStatement(sql);
            q.bind(1, big);
            QVERIFY(q.next());
            QCOMPARE(q.text(0), QStringLiteral("text"));
        });
        // A plain bind of 32 MB makes SQLite allocate at least the value's size, which is its own
        // copy.
        QVERIFY2(copied >= big.size(), qPrintable(QString::number(copied)));
        const qint64 inPlace = peakWhile([&] {
            Query q = db->prepareStatement(sql);
            q.bindBytesInPlace(1, big);
            QVERIFY(q.next());
            QCOMPARE(q.text(0), QStringLiteral("text"));
        });
        const qint64 listed = peakWhile([&] { QCOMPARE(db->selectValue(sql, {big}), QStringLiteral("text")); });
        // Binding in place, and the byte list that selectValue binds, both stay under 4 MB (32 MB
        // / 8), so neither copied the value.
        QVERIFY2(inPlace < big.size() / 8, qPrintable(QString::number(inPlace)));
        QVERIFY2(listed < big.size() / 8, qPrintable(QString::number(listed)));
    }

    void aValueIsReadInPiecesWithoutACopy()
    {
        auto db = created(QStringLiteral("pieces"));
        db->execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT, w TEXT);"));
        // 70 MB with a NUL near the start and 0xff at the end checks both ends after reading
        // across the 64 MB piece boundary.
        QByteArray raw(70 * 1024 * 1024, 'h'); // past one piece of 64 MB
        raw[10] = '\0';
        raw[raw.size() - 1] = char(0xff);
        db->execute(QStringLiteral("INSERT INTO t VALUES (1, ?, NULL);"), {raw});
        db->execute(QStringLiteral("INSERT INTO t VALUES (2, '', NULL);"));
        const sqlite3_int64 before = sqlite3_memory_used();
        sqlite3_memory_highwater(1);
        QByteArray back;
        // readValue asks the callback for a buffer of the value's size and writes the value into
        // the buffer it returns, here straight into back.
        db->readValue(QStringLiteral("t"), QStringLiteral("v"), 1, [&back](qint64 size) {
            back.resize(size);
            return back.data();
        });
        const sqlite3_int64 sqliteOwn = sqlite3_memory_highwater(0) - before;
        QCOMPARE(back, raw);
        // The bound on SQLite's own peak is checked only when its build keeps memory statistics.
        if (sqlite3_memory_used() != 0)
            QVERIFY2(sqliteOwn < raw.size() / 8, qPrintable(QString::number(sqliteOwn)));
        // An empty value, and the failures: NULL, no row, no column.
        qint64 emptySize = -1;
        // For an empty value the callback sees size 0 and may return nullptr without an error.
        db->readValue(QStringLiteral("t"), QStringLiteral("v"), 2, [&emptySize](qint64 size) {
            emptySize = size;
            return nullptr;
        });
        QCOMPARE(emptySize, 0);
        const auto noPlace = [](qint64) -> char * { return nullptr; };
        // A NULL value (w), a missing row (3) and a missing column (x) each throw, and the
        // callback's buffer is never used.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, db->readValue(QStringLiteral("t"), QStringLiteral("w"), 1, noPlace));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, db->readValue(QStringLiteral("t"), QStringLiteral("v"), 3, noPlace));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, db->readValue(QStringLiteral("t"), QStringLiteral("x"), 1, noPlace));
    }

    // A value read in pieces at the caller's pace: other statements run
    // between the pieces; a change of its row, or the connection closing,
    // fails the next piece instead of giving bytes of two versions.
    void aValueReadAtTheCallersPaceFailsOnceItsRowChanges()
    {
        auto db = created(QStringLiteral("paced"));
        db->execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT);"));
        // 6 MiB in all: 3 MiB of 'a', then 3 MiB of 'b'.
        const QByteArray raw = QByteArray(3 << 20, 'a') + QByteArray(3 << 20, 'b');
        db->execute(QStringLiteral("INSERT INTO t VALUES (1, ?);"), {raw});
        db->execute(QStringLiteral("INSERT INTO t VALUES (2, 'x');"));

        ValueReader value = db->openValue(QStringLiteral("t"), QStringLiteral("v"), 1);
        QCOMPARE(value.size(), raw.size());
        QByteArray back(raw.size(), Qt::Uninitialized);
        // read(destination, offset, length): here the first MiB.
        value.read(back.data(), 0, 1 << 20);
        // Between pieces: a read and a write of another row.
        QCOMPARE(db->selectValue(QStringLiteral("SELECT v FROM t WHERE id = 2;")), QStringLiteral("x"));
        db->execute(QStringLiteral("UPDATE t SET v = 'y' WHERE id = 2;"));
        // The rest, from offset 1 MiB to the end, after another row was read and changed in
        // between.
        value.read(back.data() + (1 << 20), 1 << 20, raw.size() - (1 << 20));
        QCOMPARE(back, raw);
        // A read from the last byte for 2 bytes runs past the end and throws.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, value.read(back.data(), raw.size() - 1, 2));

        // Its own row changed: the next piece fails.
        ValueReader changed = db->openValue(QStringLiteral("t"), QStringLiteral("v"), 1);
        // The first 16 bytes are read, the row is then rewritten, and the next piece at offset 16
        // must fail.
        changed.read(back.data(), 0, 16);
        db->execute(QStringLiteral("UPDATE t SET v = 'short' WHERE id = 1;"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, changed.read(back.data(), 16, 16));

        // The connection closed (and opened again): the reader holds nothing.
        ValueReader closed = db->openValue(QStringLiteral("t"), QStringLiteral("v"), 2);
        db->close();
        QVERIFY(db->connect());
        // A reader opened before a close fails after the reconnect and does not read from the new
        // connection.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, closed.read(back.data(), 0, 1));
        QCOMPARE(db->selectValue(QStringLiteral("SELECT v FROM t WHERE id = 1;")), QStringLiteral("short"));
    }

    void interruptFromAnotherThread()
    {
        auto db = created(QStringLiteral("interrupt"));
        // The gate ends the interrupting loop. The second function handed to JoinedThread opens
        // it.
        TestGate done;
        // Repeats until the statement has stopped: an interrupt before the
        // statement begins does not count.
        JoinedThread other(
            [&] {
                while (!done.isOpen()) {
                    db->interrupt();
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            },
            [&done] { done.open(); });
        try {
            // A recursive count to a billion runs long enough for the repeated interrupts to stop
            // it.
            db->selectValue(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                                           "SELECT count(*) FROM (SELECT x FROM c LIMIT 1000000000);"));
            QFAIL("the statement ran to its end");
        } catch (const DatabaseError &error) {
            QCOMPARE(error.kind(), DatabaseErrorKind::Interrupted);
        }
        // Closing and opening while another thread interrupts is safe (an
        // open may itself be interrupted).
        for (int i = 0; i < 3; ++i) {
            db->close();
            // connect's result is ignored here, because the interrupts still arriving may stop an
            // open.
            db->connect();
        }
        other.join();
        // After the interrupter has joined, a connection lost to a late interrupt is opened again
        // before the final check.
        QVERIFY(db->isConnected() || db->connect());
        QCOMPARE(db->selectValue(QStringLiteral("SELECT 6 * 7;")), QStringLiteral("42"));
        Database unopened;
        // An interrupt on a Database that never connected must simply return.
        unopened.interrupt();
    }

    // A stop check ends a running statement and one that starts after it
    // turned true; a writer that waits for a reader calls the lock-wait
    // hook once, unless it was set not to, and still waits out its timeout.
    void stopCheckAndLockWaitHook()
    {
        auto db = created(QStringLiteral("stops"));
        db->execute(QStringLiteral("CREATE TABLE t (v TEXT);"));
        for (int i = 0; i < 20; ++i)
            db->execute(QStringLiteral("INSERT INTO t VALUES (?);"), {QString(100, QChar('a' + i))});
        const QString endless = QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                                               "SELECT count(*) FROM (SELECT x FROM c LIMIT 1000000000);");
        std::atomic<int> asked{0};
        // The check answers true from its fourth call on. The counter is never reset, so the
        // second run is stopped at its first check.
        db->setStopCheck([&asked] { return ++asked > 3; });
        for (int run = 0; run < 2; ++run) {
            try {
                db->selectValue(endless);
                QFAIL("the statement ran to its end");
            } catch (const DatabaseError &error) {
                QCOMPARE(error.kind(), DatabaseErrorKind::Interrupted);
            }
        }
        // An empty function removes the check, and a normal statement then runs to its end.
        db->setStopCheck({});
        QCOMPARE(db->selectValue(QStringLiteral("SELECT count(*) FROM t;")), QStringLiteral("20"));

        // Static, because the hook lambda captures nothing and reaches the counter only this way.
        static std::atomic<int> hooked{0};
        hooked = 0;
        Database::setLockWaitHook([] { ++hooked; });
        // Removes the hook at scope exit, even when a check fails and returns early.
        const auto unhook = qScopeGuard([] { Database::setLockWaitHook(nullptr); });
        for (bool tells : {true, false}) {
            auto writer = db->cloneUnconnected();
            // A second connection with a 150 ms busy timeout, which tells lock waits to the hook
            // only in the first iteration.
            writer->setBusyTimeout(150);
            writer->setTellsLockWaits(tells);
            QVERIFY(writer->connect());
            const qint64 before = writer->writeCount();
            Query reading = db->select(QStringLiteral("SELECT v FROM t;"));
            QVERIFY(reading.next()); // a shared lock while the statement is open
            hooked = 0;
            QElapsedTimer waited;
            waited.start();
            try {
                writer->execute(QStringLiteral("DELETE FROM t;"));
                QFAIL("the write went past the reader");
            } catch (const DatabaseError &error) {
                QCOMPARE(error.kind(), DatabaseErrorKind::Busy);
            }
            // The failed write still waited out its timeout; 140 allows 10 ms of timer slack on
            // 150.
            QVERIFY2(waited.elapsed() >= 140, qPrintable(QString::number(waited.elapsed())));
            QCOMPARE(hooked.load(), tells ? 1 : 0);
            // Dropping the reader's Query releases its shared lock, so the writer's next insert
            // goes through.
            reading = Query();
            // The reader sees another connection's commit in its write count.
            const qint64 seen = db->writeCount();
            writer->execute(QStringLiteral("INSERT INTO t VALUES ('w');"));
            QVERIFY(writer->writeCount() != before);
            QVERIFY(db->writeCount() != seen);
        }
    }

    // Another program's lock is waited for briefly, so that a command says
    // at once that the store is busy; the program's own connections, and
    // the re-key's whole lock, are waited for as long as the busy timeout.
    void anotherProgramsLockIsWaitedForBriefly_data()
    {
        QTest::addColumn<bool>("otherProgram");
        QTest::addColumn<bool>("rekey");
        QTest::newRow("another program, a write") << true << false;
        QTest::newRow("own connection, a write") << false << false;
        QTest::newRow("another program, the re-key") << true << true;
    }
    void anotherProgramsLockIsWaitedForBriefly()
    {
        QFETCH(bool, otherProgram);
        QFETCH(bool, rekey);
        const QString name = QStringLiteral("held-%1-%2").arg(otherProgram).arg(rekey);
        auto db = created(name);
        db->execute(QStringLiteral("CREATE TABLE t (v TEXT);"));
        db->execute(QStringLiteral("INSERT INTO t VALUES ('a');"));
        db->close();
        // The timeout is set while closed and applied by the next connect. At 60 s, only the brief
        // wait for another program can end a write early.
        db->setBusyTimeout(60000);
        QVERIFY(db->connect());

        std::optional<OtherProgramLock> tool;
        std::unique_ptr<Database> own;
        if (otherProgram) {
            // A second process holds the store's lock while it runs the update.
            tool.emplace(path(name), key("aes256:ABCDEF"), "UPDATE t SET v = 'b';");
            QVERIFY(tool->held);
        } else {
            own = db->cloneUnconnected();
            QVERIFY(own->connect());
            // Another connection in this process takes the exclusive lock.
            own->execute(QStringLiteral("BEGIN EXCLUSIVE;"));
        }
        const auto release = [&tool, &own] {
            if (tool)
                tool->release();
            else
                own->rollback();
        };

        // The lock goes a second after the wait began, past the brief wait;
        // for a write against another program, only long after it has failed.
        const bool toldBusy = otherProgram && !rekey;
        // The lock-wait hook sets this flag. The releaser starts timing only once the wait has
        // begun.
        static std::atomic<bool> waiting{false};
        waiting = false;
        Database::setLockWaitHook([] { waiting = true; });
        const auto unhook = qScopeGuard([] { Database::setLockWaitHook(nullptr); });
        TestGate stop;
        JoinedThread releaser(
            [&] {
                while (!waiting && !stop.isOpen())
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                QElapsedTimer held;
                held.start();
                // The lock is held for 1 s after the wait began, or for 20 s when the write must
                // be told Busy, so that Busy can come only from the brief wait.
                while (!stop.isOpen() && held.elapsed() < (toldBusy ? 20000 : 1000))
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                release();
            },
            [&stop] { stop.open(); });
        if (toldBusy) {
            QVERIFY_THROWS_EXCEPTION(DatabaseError, db->execute(QStringLiteral("INSERT INTO t VALUES ('c');")));
            QCOMPARE(db->lastError().kind(), DatabaseErrorKind::Busy);
            releaser.join();
            tool.reset();
            db->execute(QStringLiteral("INSERT INTO t VALUES ('c');"));
            // Only 'a' and 'c': the other program's update to 'b' is not in the store after its
            // release.
            QCOMPARE(db->selectValue(QStringLiteral("SELECT group_concat(v) FROM t;")), QStringLiteral("a,c"));
        } else if (rekey) {
            // The re-key waits out the other program's lock for up to the busy timeout and
            // succeeds once the lock goes after 1 s.
            QVERIFY(db->rekey(key("aes256:FEDCBA")));
            releaser.join();
            tool.reset();
            QVERIFY(opens(path(name), "aes256:FEDCBA"));
        } else {
            // A write against the program's own lock waits until the rollback releases it, then
            // succeeds.
            db->execute(QStringLiteral("INSERT INTO t VALUES ('c');"));
            releaser.join();
            QCOMPARE(db->selectValue(QStringLiteral("SELECT group_concat(v) FROM t;")), QStringLiteral("a,c"));
        }
    }

    // A write that another program's lock refuses is refused after the
    // short wait, long before the busy timeout: against its whole lock, its
    // write lock alone, and its read lock (the write's commit waits for
    // readers). Each holds a different part of SQLite's lock bytes.
    void aWriteRefusedByAnotherProgramEndsSoon_data()
    {
        QTest::addColumn<OtherProgramLock::Hold>("hold");
        QTest::newRow("its whole lock") << OtherProgramLock::Hold::Whole;
        QTest::newRow("its write lock") << OtherProgramLock::Hold::Write;
        QTest::newRow("its read lock") << OtherProgramLock::Hold::Read;
    }
    void aWriteRefusedByAnotherProgramEndsSoon()
    {
        QFETCH(OtherProgramLock::Hold, hold);
        // Long beside the short wait, so that half of it is a bound that a
        // busy machine does not reach.
        constexpr int BusyTimeoutMs = 5000;
        const QString name = QStringLiteral("refused-%1").arg(int(hold));
        auto db = created(name);
        db->execute(QStringLiteral("CREATE TABLE t (v TEXT);"));
        db->execute(QStringLiteral("INSERT INTO t VALUES ('a');"));
        db->close();
        db->setBusyTimeout(BusyTimeoutMs);
        QVERIFY(db->connect());
        OtherProgramLock tool(path(name), key("aes256:ABCDEF"), "UPDATE t SET v = 'b';", hold);
        QVERIFY(tool.held);

        QElapsedTimer clock;
        clock.start();
        QVERIFY_THROWS_EXCEPTION(DatabaseError, db->execute(QStringLiteral("INSERT INTO t VALUES ('c');")));
        const qint64 waited = clock.elapsed();
        QCOMPARE(db->lastError().kind(), DatabaseErrorKind::Busy);
        // The refusal must come before 2500 ms, half of the busy timeout.
        QVERIFY2(waited < BusyTimeoutMs / 2, qPrintable(QStringLiteral("%1 ms").arg(waited)));
    }

    void secondConnectionSeesTheSameStore()
    {
        auto db = created(QStringLiteral("shared"));
        db->execute(QStringLiteral("CREATE TABLE t (v TEXT);"));
        db->execute(QStringLiteral("INSERT INTO t VALUES ('one');"));
        // The clone has the file and key but no connection until connect is called.
        auto second = db->cloneUnconnected();
        QVERIFY(!second->isConnected());
        QVERIFY(second->connect());
        QCOMPARE(second->selectValue(QStringLiteral("SELECT v FROM t;")), QStringLiteral("one"));
    }

    // Opening another connection, and deriving the workers' key, read the
    // file's start: the locks that a reading connection holds must stay.
    void openingAnotherConnectionKeepsTheLocksHeld()
    {
        auto db = created(QStringLiteral("locks"));
        db->execute(QStringLiteral("CREATE TABLE t (v TEXT);"));
        db->execute(QStringLiteral("INSERT INTO t VALUES ('a'), ('b');"));
        Query reading = db->select(QStringLiteral("SELECT v FROM t;"));
        QVERIFY(reading.next());
        // The reading statement's shared lock is seen from outside, and must still be seen after
        // another connection opens and after the workers' key is derived.
        QVERIFY(sharedLockSeenElsewhere(path(QStringLiteral("locks"))));
        auto second = db->cloneUnconnected();
        QVERIFY(second->connect());
        QVERIFY(sharedLockSeenElsewhere(path(QStringLiteral("locks"))));
        QVERIFY(!db->derivedKey().isEmpty());
        QVERIFY(sharedLockSeenElsewhere(path(QStringLiteral("locks"))));
        // The statement still gives its second row, so it was not ended along the way.
        QVERIFY(reading.next());
        reading = Query();
        // Dropping the Query ends the statement and its lock.
        QVERIFY(!sharedLockSeenElsewhere(path(QStringLiteral("locks"))));
    }

    void replacingAQueryReleasesItsStatement()
    {
        auto db = created(QStringLiteral("moves"));
        db->execute(QStringLiteral("CREATE TABLE t (v TEXT);"));
        db->execute(QStringLiteral("INSERT INTO t VALUES ('a'), ('b');"));
        db->setBusyTimeout(100);
        Query reading = db->select(QStringLiteral("SELECT v FROM t;"));
        QVERIFY(reading.next()); // holds a read lock
        reading = db->select(QStringLiteral("SELECT 1;")); // the old statement must go with its lock
        auto writer = db->cloneUnconnected();
        writer->setBusyTimeout(100);
        QVERIFY(writer->connect());
        // The writer's insert succeeds within its 100 ms, so the replaced statement's read lock is
        // gone.
        writer->execute(QStringLiteral("INSERT INTO t VALUES ('c');"));
        // Reading a closed statement is an error, not a crash.
        db->close();
        QVERIFY(!reading.isValid());
        QVERIFY_THROWS_EXCEPTION(DatabaseError, reading.text(0));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, reading.view(0));
        // A Query whose connection has closed is invalid and reports no columns.
        QCOMPARE(reading.columnCount(), 0);
    }

    void rekeyOnlyNewKeyOpensAfterwards()
    {
        auto db = created(QStringLiteral("rekey"));
        db->execute(QStringLiteral("CREATE TABLE t (v TEXT);"));
        db->execute(QStringLiteral("INSERT INTO t VALUES ('kept');"));
        Query open = db->select(QStringLiteral("SELECT v FROM t;")); // finalized by the re-key
        QVERIFY(db->rekey(key("aes256:NEWKEY")));
        // The re-key ends open statements but keeps the connection, which now reads with the new
        // key.
        QVERIFY(!open.isValid());
        QVERIFY(db->isConnected());
        QCOMPARE(db->selectValue(QStringLiteral("SELECT v FROM t;")), QStringLiteral("kept"));
        db->close();
        QVERIFY(opens(path(QStringLiteral("rekey")), "aes256:NEWKEY"));
        QVERIFY(!opens(path(QStringLiteral("rekey")), "aes256:ABCDEF"));
    }

    // A store that another connection holds, by any lock, is left as it
    // is: nothing is written, and the connection stays open under the old
    // key (the whole lock used to end in a closed connection).
    void rekeyOfAStoreHeldElsewhereChangesNothing_data()
    {
        QTest::addColumn<QString>("held");
        QTest::newRow("reader") << QStringLiteral("SELECT v FROM t;");
        QTest::newRow("writer") << QStringLiteral("BEGIN IMMEDIATE;");
        QTest::newRow("whole lock") << QStringLiteral("BEGIN EXCLUSIVE;");
    }

    void rekeyOfAStoreHeldElsewhereChangesNothing()
    {
        QFETCH(QString, held);
        // The file name comes from the row's tag, for example "held-whole-lock".
        const QString name = QStringLiteral("held-") + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-');
        auto db = created(name);
        db->execute(QStringLiteral("CREATE TABLE t (v TEXT);"));
        for (int i = 0; i < 50; ++i)
            db->execute(QStringLiteral("INSERT INTO t VALUES (?);"), {QString(200, QChar('a' + i % 26))});
        // 100 ms of busy timeout, applied at the reconnect, bounds how long the re-key waits on
        // the holder.
        db->setBusyTimeout(100);
        db->close();
        QVERIFY(db->connect());
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        auto other = db->cloneUnconnected();
        QVERIFY(other->connect());
        // Run here; a reader's lock lasts while its statement is open.
        Query holding = other->select(held);
        // A SELECT gives a row and holds a read lock while open. A BEGIN gives none, and its lock
        // lasts until the rollback.
        QCOMPARE(holding.next(), !held.startsWith(QLatin1String("BEGIN")));
        if (held.contains(QLatin1String("EXCLUSIVE")))
            other->execute(QStringLiteral("UPDATE t SET v = 'changed' WHERE rowid = 1;"));

        QVERIFY(!db->rekey(key("aes256:NEWKEY")));
        QCOMPARE(db->lastError().kind(), DatabaseErrorKind::Busy);
        QVERIFY(db->isConnected());
        // The refused re-key keeps the old key on the object.
        QVERIFY(db->encryptionKey() == key("aes256:ABCDEF"));

        holding = Query();
        other->rollback();
        other.reset();
        QCOMPARE(db->selectValue(QStringLiteral("SELECT count(*) FROM t;")), QStringLiteral("50"));
        db->close();
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file's bytes equal those read before, so the refused re-key wrote nothing.
        QCOMPARE(file.readAll(), before);
        file.close();
        QVERIFY(opens(path(name), "aes256:ABCDEF"));
        QVERIFY(!opens(path(name), "aes256:NEWKEY"));
    }

    // Another connection takes the store's whole lock as the re-key's reopen
    // opens the file. The object then holds the key the file has (the new
    // one when the re-key wrote it, the old one when the disk was full),
    // says Busy, and connects with it once the lock has gone.
    void rekeyWhoseReopenFindsTheStoreHeldKeepsTheKeyTheFileHas_data()
    {
        QTest::addColumn<bool>("diskFull");
        QTest::newRow("re-keyed") << false;
        QTest::newRow("disk full") << true;
    }

    void rekeyWhoseReopenFindsTheStoreHeldKeepsTheKeyTheFileHas()
    {
        QFETCH(bool, diskFull);
        const QString name = diskFull ? QStringLiteral("reopen-full") : QStringLiteral("reopen-rekeyed");
        // inForce is the key the file should have after the attempt; other must no longer open it.
        const char *inForce = diskFull ? "aes256:ABCDEF" : "aes256:NEWKEY";
        const char *other = diskFull ? "aes256:NEWKEY" : "aes256:ABCDEF";
        auto db = created(name);
        db->execute(QStringLiteral("CREATE TABLE t (v TEXT);"));
        for (int i = 0; i < 50; ++i)
            db->execute(QStringLiteral("INSERT INTO t VALUES (?);"), {QString(2000, QChar('a' + i % 26))});
        db->setBusyTimeout(100);
        db->close();
        std::unique_ptr<QuotaVfs> quota;
        if (diskFull)
            quota = std::make_unique<QuotaVfs>(16 * 1024);
        QVERIFY(db->connect());

        std::unique_ptr<Database> holder;
        {
            // While this object exists, the hook runs when the store file is opened. It connects a
            // second object with the key in force and takes the exclusive lock before the re-key's
            // reopen can.
            OpenHookVfs atReopen([&] {
                holder = std::make_unique<Database>();
                holder->setDatabaseFile(path(name));
                holder->setEncryptionKey(key(inForce));
                if (holder->connect())
                    holder->execute(QStringLiteral("BEGIN EXCLUSIVE;"));
            });
            // The re-key reports success only when it wrote the file; with the disk full it fails.
            QCOMPARE(db->rekey(key("aes256:NEWKEY")), !diskFull);
            QVERIFY(OpenHookVfs::called());
        }
        QVERIFY(!diskFull || QuotaVfs::wasFull());
        QVERIFY(holder && holder->isConnected());
        QCOMPARE(db->lastError().kind(), DatabaseErrorKind::Busy);
        QVERIFY(!db->isConnected());
        QVERIFY(db->encryptionKey() == key(inForce));
        // The object stays unconnected, and connecting again is refused as Busy while the holder
        // keeps its lock.
        QVERIFY(!db->connect());
        QCOMPARE(db->lastError().kind(), DatabaseErrorKind::Busy);

        holder->rollback();
        holder.reset();
        quota.reset();
        // Once the holder has rolled back and the quota is gone, the object connects with the key
        // it kept and all 50 rows are there.
        QVERIFY(db->connect());
        QCOMPARE(db->selectValue(QStringLiteral("SELECT count(*) FROM t;")), QStringLiteral("50"));
        db->close();
        QVERIFY(opens(path(name), inForce));
        QVERIFY(!opens(path(name), other));
    }
};

QObject *makeDatabaseTest()
{
    return new DatabaseTest;
}

#include "tst_database.moc"
