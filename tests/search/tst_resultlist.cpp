/*
 * Tests ResultListModel and BulkArray on a store holding three cards. The model is filled from
 * WordSearch statements in both sort orders and checked for slot numbers, rowId lookups with and
 * without a hint, cell edits, removal and renumbering. fill and read differ when the query fails:
 * a failed read keeps the shown rows and sends no reset, while a failed fill leaves none.
 * BulkArray is grown to three million values and then checked through removal, a move, clear and
 * release.
 */
#include "StoreFixture.h"
#include "search/WordSearch.h"
#include "shared/BulkArray.h"
#include "shared/ResultListModel.h"

#include <QSignalSpy>

class ResultListTest : public QObject
{
    Q_OBJECT

private:
    // Reset in cleanupTestCase, so the store closes before the test object is destroyed.
    std::unique_ptr<StoreFixture> m_store;

private slots:
    void initTestCase()
    {
        m_store = std::make_unique<StoreFixture>();
        QVERIFY(m_store->ok);
        m_store->removeAllCards();
        // The cards are added out of name order, so the sorted list differs from the order in
        // which they were added.
        m_store->addCard(QStringLiteral("b.txt"), QStringLiteral("/x/b.txt"));
        m_store->addCard(QString::fromUtf8("Ä-é.txt"), QString::fromUtf8("/x/Ä-é.txt"));
        m_store->addCard(QStringLiteral("a.txt"), QStringLiteral("/x/a.txt"));
    }

    void cleanupTestCase() { m_store.reset(); }

    void fillsAndNumbersSlots()
    {
        ResultListModel model;
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        for (const bool ascending : {true, false}) {
            // No words and no columns lists every card; sort column 2 is the file name, the column
            // the names are read from below.
            const auto statement = WordSearch::build({}, {}, WordSearch::Sort{2, ascending});
            Query q = m_store->db().select(statement.sql);
            // The second argument sets how slots count: ascending numbers them 1, 2, 3 from the
            // top, descending 3, 2, 1.
            QCOMPARE(model.fill(q, ascending), 3);
            QCOMPARE(model.rowCount(), 3);
            QCOMPARE(model.columnCount(), 4);
            const QStringList names = {model.cell(0, 2), model.cell(1, 2), model.cell(2, 2)};
            QCOMPARE(names, ascending ? QStringList({"a.txt", "b.txt", QString::fromUtf8("Ä-é.txt")})
                                      : QStringList({QString::fromUtf8("Ä-é.txt"), "b.txt", "a.txt"}));
            QCOMPARE(model.cell(0, 1), ascending ? QStringLiteral("1") : QStringLiteral("3"));
            QCOMPARE(model.cell(2, 1), ascending ? QStringLiteral("3") : QStringLiteral("1"));
            QCOMPARE(model.cell(0, 3), QStringLiteral("/x/") + names.first());
            // findRowId must map a row's id back to the row that holds it.
            QCOMPARE(model.cell(model.findRowId(model.rowId(1)), 2), names.at(1));
            QCOMPARE(model.data(model.index(1, 0)).toString(), QString::number(model.rowId(1)));
        }
        // Each fill resets the model once, so two passes give two resets.
        QCOMPARE(reset.count(), 2);
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Card Slot"));
    }

    void editsRows()
    {
        ResultListModel model;
        // The arguments are rowId, slot, name and path, as the lookups below show.
        model.appendRow(7, 1, QStringLiteral("one"), QStringLiteral("/p/one"));
        model.appendRow(9, 2, QStringLiteral("two"), QStringLiteral("/p/two"));
        model.appendRow(9, 3, QStringLiteral("dup"), QStringLiteral("/p/dup"));
        // Id 9 is held twice; without a hint the lookup returns the first row holding it.
        QCOMPARE(model.findRowId(9), 1); // the first of two
        QCOMPARE(model.findRowId(42), -1);
        // A hint that holds the id is taken; one that does not is passed over.
        QCOMPARE(model.findRowId(9, 2), 2);
        // Row 0 holds 7, not 9, so the hint is passed over and the search returns row 1; hint 5
        // lies past the end and the search finds 7 at row 0.
        QCOMPARE(model.findRowId(9, 0), 1);
        QCOMPARE(model.findRowId(7, 5), 0);
        model.setCell(1, 2, QString::fromUtf8("zwei €"));
        model.setCell(1, 3, QStringLiteral("/p/zwei"));
        QCOMPARE(model.cell(1, 2), QString::fromUtf8("zwei €"));
        QCOMPARE(model.cell(1, 3), QStringLiteral("/p/zwei"));
        QCOMPARE(model.cell(0, 2), QStringLiteral("one"));
        model.removeRowAt(0);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.cell(0, 2), QString::fromUtf8("zwei €"));
        // Reading past the end gives an empty cell and rowId 0, not an assertion.
        QCOMPARE(model.cell(5, 2), QString()); // past the end
        QCOMPARE(model.rowId(5), 0);
        model.clear();
        QCOMPARE(model.rowCount(), 0);
    }

    // After a deletion the slots read as a fresh listing would number them,
    // written with one change signal.
    void renumbersAfterARemoval_data()
    {
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<int>("removed");
        QTest::addColumn<QString>("numbers");
        // The five slots count 1 to 5 ascending or 5 to 1 descending; after any one is removed,
        // the four left read as a fresh listing of four.
        QTest::newRow("ascending, third of five") << true << 2 << "1 2 3 4";
        QTest::newRow("ascending, first") << true << 0 << "1 2 3 4";
        QTest::newRow("ascending, last") << true << 4 << "1 2 3 4";
        QTest::newRow("descending, third of five") << false << 2 << "4 3 2 1";
        QTest::newRow("descending, first") << false << 0 << "4 3 2 1";
        QTest::newRow("descending, last") << false << 4 << "4 3 2 1";
    }

    void renumbersAfterARemoval()
    {
        QFETCH(bool, ascending);
        QFETCH(int, removed);
        QFETCH(QString, numbers);
        ResultListModel model;
        // RowIds run 10 to 14, so the removed id can be checked as gone.
        for (int i = 0; i < 5; ++i)
            model.appendRow(10 + i, ascending ? i + 1 : 5 - i, QStringLiteral("n%1").arg(i), QStringLiteral("/p"));
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.removeRowAt(removed);
        // Called after removeRowAt with the index just removed.
        model.renumberAfterRemoval(removed, ascending);
        QStringList shown;
        for (int i = 0; i < model.rowCount(); ++i)
            shown << model.cell(i, ResultListModel::SlotColumn);
        QCOMPARE(shown.join(QLatin1Char(' ')), numbers);
        // Zero signals is allowed, for example when the last row of an ascending list goes and no
        // slot changes.
        QVERIFY(changed.count() <= 1);
        QCOMPARE(model.findRowId(10 + removed), -1);
    }

    void aFailedReadLeavesTheShownRows()
    {
        ResultListModel model;
        Query good = m_store->db().select(WordSearch::build({}, {}, {}).sql);
        QCOMPARE(model.fill(good, true), 3);
        Query bad = m_store->db().select(
            QStringLiteral("SELECT rowID, p_fileName, abs(-9223372036854775807 - 1 - p_size) FROM cards;"));
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        // read throws before touching the shown rows, so no reset is sent and the three filled
        // rows remain.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, model.read(bad));
        QCOMPARE(reset.count(), 0);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.cell(0, 2), QStringLiteral("a.txt"));
    }

    void bulkArrayKeepsItsValuesAcrossGrowth()
    {
        // Past the size where blocks are mapped on their own, and grown there.
        BulkArray<qint32> values;
        for (qint32 i = 0; i < 3'000'000; ++i)
            values.append(i);
        QCOMPARE(values.size(), 3'000'000);
        QVERIFY(values.capacity() >= values.size());
        bool same = true;
        for (qint32 i = 0; i < 3'000'000 && same; ++i)
            same = values[i] == i;
        QVERIFY(same);
        // Removing the first value shifts the rest down by one.
        values.removeAt(0);
        QCOMPARE(values[0], 1);
        QCOMPARE(values[values.size() - 1], 2'999'999);
        BulkArray<qint32> moved(std::move(values));
        QCOMPARE(moved.size(), 2'999'999);
        // The moved-from array is left empty.
        QCOMPARE(values.size(), 0);
        moved.clear();
        // clear keeps the storage, release gives it back, and an append after release grows the
        // array again.
        QVERIFY(moved.capacity() > 0);
        moved.release();
        QCOMPARE(moved.capacity(), 0);
        moved.append(7);
        QCOMPARE(moved[0], 7);
    }

    void aFailedQueryLeavesNoRows()
    {
        ResultListModel model;
        model.appendRow(1, 1, QStringLiteral("x"), QStringLiteral("y"));
        Query q = m_store->db().select(QStringLiteral("SELECT rowID, p_fileName, abs(-9223372036854775807 - 1 - p_size) FROM cards;"));
        // Unlike read, fill clears the model before reading, so a failed fill leaves no rows.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, model.fill(q, true));
        QCOMPARE(model.rowCount(), 0);
    }
};

QObject *makeResultListTest()
{
    return new ResultListTest;
}

#include "tst_resultlist.moc"
