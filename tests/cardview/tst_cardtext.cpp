#include "cardview/CardSave.h"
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

    // How stored bytes read: UTF-8, Latin-1, or UTF-8 with stray bytes, each
    // of which reads as its Latin-1 character at a noted place.
    void howBytesRead_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<bool>("bom");
        QTest::addColumn<QList<qsizetype>>("strays");
        const int utf8 = int(CardText::Encoding::Utf8);
        const int latin1 = int(CardText::Encoding::Latin1);
        const int mixed = int(CardText::Encoding::Mixed);
        QTest::newRow("UTF-8") << QByteArray("caf\xC3\xA9") << QString::fromUtf8("café") << utf8 << false
                               << QList<qsizetype>{};
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBFx") << "x" << utf8 << true << QList<qsizetype>{};
        QTest::newRow("Latin-1") << QByteArray("caf\xE9\r\n") << QString::fromUtf8("café\n") << latin1 << false
                                 << QList<qsizetype>{};
        QTest::newRow("UTF-8 and stray bytes, CR LF before one")
            << QByteArray("\xC3\xBC\xFF\r\n\xE9") << QString::fromUtf8("ü\xC3\xBF\n\xC3\xA9") << mixed << false
            << QList<qsizetype>{1, 3};
        QTest::newRow("an overlong form is not UTF-8")
            << QByteArray("\xC0\xAF\xC3\xA9") << QString::fromUtf8("\xC3\x80\xC2\xAF\xC3\xA9") << mixed << false
            << QList<qsizetype>{0, 1};
        QTest::newRow("nor is an encoded surrogate")
            << QByteArray("\xED\xA0\x80\xF0\x9F\x98\x80") << QString::fromUtf8("\xC3\xAD\xC2\xA0\xC2\x80\xF0\x9F\x98\x80")
            << mixed << false << QList<qsizetype>{0, 1, 2};
    }

    void howBytesRead()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, text);
        QFETCH(int, encoding);
        QFETCH(bool, bom);
        QFETCH(QList<qsizetype>, strays);
        const CardText::Decoded read = CardText::decodeCard(stored, true);
        QCOMPARE(read.text, text);
        QCOMPARE(int(read.form.encoding), encoding);
        QCOMPARE(read.form.utf8Bom, bom);
        QCOMPARE(read.form.strayBytes, strays);
    }

    // A saved edit: every byte outside it is written back as it was read.
    void savedBytes_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("at"); // where the edit begins in the text read
        QTest::addColumn<int>("removed");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("saved");
        QTest::addColumn<bool>("becameUtf8");
        const QString eAcute = QString::fromUtf8("é");
        QTest::newRow("UTF-8, byte-order mark kept")
            << QByteArray("\xEF\xBB\xBF" "ab") << 1 << 0 << eAcute << QByteArray("\xEF\xBB\xBF" "a\xC3\xA9" "b")
            << false;
        QTest::newRow("Latin-1 stays Latin-1") << QByteArray("\xE9t\xE9") << 1 << 1 << eAcute
                                               << QByteArray("\xE9\xE9\xE9") << false;
        QTest::newRow("Latin-1 cannot hold the euro sign")
            << QByteArray("\xE9t\xE9") << 3 << 0 << QString::fromUtf8("€")
            << QByteArray("\xC3\xA9t\xC3\xA9\xE2\x82\xAC") << true;
        QTest::newRow("stray bytes around an edit in the middle")
            << QByteArray("\xFF a \xC3\xBC b \xFE") << 4 << 0 << eAcute
            << QByteArray("\xFF a \xC3\xA9\xC3\xBC b \xFE") << false;
        QTest::newRow("a stray byte deleted, the next kept")
            << QByteArray("\xFF a \xFE") << 0 << 1 << QString() << QByteArray(" a \xFE") << false;
        QTest::newRow("a typed character is UTF-8, the stray byte like it kept")
            << QByteArray("\xFF a \xC3\xBC") << 3 << 0 << QString::fromUtf8("ÿ")
            << QByteArray("\xFF a\xC3\xBF \xC3\xBC") << false;
        QTest::newRow("appended, CR LF made LF")
            << QByteArray("\xC3\xBC\r\n\xFF") << 3 << 0 << "X" << QByteArray("\xC3\xBC\n\xFFX") << false;
    }

    void savedBytes()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, at);
        QFETCH(int, removed);
        QFETCH(QString, typed);
        QFETCH(QByteArray, saved);
        QFETCH(bool, becameUtf8);
        const CardText::Decoded read = CardText::decodeCard(stored, true);
        const QString edited = QString(read.text).replace(at, removed, typed);
        const CardSave::Encoded written = CardSave::encode(read.text, edited, read.form);
        QCOMPARE(written.bytes, saved);
        QCOMPARE(written.becameUtf8, becameUtf8);
        // The form written is the form the bytes read in again.
        const CardText::Decoded again = CardText::decodeCard(written.bytes, true);
        QCOMPARE(again.text, edited);
        QCOMPARE(again.form.strayBytes, written.form.strayBytes);
        QCOMPARE(CardSave::encode(again.text, again.text, written.form).bytes, saved);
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
