// Deleting one card and every card, over a real encrypted store and the
// real main window: the commands and the Delete button's keys, the
// single-card sheet (what it shows, which card goes, the list afterwards, a
// DELETE that fails), and the delete-all sheet (the phrase, its keys, the
// run's banner texts, what stays in the store, a failure).
#include "CardWindowFixture.h"
#include "OtherProgramLock.h"
#include "QuotaVfs.h"
#include "SearchWait.h"
#include "StoreKeys.h"
#include "platform/DataView.h"
#include "platform/Keys.h"
#include "platform/NativeName.h"
#include "platform/ModeTimer.h"
#include "platform/PictureCanvas.h"
#include "platform/SheetBanner.h"
#include "platform/WindowSplitter.h"
#include "search/SearchPane.h"
#include "shared/ResultListModel.h"
#include "upkeep/CardDeletion.h"
#include "upkeep/CardDeletionStore.h"
#include "upkeep/winConfirmDeleteAllCards_MACOS_sheet.h"
#include "upkeep/winConfirmDeleteCardSingle_MACOS_sheet.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>

#include <functional>
#include <limits>

using SingleSheet = winConfirmDeleteCardSingle_MACOS_sheet;
using AllSheet = winConfirmDeleteAllCards_MACOS_sheet;

// Why the window's connection cannot write: another connection holds a
// reader's lock (and the busy timeout is short), the disk is full, another
// program holds the store's whole lock or its write lock alone (the usual
// wait), the store refuses to delete the card "c.txt" (its statement
// fails, the transaction stays open), or it refuses the new card that
// deleting every card leaves (stored in the deletion's transaction).
enum class WriteFailure { ReadersLock, FullDisk, OtherProgram, OtherProgramWrite, RefusedCard, RefusedNewCard };
// Registers WriteFailure with Qt's meta-type system, so QTest::addColumn<WriteFailure> and QFETCH
// can carry it in the data rows of both failed-write tests.
Q_DECLARE_METATYPE(WriteFailure)

namespace {

// The failed writes: for one card, also another program's write lock (its
// whole lock would keep the sheet from reading the card); for every card,
// its whole lock, a card refused after others were deleted in the same
// batch, and the new card refused once every card was deleted.
struct FailureRow
{
    // The row's title, handed straight to QTest::newRow; every entry is a string literal, so it
    // outlives the list.
    const char *name;
    // The condition that whileWritesFail sets up around the command for this row.
    WriteFailure failure;
};
// Builds the data rows shared by the one-card and every-card failure tests: the two common
// failures first, then the ones that only one case uses. For example, everyCard true gives five
// rows in the order reader's lock, full disk, whole lock, third card refused, new card refused,
// while false gives three rows.
QList<FailureRow> writeFailures(bool everyCard)
{
    QList<FailureRow> failures{{"a reader's lock", WriteFailure::ReadersLock}, {"full disk", WriteFailure::FullDisk}};
    if (everyCard) {
        failures.append({"another program's whole lock", WriteFailure::OtherProgram});
        failures.append({"the third card refused", WriteFailure::RefusedCard});
        failures.append({"the new card refused", WriteFailure::RefusedNewCard});
    } else {
        // The one-card case gets only the write lock, never the whole lock, for the reason given
        // above the struct.
        failures.append({"another program's write lock", WriteFailure::OtherProgramWrite});
    }
    return failures;
}

// When a widget is hidden, in milliseconds on a clock the test starts.
class HideClock : public QObject
{
public:
    // The clock is not started here, so a hide that happens before start() is never recorded. The
    // watched widget must outlive this object, because the destructor reaches it again.
    explicit HideClock(QWidget *watched)
        : m_watched(watched)
    {
        watched->installEventFilter(this);
    }
    // Removes the filter so that the widget never calls into a destroyed filter object; m_watched
    // must still be alive at this point.
    ~HideClock() override { m_watched->removeEventFilter(this); }
    void start() { m_clock.start(); }
    // Returns -1 until a Hide event arrives after start().
    qint64 hiddenAfter() const { return m_hiddenAfter; }

protected:
    // Records only the first Hide after start(). Later ones are ignored because m_hiddenAfter is
    // then no longer negative. For example, with start at 0 ms and hides at 1023 ms and 2000 ms,
    // the result stays 1023. It returns false so the widget still gets the event and hides as
    // usual.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (object == m_watched && event->type() == QEvent::Hide && m_clock.isValid() && m_hiddenAfter < 0)
            m_hiddenAfter = m_clock.elapsed();
        return false;
    }

private:
    QWidget *m_watched;
    QElapsedTimer m_clock;
    // -1 means "not hidden since start"; the Hide check in eventFilter relies on this sentinel.
    qint64 m_hiddenAfter = -1;
};

} // namespace

// One store and one main window serve every test in this class (made in initTestCase). Each test
// therefore sets its own cards through listCards, and init and cleanup put back the shared state
// that one test could leave for the next.
class DeletionTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StoreFixture> m_store;
    winMain *m_window = nullptr;
    // Object names of the sheets handed to the answerer, in the order they opened; init clears it,
    // so each test sees only its own sheets.
    QStringList m_sheetsShown;
    // Saved in initTestCase and put back in cleanupTestCase, so the application setting is changed
    // only while these tests run.
    bool m_oldQuitOnLastWindowClosed = true;

    App &app() { return *m_store->app; }
    // The window's own result model: its rows are what the list shows, not what the store holds.
    ResultListModel *rows() { return m_window->searchResultsModel(); }

    // Every sheet a command waits for is handed to this answer.
    void answerSheets(std::function<void(QDialog *)> answer)
    {
        // The first callback collects each message text in m_store->messages, which the tests
        // count and read. The two empty entries are left unset. The last callback receives every
        // sheet.
        Dialogs::setAnswerer({[this](const QString &text) { m_store->messages << text; }, {}, {},
                              [this, answer](QDialog *sheet) {
                                  // Recorded before the answer runs, so m_sheetsShown lists the
                                  // sheet even when a check inside the answer fails.
                                  m_sheetsShown << sheet->objectName();
                                  // Keys and focus reach the sheet once it is the active
                                  // window (a dialog counts as active with its parent).
                                  sheet->activateWindow();
                                  // On a timeout this only warns and still answers, so a key or
                                  // focus check inside the answer is what reports the failure.
                                  if (!QTest::qWaitFor([sheet] { return QApplication::activeWindow() == sheet; }))
                                      qWarning("the sheet did not become active");
                                  // The answer is expected to close the sheet. cancelSheet,
                                  // pressDelete and every lambda in this class end by hiding it.
                                  answer(sheet);
                              }});
    }

    // The answer that init installs: a sheet opened by a test that sets no answer of its own
    // closes without deleting anything.
    static void cancelSheet(QDialog *sheet) { sheet->reject(); }

    // A single-card sheet answered with Delete; returns once it has closed.
    static void pressDelete(QDialog *sheet)
    {
        // Found by object name, so this works on any QDialog with that child, which is why
        // answerSheets(pressDelete) can take it directly.
        QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("PushButtonDelete")), Qt::LeftButton);
        // The sheet stays open while its deletion runs, so this waits up to 10 s for it to hide
        // rather than checking once.
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->isVisible(), 10000);
    }

    // The store holds exactly these cards; the list shows every card.
    QHash<QString, qint64> listCards(const QStringList &names)
    {
        QHash<QString, qint64> ids;
        // Every earlier card goes first, so the store holds exactly the names given. Row ids are
        // therefore not assumed and are read from the returned map.
        m_store->removeAllCards();
        for (const QString &name : names)
            ids.insert(name, m_store->addCard(name, QStringLiteral("/notes/") + name, "text of " + name.toUtf8()));
        // An empty find field followed by a search lists every card, so list rows follow the
        // store's order under the current sort.
        m_window->cardTextFieldFind->clear();
        m_window->mFindWords();
        waitForCardShown(m_window);
        // Maps each name to its row id; callers use it with cardExists and currentRowId.
        return ids;
    }

    // As a click on the row does: the slider counts rows from the top.
    void selectRow(int row)
    {
        // The list index counts from 0 and the slider from 1, so row 2 sets the slider to 3. The
        // current row id is then set and the display is asked for it, and the helper waits until
        // that card is on screen.
        m_window->ListboxSearchResults->setListIndex(row);
        m_window->sliderCardNumber->setValue(row + 1);
        app().cardState().setCurrentRowId(rows()->rowId(row));
        m_window->m_cardDisplaySelectedRowID();
        QVERIFY(waitForCardShown(m_window));
    }

    QStringList listedNames()
    {
        QStringList names;
        for (int i = 0; i < rows()->rowCount(); ++i)
            names << rows()->cell(i, ResultListModel::FileNameColumn);
        return names;
    }

    QStringList listedSlots()
    {
        QStringList numbers;
        for (int i = 0; i < rows()->rowCount(); ++i)
            numbers << rows()->cell(i, ResultListModel::SlotColumn);
        return numbers;
    }

    // Counts every card through the window's connection, listed or not, so it can differ from
    // rowCount after a filtered search.
    qint64 cardCount() { return m_store->db().selectValue(QStringLiteral("SELECT count(*) FROM cards;")).toLongLong(); }
    bool cardExists(qint64 id)
    {
        // selectOptional gives nullopt when no row has that id, so this is false once the card is
        // gone.
        return m_store->db().selectOptional(QStringLiteral("SELECT rowID FROM cards WHERE rowID = ?;"), {id}).has_value();
    }

    // Runs the command while the window's connection cannot write. The
    // connection is as it was afterwards.
    void whileWritesFail(WriteFailure failure, const std::function<void()> &command)
    {
        // The window's own connection; every failure below acts on it or on its file.
        Database &db = m_store->db();
        std::unique_ptr<Database> reader;
        std::unique_ptr<Query> readLock;
        std::unique_ptr<QuotaVfs> quota;
        std::unique_ptr<OtherProgramLock> tool;
        // Closed first, so the QuotaVfs made below and the shorter busy timeout take effect only
        // when the connection is made again by connect.
        db.close();
        if (failure == WriteFailure::FullDisk) {
            // A quota of zero bytes makes any write that grows the store's files fail; the
            // messages checked later read "disk is full".
            quota = std::make_unique<QuotaVfs>(0);
        } else if (failure == WriteFailure::ReadersLock) {
            // A second connection to the same file keeps a query open after one next(), so it
            // holds a reader's lock until readLock is reset.
            reader = db.cloneUnconnected();
            QVERIFY(reader->connect());
            readLock = std::make_unique<Query>(reader->select(QStringLiteral("SELECT rowID FROM cards;")));
            QVERIFY(readLock->next());
            // At 100 ms the window's write gives up quickly on the reader's lock instead of
            // waiting the default busy timeout.
            db.setBusyTimeout(100);
        }
        // If this or any other QVERIFY in this helper fails, it returns only from whileWritesFail,
        // which is why the callers check QTest::currentTestFailed.
        QVERIFY(db.connect());
        if (failure == WriteFailure::RefusedCard) {
            // Aborts the deletion of "c.txt" alone. With the cards a, b and c, the delete-all run
            // has already deleted a and b in the same batch, so all three must come back.
            db.execute(QStringLiteral("CREATE TRIGGER refuseCard BEFORE DELETE ON cards "
                                      "WHEN old.p_fileName = 'c.txt' BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
        }
        if (failure == WriteFailure::RefusedNewCard) {
            // Aborts every insert, so the new card that deleting every card leaves is refused
            // after the deletions themselves succeeded.
            db.execute(QStringLiteral("CREATE TRIGGER refuseNewCard BEFORE INSERT ON cards "
                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
        }
        if (failure == WriteFailure::OtherProgram || failure == WriteFailure::OtherProgramWrite) {
            // The lock is held by another program's connection with the store's key; failure
            // chooses between the whole lock and the write lock alone.
            tool = std::make_unique<OtherProgramLock>(db.databaseFile(), app().databaseKey(),
                                                      OtherProgramLock::SettingsUpdate,
                                                      failure == WriteFailure::OtherProgram
                                                          ? OtherProgramLock::Hold::Whole
                                                          : OtherProgramLock::Hold::Write);
            QVERIFY(tool->held);
        }
        // The command runs with the failure in place; its sheet is answered by the answer already
        // installed.
        command();
        // Undone in reverse. The other program's lock goes before the triggers are dropped,
        // because dropping a trigger is itself a write on the window's connection.
        tool.reset();
        if (failure == WriteFailure::RefusedCard)
            db.execute(QStringLiteral("DROP TRIGGER refuseCard;"));
        if (failure == WriteFailure::RefusedNewCard)
            db.execute(QStringLiteral("DROP TRIGGER refuseNewCard;"));
        // The open query goes before its connection, so the statement ends while the connection
        // still exists.
        readLock.reset();
        reader.reset();
        db.close();
        // The quota is removed only after the connection that used it is closed; the reconnect
        // then opens the files without it.
        quota.reset();
        // Puts back the default wait, undoing the 100 ms set for the reader's lock, before the
        // connection is made again.
        db.setBusyTimeout(Database::DefaultBusyTimeoutMs);
        QVERIFY(db.connect());
    }

    static void typeInto(QLineEdit *field, const QString &text)
    {
        // Cleared, then typed one key at a time, so the field changes on each character just as it
        // does under a user's typing.
        field->clear();
        QTest::keyClicks(field, text);
    }

private slots:
    void initTestCase()
    {
        m_oldQuitOnLastWindowClosed = QGuiApplication::quitOnLastWindowClosed();
        // Off so that closing a sheet or window never ends the application's event loop mid-run.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        m_store = std::make_unique<StoreFixture>();
        QVERIFY(m_store->ok);
        // Made once for the whole class; init only resets state on it.
        m_window = openFreshMainWindow(*m_store);
        QVERIFY(m_window);
    }

    void cleanupTestCase()
    {
        closeMainWindow();
        m_store.reset();
        QGuiApplication::setQuitOnLastWindowClosed(m_oldQuitOnLastWindowClosed);
    }

    void init()
    {
        m_sheetsShown.clear();
        m_store->messages.clear();
        // A clean card, because commands wait for saved changes while it is dirty (see
        // theMenuItemsWaitForSavedChanges).
        app().cardState().setDirty(false);
        // Ascending sort on the first column, so listCards lists a, b, c in that order unless a
        // test sets another order.
        m_window->searchPane()->setSortOrder(0, QStringLiteral("Ascending"));
        // Any sheet a test does not expect is cancelled rather than left open.
        answerSheets(cancelSheet);
        m_window->activateWindow();
        // The main window must be active for keys and focus sent by the tests to reach its
        // controls.
        QVERIFY(QTest::qWaitForWindowActive(m_window));
    }

    void cleanup()
    {
        // Ends each test with the display settled, so a late card display never lands in the next
        // test.
        QVERIFY(waitForCardShown(m_window));
        // Timers left running by one test, such as the banner's close and the slider's follow-up,
        // are turned off so they cannot fire in the next.
        m_window->Timer_closeBannerDelay->setMode(ModeTimer::Mode::Off);
        m_window->Timer_callThread_cardSliderRealTime->setMode(ModeTimer::Mode::Off);
    }

    // ---- The commands ----

    void clicksAndKeysOpenTheRightSheet_data()
    {
        QTest::addColumn<bool>("byReturn");
        // Held as int for QFETCH; Qt::KeypadModifier stands for the keypad Enter key in the test
        // body.
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("sheet");
        const QString single = QStringLiteral("winConfirmDeleteCardSingle_MACOS_sheet");
        const QString all = QStringLiteral("winConfirmDeleteAllCards_MACOS_sheet");
        QTest::newRow("click") << false << int(Qt::NoModifier) << single;
        QTest::newRow("Shift-click") << false << int(Qt::ShiftModifier) << all;
        QTest::newRow("Ctrl-click") << false << int(Qt::ControlModifier) << all;
        QTest::newRow("Alt-click") << false << int(Qt::AltModifier) << all;
        QTest::newRow("Return") << true << int(Qt::NoModifier) << single;
        QTest::newRow("Shift+Return") << true << int(Qt::ShiftModifier) << all;
        QTest::newRow("Alt+Return") << true << int(Qt::AltModifier) << all;
        // The keypad Enter key without Shift or Alt opens the single-card sheet, as plain Return
        // does.
        QTest::newRow("Enter") << true << int(Qt::KeypadModifier) << single;
    }

    void clicksAndKeysOpenTheRightSheet()
    {
        QFETCH(bool, byReturn);
        QFETCH(int, modifiers);
        QFETCH(QString, sheet);
        listCards({"a.txt", "b.txt", "c.txt"});
        // An unsaved edit, which the command is expected to drop before the sheet opens.
        m_window->setCardNewText(m_window->cardOriginalText() + QStringLiteral(" edited"));
        // Typed into the field but not searched, so the list changes only if the command runs a
        // search.
        m_window->cardTextFieldFind->setText(QStringLiteral("b.txt"));
        PictureCanvas *button = m_window->CanBtnCardDelete;
        QVERIFY(button->isEnabled());
        if (byReturn) {
            button->setFocus();
            // The Enter row is the only one with KeypadModifier, so only it sends Key_Enter.
            const Qt::Key key = modifiers == Qt::KeypadModifier ? Qt::Key_Enter : Qt::Key_Return;
            QTest::keyClick(button, key, Qt::KeyboardModifiers(modifiers));
        } else {
            m_window->cardTextFieldFind->setFocus();
            // Focus starts in the find field, so the later focus check shows that the click itself
            // moves focus to the button. (10, 10) lies inside the button.
            QTest::mouseClick(button, Qt::LeftButton, Qt::KeyboardModifiers(modifiers), QPoint(10, 10));
        }
        QCOMPARE(m_sheetsShown, QStringList{sheet});
        QVERIFY(waitForSearch(*m_window));
        // The edits are dropped; nothing was deleted.
        QCOMPARE(m_window->cardNewText(), m_window->cardOriginalText());
        QCOMPARE(cardCount(), 3);
        // Return with a modifier searches again after the delete-all sheet.
        const bool searched = byReturn && sheet.contains(QStringLiteral("AllCards"));
        QCOMPARE(listedNames(), searched ? QStringList{"b.txt"} : QStringList({"a.txt", "b.txt", "c.txt"}));
        // The button has the window's focus after the sheet.
        QCOMPARE(m_window->focusWidget(), button);
    }

    void theMenuItemsWaitForSavedChanges()
    {
        listCards({"a.txt", "b.txt"});
        app().cardState().setDirty(true);
        m_window->setCardNewText(QStringLiteral("edited"));
        // While the card is dirty the action still reports true but opens no sheet; the edit and
        // the slider timer stay as they were.
        QVERIFY(m_window->_CardDeleteSingleCard_Action(2));
        QVERIFY(m_window->_CardDeleteAllCards_Action());
        QVERIFY(m_sheetsShown.isEmpty());
        QCOMPARE(m_window->cardNewText(), QStringLiteral("edited"));
        QCOMPARE(m_window->Timer_callThread_cardSliderRealTime->mode(), ModeTimer::Mode::Off);

        app().cardState().setDirty(false);
        // Recomputes the menu items now that the card is clean, so trigger() below acts on an
        // enabled action.
        m_window->updateMenuItemsEnabled();
        m_window->CardDeleteSingleCard(2)->trigger();
        QCOMPARE(m_sheetsShown, QStringList{"winConfirmDeleteCardSingle_MACOS_sheet"});
        QCOMPARE(m_window->cardNewText(), m_window->cardOriginalText());
        // After the sheet, the slider follows the list.
        QCOMPARE(m_window->Timer_callThread_cardSliderRealTime->mode(), ModeTimer::Mode::Single);
        // Cancelled by the default answer, so the two cards stay.
        m_window->CardDeleteAllCards()->trigger();
        QCOMPARE(m_sheetsShown.last(), QStringLiteral("winConfirmDeleteAllCards_MACOS_sheet"));
        QCOMPARE(cardCount(), 2);
    }

    void theButtonsKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // The west splitter bar's position. 350 leaves the pane open and 13 closed, going by the
        // names below.
        QTest::addColumn<int>("position"); // the west bar's
        QTest::addColumn<QString>("wrap");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("consumed");
        const int none = Qt::NoModifier;
        // The positions for the pane open and the pane closed.
        const int open = 350, closed = 13;
        QTest::newRow("Tab, pane open") << int(Qt::Key_Tab) << none << open << "True" << "sliderFontSize" << true;
        QTest::newRow("Tab, pane closed, wrapping")
            << int(Qt::Key_Tab) << none << closed << "True" << "cardDataTextAreaWrap" << true;
        QTest::newRow("Tab, pane closed, not wrapping")
            << int(Qt::Key_Tab) << none << closed << "False" << "cardDataTextAreaWrapNoWrap" << true;
        // Past the snap, short of the list's left edge: the slider is hidden.
        QTest::newRow("Tab, the bar at 20") << int(Qt::Key_Tab) << none << 20 << "True" << "cardDataTextAreaWrap"
                                            << true;
        QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << open << "True"
                                   << "TextFieldFontSelected" << true;
        QTest::newRow("Down, wrapping") << int(Qt::Key_Down) << none << open << "True" << "cardDataTextAreaWrap" << true;
        // "false" in lower case still leads to the non-wrapping area; "maybe" below matches
        // neither, and focus stays on the button.
        QTest::newRow("Down, not wrapping")
            << int(Qt::Key_Down) << none << open << "false" << "cardDataTextAreaWrapNoWrap" << true;
        QTest::newRow("Down, neither") << int(Qt::Key_Down) << none << open << "maybe" << "CanBtnCardDelete" << true;
        QTest::newRow("Up") << int(Qt::Key_Up) << none << open << "True" << "CanBtnCardDelete" << true;
        QTest::newRow("Left") << int(Qt::Key_Left) << none << open << "True" << "TextFieldFontSelected" << true;
        QTest::newRow("Right") << int(Qt::Key_Right) << none << open << "True" << "CanBtnCardAdd" << true;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << none << open << "True" << "CanBtnCardAdd" << true;
        // The only key the button leaves unaccepted.
        QTest::newRow("a letter") << int(Qt::Key_K) << none << open << "True" << "CanBtnCardDelete" << false;
    }

    void theButtonsKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, position);
        QFETCH(QString, wrap);
        QFETCH(QString, focus);
        QFETCH(bool, consumed);
        listCards({"a.txt"});
        const QString oldWrap = m_window->wrapText();
        m_window->setWrapText(wrap);
        m_window->WindowSplitterWest->setPosition(position);
        // The two text areas are shown or hidden directly from wrap, so the target of Tab or Down
        // exists whatever the window last did.
        m_window->cardDataTextAreaWrap->setVisible(wrap == QLatin1String("True"));
        m_window->cardDataTextAreaWrapNoWrap->setVisible(wrap != QLatin1String("True"));
        for (QWidget *control : {static_cast<QWidget *>(m_window->sliderFontSize),
                                 static_cast<QWidget *>(m_window->cardDataTextAreaWrap),
                                 static_cast<QWidget *>(m_window->cardDataTextAreaWrapNoWrap)}) {
            // Only visible controls are enabled, so a hidden one can never take focus by accident.
            if (control->isVisible())
                control->setEnabled(true);
        }
        m_window->CanBtnCardDelete->setFocus();
        QVERIFY(m_window->CanBtnCardDelete->hasFocus());

        // The key is sent with sendEvent rather than QTest, so that press.isAccepted() can be read
        // back. The event carries the text "k" only for the letter row.
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers),
                        key == Qt::Key_K ? QStringLiteral("k") : QString());
        QApplication::sendEvent(m_window->CanBtnCardDelete, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers));
        QApplication::sendEvent(m_window->CanBtnCardDelete, &release);
        QCOMPARE(press.isAccepted(), consumed);
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QVERIFY(m_sheetsShown.isEmpty());
        m_window->setWrapText(oldWrap);
        // Puts the wrap setting back and closes the west pane, so the next test starts with the
        // pane closed.
        m_window->WindowSplitterWest->setPosition(m_window->westSplitterClosedPosition());
    }

    // ---- One card ----

    void theSheetShowsTheSelectedCardAsStored()
    {
        const auto ids = listCards({"a.txt", "b.txt", "c.txt"});
        // Stored values written straight into the card's row, so the sheet is shown to read the
        // store and not the window's labels.
        setCardColumn(*m_store, ids["b.txt"], QStringLiteral("p_size"), QStringLiteral("4096"));
        setCardColumn(*m_store, ids["b.txt"], QStringLiteral("p_timeZone"), QStringLiteral("CEST"));
        setCardColumn(*m_store, ids["b.txt"], QStringLiteral("p_secondsFromGMT"), QStringLiteral("7200"));
        setCardColumn(*m_store, ids["b.txt"], QStringLiteral("p_modificationDate"), QStringLiteral("2025-05-06 07:08:09"));
        // Row 1 is b.txt, whose slot is "2".
        selectRow(1);
        QMap<QString, QString> shown;
        answerSheets([&shown](QDialog *sheet) {
            for (QLabel *label : sheet->findChildren<QLabel *>())
                shown.insert(label->objectName(), label->text());
            auto *cancel = sheet->findChild<QPushButton *>(QStringLiteral("PushButtonCancel"));
            QTRY_VERIFY(cancel->hasFocus());
            QCOMPARE(sheet->size(), QSize(518, 292));
            QCOMPARE(sheet->minimumSize(), QSize(518, 292));
            QCOMPARE(sheet->maximumSize(), QSize(32000, 292));
            auto *del = sheet->findChild<QPushButton *>(QStringLiteral("PushButtonDelete"));
            QCOMPARE(del->geometry(), QRect(173, 252, 80, 20));
            QCOMPARE(cancel->geometry(), QRect(265, 252, 80, 20));
            // At 100 px wider, Delete moves from 173 to 229 and Cancel from 265 to 324, and the
            // name label grows to 437 px.
            sheet->resize(618, 292);
            QCOMPARE(del->x(), 229);
            QCOMPARE(cancel->x(), 324);
            QCOMPARE(sheet->findChild<QLabel *>(QStringLiteral("LabelFilenameData"))->width(), 437);
            // One pixel past the starting width already moves Delete to 179 and Cancel to 274.
            sheet->resize(519, 292);
            QCOMPARE(del->x(), 179);
            QCOMPARE(cancel->x(), 274);
            // Space on Cancel and a letter press nothing; Tab goes to Delete and back.
            QTest::keyClick(cancel, Qt::Key_Space);
            QTest::keyClick(cancel, Qt::Key_K);
            QVERIFY(sheet->isVisible());
            QTest::keyClick(cancel, Qt::Key_Tab);
            QVERIFY(del->hasFocus());
            QTest::keyClick(del, Qt::Key_Right);
            QVERIFY(cancel->hasFocus());
            QTest::keyClick(cancel, Qt::Key_Left);
            QVERIFY(del->hasFocus());
            // Esc from Delete, with focus moved away from Cancel, still closes the sheet without
            // deleting.
            QTest::keyClick(del, Qt::Key_Escape); // closes, deletes nothing
            QVERIFY(!sheet->isVisible());
        });
        m_window->CanBtnCardDelete->setFocus();
        QTest::keyClick(m_window->CanBtnCardDelete, Qt::Key_Return);
        QCOMPARE(shown.value("WindowTitleLabel"), QStringLiteral("Delete This Card?"));
        QCOMPARE(shown.value("LabelCardData"), QStringLiteral("2"));
        QCOMPARE(shown.value("LabelFilenameData"), QStringLiteral("b.txt"));
        QCOMPARE(shown.value("LabelSizeData"), QStringLiteral("4096"));
        QCOMPARE(shown.value("LabelNativePathData"), QStringLiteral("/notes/b.txt"));
        QCOMPARE(shown.value("LabelCreationDateData"), QStringLiteral("2024-01-02 03:04:05"));
        QCOMPARE(shown.value("LabelModificationDateData"), QStringLiteral("2025-05-06 07:08:09"));
        QCOMPARE(shown.value("LabelFileTypeData"), QStringLiteral("Text"));
        QCOMPARE(shown.value("LabelTimeZoneData"), QStringLiteral("CEST"));
        QCOMPARE(shown.value("LabelSecondsFromGMTData"), QStringLiteral("7200"));
        QCOMPARE(shown.value("LabelSecondsFromGMT"), QStringLiteral("Seconds from GMT:"));
        QCOMPARE(cardCount(), 3);
    }

    // Names and paths are the user's: "<h1>" in one is shown, never drawn.
    void storedNamesShowAsPlainText()
    {
        const QString name = QStringLiteral("<h1>BIG</h1><font color=red>red</font>.txt");
        const QString path = QStringLiteral("/tmp/<u>under</u>/x.txt");
        m_store->removeAllCards();
        m_store->addCard(name, path, "text");
        m_window->cardTextFieldFind->clear();
        m_window->mFindWords();
        QVERIFY(waitForSearch(*m_window));
        QVERIFY(waitForCardShown(m_window));
        // Collects the names of labels whose format is not PlainText; an empty list means no label
        // would draw the markup in the name.
        const auto allPlain = [](QWidget *window) {
            QStringList rich;
            for (QLabel *label : window->findChildren<QLabel *>())
                if (label->textFormat() != Qt::PlainText)
                    rich << label->objectName();
            return rich;
        };
        QCOMPARE(allPlain(m_window), QStringList());
        QCOMPARE(m_window->LabelFilenameData->text(), name);
        // Starts non-empty, so if no sheet ever opens the later comparison with an empty list
        // fails.
        QStringList rich{QStringLiteral("not shown")};
        QString shownName;
        QString shownPath;
        answerSheets([&](QDialog *sheet) {
            rich = allPlain(sheet);
            shownName = sheet->findChild<QLabel *>(QStringLiteral("LabelFilenameData"))->text();
            shownPath = sheet->findChild<QLabel *>(QStringLiteral("LabelNativePathData"))->text();
            sheet->reject();
        });
        QVERIFY(m_window->_CardDeleteSingleCard_Action(2));
        QCOMPARE(rich, QStringList());
        QCOMPARE(shownName, name);
        QCOMPARE(shownPath, path);
    }

    // With no card selected and on screen, the values are empty, the first
    // says why, Delete is off and the sheet never closes as if done.
    void withNoCardDeleteIsOffAndTheSheetSaysWhy_data()
    {
        QTest::addColumn<QString>("why");
        QTest::addColumn<QString>("says");
        QTest::newRow("no selected row") << "no row" << "No card is selected in the list.";
        QTest::newRow("the selected row's card not shown") << "not shown" << "The selected card is not the card shown.";
        QTest::newRow("the card is gone") << "gone" << "This card is no longer in the store.";
        QTest::newRow("a store error") << "error" << "This card could not be read from the store.";
    }

    void withNoCardDeleteIsOffAndTheSheetSaysWhy()
    {
        QFETCH(QString, why);
        QFETCH(QString, says);
        const auto ids = listCards({"a.txt", "b.txt"});
        // An index of -1 leaves no row selected.
        if (why == QLatin1String("no row"))
            m_window->ListboxSearchResults->setListIndex(-1);
        if (why == QLatin1String("not shown")) {
            // The selection moved on, and no display follows it.
            m_window->ListboxSearchResults->setListIndex(1);
            QCOMPARE(App::instance().cardState().shownRowId(), rows()->rowId(0));
        }
        if (why == QLatin1String("gone"))
            m_store->db().execute(QStringLiteral("DELETE FROM cards WHERE rowID = ?;"), {ids["a.txt"]});
        const QString storeFile = m_store->db().databaseFile();
        if (why == QLatin1String("error")) {
            m_store->db().close();
            // The connection is closed and pointed at a file name that does not exist, so the
            // sheet's read fails. Both are restored after the command.
            m_store->db().setDatabaseFile(storeFile + QStringLiteral(".elsewhere"));
        }
        QStringList values;
        bool deleteEnabled = true;
        answerSheets([&](QDialog *sheet) {
            // The nine value labels. The first carries the reason, and the check below expects the
            // other eight to be empty.
            for (const char *name : {"LabelCardData", "LabelFilenameData", "LabelSizeData", "LabelNativePathData",
                                     "LabelCreationDateData", "LabelModificationDateData", "LabelFileTypeData",
                                     "LabelTimeZoneData", "LabelSecondsFromGMTData"})
                values << sheet->findChild<QLabel *>(QLatin1String(name))->text();
            auto *del = sheet->findChild<QPushButton *>(QStringLiteral("PushButtonDelete"));
            deleteEnabled = del->isEnabled();
            // Neither a click nor Return on Delete closes the sheet.
            QTest::mouseClick(del, Qt::LeftButton);
            // Return on the sheet with Delete off must not close it either; only Esc does.
            QTest::keyClick(sheet, Qt::Key_Return);
            QVERIFY(sheet->isVisible());
            QTest::keyClick(sheet, Qt::Key_Escape);
            QVERIFY(!sheet->isVisible());
        });
        QVERIFY(m_window->_CardDeleteSingleCard_Action(2));
        m_store->db().setDatabaseFile(storeFile);
        QVERIFY(m_store->db().connect());
        QVERIFY(!deleteEnabled);
        QCOMPARE(values, QStringList{says} + QStringList(8, QString()));
        // Only "gone" removed a card from the store; the list still has two rows in every case.
        QCOMPARE(cardCount(), why == QLatin1String("gone") ? 1 : 2);
        QCOMPARE(rows()->rowCount(), 2);
        QVERIFY(m_window->CanvasBanner->isHidden());
        if (why == QLatin1String("error")) {
            // Only a store error sends a message; the other cases say why on the sheet alone.
            QCOMPARE(m_store->messages.size(), 1);
            QVERIFY(m_store->messages.first().startsWith(QStringLiteral("This card could not be read from the store: ")));
        } else {
            QVERIFY(m_store->messages.isEmpty());
        }
    }

    // Down, then Delete before the display has caught up: the sheet waits,
    // then shows and deletes the card selected and on screen.
    void aSheetOpenedWhileTheDisplayCatchesUpWaitsForIt()
    {
        const auto ids = listCards({"a.txt", "b.txt", "c.txt"});
        m_window->ListboxSearchResults->setListIndex(1);
        app().cardState().setCurrentRowId(ids["b.txt"]);
        // Asks for b.txt's display without waiting, so the display thread is still running when
        // the command opens the sheet.
        m_window->m_cardDisplaySelectedRowID();
        QVERIFY(m_window->Thread_CardDisplayRequestedID->isRunning());
        QStringList waiting;
        QString shown;
        answerSheets([&](QDialog *sheet) {
            auto *del = sheet->findChild<QPushButton *>(QStringLiteral("PushButtonDelete"));
            auto *slot = sheet->findChild<QLabel *>(QStringLiteral("LabelCardData"));
            // Read on arrival, before the display has finished: the first label shows the waiting
            // text and Delete is off.
            waiting << slot->text() << (del->isEnabled() ? "on" : "off");
            QTRY_VERIFY_WITH_TIMEOUT(del->isEnabled(), 5000);
            shown = sheet->findChild<QLabel *>(QStringLiteral("LabelFilenameData"))->text() + " " + slot->text();
            pressDelete(sheet);
        });
        QVERIFY(m_window->_CardDeleteSingleCard_Action(2));
        // The waiting text ends with the single ellipsis character, not three dots.
        QCOMPARE(waiting, QStringList({"Waiting for the selected card to be shown…", "off"}));
        QCOMPARE(shown, QStringLiteral("b.txt 2"));
        QVERIFY(!cardExists(ids["b.txt"]));
        QCOMPARE(listedNames(), QStringList({"a.txt", "c.txt"}));
        QVERIFY(waitForCardShown(m_window));
        // After b.txt is deleted, c.txt moves up to index 1 and is the card shown.
        QCOMPARE(App::instance().cardState().shownRowId(), ids["c.txt"]);
    }

    void deletesTheSelectedCardAndRenumbers_data()
    {
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("slotsAfter");
        QTest::addColumn<int>("selectedAfter");
        const QStringList five = {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"};
        QTest::newRow("row 3 of 5") << true << 2 << QStringList{"a.txt", "b.txt", "d.txt", "e.txt"}
                                    << QStringList{"1", "2", "3", "4"} << 2;
        QTest::newRow("the last row") << true << 4 << QStringList{"a.txt", "b.txt", "c.txt", "d.txt"}
                                      << QStringList{"1", "2", "3", "4"} << 3;
        QTest::newRow("the first row") << true << 0 << QStringList{"b.txt", "c.txt", "d.txt", "e.txt"}
                                       << QStringList{"1", "2", "3", "4"} << 0;
        // Descending lists e, d, c, b, a, so row 2 is c.txt, and slots are numbered down from 4.
        QTest::newRow("descending, row 3 of 5") << false << 2 << QStringList{"e.txt", "d.txt", "b.txt", "a.txt"}
                                                << QStringList{"4", "3", "2", "1"} << 2;
    }

    void deletesTheSelectedCardAndRenumbers()
    {
        QFETCH(bool, ascending);
        QFETCH(int, row);
        QFETCH(QStringList, names);
        QFETCH(QStringList, slotsAfter);
        QFETCH(int, selectedAfter);
        m_window->searchPane()->setSortOrder(0, ascending ? QStringLiteral("Ascending") : QStringLiteral("Descending"));
        const auto ids = listCards({"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"});
        selectRow(row);
        // Read before the deletion, because the row is gone afterwards.
        const QString deleted = rows()->cell(row, ResultListModel::FileNameColumn);
        const QString slot = rows()->cell(row, ResultListModel::SlotColumn);
        const QString modified = m_window->LabelModificationDateData->text();
        QVERIFY(!modified.isEmpty());

        QString mainBanner;
        QString sheetBanner;
        // Watches the main banner from the moment Delete is clicked, to time when it hides.
        HideClock bannerGone(m_window->CanvasBanner);
        answerSheets([&](QDialog *sheet) {
            auto *del = sheet->findChild<QPushButton *>(QStringLiteral("PushButtonDelete"));
            bannerGone.start();
            QTest::mouseClick(del, Qt::LeftButton);
            // Read right after the click: the main window's banner shows the deletion while it
            // runs.
            mainBanner = m_window->bannerMessage();
            // Where the banner cannot show every line, the card's slot, name and path.
            QCOMPARE(m_window->bannerKeep(), CardDeletionStore::SummaryKeeps);
            QVERIFY(m_window->CanvasBanner->isVisible());
            // The request holds the sheet: Esc, a close and a second Delete do nothing.
            QTest::keyClick(sheet, Qt::Key_Escape);
            sheet->reject();
            QVERIFY(sheet->isVisible());
            QVERIFY(!del->isEnabled());
            QTRY_VERIFY(sheet->findChild<SheetBanner *>()->isVisible() || !sheet->isVisible());
            // The sheet's own banner text, which the test expects to stay empty when the deletion
            // succeeds.
            sheetBanner = static_cast<SingleSheet *>(sheet)->p_bannerMessage;
            QTRY_VERIFY_WITH_TIMEOUT(!sheet->isVisible(), 10000);
        });
        m_window->CanBtnCardDelete->setFocus();
        QTest::keyClick(m_window->CanBtnCardDelete, Qt::Key_Return);

        // ids is keyed by name, so this checks the very row that was listed at the chosen index.
        QVERIFY(!cardExists(ids[deleted]));
        QCOMPARE(cardCount(), 4);
        QCOMPARE(listedNames(), names);
        QCOMPARE(listedSlots(), slotsAfter);
        QCOMPARE(m_window->ListboxSearchResults->ListIndex(), selectedAfter);
        QCOMPARE(app().searchResultsListIndex(), selectedAfter);
        QCOMPARE(app().cardState().currentRowId(), ids[names.at(selectedAfter)]);
        QVERIFY(m_store->messages.isEmpty());
        QVERIFY(sheetBanner.isEmpty());
        QCOMPARE(mainBanner, QStringLiteral("Deleting card:      %1\r\nFilename:           %2\r\n"
                                            "Size:               %3\r\nPath:               /notes/%2\r\n"
                                            "Creation Date:      2024-01-02 03:04:05\r\n"
                                            "Modification Date:  %4\r\nTime Zone:          UTC\r\n"
                                            "Seconds from GMT:   0")
                                 .arg(slot, deleted, QString::number(QByteArray("text of " + deleted.toUtf8()).size()),
                                      modified));
        // The next card is shown, and the banner goes a second after the run:
        // never sooner than a second after Delete (less the 5% by which Qt's
        // coarse timers may fire early), however slow the machine.
        QVERIFY(waitForCardShown(m_window));
        QCOMPARE(m_window->LabelFilenameData->text(), names.at(selectedAfter));
        QCOMPARE(m_window->cardOriginalText(), QStringLiteral("text of ") + names.at(selectedAfter));
        QVERIFY(m_window->cardDataTextAreaWrap->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->CanvasBanner->isVisible(), 30000);
        // Measured from the Delete click by the HideClock started inside the answer.
        QVERIFY2(bannerGone.hiddenAfter() >= 950, qPrintable(QString::number(bannerGone.hiddenAfter())));
        // The slider's run has followed the shorter list and kept the card.
        QCOMPARE(m_window->sliderCardNumber->maximum(), 4);
        // The status line counts from 1, so index 2 reads "Card 3 of 4".
        QCOMPARE(m_window->Label_statusLine->text(), QStringLiteral("Card %1 of 4").arg(selectedAfter + 1));
        QVERIFY(waitForCardShown(m_window));
        QCOMPARE(app().cardState().currentRowId(), ids[names.at(selectedAfter)]);
        QCOMPARE(m_window->LabelFilenameData->text(), names.at(selectedAfter));
    }

    // A card written by another program, or one that could not be read when
    // it was shown: selected and on screen, the sheet shows it as stored and
    // deletes it.
    void everyListedCardCanBeDeleted_data()
    {
        // Inserted into the UPDATE with arg, so the value is given as SQL: quoted text, NULL, a
        // number or a blob.
        QTest::addColumn<QString>("typeSql"); // the stored type, as SQL
        QTest::addColumn<bool>("noColumns");  // every other column NULL as well
        QTest::addColumn<bool>("failsWhenShown");
        QTest::addColumn<QString>("typeShown");
        QTest::newRow("an empty type") << "''" << false << false << "";
        QTest::newRow("no type (NULL)") << "NULL" << false << false << "";
        QTest::newRow("another program's type") << "'Picture'" << false << false << "Picture";
        QTest::newRow("Text with a blank") << "'Text '" << false << false << "Text ";
        QTest::newRow("a number") << "7" << false << false << "7";
        // Compared with what NativeName::decode gives for the same three bytes.
        QTest::newRow("bytes that are no text") << "X'FF00FE'" << false << false
                                                << NativeName::decode(QByteArrayView("\xFF\x00\xFE", 3));
        QTest::newRow("nothing but its row id") << "NULL" << true << false << "";
        QTest::newRow("a text card the store could not give when shown") << "'Text'" << false << true << "Text";
    }

    void everyListedCardCanBeDeleted()
    {
        QFETCH(QString, typeSql);
        QFETCH(bool, noColumns);
        QFETCH(bool, failsWhenShown);
        QFETCH(QString, typeShown);
        auto ids = listCards({"a.txt", "b.txt", "c.txt"});
        const qint64 odd = ids["b.txt"];
        Database &db = m_store->db();
        // Only b.txt's type changes; a and c stay ordinary cards.
        db.execute(QStringLiteral("UPDATE cards SET p_fileType = %1 WHERE rowID = ?;").arg(typeSql), {odd});
        if (noColumns)
            db.execute(QStringLiteral("UPDATE cards SET p_fileName = NULL, p_size = NULL, p_path = NULL, "
                                      "p_creationDate = NULL, p_modificationDate = NULL, p_timeZone = NULL, "
                                      "p_secondsFromGMT = NULL, cardDataText = NULL, cardDataHex = NULL "
                                      "WHERE rowID = ?;"),
                       {odd});
        // Searches again so the list reflects the changed or emptied columns before the row is
        // looked up.
        m_window->mFindWords();
        QVERIFY(waitForSearch(*m_window));
        QVERIFY(waitForCardShown(m_window));
        const int row = rows()->findRowId(odd);
        QVERIFY(row >= 0);

        if (failsWhenShown) {
            // The store fails under the window while the card is read.
            db.execute(QStringLiteral("ALTER TABLE cards RENAME TO cards_away;"));
            selectRow(row);
            db.execute(QStringLiteral("ALTER TABLE cards_away RENAME TO cards;"));
        } else {
            selectRow(row);
        }
        // The card on screen, with nothing to edit or save under its id.
        QCOMPARE(app().cardState().shownRowId(), odd);
        // The text area stays off for this card, so nothing can be edited or saved under its id.
        QVERIFY(!m_window->cardDataTextAreaWrap->isEnabled());

        QMap<QString, QString> shown;
        bool deleteEnabled = false;
        answerSheets([&](QDialog *sheet) {
            for (QLabel *label : sheet->findChildren<QLabel *>())
                shown.insert(label->objectName(), label->text());
            auto *del = sheet->findChild<QPushButton *>(QStringLiteral("PushButtonDelete"));
            deleteEnabled = del->isEnabled();
            if (deleteEnabled)
                pressDelete(sheet);
            else
                sheet->reject();
        });
        QVERIFY(m_window->_CardDeleteSingleCard_Action(2));
        // The slot is the row's 1-based position in the list.
        QCOMPARE(shown.value("LabelCardData"), QString::number(row + 1));
        QCOMPARE(shown.value("LabelFilenameData"), noColumns ? QString() : QStringLiteral("b.txt"));
        QCOMPARE(shown.value("LabelNativePathData"), noColumns ? QString() : QStringLiteral("/notes/b.txt"));
        QCOMPARE(shown.value("LabelFileTypeData"), typeShown);
        QVERIFY(deleteEnabled);
        QVERIFY(!cardExists(odd));
        QCOMPARE(cardCount(), 2);
        QCOMPARE(rows()->rowCount(), 2);
        QCOMPARE(rows()->findRowId(odd), -1);
        QVERIFY(waitForCardShown(m_window));
        // Whatever row the list selects afterwards is the card on screen.
        QCOMPARE(app().cardState().shownRowId(), rows()->rowId(m_window->ListboxSearchResults->ListIndex()));
    }

    void theLastListedCardGoesWhileOthersRemain()
    {
        listCards({"apple.txt", "banana.txt", "cherry.txt"});
        // Filtered to one card, so deleting it empties the list while two cards stay in the store.
        m_window->cardTextFieldFind->setText(QStringLiteral("banana"));
        m_window->mFindWords();
        QVERIFY(waitForSearch(*m_window));
        QVERIFY(waitForCardShown(m_window));
        QCOMPARE(listedNames(), QStringList{"banana.txt"});
        answerSheets(pressDelete);
        QTest::mouseClick(m_window->CanBtnCardDelete, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(cardCount(), 2);
        QCOMPARE(rows()->rowCount(), 0);
        // With nothing listed, no row is current, and 0 stands for that.
        QCOMPARE(app().cardState().currentRowId(), 0);
        QCOMPARE(m_window->Label_statusLine->text(), QStringLiteral("No Cards Founds"));
        QVERIFY(!m_window->CanBtnCardDelete->isEnabled());
        QVERIFY(!m_window->cardDataTextAreaWrap->isEnabled());
        QCOMPARE(m_window->cardDataTextAreaWrap->toPlainText(), QString());
        QCOMPARE(m_window->LabelFilenameData->text(), QString());
    }

    void deletingTheOnlyCardLeavesOneNewCard()
    {
        listCards({"only.txt"});
        answerSheets(pressDelete);
        QVERIFY(m_window->_CardDeleteSingleCard_Action(2));
        QVERIFY(m_store->messages.isEmpty());
        // The card is looked up by name, because the new card that replaces it may reuse its row
        // id.
        QVERIFY(m_store->db().selectOptional(QStringLiteral("SELECT rowID FROM cards WHERE p_fileName = 'only.txt';"))
                    == std::nullopt);
        // The deleted card's text is never left to edit under another id.
        QVERIFY(!m_window->cardDataTextAreaWrap->isEnabled() || m_window->cardOriginalText().isEmpty());
        QCOMPARE(cardCount(), 1);
        QCOMPARE(rows()->rowCount(), 1);
        // Deleting the only card leaves one new card, whose name begins "New_Card_".
        QVERIFY(rows()->cell(0, ResultListModel::FileNameColumn).startsWith(QStringLiteral("New_Card_")));
        QCOMPARE(m_window->ListboxSearchResults->ListIndex(), 0);
        QVERIFY(waitForCardShown(m_window));
        QCOMPARE(m_window->LabelFilenameData->text(), rows()->cell(0, ResultListModel::FileNameColumn));
    }

    void aFailedDeleteKeepsTheCardAndSaysWhy_data()
    {
        QTest::addColumn<WriteFailure>("failure");
        for (const FailureRow &row : writeFailures(false))
            QTest::newRow(row.name) << row.failure;
    }

    void aFailedDeleteKeepsTheCardAndSaysWhy()
    {
        QFETCH(WriteFailure, failure);
        const bool fullDisk = failure == WriteFailure::FullDisk;
        const auto ids = listCards({"a.txt", "b.txt", "c.txt"});
        selectRow(1);
        answerSheets(pressDelete);
        // The command runs inside whileWritesFail, so the sheet's Delete meets the failure.
        whileWritesFail(failure, [this] { QVERIFY(m_window->_CardDeleteSingleCard_Action(2)); });
        // A failed QVERIFY in whileWritesFail or in the lambda returns only from them; this stops
        // the test there.
        if (QTest::currentTestFailed())
            return;

        QCOMPARE(m_store->messages.size(), 1);
        const QString message = m_store->messages.first();
        // A busy store in the words of every other command.
        if (fullDisk) {
            QVERIFY2(message.startsWith(QStringLiteral("The card could not be deleted: ")), qPrintable(message));
            QVERIFY2(message.contains(QStringLiteral("disk is full")), qPrintable(message));
            QVERIFY(message.endsWith(QStringLiteral("It is still in the store.")));
        } else {
            // A reader's lock and another program's write lock give the same text.
            QCOMPARE(message, QStringLiteral("The card could not be deleted: Another program is using the card "
                                             "store. It is still in the store."));
        }
        QVERIFY(cardExists(ids["b.txt"]));
        QCOMPARE(listedNames(), QStringList({"a.txt", "b.txt", "c.txt"}));
        QCOMPARE(m_window->ListboxSearchResults->ListIndex(), 1);
        QCOMPARE(app().cardState().currentRowId(), ids["b.txt"]);
        // The card stays selected and editable in one of the two text areas.
        QVERIFY(m_window->cardDataTextAreaWrap->isEnabled() || m_window->cardDataTextAreaWrapNoWrap->isEnabled());
    }

    void twoQuickDeletesDeleteOneCard()
    {
        listCards({"a.txt", "b.txt", "c.txt", "d.txt"});
        selectRow(0);
        answerSheets([](QDialog *sheet) {
            auto *single = static_cast<SingleSheet *>(sheet);
            // Two clicks, a direct call and a Return key: four presses on one sheet, of which only
            // the first may delete.
            QTest::mouseClick(single->PushButtonDelete, Qt::LeftButton);
            QTest::mouseClick(single->PushButtonDelete, Qt::LeftButton);
            single->PushButtonDelete_Action();
            single->PushButtonDelete_KeyDown(QString(QChar(KeyCode::Return)));
            QTRY_VERIFY_WITH_TIMEOUT(!sheet->isVisible(), 10000);
        });
        QVERIFY(m_window->_CardDeleteSingleCard_Action(2));
        QCOMPARE(cardCount(), 3);
        // Only a.txt, the selected first row, went, and the slots were numbered again from 1.
        QCOMPARE(listedNames(), QStringList({"b.txt", "c.txt", "d.txt"}));
        QCOMPARE(listedSlots(), QStringList({"1", "2", "3"}));
    }

    // ---- All cards ----

    void thePhraseEnablesDelete()
    {
        listCards({"a.txt"});
        answerSheets([](QDialog *dialog) {
            auto *sheet = static_cast<AllSheet *>(dialog);
            QCOMPARE(sheet->size(), QSize(366, 234));
            QCOMPARE(sheet->WindowTitleLabel->text(), QStringLiteral("Delete ALL Cards?"));
            QCOMPARE(sheet->LabelInstructions->text(),
                     QStringLiteral("NOTE: Large cards can take minutes to delete.\n\nTo confirm deletion of all "
                                    "cards type the following phrase:\n\nDELETE ALL CARDS"));
            QVERIFY(!sheet->PushButtonDelete->isEnabled());
            // Assistive technology reads the field by the instructions above it.
            QCOMPARE(QAccessible::queryAccessibleInterface(sheet->TextFieldConfirm)->text(QAccessible::Name),
                     sheet->LabelInstructions->text());
            // The phrase is typed at once: the field has the focus.
            QTRY_VERIFY(sheet->TextFieldConfirm->hasFocus());
            const struct
            {
                const char *typed;
                bool enabled;
            } table[] = {
                {"delete all cards", false}, {" DELETE ALL CARDS", false}, {"DELETE ALL CARDS ", false},
                {"DELETE  ALL CARDS", false}, {"DELETE ALL CARD", false},  {"DELETE ALL CARDS", true},
            };
            for (const auto &row : table) {
                typeInto(sheet->TextFieldConfirm, QString::fromLatin1(row.typed));
                QVERIFY2(sheet->PushButtonDelete->isEnabled() == row.enabled, row.typed);
            }
            // Adds "S" after the phrase, so the field holds "DELETE ALL CARDSS" and Delete goes
            // off again.
            QTest::keyClick(sheet->TextFieldConfirm, Qt::Key_S); // one more change
            QVERIFY(!sheet->PushButtonDelete->isEnabled());
            QTest::keyClick(sheet->TextFieldConfirm, Qt::Key_Backspace);
            QVERIFY(sheet->PushButtonDelete->isEnabled());

            // Return or Enter in the field confirms nothing, even with the phrase.
            sheet->TextFieldConfirm->setFocus();
            QTest::keyClick(sheet->TextFieldConfirm, Qt::Key_Return);
            QTest::keyClick(sheet->TextFieldConfirm, Qt::Key_Enter, Qt::KeypadModifier);
            QVERIFY(sheet->isVisible());
            QVERIFY(!sheet->Thread_DeleteAllCards->isRunning());

            // The keys' table.
            QTest::keyClick(sheet->TextFieldConfirm, Qt::Key_Tab);
            QVERIFY(sheet->PushButtonDelete->hasFocus());
            QTest::keyClick(sheet->PushButtonDelete, Qt::Key_Space); // presses nothing
            // Left on Delete keeps the focus there, while Left on Cancel moves it to Delete.
            QTest::keyClick(sheet->PushButtonDelete, Qt::Key_Left);
            QVERIFY(sheet->PushButtonDelete->hasFocus());
            QTest::keyClick(sheet->PushButtonDelete, Qt::Key_Backtab, Qt::ShiftModifier);
            QVERIFY(sheet->TextFieldConfirm->hasFocus());
            // Shift+Tab from the field goes to Cancel, closing the loop of field, Delete and
            // Cancel.
            QTest::keyClick(sheet->TextFieldConfirm, Qt::Key_Backtab, Qt::ShiftModifier);
            QVERIFY(sheet->PushButtonCancel->hasFocus());
            QTest::keyClick(sheet->PushButtonCancel, Qt::Key_Space);
            QTest::keyClick(sheet->PushButtonCancel, Qt::Key_Left);
            QVERIFY(sheet->PushButtonDelete->hasFocus());
            QTest::keyClick(sheet->PushButtonDelete, Qt::Key_Right);
            QVERIFY(sheet->PushButtonCancel->hasFocus());
            QTest::keyClick(sheet->PushButtonCancel, Qt::Key_Tab);
            QVERIFY(sheet->TextFieldConfirm->hasFocus());
            QVERIFY(sheet->isVisible());
            QVERIFY(!sheet->Thread_DeleteAllCards->isRunning());
            // Esc from the field closes, deleting nothing.
            QTest::keyClick(sheet->TextFieldConfirm, Qt::Key_Escape);
            QVERIFY(!sheet->isVisible());
        });
        QVERIFY(m_window->_CardDeleteAllCards_Action());
        QCOMPARE(m_sheetsShown.size(), 1);
        QCOMPARE(cardCount(), 1);
    }

    void escCloses_data()
    {
        QTest::addColumn<QString>("from");
        QTest::newRow("the field") << "TextFieldConfirm";
        QTest::newRow("DELETE") << "PushButtonDelete";
        QTest::newRow("Cancel") << "PushButtonCancel";
        QTest::newRow("no control") << "";
    }

    void escCloses()
    {
        QFETCH(QString, from);
        listCards({"a.txt"});
        answerSheets([from](QDialog *dialog) {
            auto *sheet = static_cast<AllSheet *>(dialog);
            typeInto(sheet->TextFieldConfirm, QStringLiteral("DELETE ALL CARDS"));
            // An empty name sends Esc to the sheet itself with the sheet focused, so no control
            // handles the key first.
            QWidget *target = from.isEmpty() ? static_cast<QWidget *>(sheet) : sheet->findChild<QWidget *>(from);
            if (from.isEmpty())
                sheet->setFocus();
            else
                target->setFocus();
            QTest::keyClick(target, Qt::Key_Escape);
            QVERIFY(!sheet->isVisible());
        });
        QVERIFY(m_window->_CardDeleteAllCards_Action());
        QCOMPARE(cardCount(), 1);
    }

    void deletingEveryCard()
    {
        const auto ids = listCards({"a.txt", "b.txt", "c.txt", "d.txt"});
        // The settings rows before the run, which deleting every card must leave unchanged.
        const QByteArray settings = settingsRowsOf(m_store->db());
        QStringList banners;
        answerSheets([&banners](QDialog *dialog) {
            auto *sheet = static_cast<AllSheet *>(dialog);
            // Collects each BannerMessage value the deletion thread sends to the sheet, in order.
            QObject::connect(sheet->Thread_DeleteAllCards, &CooperativeThread::userInterfaceUpdate, sheet,
                             [&banners](const QList<UpdateMessage> &messages) {
                                 for (const UpdateMessage &message : messages) {
                                     if (message.is(QStringLiteral("BannerMessage")))
                                         banners << message.value.toString();
                                 }
                             });
            typeInto(sheet->TextFieldConfirm, QStringLiteral("DELETE ALL CARDS"));
            sheet->PushButtonDelete->setFocus();
            // Return on the focused Delete starts the run, unlike Return in the field.
            QTest::keyClick(sheet->PushButtonDelete, Qt::Key_Return);
            QVERIFY(!sheet->TextFieldConfirm->isVisible());
            QVERIFY(!sheet->PushButtonCancel->isEnabled());
            // While it runs nothing closes the sheet and every key is consumed.
            for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Tab, Qt::Key_A})
                QTest::keyClick(sheet, key);
            sheet->reject();
            // Neither reject nor close hides the sheet while the run goes on; it hides only once
            // the run has ended.
            sheet->close();
            QVERIFY(sheet->isVisible());
            QTRY_VERIFY_WITH_TIMEOUT(!sheet->isVisible(), 10000);
        });
        // A search still under way ends unseen: the list is made again
        // after the run.
        m_window->cardTextFieldFind->setText(QStringLiteral("b.txt"));
        m_window->mFindWords();
        QVERIFY(m_window->searchPane()->searching());
        {
            // Every statement of the deletion runs off the GUI thread: no
            // file of a connection made from here on is read, written or
            // synced on it (the window's own connection was made before).
            const QuotaVfs files(std::numeric_limits<sqlite3_int64>::max());
            QVERIFY(m_window->_CardDeleteAllCards_Action());
            QVERIFY(!QuotaVfs::usedOnThisThread());
        }
        QVERIFY(!m_window->searchPane()->searching());

        QStringList expected{QStringLiteral("Getting a list...")};
        for (const char *name : {"a.txt", "b.txt", "c.txt", "d.txt"})
            expected << QStringLiteral("Deleting card %1 . . .").arg(ids[name]);
        QCOMPARE(banners, expected);
        QVERIFY(m_store->messages.isEmpty());
        // Row ids are reused once the table is empty: the cards are told by name.
        QCOMPARE(m_store->db().selectValue(QStringLiteral("SELECT count(*) FROM cards WHERE p_fileName IN "
                                                          "('a.txt', 'b.txt', 'c.txt', 'd.txt');")),
                 QStringLiteral("0"));
        QCOMPARE(settingsRowsOf(m_store->db()), settings);
        // Both named indexes must still exist after every card has gone.
        QCOMPARE(m_store->db().selectValue(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' "
                                                          "AND name IN ('cards_p_fileName', 'cards_p_path');")),
                 QStringLiteral("2"));
        QCOMPARE(m_store->db().selectValue(QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
        // The find field is cleared, so the list made after the run shows the new card.
        QCOMPARE(m_window->cardTextFieldFind->text(), QString());
        QCOMPARE(cardCount(), 1);
        QCOMPARE(rows()->rowCount(), 1);
        QVERIFY(rows()->cell(0, ResultListModel::FileNameColumn).startsWith(QStringLiteral("New_Card_")));
        QCOMPARE(m_window->Label_statusLine->text(), QStringLiteral("Card 1 of 1"));
        QVERIFY(waitForCardShown(m_window));
        QCOMPARE(m_window->LabelFilenameData->text(), rows()->cell(0, ResultListModel::FileNameColumn));
    }

    void aFailedDeletionOfEveryCardKeepsThemAll_data()
    {
        QTest::addColumn<WriteFailure>("failure");
        QTest::addColumn<bool>("byReturn");
        for (const FailureRow &row : writeFailures(true))
            QTest::newRow(row.name) << row.failure << false;
        // Return with Shift on the Delete button searches after a deletion.
        QTest::newRow("another program's whole lock, Shift+Return on Delete") << WriteFailure::OtherProgram << true;
        QTest::newRow("the third card refused, Shift+Return on Delete") << WriteFailure::RefusedCard << true;
    }

    // Said once, and nothing changes: the cards, the list and the find
    // field stay as they were, and no search runs. Once the store is free,
    // the same command deletes them.
    void aFailedDeletionOfEveryCardKeepsThemAll()
    {
        QFETCH(WriteFailure, failure);
        QFETCH(bool, byReturn);
        listCards({"a.txt", "b.txt", "c.txt"});
        m_window->cardTextFieldFind->setText(QStringLiteral("b.txt"));
        // A digest of the whole store, compared after the failure to show that nothing changed.
        const QByteArray contents = storeContentDigest(m_store->db());
        answerSheets([](QDialog *dialog) {
            auto *sheet = static_cast<AllSheet *>(dialog);
            typeInto(sheet->TextFieldConfirm, QStringLiteral("DELETE ALL CARDS"));
            QTest::mouseClick(sheet->PushButtonDelete, Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(!sheet->isVisible(), 10000);
        });
        const qint64 shown = app().cardState().shownRowId();
        // Counts every search end and every model reset from here on; a failed deletion must cause
        // neither.
        QSignalSpy searched(m_window->searchPane(), &SearchPane::searchEnded);
        QSignalSpy refilled(rows(), &QAbstractItemModel::modelReset);
        whileWritesFail(failure, [this, byReturn] {
            if (byReturn) {
                m_window->CanBtnCardDelete->setFocus();
                QTest::keyClick(m_window->CanBtnCardDelete, Qt::Key_Return, Qt::ShiftModifier);
            } else {
                QVERIFY(m_window->_CardDeleteAllCards_Action());
            }
        });
        if (QTest::currentTestFailed())
            return;

        QCOMPARE(m_sheetsShown, QStringList{QStringLiteral("winConfirmDeleteAllCards_MACOS_sheet")});
        QVERIFY(!m_window->searchPane()->searching());
        QCOMPARE(searched.count(), 0);
        QCOMPARE(refilled.count(), 0);
        QVERIFY(waitForCardShown(m_window));
        // Nor one that an event queued meanwhile would begin.
        QCoreApplication::processEvents();
        QVERIFY(!m_window->searchPane()->searching());
        QCOMPARE(searched.count(), 0);
        QCOMPARE(refilled.count(), 0);
        QCOMPARE(m_store->messages.size(), 1);
        const QString message = m_store->messages.first();
        QVERIFY2(message.startsWith(QStringLiteral("The cards could not be deleted: ")), qPrintable(message));
        QVERIFY(message.endsWith(QStringLiteral("No card was deleted.")));
        QCOMPARE(storeContentDigest(m_store->db()), contents);
        QCOMPARE(m_window->cardTextFieldFind->text(), QStringLiteral("b.txt"));
        QCOMPARE(listedNames(), QStringList({"a.txt", "b.txt", "c.txt"}));
        // The same card is still on screen.
        QCOMPARE(app().cardState().shownRowId(), shown);

        m_store->messages.clear();
        // With the store free again, the same command deletes the three cards and leaves one new
        // card.
        QVERIFY(m_window->_CardDeleteAllCards_Action());
        QVERIFY(m_store->messages.isEmpty());
        QCOMPARE(cardCount(), 1);
        QCOMPARE(rows()->rowCount(), 1);
    }
};

// The factory that main passes to runTests for this class.
QObject *makeDeletionTest()
{
    return new DeletionTest;
}

#include "tst_deletion.moc"
