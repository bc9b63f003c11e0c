/*
 * Checks that file names made of any bytes pass through NativeName's decode and encode unchanged,
 * and that the same decoded names work as bound text in the store, on disk, in a dropped URI list
 * and in a file dialog's answer. The store is opened once in initTestCase, under a name with a
 * stray byte, and every data row reuses its one-column table t after emptying it. The other tests
 * check recovering names shown with replacement characters, and link handling in FileStatus.
 */
#include "ByteNamedFolder.h"

#include "platform/ControlEvents.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/FileStatus.h"
#include "platform/NativeName.h"

#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <unistd.h>

namespace {

// Builds a QString one UTF-16 unit at a time, so that lone surrogates such as 0xDCFF can be
// written out in the data rows.
QString units(std::initializer_list<char16_t> list)
{
    QString text;
    for (char16_t unit : list)
        text.append(QChar(unit));
    return text;
}

} // namespace

// File names are bytes: every name goes through a QString and back as the
// bytes it was, and reaches the system as those bytes.
class TestNativeName : public QObject
{
    Q_OBJECT

    ByteNamedFolder m_dir;
    Database m_db;

private slots:
    // The store's own file may have such a name too.
    void initTestCase()
    {
        m_db.setDatabaseFile(m_dir.path("store\xFF"));
        m_db.setEncryptionKey(SecretBytes("aes256:ABCDEF", 13));
        m_db.createDatabase();
        // The folder must hold exactly one entry, the store's file, listed under its decoded name.
        QCOMPARE(NativeName::entriesOf(m_dir.path()), QStringList{NativeName::decode("store\xFF")});
        m_db.execute(QStringLiteral("create table t(name text);"));
    }

    void everyNameComesBackAsItsBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("decoded");
        QTest::addColumn<bool>("stray");
        QTest::newRow("UTF-8") << QByteArray("caf\xC3\xA9 \xF0\x9F\x98\x80.txt") << QStringLiteral("café 😀.txt")
                               << false;
        // The data rows show each byte that is not valid UTF-8 becoming 0xDC00 plus the byte: 0xFF
        // becomes 0xDCFF and 0xFE becomes 0xDCFE.
        QTest::newRow("FF FE") << QByteArray("bad\xFF\xFE.txt")
                               << units({u'b', u'a', u'd', 0xDCFF, 0xDCFE, u'.', u't', u'x', u't'})
                               << true;
        QTest::newRow("Latin-1 é") << QByteArray("caf\xE9") << units({u'c', u'a', u'f', 0xDCE9}) << true;
        // UTF-8 that encodes a surrogate is not accepted as text, so each of its three bytes is
        // kept as its own stray unit.
        QTest::newRow("encoded surrogate") << QByteArray("\xED\xB3\xBF")
                                           << units({0xDCED, 0xDCB3, 0xDCBF}) << true;
        // The overlong form of '/' is not decoded, so it never turns into a path separator.
        QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << units({0xDCC0, 0xDCAF}) << true;
        QTest::newRow("cut sequence at the end") << QByteArray("a\xE2\x82") << units({u'a', 0xDCE2, 0xDC82})
                                                 << true;
    }

    void everyNameComesBackAsItsBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, decoded);
        QFETCH(bool, stray);
        QCOMPARE(NativeName::decode(bytes), decoded);
        QCOMPARE(NativeName::encode(decoded), bytes);
        QCOMPARE(NativeName::holdsStrayBytes(decoded), stray);

        // Through the store as text, bound and read back.
        m_db.execute(QStringLiteral("delete from t;"));
        m_db.execute(QStringLiteral("insert into t values(?);"), {decoded});
        Query q = m_db.select(QStringLiteral("select name, hex(name) from t;"));
        QVERIFY(q.next());
        QCOMPARE(q.text(0), decoded);
        // SQLite's hex() of the stored text must equal the original bytes, so the store keeps the
        // name's own bytes rather than an encoding of the surrogates.
        QCOMPARE(q.text(1).toLatin1(), bytes.toHex().toUpper());

        // On the disk, from a drop and from a file dialog's decoded answer.
        ByteNamedFolder dir;
        const QString name = dir.file(bytes, "content");
        QVERIFY(!name.isEmpty());
        const QByteArray path = NativeName::encode(name);
        QCOMPARE(FileStatus::of(name).kind, FileStatus::Kind::File);
        // 7 is the length of "content", which dir.file wrote.
        QCOMPARE(FileStatus::of(name).size, 7);
        QVERIFY(NativeName::entriesOf(dir.path()).contains(decoded));

        QMimeData mime;
        // Every byte except '/' is percent-encoded, so stray bytes reach the URI as %XX and the
        // drop must turn them back into the same name.
        mime.setData(QStringLiteral("text/uri-list"), "file://" + path.toPercentEncoding("/") + "\r\n");
        QCOMPARE(ControlEvents::droppedFiles(&mime), QStringList{name});

        QString answered;
        // Only the open-files handler is set, and it answers with QFile::decodeName of the raw
        // path. openFiles must map that answer back to the byte-exact name.
        Dialogs::setAnswerer({{}, [&](const Dialogs::OpenFilesRequest &) { return QStringList{QFile::decodeName(path)}; }, {}});
        answered = Dialogs::openFiles(nullptr, {}).value(0);
        // Clears the answerer so that later dialogs get no canned answer.
        Dialogs::setAnswerer({});
        QCOMPARE(answered, name);
    }

    // Names that need no recovery, or that cannot be told apart, come
    // through as given.
    void recoveryTakesOnlyOneMatch()
    {
        ByteNamedFolder dir;
        QVERIFY(!dir.file("x\xFF.txt", "1").isEmpty());
        // U+FFFD stands where the 0xFF byte was, the way a lossy decoder would show the name.
        const QString shown = dir.path() + QStringLiteral("/x\uFFFD.txt");
        QCOMPARE(NativeName::recovered(shown), dir.path("x\xFF.txt"));
        QVERIFY(!dir.file("x\xFE.txt", "2").isEmpty());
        // With x\xFE.txt present as well, two files fit the shown name, so it comes back
        // unchanged.
        QCOMPARE(NativeName::recovered(shown), shown);
        const QString plain = dir.path("plain.txt");
        QCOMPARE(NativeName::recovered(plain), plain);
    }

    // A link is followed to its file; a link that leads nowhere is missing.
    void statusFollowsLinks()
    {
        ByteNamedFolder dir;
        QVERIFY(!dir.file("t\xFF", "abc").isEmpty());
        QCOMPARE(::symlink("t\xFF", (dir.bytes() + "/link").constData()), 0);
        QCOMPARE(::symlink("gone", (dir.bytes() + "/dead").constData()), 0);
        const QString link = dir.path("link");
        QCOMPARE(FileStatus::of(link).kind, FileStatus::Kind::File);
        QVERIFY(FileStatus::isLink(link));
        // The final target is the folder's canonical path joined with the decoded stray-byte name.
        QCOMPARE(FileStatus::finalTarget(link), QFileInfo(dir.path()).canonicalFilePath() + QChar(u'/') + NativeName::decode("t\xFF"));
        const QString dead = dir.path("dead");
        QCOMPARE(FileStatus::of(dead).kind, FileStatus::Kind::Missing);
        QVERIFY(FileStatus::finalTarget(dead).isEmpty());
        QVERIFY(FileStatus::isFolder(dir.path()));
    }
};

QObject *makeNativeNameTest()
{
    return new TestNativeName;
}

#include "tst_nativename.moc"
