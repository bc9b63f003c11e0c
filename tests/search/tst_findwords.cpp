/*
 * Drives the main window's any-word search against a store of five known cards and checks what the
 * window shows after each search. A StoreFixture owns the store; initTestCase fills it and opens
 * one main window that every test function shares. Before each function, init rewrites the sort
 * order and the searchField rules in the parameters table, and cleanup waits for the shown card so
 * no display work spills into the next function. Each check fills the find field, starts the
 * search through mFindWords or a key, waits for it to end, then reads the result model, status
 * line, slider, buttons and card fields.
 */
#include "CardWindowFixture.h"
#include "OtherProgramLock.h"
#include "SearchWait.h"
#include "StoreKeys.h"
#include "StoreDamage.h"

#include "platform/DataView.h"
#include "platform/PictureCanvas.h"
#include "platform/WindowSplitter.h"
#include "search/SearchPane.h"
#include "shared/CardAreaLook.h"
#include "shared/Pictures.h"
#include "shared/ResultListModel.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>

// The any-word search through the main window: the words, the enabled
// search fields, the sort state, the refill of the list and the two states
// a search ends in.
class FindWordsTest : public QObject
{
    Q_OBJECT

private:
    // Owns the store for the whole run; released only in cleanupTestCase, after the window is
    // closed.
    std::unique_ptr<StoreFixture> m_store;
    // Main window opened once in initTestCase and shared by every test function, so each function
    // inherits its list, splitter and card state.
    winMain *m_window = nullptr;
    // File name to row id for each card added in initTestCase, so a listed name can be compared
    // with the row the card state reports as current.
    QHash<QString, qint64> m_ids;

    // File names of the result rows in list order, which is the sort order set on the search pane.
    QStringList listedNames() const
    {
        const ResultListModel *rows = m_window->searchResultsModel();
        QStringList names;
        for (int i = 0; i < rows->rowCount(); ++i)
            names << rows->cell(i, ResultListModel::FileNameColumn);
        return names;
    }
    // Slot number of each result row in list order; sortOrderAndSlots compares these with 1..n or
    // n..1.
    QList<int> listedSlots() const
    {
        const ResultListModel *rows = m_window->searchResultsModel();
        QList<int> slotNumbers;
        for (int i = 0; i < rows->rowCount(); ++i)
            slotNumbers << rows->slot(i);
        return slotNumbers;
    }
    // Runs one search the way the window does and blocks until it has ended, so callers can read
    // the list at once.
    void find(const QString &text)
    {
        m_window->cardTextFieldFind->setText(text);
        m_window->mFindWords();
        QVERIFY(waitForSearch(*m_window));
    }
    // Rewrites one parameters row: value turns the rule on with "True" or off with "False", and
    // description holds the cards column the rule searches. The bound values follow the
    // placeholders: value, column, then name.
    void setRule(const QString &name, const QString &value, const QString &column)
    {
        m_store->db().execute(QStringLiteral("UPDATE parameters SET value = ?, description = ? WHERE name = ?;"),
                              {value, column, name});
    }

private slots:
    // Empties the store first so the five cards below are all it holds; every expected list in
    // this file counts on exactly these five. "Beta.txt", "Eps.txt" and "/N/two" carry capitals to
    // show how letter case sorts and matches.
    void initTestCase()
    {
        m_store = std::make_unique<StoreFixture>();
        QVERIFY(m_store->ok);
        m_store->removeAllCards();
        const struct
        {
            const char *name, *path, *text;
        } cards[] = {
            {"alpha.txt", "/n/one", "the cat sat"},   {"Beta.txt", "/N/two", "a dog barked"},
            {"gamma.txt", "/n/three", "it's raining"}, {"delta.txt", "/n/four", "dig here"},
            {"Eps.txt", "/n/five", "nothing"},
        };
        for (const auto &card : cards)
            m_ids.insert(QString::fromLatin1(card.name),
                         m_store->addCard(QString::fromLatin1(card.name), QString::fromLatin1(card.path), card.text));
        // The window is opened after the cards exist, so its first list already holds all five.
        m_window = openFreshMainWindow(*m_store);
        QVERIFY(m_window);
    }

    void cleanupTestCase()
    {
        // The window goes before the store that it reads.
        closeMainWindow();
        m_store.reset();
    }

    // Puts every function back on the same rules: list sorted ascending on column 0, every
    // searchField rule off, then name, card text and path on, each naming its column. Earlier
    // functions change these rules, so this reset keeps their changes from leaking.
    void init()
    {
        m_window->searchPane()->setSortOrder(0, QStringLiteral("Ascending"));
        m_store->db().execute(QStringLiteral("UPDATE parameters SET value = 'False' WHERE name LIKE 'searchField%';"));
        setRule(QStringLiteral("searchFieldFileNameTF"), QStringLiteral("True"), QStringLiteral("p_fileName"));
        setRule(QStringLiteral("searchFieldCardDataTextTF"), QStringLiteral("True"), QStringLiteral("cardDataText"));
        setRule(QStringLiteral("searchFieldPathTF"), QStringLiteral("True"), QStringLiteral("p_path"));
        setRule(QStringLiteral("searchFieldTimeZoneTF"), QStringLiteral("False"), QStringLiteral("p_timeZone"));
    }

    // Each function ends only after the shown card has been drawn, so a pending refill cannot land
    // in the next function.
    void cleanup() { QVERIFY(waitForCardShown(m_window)); }

    // Rows give the find-field text and the file names expected, in list order, under the
    // ascending name sort of init.
    void wordsFindCards_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");

        // Capitals sort before lower case here: "Beta.txt" and "Eps.txt" come before "alpha.txt".
        const QStringList all = {"Beta.txt", "Eps.txt", "alpha.txt", "delta.txt", "gamma.txt"};
        QTest::newRow("empty field lists all") << "" << all;
        // Text made only of blanks, tabs and line feeds holds no word, so it lists every card just
        // as an empty field does.
        QTest::newRow("blanks, tabs, line feeds list all") << " \t\n  " << all;
        QTest::newRow("one word") << "cat" << QStringList{"alpha.txt"};
        QTest::newRow("ASCII case ignored") << "CAT" << QStringList{"alpha.txt"};
        QTest::newRow("any of two words") << "cat dog" << QStringList{"Beta.txt", "alpha.txt"};
        // "cat" matches "the cat sat" and "dog" matches "a dog barked"; the names then list in
        // sort order, Beta before alpha.
        QTest::newRow("runs of blanks are one separator") << "  cat \t\n   dog  " << QStringList{"Beta.txt", "alpha.txt"};
        QTest::newRow("apostrophe") << "it's" << QStringList{"gamma.txt"};
        // The apostrophe stays part of the word, so "cat's" matches no card although "cat" alone
        // would.
        QTest::newRow("apostrophe not held") << "cat's" << QStringList{};
        // "%" stands for any run of characters: "nothing" has h, then "in", then g.
        QTest::newRow("% is any run") << "h%g" << QStringList{"Eps.txt"};
        // "_" stands for exactly one character: "dog" in Beta's text and "dig" in delta's text
        // both match.
        QTest::newRow("_ is one character") << "d_g" << QStringList{"Beta.txt", "delta.txt"};
        // Matches inside file names: "Beta.txt" and "delta.txt" hold "ta.tx"; "gamma.txt" has
        // "ma.tx" and does not.
        QTest::newRow("file name") << "ta.tx" << QStringList{"Beta.txt", "delta.txt"};
        // Path match ignores ASCII case: "/N/two" and "/n/three" both hold "/n/t".
        QTest::newRow("path") << "/n/t" << QStringList{"Beta.txt", "gamma.txt"};
    }

    // For a hit, the first listed card must become current and be shown; for no hit, only the
    // nothing-found status is checked here.
    void wordsFindCards()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        find(text);
        QCOMPARE(listedNames(), names);
        if (names.isEmpty()) {
            QCOMPARE(m_window->Label_statusLine->text(), QStringLiteral("No Cards Founds"));
            return;
        }
        QCOMPARE(m_window->Label_statusLine->text(), QStringLiteral("Card 1 of %1").arg(names.size()));
        QCOMPARE(m_window->ListboxSearchResults->ListIndex(), 0);
        // The current row is the first listed card, looked up by name in m_ids.
        QCOMPARE(m_store->app->cardState().currentRowId(), m_ids.value(names.first()));
        QVERIFY(waitForCardShown(m_window));
        QCOMPARE(m_window->LabelFilenameData->text(), names.first());
    }

    // Rows give the sort column, its direction, the names in list order and the slot numbers in
    // list order. Columns 0, 1 and 2 all order by file name here; column 3 orders by path.
    void sortOrderAndSlots_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("slotNumbers");

        const QStringList byName = {"Beta.txt", "Eps.txt", "alpha.txt", "delta.txt", "gamma.txt"};
        QStringList byNameDown = byName;
        std::reverse(byNameDown.begin(), byNameDown.end());
        // Paths ignore letter case: "/N/two" sorts as "/n/two".
        const QStringList byPath = {"Eps.txt", "delta.txt", "alpha.txt", "gamma.txt", "Beta.txt"};
        QStringList byPathDown = byPath;
        std::reverse(byPathDown.begin(), byPathDown.end());
        const QList<int> up = {1, 2, 3, 4, 5};
        // In descending order the slot numbers run down with the rows, so the top row carries slot
        // n.
        const QList<int> down = {5, 4, 3, 2, 1};

        QTest::newRow("0 ascending") << 0 << "Ascending" << byName << up;
        QTest::newRow("1 ascending") << 1 << "Ascending" << byName << up;
        QTest::newRow("2 descending") << 2 << "Descending" << byNameDown << down;
        QTest::newRow("3 ascending") << 3 << "Ascending" << byPath << up;
        QTest::newRow("3 descending") << 3 << "Descending" << byPathDown << down;
    }

    // An empty find lists all five cards under the chosen order, then the slider and read-out must
    // show the top row as card 1 of 5.
    void sortOrderAndSlots()
    {
        QFETCH(int, column);
        QFETCH(QString, direction);
        QFETCH(QStringList, names);
        QFETCH(QList<int>, slotNumbers);
        m_window->searchPane()->setSortOrder(column, direction);
        find(QString());

        QCOMPARE(listedNames(), names);
        QCOMPARE(listedSlots(), slotNumbers);
        // Whatever the order, the top row is card 1 of n.
        QCOMPARE(m_window->Label_statusLine->text(), QStringLiteral("Card 1 of 5"));
        QCOMPARE(m_window->sliderCardNumber->minimum(), 1);
        QCOMPARE(m_window->sliderCardNumber->maximum(), 5);
        QCOMPARE(m_window->sliderCardNumber->value(), 1);
        QVERIFY(m_window->sliderCardNumber->isEnabled());
        QCOMPARE(m_window->sliderCardNumberValueTextField->text(), QStringLiteral("Card 1 of 5"));
        // The top row, not the lowest slot, becomes the current card.
        QCOMPARE(m_store->app->cardState().currentRowId(), m_ids.value(names.first()));
    }

    // Shows a found card, moves the splitter and marks the card edited, then runs a search that
    // finds nothing and checks what the window clears and what it keeps. A later search that finds
    // a card must bring back the buttons and text area.
    void nothingFoundEmptiesTheCardView()
    {
        find(QStringLiteral("cat"));
        QVERIFY(waitForCardShown(m_window));
        QCOMPARE(m_window->cardDataTextAreaWrap->toPlainText(), QStringLiteral("the cat sat"));
        const qint64 shownId = m_store->app->cardState().currentRowId();
        // A known splitter position and a dirty card, so the checks after "zzz" can show the
        // splitter is kept while the dirty mark is cleared.
        m_window->WindowSplitterWest->setPosition(120);
        m_store->app->cardState().setDirty(true);

        find(QStringLiteral("zzz"));
        QCOMPARE(m_window->searchResultsModel()->rowCount(), 0);
        QCOMPARE(m_window->Label_statusLine->text(), QStringLiteral("No Cards Founds"));
        // Every shown-card string the window holds, including the original and new card text, must
        // be empty after nothing is found.
        for (const QString *field : {&m_window->shownFileName(), &m_window->shownSize(), &m_window->shownPath(),
                                     &m_window->shownCreationDate(), &m_window->shownModificationDate(),
                                     &m_window->shownTimeZone(), &m_window->shownSecondsFromGMT(),
                                     &m_window->shownFileType(), &m_window->shownCardData(),
                                     &m_window->cardOriginalText(), &m_window->cardNewText()})
            QVERIFY(field->isEmpty());
        // Only labels whose object name ends in "Data" hold card values; the other labels in the
        // file-info group are captions and keep their text.
        for (QLabel *label : m_window->cardDataGroupBoxFileInfo->findChildren<QLabel *>())
            if (label->objectName().endsWith(QStringLiteral("Data")))
                QVERIFY2(label->text().isEmpty(), qPrintable(label->objectName()));
        // Both text areas, with and without wrapping, are emptied and disabled, with a grey base
        // and the system's disabled text colour.
        for (QPlainTextEdit *area : {m_window->cardDataTextAreaWrap, m_window->cardDataTextAreaWrapNoWrap}) {
            QVERIFY(area->toPlainText().isEmpty());
            QVERIFY(!area->isEnabled());
            QCOMPARE(area->palette().color(QPalette::Disabled, QPalette::Base), QColor(0xEC, 0xEC, 0xEC));
            QCOMPARE(area->palette().color(QPalette::Active, QPalette::Text), CardAreaLook::systemDisabledTextColour());
        }
        // The dirty mark set before is dropped, so the empty view asks nothing about unsaved
        // edits.
        QVERIFY(!m_store->app->cardState().dirty());
        QVERIFY(!m_window->CanBtnSave->isEnabled());
        QVERIFY(!m_window->CanBtnExport->isEnabled());
        QVERIFY(!m_window->CanBtnCardDelete->isEnabled());
        QCOMPARE(m_window->CanBtnSave->backdrop(), Pictures::bmpSaveToHardDiskBorderG3_DISABLED());
        QCOMPARE(m_window->CanBtnExport->backdrop(), Pictures::bmpTavrelExportBorderG3_DISABLED());
        QCOMPARE(m_window->CanBtnCardDelete->backdrop(), Pictures::bmpTrashCanLargerGreyBorderG3_DISABLED());
        // The card slider collapses to 0..0 at 0 and is disabled, while the find field stays
        // usable for the next search.
        QCOMPARE(m_window->sliderCardNumber->minimum(), 0);
        QCOMPARE(m_window->sliderCardNumber->maximum(), 0);
        QCOMPARE(m_window->sliderCardNumber->value(), 0);
        QVERIFY(!m_window->sliderCardNumber->isEnabled());
        QVERIFY(m_window->cardTextFieldFind->isEnabled());
        // Left as they were: the current card, the pane, the read-out.
        QCOMPARE(m_store->app->cardState().currentRowId(), shownId);
        QCOMPARE(m_window->WindowSplitterWest->Position(), 120);
        // The read-out keeps "Card 1 of 1" from the "cat" search, though the slider under it was
        // reset.
        QCOMPARE(m_window->sliderCardNumberValueTextField->text(), QStringLiteral("Card 1 of 1"));

        // Found again: Save, Delete Card and Export come back, enabled and
        // with their normal pictures.
        find(QStringLiteral("dog"));
        QVERIFY(waitForCardShown(m_window));
        QVERIFY(m_window->CanBtnSave->isEnabled());
        QVERIFY(m_window->CanBtnCardDelete->isEnabled());
        QVERIFY(m_window->CanBtnExport->isEnabled());
        QCOMPARE(m_window->CanBtnSave->backdrop(), Pictures::bmpSaveToHardDiskBorderG3());
        // Export's enabled picture is bmpTavrelExportG3, while its disabled picture is
        // bmpTavrelExportBorderG3_DISABLED.
        QCOMPARE(m_window->CanBtnExport->backdrop(), Pictures::bmpTavrelExportG3());
        QCOMPARE(m_window->CanBtnCardDelete->backdrop(), Pictures::bmpTrashCanLargerGreyBorderG3());
        QVERIFY(m_window->cardDataTextAreaWrap->isEnabled());
        QCOMPARE(m_window->cardDataTextAreaWrap->toPlainText(), QStringLiteral("a dog barked"));
    }

    // Walks the ways the searchField rules can fail: no rule on, some rules naming no cards
    // column, and every rule naming none. Each case checks the rows listed and the messages shown.
    void searchFieldRules()
    {
        // No enabled field: words find nothing (and no statement fails);
        // an empty field still lists every card.
        m_store->db().execute(QStringLiteral("UPDATE parameters SET value = 'False' WHERE name LIKE 'searchField%';"));
        find(QStringLiteral("cat"));
        // With no field to search, the word search returns no rows rather than failing.
        QCOMPARE(listedNames(), QStringList());
        QCOMPARE(m_window->Label_statusLine->text(), QStringLiteral("No Cards Founds"));
        find(QString());
        // An empty find needs no search field and still lists all five cards.
        QCOMPARE(m_window->searchResultsModel()->rowCount(), 5);

        // A rule naming something that is not a column of cards is skipped;
        // the others still apply.
        setRule(QStringLiteral("searchFieldCardDataTextTF"), QStringLiteral("True"), QStringLiteral("cardDataText"));
        // Neither this description nor "no_such_column" is a column of the cards table, so both
        // rules are skipped and only cardDataText is searched.
        setRule(QStringLiteral("searchFieldTimeZoneTF"), QStringLiteral("True"),
                QStringLiteral("p_fileName) OR 1=1 OR (p_path"));
        setRule(QStringLiteral("searchFieldPathTF"), QStringLiteral("True"), QStringLiteral("no_such_column"));
        // messages gathers what the window reports, so clearing it here leaves only this search's
        // messages.
        m_store->messages.clear();
        find(QStringLiteral("cat"));
        QCOMPARE(listedNames(), QStringList{"alpha.txt"});
        // Both skipped rules are named in a single message.
        QCOMPARE(m_store->messages.size(), 1);
        QVERIFY(m_store->messages.first().startsWith(
            QStringLiteral("The search settings are damaged: ")));
        QVERIFY(m_store->messages.first().contains(QStringLiteral("searchFieldTimeZoneTF")));
        QVERIFY(m_store->messages.first().contains(QStringLiteral("searchFieldPathTF")));
        QVERIFY(m_store->messages.first().contains(QStringLiteral(" name no column of the cards. Preferences")));
        // Only the text column is searched now: a path word finds nothing.
        m_store->messages.clear();
        // "/n/t" matches two paths, but with only the text column searched it finds nothing.
        find(QStringLiteral("/n/t"));
        QCOMPARE(listedNames(), QStringList());
        // The damage was told once, naming the rules.
        QCOMPARE(m_store->messages, QStringList());

        // Every enabled rule names no column: the default fields (name, text,
        // path) are searched, and that is told.
        m_store->db().execute(QStringLiteral("UPDATE parameters SET value = 'False' WHERE name LIKE 'searchField%';"));
        // Only the time-zone rule is on and it names no column, so no usable field remains and the
        // defaults are searched instead.
        setRule(QStringLiteral("searchFieldTimeZoneTF"), QStringLiteral("True"), QStringLiteral("no_such_column"));
        find(QStringLiteral("/n/t"));
        // Found through the default path field: "/N/two" and "/n/three".
        QCOMPARE(listedNames(), (QStringList{"Beta.txt", "gamma.txt"}));
        QCOMPARE(m_store->messages,
                 QStringList{QStringLiteral("The search settings are damaged: searchFieldTimeZoneTF names no column "
                                            "of the cards. The default fields (file name, card text, path) were "
                                            "searched. Preferences can set the search fields again.")});
        // Put back the rules of init, although init resets them again before the next function.
        setRule(QStringLiteral("searchFieldTimeZoneTF"), QStringLiteral("False"), QStringLiteral("p_timeZone"));
        setRule(QStringLiteral("searchFieldPathTF"), QStringLiteral("True"), QStringLiteral("p_path"));
        setRule(QStringLiteral("searchFieldFileNameTF"), QStringLiteral("True"), QStringLiteral("p_fileName"));
    }

    // Each row names the damage made to the store, text the message must contain, and how many
    // cards a later empty find still lists.
    void storeErrorsAreTold_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("sqliteText");
        QTest::addColumn<int>("listedWithoutWords");

        // No rules can be read: words cannot be looked for, but listing
        // every card needs no rules.
        QTest::newRow("parameters dropped") << "DROP TABLE parameters;" << "no such table: parameters" << 5;
        // An empty sqliteText adds no check, since every message contains the empty string; only
        // the dropped table checks SQLite's own wording.
        QTest::newRow("parameters page damaged") << "parameters" << "" << 5;
        // Words are looked for in the cards' own pages.
        QTest::newRow("cards page damaged") << "cards" << "" << 5;
        // The list of every card reads this index.
        QTest::newRow("list index page damaged") << "cards_p_fileName" << "" << 0;
    }

    // Puts the window on one found card first, so the status line reads "Card 1 of 1" when the
    // error arrives.
    void storeErrorsAreTold()
    {
        QFETCH(QString, damage);
        QFETCH(QString, sqliteText);
        QFETCH(int, listedWithoutWords);
        find(QStringLiteral("dog"));
        QVERIFY(waitForCardShown(m_window));

        StoreDamage store(*m_store);
        QVERIFY(store.ok);
        // A DROP row is run as SQL; any other row names a table or index whose page is
        // overwritten.
        if (damage.startsWith(QStringLiteral("DROP")))
            store.execute(damage);
        else
            QVERIFY(store.overwritePageOf(damage));

        // The message comes before the nothing-found state, once per search.
        QStringList messages;
        QStringList statusAtMessage;
        // Records each message with the status line read at that moment; an unchanged status
        // proves the message comes before the window switches to nothing found.
        Dialogs::setAnswerer({[&](const QString &text) {
                                  messages << text;
                                  statusAtMessage << m_window->Label_statusLine->text();
                              },
                              {}, {}});
        find(QStringLiteral("cat"));
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(QStringLiteral("may be damaged")), qPrintable(messages.first()));
        QVERIFY2(messages.first().contains(sqliteText), qPrintable(messages.first()));
        QCOMPARE(statusAtMessage.first(), QStringLiteral("Card 1 of 1"));
        QCOMPARE(m_window->searchResultsModel()->rowCount(), 0);
        QCOMPARE(m_window->Label_statusLine->text(), QStringLiteral("No Cards Founds"));

        messages.clear();
        // A listing with no words does not read the rules, so it lists five cards unless the
        // damaged page is the list index.
        find(QString());
        QCOMPARE(m_window->searchResultsModel()->rowCount(), listedWithoutWords);
        QCOMPARE(messages.size(), listedWithoutWords > 0 ? 0 : 1);
        QVERIFY(waitForCardShown(m_window));
        // Sends later messages back to the fixture's list, which the other functions read.
        Dialogs::setAnswerer({[this](const QString &text) { m_store->messages << text; }, {}, {}});
    }

    // While another program holds the store, a search says so once and
    // changes nothing; once the store is free the same search lists.
    void aStoreHeldByAnotherProgramIsToldOnce_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("words") << "cat dog" << QStringList{"Beta.txt", "alpha.txt"};
        QTest::newRow("every card") << "" << QStringList{"Beta.txt", "Eps.txt", "alpha.txt", "delta.txt", "gamma.txt"};
    }
    // The digest of the store's contents taken before the lock must match after it, so the busy
    // search wrote nothing.
    void aStoreHeldByAnotherProgramIsToldOnce()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        Database &db = m_store->db();
        const QByteArray contents = storeContentDigest(db);
        m_store->messages.clear();
        {
            // OtherProgramLock holds the store only inside this block; leaving the block frees it
            // before the second search.
            OtherProgramLock tool(db.databaseFile(), m_store->app->databaseKey());
            QVERIFY(tool.held);
            find(text);
            QCOMPARE(m_store->messages.size(), 1);
            QVERIFY2(m_store->messages.first().contains(QStringLiteral("busy")), qPrintable(m_store->messages.first()));
        }
        QCOMPARE(storeContentDigest(db), contents);
        m_store->messages.clear();
        find(text);
        QCOMPARE(listedNames(), names);
        QVERIFY(waitForCardShown(m_window));
        QVERIFY(m_store->messages.isEmpty());
    }

    // The search with words runs while the window goes on: the newest
    // search's rows are the ones shown, a write made while it runs is in
    // them, and rows that come after the shown card was edited wait until
    // the card is clean again.
    void aSearchUnderWay()
    {
        // Counts searchEnded signals, so a search that never ends or ends twice is seen.
        QSignalSpy ended(m_window->searchPane(), &SearchPane::searchEnded);
        find(QString()); // listing every card ends at once
        QCOMPARE(ended.size(), 1);
        QVERIFY(waitForCardShown(m_window));

        // Two searches in one turn of the event loop: the first never shows.
        ended.clear();
        m_window->cardTextFieldFind->setText(QStringLiteral("cat"));
        m_window->mFindWords();
        QVERIFY(m_window->searchPane()->searching());
        find(QStringLiteral("dog"));
        // A short wait gives a stray end of the first search the chance to show up in the count.
        QTest::qWait(50);
        QCOMPARE(ended.size(), 1);
        QCOMPARE(listedNames(), QStringList{"Beta.txt"});
        QVERIFY(waitForCardShown(m_window));

        // A card written while the search runs is found.
        m_window->cardTextFieldFind->setText(QStringLiteral("cat"));
        m_window->mFindWords();
        // Written after the search starts; its rows still include this card, and "added.txt" sorts
        // before "alpha.txt" by the second letter.
        const qint64 added = m_store->addCard(QStringLiteral("added.txt"), QStringLiteral("/n/added"), "a cat too");
        QVERIFY(waitForSearch(*m_window));
        QCOMPARE(listedNames(), QStringList({"added.txt", "alpha.txt"}));
        QVERIFY(waitForCardShown(m_window));
        // Removes the card so the later listings hold the five cards again.
        m_store->db().execute(QStringLiteral("DELETE FROM cards WHERE rowID = ?;"), {added});

        // Keys typed into the card while the search runs keep the card on
        // screen: the list stays, the card keeps its edits, and the rows
        // wait. Once the edits are typed back out the rows are shown; once
        // they are saved, the search runs again (the save wrote the store) and
        // its rows are shown, the saved text included.
        for (const bool save : {false, true}) {
            // The listing puts the top row, "Beta.txt" under the name sort, on screen; that card
            // is edited below.
            find(QString());
            QVERIFY(waitForCardShown(m_window));
            const QStringList before = listedNames();
            const qint64 edited = m_store->app->cardState().shownRowId();
            // The stored text is kept so the card can be put back as it was at the end of each
            // pass.
            Query read = m_store->db().select(QStringLiteral("SELECT cardDataText FROM cards WHERE rowID = ?;"),
                                              {edited});
            QVERIFY(read.next());
            const QByteArray stored = read.bytes(0);
            read = Query();
            // On the save pass the words include "xyz", so after the save the edited card is found
            // by its new text as well.
            m_window->cardTextFieldFind->setText(save ? QStringLiteral("dog xyz") : QStringLiteral("dog"));
            m_window->mFindWords();
            m_window->cardDataTextAreaWrap->setFocus();
            // Typed while the search runs, this makes the card dirty, so the rows that arrive are
            // held and the list and card stay as they were.
            QTest::keyClicks(m_window->cardDataTextAreaWrap, QStringLiteral("xyz"));
            QVERIFY(m_store->app->cardState().dirty());
            QVERIFY(waitForSearch(*m_window));
            QVERIFY(m_window->searchPane()->searchHeld());
            QCOMPARE(listedNames(), before);
            QVERIFY(m_window->cardDataTextAreaWrap->toPlainText().contains(QStringLiteral("xyz")));
            QVERIFY(m_store->app->cardState().dirty());
            QCOMPARE(m_store->app->cardState().shownRowId(), edited);

            // A new spy counts only ends from after the card is clean again.
            QSignalSpy shown(m_window->searchPane(), &SearchPane::searchEnded);
            if (save) {
                // Ctrl+S saves the card; the save writes the store, so the search runs again
                // before its rows are shown.
                QTest::keyClick(m_window->cardDataTextAreaWrap, Qt::Key_S, Qt::ControlModifier);
            } else {
                // Typed back out: the card is as stored again.
                for (int i = 0; i < 3; ++i)
                    QTest::keyClick(m_window->cardDataTextAreaWrap, Qt::Key_Backspace);
            }
            QVERIFY(!m_store->app->cardState().dirty());
            // Waits up to 20000 ms for the held or rerun search to end.
            QVERIFY(shown.wait(20000));
            QVERIFY(waitForSearch(*m_window));
            QVERIFY(!m_window->searchPane()->searchHeld());
            const QString editedName = m_store->db().selectValue(
                QStringLiteral("SELECT p_fileName FROM cards WHERE rowID = ?;"), {edited});
            if (save) {
                QVERIFY(m_store->db()
                            .selectValue(QStringLiteral("SELECT cardDataText FROM cards WHERE rowID = ?;"), {edited})
                            .contains(QStringLiteral("xyz")));
                QVERIFY(listedNames().contains(editedName));
                QVERIFY(listedNames().contains(QStringLiteral("Beta.txt")));
            } else {
                // Without the save only "a dog barked" holds "dog".
                QCOMPARE(listedNames(), QStringList{"Beta.txt"});
            }
            QVERIFY(waitForCardShown(m_window));
            QCOMPARE(m_window->Label_statusLine->text(),
                     QStringLiteral("Card 1 of %1").arg(listedNames().size()));
            // The saved text goes back as it was.
            m_store->db().execute(QStringLiteral("UPDATE cards SET cardDataText = ? WHERE rowID = ?;"),
                                  {stored, edited});
        }
        // Leaves the window on the full list.
        find(QString());
    }

    // Edits saved by the way to a new card: the new card stays, and the
    // status line says that the held search was set aside.
    void aHeldSearchGivesWayToANewCard()
    {
        // The same setup as a pass of aSearchUnderWay: the top card is edited while the "dog"
        // search runs, so its rows are held.
        find(QString());
        QVERIFY(waitForCardShown(m_window));
        m_store->messages.clear();
        const QStringList before = listedNames();
        const qint64 edited = m_store->app->cardState().shownRowId();
        Query read =
            m_store->db().select(QStringLiteral("SELECT cardDataText FROM cards WHERE rowID = ?;"), {edited});
        QVERIFY(read.next());
        const QByteArray stored = read.bytes(0);
        read = Query();
        m_window->cardTextFieldFind->setText(QStringLiteral("dog"));
        m_window->mFindWords();
        m_window->cardDataTextAreaWrap->setFocus();
        QTest::keyClicks(m_window->cardDataTextAreaWrap, QStringLiteral("xyz"));
        QVERIFY(waitForSearch(*m_window));
        QVERIFY(m_window->searchPane()->searchHeld());

        // The add-card sheet is answered by pressing its Save button, so the edits are saved
        // before the new card is made.
        Dialogs::Answerer answerer;
        answerer.message = [this](const QString &text) { m_store->messages << text; };
        answerer.execSheet = [](QDialog *sheet) {
            auto *save = sheet->findChild<QPushButton *>(QStringLiteral("PushButtonSave"));
            QVERIFY(save);
            QTest::mouseClick(save, Qt::LeftButton);
        };
        Dialogs::setAnswerer(answerer);
        QTest::mouseClick(m_window->CanBtnCardAdd, Qt::LeftButton);
        // Puts back the answerer that sends messages to the fixture.
        Dialogs::setAnswerer({[this](const QString &text) { m_store->messages << text; }, {}, {}});
        const qint64 added = m_store->app->cardState().currentRowId();
        QVERIFY(added != edited);
        // The held search must be dropped, not shown, within 20000 ms.
        QVERIFY(QTest::qWaitFor([this] { return !m_window->searchPane()->searchHeld(); }, 20000));
        QVERIFY(waitForCardShown(m_window));
        QCOMPARE(m_store->app->cardState().currentRowId(), added);
        QCOMPARE(m_store->app->cardState().shownRowId(), added);
        // Not the rows of "dog": every card listed before is still listed.
        for (const QString &name : before)
            QVERIFY2(listedNames().contains(name), qPrintable(name));
        // The status line, not a message box, says the search was set aside.
        QCOMPARE(m_window->Label_statusLine->text(),
                 QStringLiteral("The search was set aside; Return in the find field runs it again."));
        QVERIFY2(m_store->messages.isEmpty(), qPrintable(m_store->messages.join(QLatin1Char('|'))));

        // Removes the added card and puts the edited text back, then lists all cards again for
        // later functions.
        m_store->db().execute(QStringLiteral("DELETE FROM cards WHERE rowID = ?;"), {added});
        m_store->db().execute(QStringLiteral("UPDATE cards SET cardDataText = ? WHERE rowID = ?;"), {stored, edited});
        find(QString());
    }

    // Sends 600 words in one search over three enabled columns; the 597 absent words match
    // nothing.
    void sixHundredWordsOverThreeColumns()
    {
        QStringList words;
        for (int i = 0; i < 597; ++i)
            words << QStringLiteral("absent%1").arg(i);
        // One word each for a file name, a card text and a path.
        words << QStringLiteral("gamma.t") << QStringLiteral("nothing") << QStringLiteral("/N/tw");
        QCOMPARE(words.size(), 600);
        find(words.join(QLatin1Char(' ')));
        // Each of the three matching words finds exactly one card, listed in name order.
        QCOMPARE(listedNames(), (QStringList{"Beta.txt", "Eps.txt", "gamma.txt"}));
    }

    // Rows give the first-run flag, the splitter position before a found search, and the position
    // after it.
    void foundSearchReopensThePane_data()
    {
        QTest::addColumn<bool>("firstRun");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");

        QTest::newRow("first run leaves it closed") << true << 13 << 13;
        QTest::newRow("closed") << false << 13 << 350;
        // Positions 13 and 22 count as closed and open to 350; 23 and above are left as they are.
        QTest::newRow("nearly closed") << false << 22 << 350;
        QTest::newRow("open at 23") << false << 23 << 23;
        QTest::newRow("wider") << false << 200 << 200;
    }

    void foundSearchReopensThePane()
    {
        QFETCH(bool, firstRun);
        QFETCH(int, from);
        QFETCH(int, to);
        // The first-run flag is set only for this search and turned off right after, so later
        // searches run as usual.
        m_store->app->setFirstRun(firstRun);
        m_window->WindowSplitterWest->setPosition(from);
        find(QStringLiteral("cat"));
        m_store->app->setFirstRun(false);
        QCOMPARE(m_window->WindowSplitterWest->Position(), to);
        // The font-size slider stands beside the list while it has width.
        QCOMPARE(m_window->sliderFontSize->isVisible(), m_window->ListboxSearchResults->width() > 0);

        // Nothing found leaves the pane where it is.
        m_window->WindowSplitterWest->setPosition(13);
        // A search that finds nothing leaves even a closed pane at 13.
        find(QStringLiteral("zzz"));
        QCOMPARE(m_window->WindowSplitterWest->Position(), 13);
    }

    void returnOrEnterInTheFindFieldSearches()
    {
        m_window->cardTextFieldFind->setText(QStringLiteral("cat"));
        // Return in the find field starts a search, like mFindWords.
        QTest::keyClick(m_window->cardTextFieldFind, Qt::Key_Return);
        QVERIFY(waitForSearch(*m_window));
        QCOMPARE(listedNames(), QStringList{"alpha.txt"});
        m_window->cardTextFieldFind->setText(QStringLiteral("dog"));
        // Keypad Enter, with the keypad modifier, starts a search too.
        QTest::keyClick(m_window->cardTextFieldFind, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(waitForSearch(*m_window));
        QCOMPARE(listedNames(), QStringList{"Beta.txt"});
        // Other keys edit the field and search nothing.
        QTest::keyClick(m_window->cardTextFieldFind, Qt::Key_S);
        QCOMPARE(m_window->cardTextFieldFind->text(), QStringLiteral("dogs"));
        QCOMPARE(listedNames(), QStringList{"Beta.txt"});
    }

    void loadParametersSetsTheFlags()
    {
        // A reference to the pane's flags, so each read below sees the values set by the latest
        // m_loadParameters.
        const SearchPane::SearchFieldFlags &flags = m_window->searchPane()->searchFieldFlags();
        // The path is searched under the rules of init().
        m_window->searchPane()->m_loadParameters();
        QVERIFY(flags.p_searchFieldPathTF);

        setRule(QStringLiteral("searchFieldPathTF"), QStringLiteral("False"), QStringLiteral("p_path"));
        setRule(QStringLiteral("searchFieldTimeZoneTF"), QStringLiteral("True"), QStringLiteral("p_timeZone"));
        // Init turns every searchField rule off first, so these changed rules do not carry into
        // later functions.
        setRule(QStringLiteral("searchFieldCardDataHexTF"), QStringLiteral("True"), QStringLiteral("cardDataHex"));
        // The store says False while the window is set to True, so the load must visibly carry the
        // stored value over to the window.
        m_store->db().execute(
            QStringLiteral("UPDATE parameters SET value = 'False' WHERE name = 'showScrubbingIndicatorTF';"));
        m_window->setShowScrubbingIndicator(true);

        m_window->searchPane()->m_loadParameters();
        QVERIFY(flags.p_searchFieldFileNameTF);
        QVERIFY(flags.p_searchFieldCardDataTextTF);
        QVERIFY(!flags.p_searchFieldPathTF);
        QVERIFY(!flags.p_searchFieldCreationDateTF);
        QVERIFY(!flags.p_searchFieldModificationDateTF);
        QVERIFY(flags.p_searchFieldTimeZoneTF);
        QVERIFY(!flags.p_searchFieldSecondsFromGMTTF);
        QVERIFY(flags.p_searchFieldCardDataHexTF);
        QVERIFY(!m_window->showScrubbingIndicator());
        // Init does not touch this parameter, so it is set back to True here.
        m_store->db().execute(
            QStringLiteral("UPDATE parameters SET value = 'True' WHERE name = 'showScrubbingIndicatorTF';"));
    }
};

// Creates the test object; the moc include below supplies the Q_OBJECT code for this class, which
// is declared in a .cpp file.
QObject *makeFindWordsTest()
{
    return new FindWordsTest;
}

#include "tst_findwords.moc"
