/*
 * Checks, without a window, the helpers behind editing and saving a card: counting characters as
 * code points against CardEdits::Limit, comparing stored and edited text with only line endings
 * set aside, reading a document back, and the size and UTF-8 bytes a save writes. writeText then
 * runs against a fresh StoreFixture per test; it must change only the text, size and modification
 * date of its row, return 0 for a missing row and keep the old text when the disk is full or a
 * lock is held. The last test checks the rows NewCard inserts.
 */
#include "StoreFixture.h"

#include "cardview/CardEdits.h"
#include "cardview/CardSave.h"
#include "cardview/CardText.h"
#include "platform/Database.h"
#include "platform/NativeName.h"
#include "shared/NewCard.h"
#include "shared/StoredDate.h"

#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextDocument>

// The rules of editing and saving a card's text, and the new card's row,
// without a window.
class CardEditsTest : public QObject
{
    Q_OBJECT

private:
    // One code point outside the BMP, so two UTF-16 units, which tells counts of code points from
    // counts of QChar.
    static QString emoji() { return QString::fromUtf8("\xF0\x9F\x98\x80"); }

    // Gives the text column's raw bytes, or a marker no test text equals, so a missing row fails
    // the compare rather than matching an empty text.
    static QByteArray storedText(StoreFixture &store, qint64 rowId)
    {
        Query q = store.db().select(QStringLiteral("SELECT cardDataText FROM cards WHERE rowID = ?;"), {rowId});
        return q.next() ? q.bytes(0) : QByteArray("<no row>");
    }
    // The nine columns by index: file name, size, path, creation date, modification date, time
    // zone, seconds from GMT, file type and the hex data as text; an empty list when the row is
    // gone.
    static QStringList row(StoreFixture &store, qint64 rowId)
    {
        Query q = store.db().select(QStringLiteral("SELECT p_fileName, p_size, p_path, p_creationDate, "
                                                   "p_modificationDate, p_timeZone, p_secondsFromGMT, p_fileType, "
                                                   "hex(cardDataHex) FROM cards WHERE rowID = ?;"),
                                    {rowId});
        QStringList values;
        if (q.next()) {
            for (int i = 0; i < 9; ++i)
                values << q.text(i);
        }
        return values;
    }

private slots:
    void charactersAreCodePoints()
    {
        QCOMPARE(CardEdits::characterCount(QString()), 0);
        // Three emoji are six UTF-16 units but three characters; the two-byte é in café still
        // counts as one.
        QCOMPARE(CardEdits::characterCount(emoji().repeated(3)), 3);
        QCOMPARE(CardEdits::characterCount(QString::fromUtf8("caf\xC3\xA9")), 4);
        // Exactly Limit characters are allowed and one more is over, so the limit is inclusive.
        const QString atLimit(CardEdits::Limit, QLatin1Char('x'));
        QVERIFY(!CardEdits::overLimit(atLimit));
        QVERIFY(CardEdits::overLimit(atLimit + QLatin1Char('x')));
        // A million emoji are two million UTF-16 units and a million characters.
        QVERIFY(!CardEdits::overLimit(emoji().repeated(CardEdits::Limit)));
        QVERIFY(CardEdits::overLimit(emoji().repeated(CardEdits::Limit) + QLatin1Char('x')));
    }

    void textsDiffer_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("edited");
        QTest::addColumn<bool>("differ");
        // Only line endings are set aside: CR LF and a lone CR match LF, and U+2029 matches LF as
        // an area holds it, while U+2028, a no-break space and letter case all count.
        QTest::newRow("equal") << "a\nb" << "a\nb" << false;
        QTest::newRow("letter case") << "Card" << "card" << true;
        QTest::newRow("one more character") << "ab" << "abc" << true;
        QTest::newRow("same length, one character") << "abc" << "abd" << true;
        QTest::newRow("no-break space against blank") << QString::fromUtf8("a\xC2\xA0") << "a " << true;
        QTest::newRow("paragraph separator as an area holds it") << QString::fromUtf8("a\xE2\x80\xA9z") << "a\nz"
                                                                  << false;
        QTest::newRow("line separator is no LF") << QString::fromUtf8("a\xE2\x80\xA8z") << "a\nz" << true;
        QTest::newRow("CR LF of a folder card") << "a\r\nb\rc" << "a\nb\nc" << false;
        QTest::newRow("CR LF against a real change") << "a\r\nb" << "a\nc" << true;
        QTest::newRow("CR LF shown as stored") << "a\r\nb" << "a\r\nb" << false;
        QTest::newRow("empty") << "" << "" << false;
        QTest::newRow("emptied") << "x" << "" << true;
    }

    void textsDiffer()
    {
        QFETCH(QString, stored);
        QFETCH(QString, edited);
        QFETCH(bool, differ);
        QCOMPARE(CardEdits::textsDiffer(stored, edited), differ);
        // Passing whether the stored text has a CR as the third argument must give the same answer
        // for every row.
        QCOMPARE(CardEdits::textsDiffer(stored, edited, stored.contains(QLatin1Char('\r'))), differ);
    }

    // textOf must give the text back unchanged, NUL and emoji too, and with a start and length
    // match mid on the same text, here mid(1, 5).
    void anAreaGivesBackEveryCharacter()
    {
        // toPlainText() would make the no-break space a blank and U+2028 a LF.
        const QString text = QString::fromUtf8("a\xC2\xA0 b\xE2\x80\xA8" "c") + QChar(0) + emoji() + "\nend";
        QPlainTextEdit area;
        area.setPlainText(text);
        QCOMPARE(CardEdits::textOf(area.document()), text);
        QCOMPARE(CardEdits::textOf(area.document(), 1, 5), text.mid(1, 5));
        QCOMPARE(CardEdits::asAreaHolds(QStringLiteral("a\r\nb\rc")), QStringLiteral("a\nb\nc"));
        // CR LF, a lone CR and a paragraph separator all read back as LF, so the area gives a, b,
        // c and d on four lines.
        area.setPlainText(QStringLiteral("a\r\nb\rc") + QChar::ParagraphSeparator + "d");
        QCOMPARE(CardEdits::textOf(area.document()), QStringLiteral("a\nb\nc\nd"));
    }

    // sizeOf trims blanks, tabs, CR and LF at both ends, then counts code points: a LF and tab
    // before and a blank, CR and LF after "a b" leave 3; a no-break space or line separator is
    // kept and counted.
    void sizeCountsTrimmedCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("size");
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("blanks, tabs, line endings") << " \t\r\n \n\t" << qint64(0);
        QTest::newRow("trimmed both ends") << "\n\t a b \r\n" << qint64(3);
        QTest::newRow("ten non-ASCII") << QString::fromUtf8("\xC3\xA9").repeated(10) << qint64(10);
        QTest::newRow("one emoji") << emoji() << qint64(1);
        QTest::newRow("trailing no-break space counts") << QString::fromUtf8("ab\xC2\xA0") << qint64(3);
        QTest::newRow("line separator counts") << QString::fromUtf8("\xE2\x80\xA8") << qint64(1);
        // A stray byte's character is one, also right after an emoji.
        QTest::newRow("stray bytes") << emoji() + NativeName::strayCharacter(0x80) + NativeName::strayCharacter(0xFF)
                                     << qint64(3);
    }

    void sizeCountsTrimmedCharacters()
    {
        QFETCH(QString, text);
        QFETCH(qint64, size);
        QCOMPARE(CardSave::sizeOf(text), size);
    }

    void bytesAreUtf8WithTheByteOrderMarkKept()
    {
        const QString text = QStringLiteral("it's\n") + QChar(0) + emoji();
        // bytesOf gives plain UTF-8 and puts the three-byte mark in front only when asked;
        // hasUtf8Bom needs all three bytes.
        QCOMPARE(CardSave::bytesOf(text, false), text.toUtf8());
        QCOMPARE(CardSave::bytesOf(text, true), QByteArray("\xEF\xBB\xBF") + text.toUtf8());
        QVERIFY(CardText::hasUtf8Bom(QByteArray("\xEF\xBB\xBFx")));
        QVERIFY(!CardText::hasUtf8Bom(QByteArray("\xEF\xBB")));
        QCOMPARE(StoredDate::sqlDateTime(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))), QStringLiteral("2026-01-02 03:04:05"));
    }

    void writeTextChangesOnlyItsThreeColumns()
    {
        StoreFixture store;
        QVERIFY(store.ok);
        const qint64 id = store.addCard(QStringLiteral("a.txt"), QStringLiteral("/p/a.txt"), "old");
        // Hex data is set so the test can see writeText leave that column alone.
        store.db().execute(QStringLiteral("UPDATE cards SET cardDataHex = x'00FF' WHERE rowID = ?;"), {id});
        const qint64 other = store.addCard(QStringLiteral("b.txt"), QStringLiteral("/p/b.txt"), "other");
        const QStringList before = row(store, id);
        const QStringList otherBefore = row(store, other);

        const QString text = QStringLiteral("it's 'quoted'\n") + QChar(0) + emoji() + "\n";
        const QDateTime when(QDate(2026, 5, 6), QTime(7, 8, 9));
        // writeText returns the number of rows changed, 1 here, and stores the given bytes, mark
        // included, as the text.
        QCOMPARE(CardSave::writeText(store.db(), id, text, CardSave::bytesOf(text, true), when), 1);
        QCOMPARE(storedText(store, id), QByteArray("\xEF\xBB\xBF") + text.toUtf8());
        // Size 16: the quoted line is 13 characters, plus one each for its LF, the NUL and the
        // emoji, the last LF being trimmed.
        QStringList after = row(store, id);
        QCOMPARE(after.at(1), QStringLiteral("16")); // trimmed of its last LF
        QCOMPARE(after.at(4), QStringLiteral("2026-05-06 07:08:09"));
        // Every other column, the hex data and the other card stay.
        after[1] = before.at(1);
        after[4] = before.at(4);
        QCOMPARE(after, before);
        QCOMPARE(row(store, other), otherBefore);

        // A row that is gone changes nothing and says so by its count.
        QCOMPARE(CardSave::writeText(store.db(), id + 100, QStringLiteral("x"), "x", when), 0);
    }

    void writeFailuresChangeNothing()
    {
        StoreFixture store;
        QVERIFY(store.ok);
        const qint64 id = store.addCard(QStringLiteral("a.txt"), QStringLiteral("/p/a.txt"), "old");
        const QDateTime when = QDateTime::currentDateTime();

        // Disk full: the store may not grow by a page.
        const qint64 pages = store.db().selectValue(QStringLiteral("PRAGMA page_count;")).toLongLong();
        // max_page_count set to the current page_count stops the file from growing, so 200000
        // bytes of text cannot fit and the write fails as a full disk.
        store.db().selectValue(QStringLiteral("PRAGMA max_page_count = %1;").arg(pages));
        try {
            CardSave::writeText(store.db(), id, QString(), QByteArray(200000, 'x'), when);
            QFAIL("a full store took the text");
        } catch (const DatabaseError &error) {
            QVERIFY(error.isDiskFull());
            QVERIFY(CardSave::failureText(error).contains(QStringLiteral("The disk is full.")));
        }
        QCOMPARE(storedText(store, id), QByteArray("old"));
        store.db().selectValue(QStringLiteral("PRAGMA max_page_count = 1073741823;"));

        // A lock held by another connection past the busy timeout.
        std::unique_ptr<Database> other = store.db().cloneUnconnected();
        QVERIFY(other->connect());
        // The second connection holds the write lock from BEGIN IMMEDIATE until its rollback
        // below.
        other->execute(QStringLiteral("BEGIN IMMEDIATE;"));
        store.db().setBusyTimeout(100);
        store.db().close();
        QVERIFY(store.db().connect());
        try {
            CardSave::writeText(store.db(), id, QStringLiteral("new"), "new", when);
            QFAIL("a locked store took the text");
        } catch (const DatabaseError &error) {
            QCOMPARE(error.kind(), DatabaseErrorKind::Busy);
            QVERIFY(CardSave::failureText(error).startsWith(QStringLiteral("The card was not saved.")));
        }
        other->rollback();
        // After the lock is let go the old text is still there and the file passes its integrity
        // check.
        QCOMPARE(storedText(store, id), QByteArray("old"));
        QCOMPARE(store.db().selectValue(QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
    }

    void newCardsRows()
    {
        // A Documents path with an apostrophe: every value is bound.
        StoreFixture store;
        QVERIFY(store.ok);
        store.removeAllCards();
        const QString folder = store.m_home.filePath(QStringLiteral("Bob's Documents/org.tavrel.Tavrel.Exports"));
        const QString name = NewCard::generatedName(store.db());
        // The name must be New_Card_ followed by 13 digits; the failure message shows it.
        QVERIFY2(QRegularExpression(QStringLiteral("^New_Card_\\d{13}$")).match(name).hasMatch(), qPrintable(name));

        const QDateTime now(QDate(2026, 7, 1), QTime(12, 0, 1));
        const NewCard::Row first = NewCard::insert(store.db(), name, folder, now);
        const NewCard::Row second = NewCard::insert(store.db(), name, folder, now); // the same millisecond
        QVERIFY(first.rowId > 0);
        // The same name inserted twice makes two rows with ids one apart; insert does not make the
        // name unique.
        QCOMPARE(second.rowId, first.rowId + 1);
        const QStringList stored = row(store, first.rowId);
        QCOMPARE(stored.at(0), name + QStringLiteral(".txt"));
        // A new card has size 0, its modification date equal to its creation date, the trimmed
        // zone abbreviation, the offset in seconds and the file type Text.
        QCOMPARE(stored.at(1), QStringLiteral("0"));
        QCOMPARE(stored.at(2), folder + QStringLiteral("/") + name + QStringLiteral(".txt"));
        QCOMPARE(stored.at(3), QStringLiteral("2026-07-01 12:00:01"));
        QCOMPARE(stored.at(4), stored.at(3));
        QCOMPARE(stored.at(5), now.timeZoneAbbreviation().trimmed());
        QCOMPARE(stored.at(6), QString::number(now.offsetFromUtc()));
        QCOMPARE(stored.at(7), QStringLiteral("Text"));
        QCOMPARE(row(store, second.rowId).at(0), stored.at(0));
        // Both data columns are NULL for a new card, not empty values.
        Query q = store.db().select(QStringLiteral("SELECT cardDataText IS NULL, cardDataHex IS NULL FROM cards "
                                                   "WHERE rowID = ?;"),
                                    {first.rowId});
        QVERIFY(q.next());
        QCOMPARE(q.integer(0), 1);
        QCOMPARE(q.integer(1), 1);
        // The folder is neither made nor looked at.
        QVERIFY(!QFileInfo::exists(folder));
    }
};

QObject *makeCardEditsTest()
{
    return new CardEditsTest;
}

#include "tst_cardedits.moc"
