/*
 * Drives the Preferences window over a real store through the search window fixture. Each test
 * first sets rows in the parameters table, then opens the window with a key press. An answerer
 * registered with Dialogs receives the shown sheet, records which boxes are checked, runs the
 * test's action and notes whether the window is still visible. The test then reads the parameters
 * table back to see what was stored. init restores the searchField rows, the read-out row and the
 * message list, so no test depends on the one before it.
 */
#include "SearchWindowFixture.h"

#include "search/winPreferences.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>

// The Preferences window over a real store: what it shows, what OK, All,
// Default, Esc, the close button and the read-out box store, and a store
// that refuses.
class PreferencesTest : public QObject
{
    Q_OBJECT

private:
    // Opened once in initTestCase, so the window, the store and the app are shared by every test;
    // init puts their rules back.
    SearchWindowFixture m_f;
    // What the test does with the shown window, in place of the user.
    std::function<void(winPreferences *)> m_user;
    // Set after m_user has run, so it reports whether OK, Esc or the close event really closed the
    // window; most tests expect false.
    bool m_openAtTheEnd = false;
    // The checked state of each box at the moment the window showed, before m_user acts; cleared
    // on every opening so a test never reads a value left from the one before.
    QMap<QString, bool> m_shownBoxes;

    // The first seven names are the search-field boxes and the eighth is the read-out box;
    // okStoresTheSevenRules takes mid(0, 7) and relies on this order.
    static const QStringList &boxNames()
    {
        static const QStringList names = {
            "CheckBoxSearchFileNameTF",         "CheckBoxSearchCardDataTextTF",   "CheckBoxSearchPathTF",
            "CheckBoxSearchCreationDateTF",     "CheckBoxSearchModificationDateTF", "CheckBoxSearchTimeZoneTF",
            "CheckBoxSearchSecondsFromGMTTF",   "CheckBoxDisplayCardIndicatorScrubbing"};
        return names;
    }
    // Opens Preferences with Cmd+, and lets m_user act on it.
    void openPreferences(std::function<void(winPreferences *)> user)
    {
        // Stored before the key press because the answerer, not this method, calls it once the
        // sheet is shown.
        m_user = std::move(user);
        m_shownBoxes.clear();
        // The first callback collects every message text in the store's list, so tests can count
        // what the person was told; the last one receives the sheet. Both capture this, so the
        // test object must outlive them.
        Dialogs::setAnswerer({[this](const QString &text) { m_f.store->messages << text; }, {}, {},
                              [this](QDialog *sheet) {
                                  auto *preferences = qobject_cast<winPreferences *>(sheet);
                                  QVERIFY(preferences);
                                  // The boxes are read and the test's clicks and keys are sent
                                  // only once the window is active.
                                  QVERIFY(QTest::qWaitForWindowActive(preferences));
                                  for (const QString &name : boxNames())
                                      m_shownBoxes[name] = preferences->findChild<QCheckBox *>(name)->isChecked();
                                  if (m_user)
                                      m_user(preferences);
                                  // Read after m_user, so an action that closes the window leaves
                                  // this false.
                                  m_openAtTheEnd = preferences->isVisible();
                              }});
        QTest::keyClick(m_f.window, Qt::Key_Comma, Qt::ControlModifier);
    }
    QString rule(const QString &name)
    {
        // The value of one parameters row, found by its exact name, with the name bound as a
        // value.
        return m_f.store->db().selectValue(QStringLiteral("SELECT value FROM parameters WHERE name = ?;"), {name});
    }
    QString searchRules()
    {
        // Every searchField row as name=value, sorted by name and joined with commas, so one
        // string compares all eight rules, the hex rule included. Because SQLite's LIKE ignores
        // ASCII case, a name written in capitals is counted too.
        return m_f.store->db().selectValue(QStringLiteral(
            "SELECT group_concat(name || '=' || value, ',') FROM (SELECT name, value FROM parameters "
            "WHERE name LIKE 'searchField%' ORDER BY name);"));
    }
    static QCheckBox *box(winPreferences *window, const char *name)
    {
        // Finds a box by its object name; it is null if the window has no such child.
        return window->findChild<QCheckBox *>(QString::fromLatin1(name));
    }

private slots:
    // The fixture is opened once and the same window serves every test.
    void initTestCase() { QVERIFY(m_f.open(3)); }
    void cleanupTestCase() { m_f.close(); }

    void init()
    {
        Database &db = m_f.store->db();
        // Drops the trigger from aRefusingStore, so its refusals never reach a later test.
        db.execute(QStringLiteral("DROP TRIGGER IF EXISTS refuse;"));
        db.execute(QStringLiteral("DELETE FROM parameters WHERE name LIKE 'searchField%';"));
        // Writes back the searchField rows deleted just above; the test fails if this returns
        // false.
        QVERIFY(m_f.app().m_db_5_createSearchFieldsTF());
        // The read-out rule starts checked in every test.
        db.execute(QStringLiteral("UPDATE parameters SET value = 'True' WHERE name = 'showScrubbingIndicatorTF';"));
        m_f.store->messages.clear();
        QVERIFY(m_f.activate());
    }

    // The boxes show the stored rules: checked only for exactly "True",
    // the names found in any letter case, a missing read-out row checked.
    void showsTheStoredRules()
    {
        Database &db = m_f.store->db();
        // Lower-case "true" must show the box unchecked, because only the exact "True" checks it.
        db.execute(QStringLiteral("UPDATE parameters SET value = 'true' WHERE name = 'searchFieldFileNameTF';"));
        // The name is stored in capitals, yet the time-zone box must still find it and show it
        // checked.
        db.execute(QStringLiteral("UPDATE parameters SET name = 'SEARCHFIELDTIMEZONETF', value = 'True' "
                                  "WHERE name = 'searchFieldTimeZoneTF';"));
        db.execute(QStringLiteral("DELETE FROM parameters WHERE name = 'showScrubbingIndicatorTF';"));
        // With no stored row and the window's own flag off, the box must still show checked, so
        // the missing row decides, not the flag.
        m_f.window->setShowScrubbingIndicator(false);
        openPreferences([](winPreferences *window) { QTest::keyClick(window, Qt::Key_Escape); });
        QCOMPARE(m_shownBoxes.value("CheckBoxSearchFileNameTF"), false);
        // Untouched rules show the values written in init: card text and path on, creation date
        // off.
        QCOMPARE(m_shownBoxes.value("CheckBoxSearchCardDataTextTF"), true);
        QCOMPARE(m_shownBoxes.value("CheckBoxSearchPathTF"), true);
        QCOMPARE(m_shownBoxes.value("CheckBoxSearchCreationDateTF"), false);
        QCOMPARE(m_shownBoxes.value("CheckBoxSearchTimeZoneTF"), true);
        QCOMPARE(m_shownBoxes.value("CheckBoxDisplayCardIndicatorScrubbing"), true);
        // Opening also applies the shown read-out setting to the window, which was turned off
        // above.
        QVERIFY(m_f.window->showScrubbingIndicator());
        // Opening stored nothing, and Esc closed it.
        QCOMPARE(rule(QStringLiteral("searchFieldFileNameTF")), QStringLiteral("true"));
        // Opening created no read-out row; it only read.
        QCOMPARE(db.selectValue(QStringLiteral("SELECT count(*) FROM parameters WHERE name = 'showScrubbingIndicatorTF';")),
                 QStringLiteral("0"));
        QVERIFY(!m_openAtTheEnd);
    }

    // OK stores the seven boxes as "True"/"False"; the hex rule, which no
    // box shows, keeps its value.
    void okStoresTheSevenRules_data()
    {
        // The object name of the button to press before OK; an empty name means unchecking the
        // seven search boxes by hand.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("stored");
        // All sets every box; the hex rule is True only because it was set before opening.
        QTest::newRow("All") << "PushButtonAll"
                             << "searchFieldCardDataHexTF=True,searchFieldCardDataTextTF=True,"
                                "searchFieldCreationDateTF=True,searchFieldFileNameTF=True,"
                                "searchFieldModificationDateTF=True,searchFieldPathTF=True,"
                                "searchFieldSecondsFromGMTTF=True,searchFieldTimeZoneTF=True";
        // Default turns time zone back to False although it was stored True, which proves OK
        // writes all seven and not only changed ones.
        QTest::newRow("Default") << "PushButtonDefault"
                                 << "searchFieldCardDataHexTF=True,searchFieldCardDataTextTF=True,"
                                    "searchFieldCreationDateTF=False,searchFieldFileNameTF=True,"
                                    "searchFieldModificationDateTF=False,searchFieldPathTF=True,"
                                    "searchFieldSecondsFromGMTTF=False,searchFieldTimeZoneTF=False";
        // With all seven unchecked the hex rule still reads True, since no box holds it.
        QTest::newRow("none checked") << ""
                                      << "searchFieldCardDataHexTF=True,searchFieldCardDataTextTF=True,"
                                         "searchFieldCreationDateTF=False,searchFieldFileNameTF=False,"
                                         "searchFieldModificationDateTF=False,searchFieldPathTF=False,"
                                         "searchFieldSecondsFromGMTTF=False,searchFieldTimeZoneTF=False";
    }

    void okStoresTheSevenRules()
    {
        QFETCH(QString, button);
        QFETCH(QString, stored);
        // Both rules are set to True first, so the expected strings show whether OK overwrote or
        // kept each one.
        m_f.store->db().execute(
            QStringLiteral("UPDATE parameters SET value = 'True' WHERE name = 'searchFieldCardDataHexTF';"));
        m_f.store->db().execute(
            QStringLiteral("UPDATE parameters SET value = 'True' WHERE name = 'searchFieldTimeZoneTF';"));
        openPreferences([button](winPreferences *window) {
            if (button.isEmpty()) {
                for (const QString &name : boxNames().mid(0, 7))
                    window->findChild<QCheckBox *>(name)->setChecked(false);
            } else {
                QTest::mouseClick(window->findChild<QPushButton *>(button), Qt::LeftButton);
            }
            // OK is reached through the window's member, whereas the other buttons are found by
            // name.
            QTest::mouseClick(window->PushButtonOK, Qt::LeftButton);
        });
        QVERIFY(!m_openAtTheEnd);
        QCOMPARE(searchRules(), stored);
        // The next search looks in the fields now stored; the list is as it was.
        QCOMPARE(m_f.rows().rowCount(), 3);
    }

    // Return and Enter press OK.
    void returnPressesOk()
    {
        openPreferences([](winPreferences *window) {
            // The click turns time zone from its stored False to checked; Return pressed on the
            // box must then act as OK and store True.
            QTest::mouseClick(box(window, "CheckBoxSearchTimeZoneTF"), Qt::LeftButton);
            QTest::keyClick(window->CheckBoxSearchTimeZoneTF, Qt::Key_Return);
        });
        QVERIFY(!m_openAtTheEnd);
        QCOMPARE(rule(QStringLiteral("searchFieldTimeZoneTF")), QStringLiteral("True"));
    }

    // Esc and the close button store no search box; the read-out box is
    // stored at once and its setting survives them.
    void escAndCloseStoreNothing_data()
    {
        QTest::addColumn<bool>("esc");
        QTest::newRow("Esc") << true;
        QTest::newRow("close button") << false;
    }

    void escAndCloseStoreNothing()
    {
        QFETCH(bool, esc);
        const QString before = searchRules();
        openPreferences([esc](winPreferences *window) {
            QTest::mouseClick(window->PushButtonAll, Qt::LeftButton);
            // Unchecking the read-out box stores False at once, unlike the search boxes, which
            // wait for OK.
            QTest::mouseClick(box(window, "CheckBoxDisplayCardIndicatorScrubbing"), Qt::LeftButton);
            if (esc) {
                QTest::keyClick(window->CheckBoxSearchPathTF, Qt::Key_Escape);
            } else {
                // A close event sent straight to the window does what the title-bar close button
                // does.
                QCloseEvent close;
                QApplication::sendEvent(window, &close);
            }
        });
        QVERIFY(!m_openAtTheEnd);
        QCOMPARE(searchRules(), before);
        QCOMPARE(rule(QStringLiteral("showScrubbingIndicatorTF")), QStringLiteral("False"));
        QVERIFY(!m_f.window->showScrubbingIndicator());
        // init resets only the stored row, not the window's flag, so the flag is put back here.
        m_f.window->setShowScrubbingIndicator(true);
    }

    // A store that refuses the fourth rule: none of the seven changes, the
    // person is told, the window stays open; the store stays sound. A
    // refused read-out box is told and holds for this run.
    void aRefusingStore()
    {
        Database &db = m_f.store->db();
        // Aborts any update of the two named rows with a message that the test later looks for in
        // what the person was told.
        db.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON parameters "
                                  "WHEN new.name IN ('searchFieldModificationDateTF', 'showScrubbingIndicatorTF') "
                                  "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END;"));
        const QString before = searchRules();
        openPreferences([](winPreferences *window) {
            QTest::mouseClick(window->PushButtonAll, Qt::LeftButton);
            // All changed the fourth rule, so OK is refused and the window must stay open.
            QTest::mouseClick(window->PushButtonOK, Qt::LeftButton);
            QVERIFY(window->isVisible());
            // The read-out box is refused too, which gives the second message.
            QTest::mouseClick(window->CheckBoxDisplayCardIndicatorScrubbing, Qt::LeftButton);
            QVERIFY(window->isVisible());
            QTest::keyClick(window, Qt::Key_Escape);
        });
        QCOMPARE(searchRules(), before);
        QCOMPARE(m_f.store->messages.size(), 2);
        QVERIFY(m_f.store->messages.at(0).contains(QStringLiteral("refused by the test")));
        // The store still holds True because the update was refused, while the window's flag stays
        // off.
        QCOMPARE(rule(QStringLiteral("showScrubbingIndicatorTF")), QStringLiteral("True"));
        QVERIFY(!m_f.window->showScrubbingIndicator());
        // integrity_check returns the single row "ok" when the file is sound.
        QCOMPARE(db.selectValue(QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
        m_f.window->setShowScrubbingIndicator(true);
    }

    // A rule whose row is missing is created with its column.
    void aMissingRuleIsCreated()
    {
        m_f.store->db().execute(QStringLiteral("DELETE FROM parameters WHERE name = 'searchFieldPathTF';"));
        openPreferences([](winPreferences *window) {
            // A missing search rule shows unchecked, unlike a missing read-out row.
            QVERIFY(!window->CheckBoxSearchPathTF->isChecked());
            QTest::mouseClick(window->PushButtonDefault, Qt::LeftButton);
            QTest::mouseClick(window->PushButtonOK, Qt::LeftButton);
        });
        QCOMPARE(rule(QStringLiteral("searchFieldPathTF")), QStringLiteral("True"));
        // The recreated row carries the column name in its description.
        QCOMPARE(m_f.store->db().selectValue(
                     QStringLiteral("SELECT description FROM parameters WHERE name = 'searchFieldPathTF';")),
                 QStringLiteral("p_path"));
    }
};

// Returns a new instance with no parent, so the caller must delete it.
QObject *makePreferencesTest()
{
    return new PreferencesTest;
}

#include "tst_preferences.moc"
