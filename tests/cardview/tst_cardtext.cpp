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

    void longestLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("longest");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("one line") << QStringLiteral("abc") << 3;
        QTest::newRow("LF, last line longest") << QStringLiteral("ab\nabcd") << 4;
        QTest::newRow("CR LF") << QStringLiteral("abcde\r\nab") << 5;
        QTest::newRow("lone CR") << QStringLiteral("abc\rabcdef\r") << 6;
        QTest::newRow("paragraph separator") << QStringLiteral("abc") + QChar(QChar::ParagraphSeparator) + "ab" << 3;
        QTest::newRow("a line separator does not end a line")
            << QStringLiteral("abc") + QChar(QChar::LineSeparator) + "ab" << 6;
    }

    void longestLine()
    {
        QFETCH(QString, text);
        QFETCH(int, longest);
        QCOMPARE(CardText::longestLine(text), qsizetype(longest));
    }

    void cutIntoRows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("longerThan");
        QTest::addColumn<int>("rowLength");
        QTest::addColumn<QString>("rows");
        QTest::newRow("no line too long: unchanged")
            << QStringLiteral("0123456789\r\nabc") << 10 << 4 << QStringLiteral("0123456789\r\nabc");
        QTest::newRow("one unit over") << QStringLiteral("0123456789a") << 10 << 4 << QStringLiteral("0123\n4567\n89a");
        QTest::newRow("only the long line, endings kept")
            << QStringLiteral("ab\r\n0123456789abc\r\ncd") << 10 << 4
            << QStringLiteral("ab\r\n0123\n4567\n89ab\nc\r\ncd");
        QTest::newRow("after a blank near the row's end")
            << QString(18, QLatin1Char('a')) + " " + QString(25, QLatin1Char('b')) << 10 << 20
            << QString(18, QLatin1Char('a')) + " \n" + QString(20, QLatin1Char('b')) + "\nbbbbb";
        QTest::newRow("surrogate pair kept whole")
            << QStringLiteral("012") + QString::fromUtf8("\xf0\x9f\x98\x80") + "45678x" << 10 << 4
            << QStringLiteral("012\n") + QString::fromUtf8("\xf0\x9f\x98\x80") + "45\n678x";
        QTest::newRow("a base keeps its mark")
            << QStringLiteral("012e") + QChar(0x0301) + "56789x" << 10 << 4
            << QStringLiteral("012\ne") + QChar(0x0301) + "56\n789x";
    }

    void cutIntoRows()
    {
        QFETCH(QString, text);
        QFETCH(int, longerThan);
        QFETCH(int, rowLength);
        QFETCH(QString, rows);
        QCOMPARE(CardText::cutIntoRows(text, longerThan, rowLength), rows);
    }

    // Cut at the program's lengths, a long line comes back whole when the
    // added breaks are taken out, and no row is longer than a row.
    void cutKeepsEveryCharacter_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("no blanks") << QString(CardText::EditableLineLength * 3 + 7, QLatin1Char('x'));
        QString words;
        while (words.size() < CardText::EditableLineLength * 3)
            words += QStringLiteral("lorem ipsum dolor ");
        QTest::newRow("blanks") << words;
        QTest::newRow("one unit over the limit") << QString(CardText::EditableLineLength + 1, QLatin1Char('y'));
    }

    void cutKeepsEveryCharacter()
    {
        QFETCH(QString, line);
        const QString rows = CardText::cutIntoRows(line);
        QVERIFY(rows != line);
        QVERIFY(CardText::longestLine(rows) <= CardText::DisplayRowLength);
        QCOMPARE(QString(rows).remove(QLatin1Char('\n')), line);
        QVERIFY(!CardText::needsRows(QString(CardText::EditableLineLength, QLatin1Char('z'))));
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
