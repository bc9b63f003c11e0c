/*
 * Checks how CardText reads stored card bytes into display text, measures lines and cuts over-long
 * lines into rows, and how CardSave writes the text back to bytes. Each `*_data` slot fills a
 * table whose columns the slot of the same name fetches by name, row by row. Decoding gives both
 * the text and the form it was read in (encoding and byte-order mark). `CardSave::encode` takes
 * the edited text with that form and must give back every byte outside the edits as it was read. A
 * byte that is not part of valid UTF-8 reads as the character that `stray` gives for it, and
 * writing that character puts the same byte back.
 */
#include "cardview/CardSave.h"
#include "cardview/CardText.h"
#include "platform/NativeName.h"

#include <QTest>

class CardTextTest : public QObject
{
    Q_OBJECT

    static QString stray(uchar byte) { return QString(NativeName::strayCharacter(byte)); }

private slots:
    // CR LF and a lone CR each become LF. A CR followed by CR LF, or an LF followed by a CR,
    // counts as two breaks: "a\r\r\nb\n\rc" gives two LFs after "a" and two after "b".
    void lineEndingsAndEncodings_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("LF") << QByteArray("a\nb\n") << QStringLiteral("a\nb\n");
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringLiteral("a\nb\n");
        QTest::newRow("CR") << QByteArray("a\rb\r") << QStringLiteral("a\nb\n");
        QTest::newRow("mixed, CR CR LF") << QByteArray("a\r\r\nb\n\rc") << QStringLiteral("a\n\nb\n\nc");
        QTest::newRow("UTF-8") << QByteArray("caf\xc3\xa9 \xe2\x82\xac") << QString::fromUtf8("café €");
        // 0xE9 alone fails the UTF-8 check, so the whole text reads as Latin-1, giving é; the CR
        // LF still becomes LF.
        QTest::newRow("not UTF-8 reads as Latin-1") << QByteArray("caf\xe9\r\n") << QString::fromUtf8("café\n");
        QTest::newRow("empty") << QByteArray() << QString();
    }

    void lineEndingsAndEncodings()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, shown);
        // `forDisplay` does both jobs at once: it picks the encoding and turns the line endings
        // into LF.
        QCOMPARE(CardText::forDisplay(stored), shown);
    }

    // Lengths are counted in UTF-16 units. LF, CR LF, a lone CR and U+2029 each end a line, and
    // the CR of a CR LF is not counted, so "abcde\r\nab" gives 5.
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
        // U+2028 is counted as a character of the line, so "abc", the separator and "ab" make a
        // single line of 3 + 1 + 2 = 6.
        QTest::newRow("a line separator does not end a line")
            << QStringLiteral("abc") + QChar(QChar::LineSeparator) + "ab" << 6;
    }

    void longestLine()
    {
        QFETCH(QString, text);
        QFETCH(int, longest);
        // Cast because `longestLine` returns qsizetype, and QCOMPARE needs both sides of one type.
        QCOMPARE(CardText::longestLine(text), qsizetype(longest));
    }

    // Only lines longer than `longerThan` are cut, into rows of at most `rowLength` units joined
    // by LF. Every other line, and every original line ending, is left as it stood.
    void cutIntoRows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("longerThan");
        QTest::addColumn<int>("rowLength");
        QTest::addColumn<QString>("rows");
        QTest::newRow("no line too long: unchanged")
            << QStringLiteral("0123456789\r\nabc") << 10 << 4 << QStringLiteral("0123456789\r\nabc");
        // 11 units against a limit of 10 is enough to cut: "0123", "4567", then the last 3 units
        // "89a".
        QTest::newRow("one unit over") << QStringLiteral("0123456789a") << 10 << 4 << QStringLiteral("0123\n4567\n89a");
        // The 13-unit middle line becomes rows of 4, 4, 4 and 1 unit; its own CR LF follows the
        // last row "c", and the short lines are untouched.
        QTest::newRow("only the long line, endings kept")
            << QStringLiteral("ab\r\n0123456789abc\r\ncd") << 10 << 4
            << QStringLiteral("ab\r\n0123\n4567\n89ab\nc\r\ncd");
        // With 18 a's, a blank and 25 b's, the first row ends just after the blank at 19 units
        // instead of at 20. The b's then fill a row of 20 and a last row of 5.
        QTest::newRow("after a blank near the row's end")
            << QString(18, QLatin1Char('a')) + " " + QString(25, QLatin1Char('b')) << 10 << 20
            << QString(18, QLatin1Char('a')) + " \n" + QString(20, QLatin1Char('b')) + "\nbbbbb";
        // "012" plus the emoji (two units) plus "45678x" makes 11 units. A plain cut at 4 would
        // split the pair, so the first row stops at "012", and the pair with "45" makes the next 4
        // units.
        QTest::newRow("surrogate pair kept whole")
            << QStringLiteral("012") + QString::fromUtf8("\xf0\x9f\x98\x80") + "45678x" << 10 << 4
            << QStringLiteral("012\n") + QString::fromUtf8("\xf0\x9f\x98\x80") + "45\n678x";
        // Unlike a surrogate pair, two stray characters side by side may be cut apart, each one
        // staying whole.
        QTest::newRow("a stray byte is a character of its own")
            << QStringLiteral("012") + stray(0xFF) + stray(0xFE) + "5678xy" << 10 << 4
            << QStringLiteral("012") + stray(0xFF) + "\n" + stray(0xFE) + "567\n8xy";
        // 'e' followed by U+0301 moves to the next row as a unit, so the first row is only "012",
        // and the second is e, the mark, '5' and '6'.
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
        // Calls the three-argument form; `cutKeepsEveryCharacter` below uses the program's own
        // lengths instead.
        QCOMPARE(CardText::cutIntoRows(text, longerThan, rowLength), rows);
    }

    // Cut at the program's lengths, a long line comes back whole when the
    // added breaks are taken out, and no row is longer than a row.
    void cutKeepsEveryCharacter_data()
    {
        QTest::addColumn<QString>("line");
        // Three times the editable limit plus 7, with no blank anywhere to cut after.
        QTest::newRow("no blanks") << QString(CardText::EditableLineLength * 3 + 7, QLatin1Char('x'));
        QString words;
        // Adds whole phrases until the text is at least three times the limit, so it may run past
        // that by up to one phrase.
        while (words.size() < CardText::EditableLineLength * 3)
            words += QStringLiteral("lorem ipsum dolor ");
        QTest::newRow("blanks") << words;
        // The smallest line that still needs rows, so the limit is tested from just above.
        QTest::newRow("one unit over the limit") << QString(CardText::EditableLineLength + 1, QLatin1Char('y'));
    }

    void cutKeepsEveryCharacter()
    {
        QFETCH(QString, line);
        // The one-argument form uses the program's lengths, so rows must fit within
        // `DisplayRowLength`.
        const QString rows = CardText::cutIntoRows(line);
        QVERIFY(rows != line);
        QVERIFY(CardText::longestLine(rows) <= CardText::DisplayRowLength);
        // None of these lines holds an LF, so removing every LF removes only the added breaks.
        // Getting the line back shows the cut neither drops nor adds any other character.
        QCOMPARE(QString(rows).remove(QLatin1Char('\n')), line);
        // A line of exactly `EditableLineLength` units does not need rows; only longer lines do.
        QVERIFY(!CardText::needsRows(QString(CardText::EditableLineLength, QLatin1Char('z'))));
    }

    // How stored bytes read: UTF-8, Latin-1, or UTF-8 with stray bytes, each
    // of which reads as its stray character.
    void howBytesRead_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("text");
        // The encoding travels as an int, a type QTest columns take without registering the enum.
        QTest::addColumn<int>("encoding");
        QTest::addColumn<bool>("bom");
        const int utf8 = int(CardText::Encoding::Utf8);
        const int latin1 = int(CardText::Encoding::Latin1);
        const int mixed = int(CardText::Encoding::Mixed);
        QTest::newRow("UTF-8") << QByteArray("caf\xC3\xA9") << QString::fromUtf8("café") << utf8 << false;
        // The byte-order mark is not part of the text; it is kept only in `utf8Bom`, and the round
        // trip below writes it back.
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBFx") << "x" << utf8 << true;
        // A stray byte after the mark makes the card Mixed, and the mark is still recorded.
        QTest::newRow("byte-order mark and a stray byte")
            << QByteArray("\xEF\xBB\xBF\xC3\xBC\xFF") << QString::fromUtf8("ü") + stray(0xFF) << mixed << true;
        QTest::newRow("Latin-1") << QByteArray("caf\xE9\r\n") << QString::fromUtf8("café\n") << latin1 << false;
        // The CR LF between the stray bytes still becomes LF, and 0xE9 after it reads as a stray
        // character, not as Latin-1 é, because the card as a whole is Mixed.
        QTest::newRow("UTF-8 and stray bytes, CR LF before one")
            << QByteArray("\xC3\xBC\xFF\r\n\xE9") << QString::fromUtf8("ü") + stray(0xFF) + "\n" + stray(0xE9) << mixed
            << false;
        // 0xC0 0xAF is an overlong form, so each of its bytes becomes a stray character, while the
        // valid é after it still reads as UTF-8.
        QTest::newRow("an overlong form is not UTF-8")
            << QByteArray("\xC0\xAF\xC3\xA9") << stray(0xC0) + stray(0xAF) + QString::fromUtf8("é") << mixed << false;
        // 0xED 0xA0 0x80 encodes a surrogate, so it gives three stray characters; the four-byte
        // emoji that follows is valid.
        QTest::newRow("nor is an encoded surrogate")
            << QByteArray("\xED\xA0\x80\xF0\x9F\x98\x80")
            << stray(0xED) + stray(0xA0) + stray(0x80) + QString::fromUtf8("\xF0\x9F\x98\x80") << mixed << false;
        // U+10080 is written with the same low half as the stray byte 0x80.
        QTest::newRow("a stray byte after a character outside the first plane")
            << QByteArray("\xF0\x90\x82\x80\x80") << QString::fromUtf8("\xF0\x90\x82\x80") + stray(0x80) << mixed
            << false;
    }

    void howBytesRead()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, text);
        QFETCH(int, encoding);
        QFETCH(bool, bom);
        // Each row is checked three ways: the text, the encoding and whether a byte-order mark was
        // seen.
        const CardText::Decoded read = CardText::decodeCard(stored, true);
        QCOMPARE(read.text, text);
        QCOMPARE(int(read.form.encoding), encoding);
        QCOMPARE(read.form.utf8Bom, bom);
        // Read back unedited, the bytes are the same (line endings as LF).
        QByteArray lf = stored;
        // The text holds LF where the file had CR LF, so the expected bytes are the stored ones
        // with each CR LF made LF; for example "caf\xE9\r\n" is expected back as "caf\xE9\n".
        lf.replace("\r\n", "\n");
        // Encoding unedited text with the form it was read in must give back the stored bytes.
        QCOMPARE(CardSave::encode(read.text, read.form).bytes, lf);
    }

    // A lone surrogate that stands for no byte (no typed, pasted or read
    // text holds one) is written as '?' wherever it stands, before or after
    // a stray byte, as in a file name.
    void aLoneSurrogateOfNoByteIsWrittenAsAQuestionMark()
    {
        // Lone surrogates stand before 'a', after 'b' (a low half) and before 'c' (a high half),
        // with a stray byte between, so each position is tried.
        const QString text = QChar(char16_t(0xD800)) + QStringLiteral("a") + stray(0xFF) + QStringLiteral("b")
                             + QChar(char16_t(0xDC41)) + QChar(char16_t(0xD800)) + QStringLiteral("c");
        // The literal is split after "\xFF" because "\xFFb" would be read as a single hex escape.
        const QByteArray bytes("?a\xFF" "b??c");
        QCOMPARE(CardSave::bytesOf(text, false), bytes);
        // The card writer and the file-name encoder must give the same bytes for the same text.
        QCOMPARE(NativeName::encode(text), bytes);
    }

    // Saved edits: every byte outside them is written back as it was read,
    // however many edits there are and wherever they lie.
    void savedBytes_data()
    {
        QTest::addColumn<QByteArray>("stored");
        // Edits applied in order: where in the text as it stands (-1: at its
        // end), how many units they remove, what they put in.
        QTest::addColumn<QList<int>>("at");
        QTest::addColumn<QList<int>>("removed");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QByteArray>("saved");
        QTest::addColumn<bool>("becameUtf8");
        // The same é serves as typed text in several rows.
        const QString eAcute = QString::fromUtf8("é");
        // é typed at 1 goes in as C3 A9 between 'a' and 'b', and the byte-order mark in front is
        // kept.
        QTest::newRow("UTF-8, byte-order mark kept")
            << QByteArray("\xEF\xBB\xBF" "ab") << QList<int>{1} << QList<int>{0} << QStringList{eAcute}
            << QByteArray("\xEF\xBB\xBF" "a\xC3\xA9" "b") << false;
        // Replacing 't' with é keeps the card Latin-1, so every é is the single byte 0xE9.
        QTest::newRow("Latin-1 stays Latin-1") << QByteArray("\xE9t\xE9") << QList<int>{1} << QList<int>{1}
                                               << QStringList{eAcute} << QByteArray("\xE9\xE9\xE9") << false;
        // € has no Latin-1 byte, so the whole card is written as UTF-8: both existing é become C3
        // A9 and `becameUtf8` is set.
        QTest::newRow("Latin-1 cannot hold the euro sign")
            << QByteArray("\xE9t\xE9") << QList<int>{3} << QList<int>{0} << QStringList{QString::fromUtf8("€")}
            << QByteArray("\xC3\xA9t\xC3\xA9\xE2\x82\xAC") << true;
        // Index 0 and -1 (the end) put X before ü and Y after "three"; the two stray bytes in
        // between come back as they were.
        QTest::newRow("stray bytes, edits at both ends")
            << QByteArray("\xC3\xBC one \xFF two \xFE three") << QList<int>{0, -1} << QList<int>{0, 0}
            << QStringList{"X", "Y"} << QByteArray("X\xC3\xBC one \xFF two \xFE threeY") << false;
        // Counting each stray character as one unit, index 2 is 'a' and index 10 is 'c'. The é
        // replacing 'a' is also one unit, so the second index needs no shift.
        QTest::newRow("stray bytes, two edits between them")
            << QByteArray("\xFF a \xC3\xBC b \xFE c \xFD") << QList<int>{2, 10} << QList<int>{1, 1}
            << QStringList{eAcute, QString::fromUtf8("ü")} << QByteArray("\xFF \xC3\xA9 \xC3\xBC b \xFE \xC3\xBC \xFD")
            << false;
        // Removing the stray character at 0 drops its byte, and 0xFE further on is still written
        // as it was read.
        QTest::newRow("a stray byte deleted, the next kept")
            << QByteArray("\xFF a \xFE") << QList<int>{0} << QList<int>{1} << QStringList{QString()}
            << QByteArray(" a \xFE") << false;
        // The typed ÿ is written as UTF-8 C3 BF, while the stray character just before it stays
        // the single byte 0xFF.
        QTest::newRow("a typed character is UTF-8, the stray byte beside it kept")
            << QByteArray("\xFF a \xC3\xBC") << QList<int>{1} << QList<int>{0} << QStringList{QString::fromUtf8("ÿ")}
            << QByteArray("\xFF\xC3\xBF a \xC3\xBC") << false;
        // After the first edit the text is " a ü", so index 3 is just before ü; the stray
        // character put back there is written as the raw byte 0xFF.
        QTest::newRow("a stray byte moved stays a byte")
            << QByteArray("\xFF a \xC3\xBC") << QList<int>{0, 3} << QList<int>{1, 0}
            << QStringList{QString(), stray(0xFF)} << QByteArray(" a \xFF\xC3\xBC") << false;
        // The text is ü, LF and the stray character, so index 3 is its end; the CR LF is saved as
        // LF.
        QTest::newRow("appended, CR LF made LF")
            << QByteArray("\xC3\xBC\r\n\xFF") << QList<int>{3} << QList<int>{0} << QStringList{"X"}
            << QByteArray("\xC3\xBC\n\xFFX") << false;
        // With no stray byte left the rest is plain UTF-8, which the re-read at the end of the
        // test checks against the form the save gave.
        QTest::newRow("the last stray byte deleted: UTF-8")
            << QByteArray("\xC3\xBC\xFF") << QList<int>{1} << QList<int>{1} << QStringList{QString()}
            << QByteArray("\xC3\xBC") << false;
        // A stray character added to a UTF-8 card is written as its raw byte, and the mark in
        // front is kept.
        QTest::newRow("a stray byte put into a UTF-8 card")
            << QByteArray("\xEF\xBB\xBF\xC3\xBC") << QList<int>{1} << QList<int>{0} << QStringList{stray(0xFE)}
            << QByteArray("\xEF\xBB\xBF\xC3\xBC\xFE") << false;
        // In a Latin-1 card a stray character is likewise written as its byte, 0x80.
        QTest::newRow("a stray byte put into a Latin-1 card")
            << QByteArray("caf\xE9") << QList<int>{4} << QList<int>{0} << QStringList{stray(0x80)}
            << QByteArray("caf\xE9\x80") << false;
        // € goes in at 4, before the stray character added there first. It turns the card into
        // UTF-8 (é becomes C3 A9 and € becomes E2 82 AC), while the stray character stays the byte
        // 0x80.
        QTest::newRow("a Latin-1 card made UTF-8 keeps a stray byte as a byte")
            << QByteArray("caf\xE9") << QList<int>{4, 4} << QList<int>{0, 0}
            << QStringList{stray(0x80), QString::fromUtf8("€")} << QByteArray("caf\xC3\xA9\xE2\x82\xAC\x80") << true;
    }

    void savedBytes()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QList<int>, at);
        QFETCH(QList<int>, removed);
        QFETCH(QStringList, typed);
        QFETCH(QByteArray, saved);
        QFETCH(bool, becameUtf8);
        const CardText::Decoded read = CardText::decodeCard(stored, true);
        QString edited = read.text;
        // Each edit is applied to the text as the earlier edits left it, and -1 means that text's
        // current end.
        for (qsizetype i = 0; i < at.size(); ++i)
            edited.replace(at.at(i) < 0 ? edited.size() : at.at(i), removed.at(i), typed.at(i));
        const CardSave::Encoded written = CardSave::encode(edited, read.form);
        QCOMPARE(written.bytes, saved);
        QCOMPARE(written.becameUtf8, becameUtf8);
        // The bytes read again are in the form the save gave, and saved
        // again unedited they stay as they are.
        const CardText::Decoded again = CardText::decodeCard(written.bytes, true);
        // Reading the saved bytes back must give the form the save reported, including a card that
        // became UTF-8.
        QCOMPARE(int(again.form.encoding), int(written.form.encoding));
        QCOMPARE(again.form.utf8Bom, written.form.utf8Bom);
        // Saving the re-read text unedited must give the same bytes again.
        QCOMPARE(CardSave::encode(again.text, again.form).bytes, saved);
        // The form the save returned, used with the edited text, also gives the same bytes.
        QCOMPARE(CardSave::encode(edited, written.form).bytes, saved);
    }

    void utf8Check()
    {
        QVERIFY(CardText::isUtf8("plain ascii"));
        QVERIFY(CardText::isUtf8("\xc3\xa9"));
        QVERIFY(!CardText::isUtf8("\xe9"));
        // A lead byte with no continuation byte after it is not UTF-8.
        QVERIFY(!CardText::isUtf8("\xc3"));
    }
};

// Returns a test object with no parent, so the caller is left to run and delete it.
QObject *makeCardTextTest()
{
    return new CardTextTest;
}

#include "tst_cardtext.moc"
