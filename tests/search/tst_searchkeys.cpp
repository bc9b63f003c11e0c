/*
 * Checks, with real key and mouse events over a store of five cards, where keys send the focus in
 * the search pane, what the find field, Find Exact and the result list do with each key, and how
 * heading presses sort the list. Every test shares one SearchWindowFixture, so init puts it back
 * in a fixed state and each check settles it before and after. A test puts the focus on a control
 * by object name, sends a key through the fixture or straight to the list, then compares focus,
 * list index, current and shown card, slider and status line. Sheets never block: init installs an
 * answerer that records each sheet's class and rejects it, and cleanup removes it.
 */
#include "SearchWait.h"
#include "SearchWindowFixture.h"

#include "platform/Dialogs.h"
#include "platform/WindowSplitter.h"

#include <QDialog>

#include <QPlainTextEdit>

// The keys of the find field, the Find Exact button, the result list and the
// card slider, and the list's headings, with real key and mouse events in
// the active window over a real store.
class SearchKeysTest : public QObject
{
    Q_OBJECT

private:
    // Opened once in initTestCase and closed in cleanupTestCase, so each test inherits the window,
    // store and search state the one before left behind.
    SearchWindowFixture m_f;
    // Cleared in init, so it only ever lists the sheets raised by the running test.
    QStringList m_sheets; // the class of each sheet shown, which is then cancelled

    // Looks a child up by object name; focusOn calls through the result unchecked, so every name
    // in the data tables must exist in the window.
    QWidget *control(const QString &name) { return m_f.window->findChild<QWidget *>(name); }
    // An empty name when nothing has focus lets the comparisons fail rather than crash while the
    // focus is moving.
    QString focusName() const
    {
        QWidget *focused = QApplication::focusWidget();
        return focused ? focused->objectName() : QString();
    }
    // Polls for up to 2000 ms because setFocus may only take effect once pending events are
    // handled; returns false on timeout so callers can QVERIFY it.
    bool focusOn(const QString &name)
    {
        control(name)->setFocus();
        return QTest::qWaitFor([&] { return focusName() == name; }, 2000);
    }

private slots:
    // Five cards is where the "of 5" in the status lines and the row range 0 to 4 in listKeys come
    // from.
    void initTestCase() { QVERIFY(m_f.open(5)); }
    void cleanupTestCase() { m_f.close(); }

    // Each test starts alike: wrapping on, an empty search listing every card, the pane open and
    // the window active.
    void init()
    {
        m_f.window->setWrapText(QStringLiteral("True"));
        m_f.find(QString());
        QVERIFY(m_f.settle());
        m_f.openPane();
        // A sheet shown by the test before leaves the window inactive.
        QVERIFY(m_f.activate());
        m_sheets.clear();
        // The handler in the fourth slot takes each sheet shown; rejecting it keeps a modal sheet
        // from stopping the test.
        Dialogs::setAnswerer({{}, {}, {}, [this](QDialog *sheet) {
                                  m_sheets << QString::fromLatin1(sheet->metaObject()->className());
                                  sheet->reject();
                              }});
    }

    void cleanup()
    {
        // Settling after the answerer is gone lets timers and threads started by the test finish
        // before the next init.
        Dialogs::clearAnswerer();
        QVERIFY(m_f.settle());
    }

    // Where each key sends the focus.
    void focusMoves_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("to");
        // Kept as int so it goes into the same int modifiers argument as the Qt modifier flags.
        const int none = Qt::NoModifier;
        // Converts every field to the exact types given to addColumn, since QFETCH needs them to
        // match.
        auto row = [](const char *name, const char *from, Qt::Key key, int modifiers, const char *to) {
            QTest::newRow(name) << QString::fromLatin1(from) << int(key) << modifiers << QString::fromLatin1(to);
        };
        // Qt delivers Shift+Tab as Key_Backtab with Shift held, so both are sent.
        row("find: Shift+Tab to the slider", "cardTextFieldFind", Qt::Key_Backtab, Qt::ShiftModifier,
            "sliderCardNumber");
        row("find: Tab to Find Exact", "cardTextFieldFind", Qt::Key_Tab, none, "BevelButtonFindExact");
        row("find: Ctrl+Tab to Find Exact too", "cardTextFieldFind", Qt::Key_Tab, Qt::ControlModifier,
            "BevelButtonFindExact");
        row("find: Esc to the open list", "cardTextFieldFind", Qt::Key_Escape, none, "ListboxSearchResults");
        row("Find Exact: Up to the slider", "BevelButtonFindExact", Qt::Key_Up, none, "sliderCardNumber");
        row("Find Exact: Left to the find field", "BevelButtonFindExact", Qt::Key_Left, none, "cardTextFieldFind");
        row("Find Exact: Down stays", "BevelButtonFindExact", Qt::Key_Down, none, "BevelButtonFindExact");
        row("Find Exact: Right stays", "BevelButtonFindExact", Qt::Key_Right, none, "BevelButtonFindExact");
        row("Find Exact: Esc to New Card", "BevelButtonFindExact", Qt::Key_Escape, none, "CanBtnCardAdd");
        row("Find Exact: Tab in tab order", "BevelButtonFindExact", Qt::Key_Tab, none, "CanBtnCardAdd");
        row("list: Shift+Tab to the font-size slider", "ListboxSearchResults", Qt::Key_Backtab, Qt::ShiftModifier,
            "sliderFontSize");
        row("list: Esc to the find field", "ListboxSearchResults", Qt::Key_Escape, none, "cardTextFieldFind");
        // On macOS Qt reports the Control key as MetaModifier and Command as ControlModifier, so
        // these rows cover Control, Command and Option.
        row("list: Control+Tab to the card slider", "ListboxSearchResults", Qt::Key_Tab, Qt::MetaModifier,
            "sliderCardNumber");
        row("list: Ctrl+Tab to the card slider too", "ListboxSearchResults", Qt::Key_Tab, Qt::ControlModifier,
            "sliderCardNumber");
        row("list: Option+Tab to the card slider", "ListboxSearchResults", Qt::Key_Tab, Qt::AltModifier,
            "sliderCardNumber");
        row("list: Left to the font-size slider", "ListboxSearchResults", Qt::Key_Left, none, "sliderFontSize");
        row("list: Right to the shown card area", "ListboxSearchResults", Qt::Key_Right, none,
            "cardDataTextAreaWrap");
        row("list: Tab in tab order", "ListboxSearchResults", Qt::Key_Tab, none, "cardDataTextAreaWrap");
        row("slider: Esc to New Card", "sliderCardNumber", Qt::Key_Escape, none, "CanBtnCardAdd");
        row("slider: Tab to the find field", "sliderCardNumber", Qt::Key_Tab, none, "cardTextFieldFind");
        row("slider: Shift+Tab back to the card area", "sliderCardNumber", Qt::Key_Backtab, Qt::ShiftModifier,
            "cardDataTextAreaWrap");
        row("slider: Up to the card area", "sliderCardNumber", Qt::Key_Up, none, "cardDataTextAreaWrap");
        row("slider: Down to the find field", "sliderCardNumber", Qt::Key_Down, none, "cardTextFieldFind");
    }

    void focusMoves()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, to);
        QVERIFY(focusOn(from));
        // Taken before the key, to show that a key which only moves the focus leaves the current
        // card alone.
        const int card = m_f.currentCard();
        m_f.press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Polled, since the focus may move only after the key's handling posts further events.
        QTRY_COMPARE(focusName(), to);
        QVERIFY(m_f.settle());
        QCOMPARE(m_f.currentCard(), card);
        // A Tab handled as text by the find field would leave a tab character in it.
        QVERIFY(!m_f.window->cardTextFieldFind->text().contains(QLatin1Char('\t')));
    }

    // Esc in the find field: to the list when it has rows and the splitter
    // stands beyond its closed place, else to New Card.
    void findFieldEsc_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("rows");
        QTest::addColumn<QString>("to");
        // 13 equals the closed position set below, so only a position strictly past it counts as
        // open: 13 gives New Card, 20 the list.
        QTest::newRow("closed at 13") << 13 << true << "CanBtnCardAdd";
        QTest::newRow("partly open at 20") << 20 << true << "ListboxSearchResults";
        QTest::newRow("open at 350") << 350 << true << "ListboxSearchResults";
        QTest::newRow("open, no rows") << 350 << false << "CanBtnCardAdd";
    }

    void findFieldEsc()
    {
        QFETCH(int, position);
        QFETCH(bool, rows);
        QFETCH(QString, to);
        // Searching for text no card holds leaves the list with no rows.
        if (!rows) {
            m_f.find(QStringLiteral("nothing-holds-this"));
            QVERIFY(m_f.settle());
        }
        m_f.window->setWestSplitterClosedPosition(13);
        m_f.window->WindowSplitterWest->setPosition(position);
        QVERIFY(focusOn(QStringLiteral("cardTextFieldFind")));
        m_f.press(Qt::Key_Escape);
        QTRY_COMPARE(focusName(), to);
    }

    // Return and Enter search and leave the focus in the field; Up and Down
    // do nothing, and what is typed while one is held is swallowed.
    void findFieldKeys()
    {
        QLineEdit *field = m_f.window->cardTextFieldFind;
        QVERIFY(focusOn(QStringLiteral("cardTextFieldFind")));
        // Return goes with Shift and Enter with the keypad modifier, showing neither modifier
        // stops the search.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            field->setText(QStringLiteral("card03"));
            m_f.press(key, key == Qt::Key_Return ? Qt::ShiftModifier : Qt::KeypadModifier);
            QVERIFY(waitForSearch(*m_f.window));
            // "card03" matches only card 3, so there is exactly one row and card 3 becomes
            // current.
            QCOMPARE(m_f.rows().rowCount(), 1);
            QCOMPARE(m_f.currentCard(), 3);
            QCOMPARE(focusName(), QStringLiteral("cardTextFieldFind"));
            QVERIFY(m_f.settle());
            // The search is cleared each pass so the Enter pass starts again from all five rows.
            m_f.find(QString());
            QVERIFY(m_f.settle());
        }

        field->setText(QStringLiteral("abc"));
        // Cursor between "a" and "bc", so any jump to either end caused by Up or Down would show.
        field->setCursorPosition(1);
        m_f.press(Qt::Key_Up);
        m_f.press(Qt::Key_Down);
        QCOMPARE(field->cursorPosition(), 1);
        // Down is held while x is typed and released after; the swallowed x leaves "abc", and the
        // x typed afterwards lands at position 1, giving "axbc".
        QTest::keyPress(field, Qt::Key_Down);
        QTest::keyClick(field, Qt::Key_X);
        QTest::keyRelease(field, Qt::Key_Down);
        QCOMPARE(field->text(), QStringLiteral("abc"));
        QTest::keyClick(field, Qt::Key_X);
        QCOMPARE(field->text(), QStringLiteral("axbc"));
    }

    void findExactKeysSearch_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
    }

    void findExactKeysSearch()
    {
        QFETCH(int, key);
        // Typed into the field before the button takes the focus, so the key searches for "card02"
        // and finds card 2 alone.
        m_f.window->cardTextFieldFind->setText(QStringLiteral("card02"));
        QVERIFY(focusOn(QStringLiteral("BevelButtonFindExact")));
        m_f.press(Qt::Key(key));
        QVERIFY(m_f.settle());
        QCOMPARE(m_f.rows().rowCount(), 1);
        QCOMPARE(m_f.currentCard(), 2);
        QCOMPARE(m_f.shownCard(), 2);
    }

    // The list's keys: the row they select, the card made current and
    // shown, the slider and the status line; keys that only swallow.
    void listKeys_data()
    {
        // Sort direction of the empty search; a fromRow of -1 means no row is selected.
        QTest::addColumn<QString>("direction");
        QTest::addColumn<int>("fromRow");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("toRow");     // -2: the selection stays
        QTest::addColumn<int>("slider");    // 0: as it was
        QTest::addColumn<QString>("status"); // empty: as it was

        const int none = Qt::NoModifier;
        const QString asc = QStringLiteral("Ascending");
        const QString desc = QStringLiteral("Descending");
        // Ascending, row 1 Down: row 2 holds card 3, the slider reads row plus one, 3, and the
        // status line names card 3.
        QTest::newRow("Down") << asc << 1 << int(Qt::Key_Down) << none << 2 << 3 << "Card 3 of 5";
        // Down from the last row, 4, wraps to row 0 and card 1.
        QTest::newRow("Down wraps") << asc << 4 << int(Qt::Key_Down) << none << 0 << 1 << "Card 1 of 5";
        QTest::newRow("Down, no selection") << asc << -1 << int(Qt::Key_Down) << none << 0 << 1 << "Card 1 of 5";
        QTest::newRow("Up") << asc << 3 << int(Qt::Key_Up) << none << 2 << 3 << "Card 3 of 5";
        QTest::newRow("Up wraps") << asc << 0 << int(Qt::Key_Up) << none << 4 << 5 << "Card 5 of 5";
        QTest::newRow("Up, no selection") << asc << -1 << int(Qt::Key_Up) << none << 4 << 5 << "Card 5 of 5";
        QTest::newRow("Home") << asc << 3 << int(Qt::Key_Home) << none << 0 << 1 << "Card 1 of 5";
        QTest::newRow("End") << asc << 1 << int(Qt::Key_End) << none << 4 << 5 << "Card 5 of 5";
        // Descending: the slider counts rows from the top; Up and Down write
        // the row's slot into the status line, Home and End leave it to the
        // slider's run, which writes the slider's place.
        QTest::newRow("Down, descending") << desc << 0 << int(Qt::Key_Down) << none << 1 << 2 << "Card 4 of 5";
        // In descending order row 0 holds card 5, yet the status line reads "Card 1 of 5" because
        // Home leaves it to the slider's place.
        QTest::newRow("Home, descending") << desc << 3 << int(Qt::Key_Home) << none << 0 << 1 << "Card 1 of 5";
        QTest::newRow("End, descending") << desc << 1 << int(Qt::Key_End) << none << 4 << 5 << "Card 5 of 5";
        // Swallowed: Shift with any key but Tab, Return and Enter (the rename
        // sheet), typed letters (no search by typing).
        QTest::newRow("Shift+Down") << asc << 1 << int(Qt::Key_Down) << int(Qt::ShiftModifier) << -2 << 0 << "";
        QTest::newRow("Shift+End") << asc << 1 << int(Qt::Key_End) << int(Qt::ShiftModifier) << -2 << 0 << "";
        QTest::newRow("Shift+letter") << asc << 1 << int(Qt::Key_C) << int(Qt::ShiftModifier) << -2 << 0 << "";
        // Return is swallowed for the selection but raises the rename sheet, checked against
        // m_sheets.
        QTest::newRow("Return") << asc << 1 << int(Qt::Key_Return) << none << -2 << 0 << "";
        QTest::newRow("Shift+Enter") << asc << 1 << int(Qt::Key_Enter) << int(Qt::ShiftModifier) << -2 << 0 << "";
        QTest::newRow("letter") << asc << 1 << int(Qt::Key_C) << none << -2 << 0 << "";
        QTest::newRow("Left") << asc << 1 << int(Qt::Key_Left) << none << -2 << 0 << "";
    }

    void listKeys()
    {
        QFETCH(QString, direction);
        QFETCH(int, fromRow);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, toRow);
        QFETCH(int, slider);
        QFETCH(QString, status);
        m_f.find(QString(), direction);
        QVERIFY(m_f.settle());
        QVERIFY(focusOn(QStringLiteral("ListboxSearchResults")));
        // -1 clears the selection for the rows with no selection.
        m_f.list()->setListIndex(fromRow);
        const int card = m_f.currentCard();
        const int sliderBefore = m_f.window->sliderCardNumber->value();
        // A marker text shows whether a swallowing key wrote the status line at all.
        m_f.window->Label_statusLine->setText(QStringLiteral("as it was"));

        // Sent straight to the list widget, so the list gets the key even if the focus moved.
        QTest::keyClick(m_f.list(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Return and Enter open the sheet that renames the selected card.
        const bool renames = key == Qt::Key_Return || key == Qt::Key_Enter;
        QCOMPARE(m_sheets, renames ? QStringList{QStringLiteral("winChangeFileName_MACOS_sheet")} : QStringList());
        // Read before settling: the slider is set while the key is handled; a 0 in the data means
        // the value before the key.
        QCOMPARE(m_f.window->sliderCardNumber->value(), slider ? slider : sliderBefore);
        // Home and End are skipped here since their status text is only written later, by the
        // slider's run.
        if (!status.isEmpty() && key != Qt::Key_Home && key != Qt::Key_End)
            QCOMPARE(m_f.window->Label_statusLine->text(), status);
        QVERIFY(m_f.settle());
        if (toRow == -2) {
            QCOMPARE(m_f.list()->ListIndex(), fromRow);
            QCOMPARE(m_f.currentCard(), card);
            QCOMPARE(m_f.window->Label_statusLine->text(), QStringLiteral("as it was"));
            return;
        }
        // Home and End leave the status line to the slider's run.
        QCOMPARE(m_f.window->Label_statusLine->text(), status);
        QCOMPARE(m_f.list()->ListIndex(), toRow);
        // rowId maps the row to its store id and numberOf maps that id to a card number.
        QCOMPARE(m_f.currentCard(), m_f.numberOf(m_f.rows().rowId(toRow)));
        QCOMPARE(m_f.shownCard(), m_f.currentCard());
        if (key == Qt::Key_Up || key == Qt::Key_Down)
            QCOMPARE(m_f.app().searchResultsListIndex(), toRow);
    }

    // With no rows, the keys and the page keys change nothing.
    void emptyListKeys()
    {
        // A search nothing matches gives zero rows, so the list index stays -1.
        m_f.find(QStringLiteral("nothing-holds-this"));
        QVERIFY(m_f.settle());
        QVERIFY(focusOn(QStringLiteral("ListboxSearchResults")));
        const qint64 current = m_f.app().cardState().currentRowId();
        // Page keys and Return join the moving keys: none may select, change the current row id,
        // start the slider timer, arm the row timer, run the display thread or raise a sheet.
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Home, Qt::Key_End, Qt::Key_PageDown, Qt::Key_PageUp,
                            Qt::Key_Return}) {
            QTest::keyClick(m_f.list(), key);
            QCOMPARE(m_f.list()->ListIndex(), -1);
            QCOMPARE(m_f.app().cardState().currentRowId(), current);
            QCOMPARE(m_f.window->Timer_callThread_cardSliderRealTime->mode(), ModeTimer::Mode::Off);
            QVERIFY(!m_f.window->TimerSearchRowSelected->isArmed());
            QVERIFY(!m_f.window->Thread_CardDisplayRequestedID->isRunning());
        }
        QVERIFY(m_sheets.isEmpty());
    }

    // A heading press sorts by its column and toggles the direction (the
    // first press after the start gives descending); the hidden column 0
    // does nothing.
    void headings()
    {
        QHeaderView *header = m_f.list()->horizontalHeader();
        // Column 0 gets width 0, which hides it, so the mouse cannot press its heading and the
        // handler is called directly below.
        m_f.list()->setColumnWidths(QStringLiteral("0,75,150,150"));
        auto pressHeading = [&](int column) {
            // The press lands in the middle of the section: its viewport offset plus half its
            // width, at half the header's height.
            const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                            header->height() / 2);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        };
        // The first press gives descending by file name, so row 0 holds slot 5 and card 5 while
        // the status line reads the slider's place, 1.
        pressHeading(ResultListModel::FileNameColumn);
        QCOMPARE(m_f.window->searchPane()->sortColumn(), 2);
        QCOMPARE(m_f.window->searchPane()->sortDirection(), QStringLiteral("Descending"));
        QCOMPARE(m_f.rows().slot(0), 5);
        QCOMPARE(m_f.numberOf(m_f.rows().rowId(0)), 5);
        QVERIFY(m_f.settle());
        QCOMPARE(m_f.shownCard(), 5);
        QCOMPARE(m_f.window->Label_statusLine->text(), QStringLiteral("Card 1 of 5"));

        // Then Down: the next row's card.
        QVERIFY(focusOn(QStringLiteral("ListboxSearchResults")));
        // Down from row 0 goes to row 1, which in descending order holds card 4.
        m_f.press(Qt::Key_Down);
        QVERIFY(m_f.settle());
        QCOMPARE(m_f.shownCard(), 4);

        // A second heading press toggles the direction back to ascending, so row 0 holds card 1.
        pressHeading(ResultListModel::PathColumn);
        QCOMPARE(m_f.window->searchPane()->sortColumn(), 3);
        QCOMPARE(m_f.window->searchPane()->sortDirection(), QStringLiteral("Ascending"));
        QCOMPARE(m_f.numberOf(m_f.rows().rowId(0)), 1);

        // Column 0 is accepted but leaves column and direction as they were; column 4, past the
        // four widths set, is refused.
        QVERIFY(m_f.window->searchPane()->ListboxSearchResults_HeaderPressed(0));
        QCOMPARE(m_f.window->searchPane()->sortColumn(), 3);
        QCOMPARE(m_f.window->searchPane()->sortDirection(), QStringLiteral("Ascending"));
        QVERIFY(!m_f.window->searchPane()->ListboxSearchResults_HeaderPressed(4));
        // Puts widths back for the later tests that share the fixture.
        m_f.list()->setColumnWidths(QStringLiteral("0,75,250,100%"));
    }
};

// Returns a fresh test object made with new.
QObject *makeSearchKeysTest()
{
    return new SearchKeysTest;
}

#include "tst_searchkeys.moc"
