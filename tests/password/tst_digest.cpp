/*
 * Checks passwordDigest against fixed digests for ASCII, two-byte and emoji entries, including the
 * key formed with Database::KeyPrefix. It also checks that case matters, that empty input gives an
 * empty digest, and that copies of SecretBytes keep separate bytes.
 */
#include "platform/Database.h"
#include "shared/PasswordDigest.h"

#include <QTest>

class DigestTest : public QObject
{
    Q_OBJECT

private slots:
    void knownDigests_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("digest");
        QTest::newRow("ascii 8") << QStringLiteral("Abcdef1!") << QByteArray("9C50D85DB5D3CC41");
        QTest::newRow("ascii 9") << QStringLiteral("Passw0rd!") << QByteArray("B6ADA6DEF6EC65082E");
        QTest::newRow("two-byte character") << QString::fromUtf8("Pässw0rd!") << QByteArray("5724A4A87C24450D2C");
        // The emoji is two UTF-16 units but one code point, so the expected digest has 18
        // characters, two for each of the nine.
        QTest::newRow("emoji, one code point") << QString::fromUtf8("Abcdef1!😀") << QByteArray("DF14CECB1D54C818B0");
        QTest::newRow("ascii 12") << QStringLiteral("Aa1!Aa1!Aa1!") << QByteArray("296BA759FBF45482DBCA710F");
    }

    void knownDigests()
    {
        QFETCH(QString, password);
        QFETCH(QByteArray, digest);
        const SecretBytes result = passwordDigest(password);
        QCOMPARE(result.view(), digest);
        QCOMPARE(result.size(), 2 * codePointCount(password));
        // The key is the prefix and the whole digest.
        QCOMPARE(result.withPrefix(Database::KeyPrefix).view(), QByteArray("aes256:") + digest);
    }

    void sameTextSameDigestCaseMatters()
    {
        QVERIFY(passwordDigest(QStringLiteral("Abcdef1!")) == passwordDigest(QStringLiteral("Abcdef1!")));
        QVERIFY(!(passwordDigest(QStringLiteral("Abcdef1!")) == passwordDigest(QStringLiteral("abcdef1!"))));
    }

    void emptyTextGivesEmptyDigest()
    {
        QVERIFY(passwordDigest(QString()).isEmpty());
        QVERIFY(passwordDigest(QStringLiteral("")).isEmpty());
    }

    void secretBytesAreNotShared()
    {
        SecretBytes a(passwordDigest(QStringLiteral("Abcdef1!")));
        SecretBytes b = a;
        // Different data pointers show the copy owns its bytes, so clearing a leaves b intact.
        QVERIFY(a.constData() != b.constData());
        a.clear();
        QVERIFY(a.isEmpty());
        QCOMPARE(b.view(), QByteArray("9C50D85DB5D3CC41"));
    }
};

QObject *makeDigestTest()
{
    return new DigestTest;
}

#include "tst_digest.moc"
