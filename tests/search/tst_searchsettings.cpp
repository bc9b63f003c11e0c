/*
 * Checks two things on a real store: the row arithmetic of ResultListSteps, through table-driven
 * rows, and how SearchSettings writes the search rules, the scrubbing flag and the column widths
 * into the parameters table. One StoreFixture is built for the whole case. Before each test
 * function, init removes the test trigger and recreates the default searchField rows, so a rename,
 * deletion or refusal in one test does not carry into the next. A refused write is staged with a
 * BEFORE UPDATE trigger that raises ABORT. Each such test expects a DatabaseError, unchanged
 * stored values and an integrity check that still reads "ok".
 */
#include "StoreFixture.h"
#include "search/ResultListSteps.h"
#include "search/SearchSettings.h"

// The result list's row arithmetic, and the search settings as they are
// stored, on a real store.
class SearchSettingsTest : public QObject
{
    Q_OBJECT

private:
    // Made in initTestCase and released in cleanupTestCase, so every test function here works on
    // the same database.
    std::unique_ptr<StoreFixture> m_store;

    // Reads one parameter's value by its exact name, passed as a bound value; a name stored in
    // other letter case is only found when given in that case.
    QString value(const QString &name)
    {
        return m_store->db().selectValue(QStringLiteral("SELECT value FROM parameters WHERE name = ?;"), {name});
    }
    // The seven rules that storeSearchFields is handed, all with the same searched flag;
    // searchFieldCardDataHexTF is not among them.
    QList<SearchSettings::FieldChoice> allSeven(bool searched)
    {
        QList<SearchSettings::FieldChoice> choices;
        for (const char *name : {"searchFieldCardDataTextTF", "searchFieldCreationDateTF", "searchFieldFileNameTF",
                                 "searchFieldModificationDateTF", "searchFieldPathTF", "searchFieldSecondsFromGMTTF",
                                 "searchFieldTimeZoneTF"})
            choices.append({QString::fromLatin1(name), searched});
        return choices;
    }
    // SQLite answers "ok" when it finds no damage; the refusal tests call this after a write
    // aborts.
    QString integrity() { return m_store->db().selectValue(QStringLiteral("PRAGMA integrity_check;")); }

private slots:
    void initTestCase()
    {
        m_store = std::make_unique<StoreFixture>();
        QVERIFY(m_store->ok);
    }

    void cleanupTestCase() { m_store.reset(); }

    // Qt runs this before every test function. Without the DROP TRIGGER, a trigger left by an
    // earlier test would abort later updates. The rules are deleted and rebuilt so each test
    // starts from the default rules.
    void init()
    {
        Database &db = m_store->db();
        db.execute(QStringLiteral("DROP TRIGGER IF EXISTS refuse;"));
        db.execute(QStringLiteral("DELETE FROM parameters WHERE name LIKE 'searchField%';"));
        QVERIFY(m_store->app->m_db_5_createSearchFieldsTF());
    }

    // The expected pages fit listHeight / findHeight − 2 in integer division, raised to at least
    // 1: 300/22 = 13, 13 − 2 = 11; 200/22 = 9, giving 7; 44/22 = 2, which would give 0 and so
    // becomes 1. A zero field height also expects 1.
    void pageSize_data()
    {
        QTest::addColumn<int>("listHeight");
        QTest::addColumn<int>("findHeight");
        QTest::addColumn<int>("page");
        QTest::newRow("300 over 22") << 300 << 22 << 11;
        QTest::newRow("200 over 22") << 200 << 22 << 7;
        QTest::newRow("exactly 3 rows: 1") << 66 << 22 << 1;
        QTest::newRow("formula 0: at least 1") << 44 << 22 << 1;
        QTest::newRow("field taller than the list") << 40 << 55 << 1;
        QTest::newRow("no field height") << 200 << 0 << 1;
    }

    void pageSize()
    {
        QFETCH(int, listHeight);
        QFETCH(int, findHeight);
        QFETCH(int, page);
        QCOMPARE(ResultListSteps::pageSize(listHeight, findHeight), page);
    }

    // A "from" of −1 means no row is selected. Down and up wrap at the ends of the list: 4 of 5
    // rows goes down to 0, and 0 goes up to 4. The page rows use a page of 7: pageUp from 8 gives
    // 1, and from 7 gives 0. pageDown from 10 gives 17 of 18, but is held at the last row, 14, of
    // 15. From no selection it lands on row 6.
    void rowSteps_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("to");
        QTest::newRow("down") << "down" << 2 << 5 << 3;
        QTest::newRow("down wraps from the last row") << "down" << 4 << 5 << 0;
        QTest::newRow("down from no selection") << "down" << -1 << 5 << 0;
        QTest::newRow("up") << "up" << 2 << 5 << 1;
        QTest::newRow("up wraps from the first row") << "up" << 0 << 5 << 4;
        QTest::newRow("up from no selection") << "up" << -1 << 5 << 4;
        // Page keys at a page of 7.
        QTest::newRow("page up from row 8") << "pageUp" << 8 << 20 << 1;
        QTest::newRow("page up from row 7") << "pageUp" << 7 << 20 << 0;
        QTest::newRow("page up from no selection") << "pageUp" << -1 << 20 << 0;
        QTest::newRow("page down from row 10 of 18") << "pageDown" << 10 << 18 << 17;
        QTest::newRow("page down from row 10 of 15") << "pageDown" << 10 << 15 << 14;
        QTest::newRow("page down from no selection") << "pageDown" << -1 << 20 << 6;
    }

    void rowSteps()
    {
        QFETCH(QString, step);
        QFETCH(int, from);
        QFETCH(int, rows);
        QFETCH(int, to);
        // −2 is not among the expected rows, so a step that never ran cannot pass the compare.
        int reached = -2;
        if (step == QLatin1String("down"))
            reached = ResultListSteps::nextRow(from, rows);
        else if (step == QLatin1String("up"))
            reached = ResultListSteps::previousRow(from, rows);
        else if (step == QLatin1String("pageUp"))
            reached = ResultListSteps::pageUp(from, 7);
        else
            reached = ResultListSteps::pageDown(from, 7, rows);
        QCOMPARE(reached, to);
    }

    // The seven rules as "True"/"False", by name in any letter case; the hex
    // rule, which Preferences does not show, untouched; a missing rule
    // created with its column.
    void searchFieldsAreStored()
    {
        Database &db = m_store->db();
        // Three departures from the defaults: the path rule renamed to upper case, to test name
        // matching in any letter case; the time zone row deleted, to test that it is created
        // again; the hex rule set to True, to test that it is left alone.
        db.execute(QStringLiteral("UPDATE parameters SET name = 'SEARCHFIELDPATHTF' WHERE name = 'searchFieldPathTF';"));
        db.execute(QStringLiteral("DELETE FROM parameters WHERE name = 'searchFieldTimeZoneTF';"));
        db.execute(QStringLiteral("UPDATE parameters SET value = 'True' WHERE name = 'searchFieldCardDataHexTF';"));

        // With all seven rules off, the renamed row is updated under its upper-case name, and the
        // time zone row is recreated with p_timeZone in its description.
        SearchSettings::storeSearchFields(db, allSeven(false));
        QCOMPARE(value(QStringLiteral("SEARCHFIELDPATHTF")), QStringLiteral("False"));
        QCOMPARE(value(QStringLiteral("searchFieldTimeZoneTF")), QStringLiteral("False"));
        QCOMPARE(db.selectValue(QStringLiteral("SELECT description FROM parameters WHERE name = ?;"),
                                {QStringLiteral("searchFieldTimeZoneTF")}),
                 QStringLiteral("p_timeZone"));
        QCOMPARE(value(QStringLiteral("searchFieldCardDataHexTF")), QStringLiteral("True"));

        SearchSettings::storeSearchFields(db, allSeven(true));
        // Eight rows read "True": the seven rules plus the hex rule, which is still True. There
        // are eight searchField rows in all, so no second path row was added beside the renamed
        // one.
        QCOMPARE(db.selectValue(QStringLiteral("SELECT count(*) FROM parameters WHERE name LIKE 'searchField%' "
                                               "AND value = 'True';")),
                 QStringLiteral("8"));
        QCOMPARE(db.selectValue(QStringLiteral("SELECT count(*) FROM parameters WHERE name LIKE 'searchField%';")),
                 QStringLiteral("8"));

        // Only the built-in rules are written.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 SearchSettings::storeSearchFields(db, {{QStringLiteral("cardFont"), true}}));
        // The rule name is matched without regard to letter case.
        QCOMPARE(SearchSettings::columnOfRule(QStringLiteral("searchfieldfilenametf")), QStringLiteral("p_fileName"));
    }

    // A store that refuses one of the seven keeps all seven as they were.
    void aRefusedRuleStoresNone()
    {
        Database &db = m_store->db();
        // Only the update of the modification date rule aborts. Because every search row still
        // matches the snapshot, the rules written before it in the same call must have been undone
        // as well.
        db.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON parameters "
                                  "WHEN new.name = 'searchFieldModificationDateTF' "
                                  "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END;"));
        // One text of name=value pairs for every search% row, compared after the refused call.
        const QString before = db.selectValue(
            QStringLiteral("SELECT group_concat(name || '=' || value, ',') FROM parameters WHERE name LIKE 'search%';"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, SearchSettings::storeSearchFields(db, allSeven(true)));
        QCOMPARE(db.selectValue(QStringLiteral(
                     "SELECT group_concat(name || '=' || value, ',') FROM parameters WHERE name LIKE 'search%';")),
                 before);
        QCOMPARE(integrity(), QStringLiteral("ok"));
    }

    void scrubbingAndColumnWidths()
    {
        Database &db = m_store->db();
        // Stores False in the existing row; after that row is deleted, storing True has to create
        // it.
        SearchSettings::storeScrubbingIndicator(db, false);
        QCOMPARE(value(QStringLiteral("showScrubbingIndicatorTF")), QStringLiteral("False"));
        db.execute(QStringLiteral("DELETE FROM parameters WHERE name = 'showScrubbingIndicatorTF';"));
        SearchSettings::storeScrubbingIndicator(db, true);
        QCOMPARE(value(QStringLiteral("showScrubbingIndicatorTF")), QStringLiteral("True"));

        // Widths are a bound value: quotes in them are only text.
        SearchSettings::storeColumnWidths(db, QStringLiteral("0,75,'x',100%"));
        QCOMPARE(value(QStringLiteral("columnWidths")), QStringLiteral("0,75,'x',100%"));
        // Once this trigger refuses the columnWidths update, the call throws and the widths stored
        // earlier remain.
        db.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON parameters WHEN new.name = 'columnWidths' "
                                  "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END;"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, SearchSettings::storeColumnWidths(db, QStringLiteral("1,2,3,4")));
        QCOMPARE(value(QStringLiteral("columnWidths")), QStringLiteral("0,75,'x',100%"));
        QCOMPARE(integrity(), QStringLiteral("ok"));
    }
};

// Each call makes a new test object with no parent, so the caller has to delete it.
QObject *makeSearchSettingsTest()
{
    return new SearchSettingsTest;
}

#include "tst_searchsettings.moc"
