#include "cardview/CardText.h"

#include <QTest>

class CardTextTest : public QObject
{
    Q_OBJECT

private slots:
    void lineEndingsAndEncodings_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("LF") << QByteArray("a\nb\n") << QStringLiteral("a\nb\n");
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringLiteral("a\nb\n");
        QTest::newRow("CR") << QByteArray("a\rb\r") << QStringLiteral("a\nb\n");
        QTest::newRow("mixed, CR CR LF") << QByteArray("a\r\r\nb\n\rc") << QStringLiteral("a\n\nb\n\nc");
        QTest::newRow("UTF-8") << QByteArray("caf\xc3\xa9 \xe2\x82\xac") << QString::fromUtf8("café €");
        QTest::newRow("not UTF-8 reads as Latin-1") << QByteArray("caf\xe9\r\n") << QString::fromUtf8("café\n");
        QTest::newRow("empty") << QByteArray() << QString();
    }

    void lineEndingsAndEncodings()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, shown);
        QCOMPARE(CardText::forDisplay(stored), shown);
    }

    void utf8Check()
    {
        QVERIFY(CardText::isUtf8("plain ascii"));
        QVERIFY(CardText::isUtf8("\xc3\xa9"));
        QVERIFY(!CardText::isUtf8("\xe9"));
        QVERIFY(!CardText::isUtf8("\xc3"));
    }
};

QObject *makeCardTextTest()
{
    return new CardTextTest;
}

#include "tst_cardtext.moc"
