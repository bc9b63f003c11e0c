#include "platform/Database.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

namespace {

SecretBytes key(const char *text)
{
    return SecretBytes(text, qsizetype(strlen(text)));
}

} // namespace

class DatabaseTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

    std::unique_ptr<Database> created(const QString &name, const char *keyText = "aes256:ABCDEF")
    {
        auto db = std::make_unique<Database>();
        db->setDatabaseFile(path(name));
        db->setEncryptionKey(key(keyText));
        db->createDatabase();
        return db;
    }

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
            QCOMPARE(q.integer(QStringLiteral("ROWID")), 1);
            QCOMPARE(q.text(QStringLiteral("name")), QStringLiteral("it's \"quoted\"; DROP TABLE cards;--"));
            QCOMPARE(q.bytes(QStringLiteral("body")), raw);
            QVERIFY(!q.next());
            QVERIFY_THROWS_EXCEPTION(DatabaseError, q.text(QStringLiteral("nope")));
        }
        QFile file(path(QStringLiteral("store")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.size() > 0);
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
            QCOMPARE(error.code() & 0xff, SQLITE_ERROR);
            QVERIFY(error.message().contains(QStringLiteral("missing_table")));
        }
        QVERIFY_THROWS_EXCEPTION(DatabaseError, db->execute(QStringLiteral("SELECT ?;"), {}));
        // A failed statement leaves the connection usable.
        QCOMPARE(db->selectValue(QStringLiteral("SELECT ? || ?;"), {QStringLiteral("a"), QStringLiteral("b")}),
                 QStringLiteral("ab"));
    }

    void transactionRollsBack()
    {
        auto db = created(QStringLiteral("tx"));
        db->execute(QStringLiteral("CREATE TABLE t (v TEXT);"));
        db->begin();
        db->execute(QStringLiteral("INSERT INTO t VALUES ('x');"));
        db->rollback();
        QCOMPARE(db->selectValue(QStringLiteral("SELECT count(*) FROM t;")), QStringLiteral("0"));
    }

    void secondConnectionSeesTheSameStore()
    {
        auto db = created(QStringLiteral("shared"));
        db->execute(QStringLiteral("CREATE TABLE t (v TEXT);"));
        db->execute(QStringLiteral("INSERT INTO t VALUES ('one');"));
        auto second = db->cloneUnconnected();
        QVERIFY(!second->isConnected());
        QVERIFY(second->connect());
        QCOMPARE(second->selectValue(QStringLiteral("SELECT v FROM t;")), QStringLiteral("one"));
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
        writer->execute(QStringLiteral("INSERT INTO t VALUES ('c');"));
        // Reading a closed statement is an error, not a crash.
        db->close();
        QVERIFY(!reading.isValid());
        QVERIFY_THROWS_EXCEPTION(DatabaseError, reading.text(0));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, reading.view(0));
        QCOMPARE(reading.columnCount(), 0);
    }

    void rekeyOnlyNewKeyOpensAfterwards()
    {
        auto db = created(QStringLiteral("rekey"));
        db->execute(QStringLiteral("CREATE TABLE t (v TEXT);"));
        db->execute(QStringLiteral("INSERT INTO t VALUES ('kept');"));
        Query open = db->select(QStringLiteral("SELECT v FROM t;")); // finalized by the re-key
        QVERIFY(db->rekey(key("aes256:NEWKEY")));
        QVERIFY(!open.isValid());
        QVERIFY(db->isConnected());
        QCOMPARE(db->selectValue(QStringLiteral("SELECT v FROM t;")), QStringLiteral("kept"));
        db->close();
        QVERIFY(opens(path(QStringLiteral("rekey")), "aes256:NEWKEY"));
        QVERIFY(!opens(path(QStringLiteral("rekey")), "aes256:ABCDEF"));
    }

    void rekeyBlockedByReaderFailsAndKeepsOldKey()
    {
        auto db = created(QStringLiteral("locked"));
        db->execute(QStringLiteral("CREATE TABLE t (v TEXT);"));
        for (int i = 0; i < 50; ++i)
            db->execute(QStringLiteral("INSERT INTO t VALUES (?);"), {QString(200, QChar('a' + i % 26))});
        db->setBusyTimeout(100);
        db->close();
        QVERIFY(db->connect());

        auto reader = db->cloneUnconnected();
        QVERIFY(reader->connect());
        Query reading = reader->select(QStringLiteral("SELECT v FROM t;"));
        QVERIFY(reading.next()); // holds a shared lock while the statement is open

        QVERIFY(!db->rekey(key("aes256:NEWKEY")));
        QVERIFY(!db->lastError().message().isEmpty());
        QVERIFY(db->isConnected()); // reconnected with the old key
        QCOMPARE(db->selectValue(QStringLiteral("SELECT count(*) FROM t;")), QStringLiteral("50"));

        reading = Query();
        reader.reset();
        db->close();
        QVERIFY(opens(path(QStringLiteral("locked")), "aes256:ABCDEF"));
        QVERIFY(!opens(path(QStringLiteral("locked")), "aes256:NEWKEY"));
    }
};

QObject *makeDatabaseTest()
{
    return new DatabaseTest;
}

#include "tst_database.moc"
