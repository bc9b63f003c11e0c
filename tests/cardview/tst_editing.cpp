/*
 * Tests the main card window's editing against a real card store, using QtTest to drive it with
 * simulated keys and clicks. It also reads back what was written through SQL on the fixture's
 * database. One window, opened in initTestCase, serves every test. init() removes all cards and
 * resets the per-test hooks, so each test builds its own cards with add(), shows them, edits them
 * and checks the stored columns with stored(). Message boxes and the save sheet never block.
 * useAnswerer() installs a hook that records each message and lets the current m_sheet lambda
 * answer each sheet. Tests that end with unsaved edits copy the original text back into the new
 * text and refresh the dirty state, so the next test starts clean.
 */
#include "CardWindowFixture.h"
#include "HeldWriteLock.h"
#include "OtherProgramLock.h"
#include "SearchWait.h"

#include "cardview/CardDisplay.h"
#include "cardview/CardEditor.h"
#include "cardview/CardEdits.h"
#include "cardview/CardText.h"
#include "platform/CooperativeThread.h"
#include "platform/DataView.h"
#include "platform/Database.h"
#include "platform/Keys.h"
#include "platform/PictureCanvas.h"
#include "platform/WindowSplitter.h"
#include "shared/Pictures.h"
#include "shared/ResultListModel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSlider>
#include <QTextCursor>

#include <functional>

// Editing, saving, the save/discard/cancel sheet, new cards and the
// file-information panel in the main window over a real store. The sheet is
// answered through its own buttons and keys.
class EditingTest : public QObject
{
    Q_OBJECT

private:
    // Owns the store and the app it runs. Reset in cleanupTestCase only after the window is
    // closed, because the window works on this store.
    std::unique_ptr<StoreFixture> m_store;
    // Not owned here: opened by openFreshMainWindow and closed by closeMainWindow, and shared by
    // every test.
    winMain *m_window = nullptr;
    // What the next sheet does; each sheet shown is counted.
    std::function<void(QDialog *)> m_sheet;
    // Counts sheets across one test; init() sets it back to 0 so tests can compare it with the
    // number of times they expect to be asked.
    int m_sheetsShown = 0;
    // Looks at the window as a message box is shown.
    std::function<void()> m_onMessage;

    // Built from its UTF-8 bytes; it takes two UTF-16 units but counts as one character, which the
    // limit test relies on.
    static QString emoji() { return QString::fromUtf8("\xF0\x9F\x98\x80"); }

    // Routes the app's dialogs into the test: messages are appended to m_store->messages instead
    // of blocking in a modal box, and each sheet runs the current m_sheet after checks on how it
    // is shown.
    void useAnswerer()
    {
        Dialogs::Answerer answerer;
        // Runs m_onMessage while the message is being shown, so a test can look at the card
        // exactly as it stands behind the box.
        answerer.message = [this](const QString &text) {
            m_store->messages << text;
            if (m_onMessage)
                m_onMessage();
        };
        // Checks that every sheet is visible and window-modal before it is answered; with no
        // m_sheet set, the test does not answer it.
        answerer.execSheet = [this](QDialog *sheet) {
            ++m_sheetsShown;
            QVERIFY(sheet->isVisible());
            QCOMPARE(sheet->windowModality(), Qt::WindowModal);
            if (m_sheet)
                m_sheet(sheet);
        };
        // Installed once in initTestCase and kept for the whole run; init() only swaps the lambdas
        // it calls.
        Dialogs::setAnswerer(answerer);
    }
    // Builds a sheet answer that clicks the push button with the given object name; a missing
    // button fails the test from inside the lambda.
    static std::function<void(QDialog *)> click(const QString &button)
    {
        return [button](QDialog *sheet) {
            auto *b = sheet->findChild<QPushButton *>(button);
            QVERIFY(b);
            QTest::mouseClick(b, Qt::LeftButton);
        };
    }
    // Sends Esc to the Save button, which the tests treat as giving the sheet no answer.
    static std::function<void(QDialog *)> escape()
    {
        return [](QDialog *sheet) { QTest::keyClick(sheet->findChild<QPushButton *>("PushButtonSave"), Qt::Key_Escape); };
    }

    // The App from the fixture; tests also reach it through App::instance(), which they expect to
    // be the same object.
    App &app() { return *m_store->app; }
    // The window's focused control (the window need not be active).
    QString focusName() { return m_window->focusWidget() ? m_window->focusWidget()->objectName() : QString(); }
    // Shows a card as a selection would: it sets the current row id, asks the window to display
    // the selected row, and waits until the display run has put the card on screen. It returns
    // false if the wait fails.
    bool show(qint64 rowId)
    {
        app().cardState().setCurrentRowId(rowId);
        // Called directly rather than through a list click, so a row id that no list holds, such
        // as 999999, can be shown.
        m_window->m_cardDisplaySelectedRowID();
        return waitForCardShown(m_window);
    }
    // Lists every card again, as a search does, and shows the first.
    bool listAll()
    {
        // An empty find field matches every card; mFindWords runs the search and the first result
        // is then displayed.
        m_window->cardTextFieldFind->clear();
        m_window->mFindWords();
        return waitForCardShown(m_window);
    }
    // Adds a card named cardN.txt under the path /p/; N comes from a function-static counter, so
    // names stay unique across tests even after init() removes the cards.
    qint64 add(const QByteArray &text, const QString &type = QStringLiteral("Text"))
    {
        // Static on purpose: it is never reset, while init() empties the table between tests.
        static int n = 0;
        const QString name = QStringLiteral("card%1.txt").arg(++n);
        return m_store->addCard(name, QStringLiteral("/p/") + name, text, type);
    }
    // The wrapping text area; initTestCase checks that wrapping is on, so this is the area the
    // window shows and edits.
    QPlainTextEdit *area() { return m_window->cardDataTextAreaWrap; }
    // Puts the cursor at the end of the text and adds text there, focusing the area first so the
    // keys reach it.
    void typeAtEnd(const QString &text)
    {
        area()->setFocus();
        area()->moveCursor(QTextCursor::End);
        // Keys for what a keyboard types here; a paste for the rest.
        bool keys = true;
        // Example: "\t" and "!" are typed as keys, while any text with a newline or a non-ASCII
        // character, such as the emoji, is inserted as one paste.
        for (QChar c : text)
            keys = keys && ((c.unicode() >= 32 && c.unicode() < 127) || c == QLatin1Char('\t'));
        if (keys)
            QTest::keyClicks(area(), text);
        else
            area()->insertPlainText(text);
    }
    // Reads one column of a card straight from the store, bypassing the window. The column name is
    // put into the SQL text and the row id is bound.
    QByteArray stored(qint64 rowId, const char *column = "cardDataText")
    {
        Query q = m_store->db().select(QStringLiteral("SELECT %1 FROM cards WHERE rowID = ?;").arg(QLatin1String(column)),
                                       {rowId});
        // Returns "<no row>" when the row is gone, so a deleted card can be told apart from one
        // with an empty column.
        return q.next() ? q.bytes(0) : QByteArray("<no row>");
    }
    // The app's own flag for unsaved edits; it is the state the title, the locks and the sheet
    // follow.
    bool dirty() { return app().cardState().dirty(); }
    // Appends text to the shown card and asserts that it now counts as edited. The default "!" is
    // the suffix many expected values carry.
    void makeDirty(const QString &extra = QStringLiteral("!"))
    {
        typeAtEnd(extra);
        QVERIFY(dirty());
    }
    // A text of `size` characters in 80-character lines.
    static QString lines(qsizetype size, QChar c = QLatin1Char('x'))
    {
        QString text;
        text.reserve(size);
        // A newline takes every 81st place. For size 162, indices 0 to 79 are c, 80 is a newline,
        // 81 to 160 are c and 161 is a newline.
        while (text.size() < size)
            text += (text.size() % 81 == 80) ? QChar(QLatin1Char('\n')) : c;
        return text;
    }

private slots:
    // Fails the whole run early if the store could not be made or the window did not open.
    void initTestCase()
    {
        m_store = std::make_unique<StoreFixture>();
        QVERIFY(m_store->ok);
        useAnswerer();
        m_window = openFreshMainWindow(*m_store);
        QVERIFY(m_window);
        // Confirms that text wrapping is on, so area() returns the area on screen.
        QCOMPARE(m_window->wrapText(), QStringLiteral("True"));
    }

    void cleanupTestCase()
    {
        closeMainWindow();
        m_store.reset();
    }

    // Clears every per-test hook and any answer left over from the previous sheet before the cards
    // are removed.
    void init()
    {
        m_sheet = {};
        m_sheetsShown = 0;
        m_onMessage = {};
        m_store->messages.clear();
        // An empty answer, so a test that reads saveRevertOrCancel sees only what its own sheet
        // chose.
        app().setSaveRevertOrCancel({});
        // The cards go behind the window's back, and row ids come again: no
        // card, edited or not, is left on screen.
        m_store->removeAllCards();
        // Without this, a card edited in the last test could stay on screen and match a new row
        // that takes the same id.
        m_window->clearCardView();
    }

    // Each row is a card's raw bytes as stored. The test expects that showing any of them leaves
    // the card clean and the bytes untouched.
    void cleanOnLoad_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n");
        QTest::newRow("lone CR") << QByteArray("a\rb");
        QTest::newRow("no-break space") << QByteArray("a\xC2\xA0 b\xC2\xA0");
        QTest::newRow("line separator") << QByteArray("a\xE2\x80\xA8" "b");
        QTest::newRow("paragraph separator") << QByteArray("a\xE2\x80\xA9" "b");
        QTest::newRow("NUL") << QByteArray("a\0b", 3);
        QTest::newRow("emoji") << QByteArray("\xF0\x9F\x98\x80 smile");
        QTest::newRow("Latin-1") << QByteArray("caf\xE9");
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBFmarked");
        // Just over the limit; a card already this long must still load without being marked as
        // edited or producing a message.
        QTest::newRow("1,000,500 characters") << lines(1'000'500).toUtf8();
    }

    void cleanOnLoad()
    {
        QFETCH(QByteArray, bytes);
        // The card is added before it is shown, so the first display of these bytes is the one
        // under test.
        const qint64 id = add(bytes);
        // Read before the card is shown, so the comparison at the end would catch any write made
        // by displaying it.
        const QByteArray date = stored(id, "p_modificationDate");
        QVERIFY(show(id));
        QVERIFY(!dirty());
        // The bare title, with no asterisk, marks a clean card.
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Tavrel"));
        QVERIFY(m_store->messages.isEmpty());
        QCOMPARE(App::instance().cardState().shownRowId(), id);
        // An edit undone by hand leaves the card clean: the area gives back
        // every character it was given.
        if (bytes.size() < 1000) {
            // Skipped for the million-character row, where typing and undoing would be slow. One
            // character is typed and then removed with Backspace, which must make the card clean
            // again.
            typeAtEnd(QStringLiteral("z"));
            QVERIFY(dirty());
            QTest::keyClick(area(), Qt::Key_Backspace);
            QVERIFY(!dirty());
            QCOMPARE(m_window->windowTitle(), QStringLiteral("Tavrel"));
        }
        // Nothing shown or clean is written.
        QVERIFY(!m_window->_FileSave_Action());
        // The save action returns false when there is nothing to write; both the text and its
        // modification date must be unchanged.
        QCOMPARE(stored(id), bytes);
        QCOMPARE(stored(id, "p_modificationDate"), date);
    }

    void aCaseOnlyEditIsAChangeAndSaves()
    {
        const qint64 id = add("Card text");
        QVERIFY(show(id));
        // Select-all and then typing replaces the whole text, so the new text differs from the
        // stored one only in case.
        area()->selectAll();
        QTest::keyClicks(area(), QStringLiteral("CARD TEXT"));
        QVERIFY(dirty());
        // Returns true because a write happened; the card is clean right after it returns.
        QVERIFY(m_window->_FileSave_Action());
        QCOMPARE(stored(id), QByteArray("CARD TEXT"));
        QVERIFY(!dirty());
    }

    void theEditedTextFollowsEveryKindOfEdit()
    {
        // A 5000-character card, so the edits at positions 100 and 400 fall inside the text.
        QVERIFY(show(add(lines(5000).toUtf8())));
        QPlainTextEdit *a = area();
        a->setFocus();
        // After each edit, the text the window tracks must equal what the document holds; the
        // label names the step that broke.
        auto check = [&](const char *what) {
            QVERIFY2(m_window->cardNewText() == CardEdits::textOf(a->document()), what);
        };
        // A copy of the cursor, changed and then set back on the area, so each edit starts at a
        // known position.
        QTextCursor c = a->textCursor();
        c.setPosition(100);
        a->setTextCursor(c);
        QTest::keyClicks(a, QStringLiteral("mid"));
        QTest::keyClick(a, Qt::Key_Return);
        QTest::keyClicks(a, QStringLiteral("dle"));
        check("typed in the middle");
        c.setPosition(0);
        a->setTextCursor(c);
        QTest::keyClicks(a, QStringLiteral("start"));
        check("typed at the start");
        a->moveCursor(QTextCursor::End);
        QTest::keyClick(a, Qt::Key_Return);
        QTest::keyClick(a, Qt::Key_Backspace);
        QTest::keyClick(a, Qt::Key_Backspace);
        check("end");
        c.setPosition(10);
        c.setPosition(400, QTextCursor::KeepAnchor);
        a->setTextCursor(c);
        // Replaces characters 10 to 399 with a paste that holds newlines, a no-break space and the
        // emoji, all in one change.
        a->insertPlainText(QString::fromUtf8("pasted\nover\xC2\xA0two\n") + emoji());
        check("a selection replaced");
        // Undo and redo go through the document itself, and the tracked text must follow them too.
        a->undo();
        check("undo");
        a->redo();
        check("redo");
        a->selectAll();
        QTest::keyClick(a, Qt::Key_Delete);
        check("all deleted");
        // With everything deleted, the tracked text is empty, not just equal to an empty document.
        QVERIFY(m_window->cardNewText().isEmpty());
    }

    void theLimitRefusesOnlyTheChangeOverIt()
    {
        // Two characters short of the limit, so one more edit is still accepted and the next is
        // not.
        const QString almost = lines(CardEdits::Limit - 2);
        const qint64 id = add(almost.toUtf8());
        QVERIFY(show(id));
        // After "a" the card holds Limit-1 characters; after "b" it holds exactly Limit.
        typeAtEnd(QStringLiteral("a")); // an earlier edit, kept
        typeAtEnd(QStringLiteral("b")); // 1,000,000: accepted
        QCOMPARE(CardEdits::characterCount(m_window->cardNewText()), CardEdits::Limit);
        QVERIFY(m_store->messages.isEmpty());
        // The card behind the message box no longer holds the refused change.
        QStringList behindTheBox;
        m_onMessage = [&] { behindTheBox << CardEdits::textOf(area()->document()).right(3); };
        // One over the limit: it is refused with one message and the two earlier edits are kept.
        typeAtEnd(QStringLiteral("c"));
        QCOMPARE(m_store->messages, QStringList{QStringLiteral("Cannot exceed 1 million characters in a single card.")});
        // Taken while the box was up. The last three characters are the end of the base text plus
        // "ab", so the "c" was already gone.
        QCOMPARE(behindTheBox, QStringList{QStringLiteral("xab")});
        QCOMPARE(m_window->cardNewText(), almost + QStringLiteral("ab"));
        QCOMPARE(CardEdits::textOf(area()->document()), almost + QStringLiteral("ab"));
        QVERIFY(dirty());
        // A selection in the middle replaced by a longer text: the selected
        // text comes back, with the cursor where the change began.
        QTextCursor selection = area()->textCursor();
        // Selects characters 10 and 11 (two) for replacement by four, which makes the text two
        // characters longer than the limit.
        selection.setPosition(10);
        selection.setPosition(12, QTextCursor::KeepAnchor);
        area()->setTextCursor(selection);
        m_onMessage = [&] { behindTheBox << CardEdits::textOf(area()->document()).mid(8, 6); };
        // Inserted as one change, so the whole replacement is refused, not just its overflow.
        area()->insertPlainText(QStringLiteral("WXYZ"));
        QCOMPARE(m_store->messages.size(), 2);
        QCOMPARE(behindTheBox.last(), almost.mid(8, 6));
        m_onMessage = {};
        QCOMPARE(m_window->cardNewText(), almost + QStringLiteral("ab"));
        QCOMPARE(CardEdits::textOf(area()->document()), almost + QStringLiteral("ab"));
        // The cursor is back at the start of the refused change rather than at the end of the
        // restored selection.
        QCOMPARE(area()->textCursor().position(), 10);
        // A replacement of the same length stays within the limit.
        selection.setPosition(10);
        selection.setPosition(12, QTextCursor::KeepAnchor);
        area()->setTextCursor(selection);
        // Replacing two characters with two leaves the count at Limit, so no message is added.
        area()->insertPlainText(QStringLiteral("WX"));
        QCOMPARE(m_store->messages.size(), 2);
        // Copied before the replace, because QString::replace changes its string in place.
        QCOMPARE(m_window->cardNewText(), QString(almost).replace(10, 2, QStringLiteral("WX")) + QStringLiteral("ab"));

        // Characters, not units: a million emoji are accepted.
        m_store->messages.clear();
        // Each non-newline place of the lines() text is first a null QChar and then becomes one
        // emoji. The card has Limit-1 characters but almost twice as many UTF-16 units.
        const QString emojis = lines(CardEdits::Limit - 1, QChar()).replace(QChar(), emoji());
        QVERIFY(show(add(emojis.toUtf8())));
        QCOMPARE(m_store->messages.size(), 0);
        QVERIFY(!dirty());
        // Brings the count to exactly Limit, so no message is expected.
        typeAtEnd(emoji());
        QVERIFY(m_store->messages.isEmpty());
        QCOMPARE(CardEdits::characterCount(m_window->cardNewText()), CardEdits::Limit);
        QVERIFY(dirty());
        // Leaves the card clean: the new text is set back to the original and the dirty state is
        // shown again, so the next test starts clean.
        m_window->setCardNewText(m_window->cardOriginalText());
        m_window->mCardShowDirtyOrClean();
    }

    void theUnsavedChangesState()
    {
        // Shown and then listed, so the search results list holds a row and Save can be enabled.
        QVERIFY(show(add("text")));
        QVERIFY(listAll());
        // Three edits in a row, to check that the state does not toggle with each one.
        for (int i = 0; i < 3; ++i)
            makeDirty();
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Tavrel*"));
        // Controls that would leave or replace the edited card; each one must be disabled while
        // there are unsaved edits.
        const std::initializer_list<QWidget *> locked = {
            m_window->sliderCardNumber, m_window->cardTextFieldFind, m_window->ListboxSearchResults,
            m_window->CanBtnImport,     m_window->CanBtnExport,      m_window->CanBtnCardDelete,
            m_window->BevelButtonFindExact};
        for (QWidget *control : locked)
            QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
        QVERIFY(m_window->CanBtnSave->isEnabled());
        // Save shows its alert picture while there are edits to write.
        QCOMPARE(m_window->CanBtnSave->backdrop(), Pictures::bmpSaveToHardDiskBorderG3Alert2());
        QCOMPARE(m_window->CanBtnImport->backdrop(), Pictures::bmpTavrelImportBorderG3_DISABLED());
        QCOMPARE(m_window->CanBtnExport->backdrop(), Pictures::bmpTavrelExportBorderG3_DISABLED());
        QCOMPARE(m_window->CanBtnCardDelete->backdrop(), Pictures::bmpTrashCanLargerGreyBorderG3_DISABLED());
        QVERIFY(!m_window->FileImport()->isEnabled());
        QVERIFY(!m_window->CardDeleteAllCards()->isEnabled());
        // Returns true while edits are unsaved.
        QVERIFY(app().Event_CancelClose());

        // Back to the stored text by hand: clean, everything unlocked.
        area()->selectAll();
        // Typing the stored text back by hand makes the card clean; no save is involved.
        QTest::keyClicks(area(), QStringLiteral("text"));
        QVERIFY(!dirty());
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Tavrel"));
        for (QWidget *control : locked)
            QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
        QCOMPARE(m_window->CanBtnSave->backdrop(), Pictures::bmpSaveToHardDiskBorderG3());
        QCOMPARE(m_window->CanBtnImport->backdrop(), Pictures::bmpTavrelImportBorderG3());
        QVERIFY(m_window->FileImport()->isEnabled());

        // Dirty with an empty list: Save is disabled and takes no click.
        m_window->searchResultsModel()->clear();
        // The list is emptied first, so this edit has no listed card that Save could write.
        makeDirty();
        QVERIFY(!m_window->CanBtnSave->isEnabled());
        QCOMPARE(m_window->CanBtnSave->backdrop(), Pictures::bmpSaveToHardDiskBorderG3_DISABLED());
        // The clean state leaves Save's enabled flag as it is.
        QTest::keyClick(area(), Qt::Key_Backspace);
        QVERIFY(!dirty());
        // Going clean does not turn Save back on here, while Export, which the clean state
        // unlocks, is enabled.
        QVERIFY(!m_window->CanBtnSave->isEnabled());
        QVERIFY(m_window->CanBtnExport->isEnabled());
    }

    void savingWritesTheTextShownIntoTheCardShown_data()
    {
        // before is the card as stored, typed is added at the end as one paste, after is the
        // expected stored bytes and size is the expected p_size column as text.
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QString>("size");
        QTest::newRow("apostrophes, NUL, emoji")
            << QByteArray("it's") << QStringLiteral(" 'x' ") + QChar(0) + emoji()
            << QByteArray("it's 'x' \0\xF0\x9F\x98\x80", 14) << "11";
        // The edited card is written with LF line ends only, so the stored bytes change even where
        // nothing was typed.
        QTest::newRow("edited CR LF card") << QByteArray("a\r\nb\r\n") << "c" << QByteArray("a\nb\nc") << "5";
        // Every byte not edited goes back as it was read.
        QTest::newRow("UTF-8") << QByteArray("na\xC3\xAFve \xE2\x82\xAC") << "X"
                               << QByteArray("na\xC3\xAFve \xE2\x82\xACX") << "8";
        // A Latin-1 card given an ASCII character stays Latin-1: the one non-ASCII byte is written
        // back as one byte.
        QTest::newRow("Latin-1 card") << QByteArray("caf\xE9") << "!" << QByteArray("caf\xE9!") << "5";
        QTest::newRow("Latin-1 copyright sign") << QByteArray("\xA9 2020") << "X" << QByteArray("\xA9 2020X") << "7";
        QTest::newRow("UTF-8 with one stray byte") << QByteArray("\xC3\xBC ok \xFF end") << "X"
                                                   << QByteArray("\xC3\xBC ok \xFF endX") << "11";
        QTest::newRow("NUL") << QByteArray("a\0b", 3) << "X" << QByteArray("a\0bX", 4) << "4";
        QTest::newRow("line separator U+2028") << QByteArray("a\xE2\x80\xA8" "b") << "X"
                                               << QByteArray("a\xE2\x80\xA8" "bX") << "4";
        QTest::newRow("byte-order mark kept") << QByteArray("\xEF\xBB\xBF" "bom") << "!"
                                              << QByteArray("\xEF\xBB\xBF" "bom!") << "4";
        // Blanks only: the expected p_size is "0" although two bytes are stored.
        QTest::newRow("blanks only") << QByteArray(" ") << "\t" << QByteArray(" \t") << "0";
    }

    void savingWritesTheTextShownIntoTheCardShown()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, typed);
        QFETCH(QByteArray, after);
        QFETCH(QString, size);
        // A second card is added and listed so the test can check that the save touches only the
        // shown card.
        const qint64 id = add(before);
        // Its text must come through the save of the other card unchanged.
        const qint64 other = add("other");
        QVERIFY(listAll());
        QVERIFY(show(id));
        area()->setFocus();
        area()->moveCursor(QTextCursor::End);
        // Inserted rather than typed, so NUL and the emoji arrive exactly as given.
        area()->insertPlainText(typed);
        QVERIFY(dirty());
        // One second earlier, because the stored date has whole seconds and would otherwise
        // compare below a start taken mid-second.
        const QDateTime start = QDateTime::currentDateTime().addSecs(-1);
        // Ctrl+S in the area.
        QTest::keyClick(area(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!dirty());
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Tavrel"));
        QCOMPARE(stored(id), after);
        // p_size is read as text and compared as text with the expected number.
        QCOMPARE(QString::fromLatin1(stored(id, "p_size")), size);
        const QDateTime date = QDateTime::fromString(QString::fromLatin1(stored(id, "p_modificationDate")),
                                                     QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // The modification date is set by the save: it must parse and fall between the start and
        // now.
        QVERIFY(date.isValid() && date >= start && date <= QDateTime::currentDateTime());
        QCOMPARE(stored(id, "p_creationDate"), QByteArray("2024-01-02 03:04:05"));
        // The other card's row is unchanged by the save.
        QCOMPARE(stored(other), QByteArray("other"));
        QVERIFY(m_store->messages.isEmpty());
        // The card shown again is clean, its text as saved, and typing goes
        // on where it was.
        QVERIFY(waitForCardShown(m_window));
        QVERIFY(!dirty());
        // characterCount counts the document's closing paragraph mark, so subtracting 1 gives the
        // end of the text, where typing continues.
        QCOMPARE(area()->textCursor().position(), area()->document()->characterCount() - 1);
    }

    // A card of UTF-8 with stray bytes: whatever the user does, every stray
    // byte not deleted is written back as that byte, and what is typed or
    // pasted (a ÿ beside a stray 0xFF too) as UTF-8. Steps, separated by
    // ";": "at N" puts the cursor at N, "select N M" selects, "end", "type T",
    // "backspace", "undo", "redo", "copy", "paste [T]" (T put on the
    // clipboard first), all by keys.
    void strayBytesSurviveEveryEdit_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QByteArray>("saved");
        // The card reads "ü one ? two ? three", its stray bytes at 6 and 12.
        QTest::newRow("edits at both ends") << "at 0; type X; end; type Y"
                                            << QByteArray("X\xC3\xBC one \xFF two \xFE threeY");
        QTest::newRow("two separate edits between them")
            << "at 2; type 1; at 11; backspace; type W" << QByteArray("\xC3\xBC 1one \xFF tWo \xFE three");
        // At 9 a Z goes in; the first undo removes it and the second removes the Y, then redo puts
        // the Y back.
        QTest::newRow("undo and redo") << "at 0; type X; end; type Y; at 9; type Z; undo; undo; redo"
                                       << QByteArray("X\xC3\xBC one \xFF two \xFE threeY");
        QTest::newRow("a stray byte deleted, then the deletion undone")
            << "at 7; backspace; undo; at 0; type X; end; type Y"
            << QByteArray("X\xC3\xBC one \xFF two \xFE threeY");
        // The selection 6 to 7 covers the first stray byte; the pasted character replaces it and
        // is written as UTF-8.
        QTest::newRow("a paste over a stray byte") << QString::fromUtf8("select 6 7; paste ÿ")
                                                   << QByteArray("\xC3\xBC one \xC3\xBF two \xFE three");
        // Position 13 is just past the second stray byte, so Backspace deletes it and the spaces
        // on either side meet.
        QTest::newRow("a stray byte deleted") << "at 13; backspace" << QByteArray("\xC3\xBC one \xFF two  three");
        QTest::newRow("ÿ typed on both sides of a stray 0xFF")
            << QString::fromUtf8("at 7; type ÿ; at 6; type ÿ")
            << QByteArray("\xC3\xBC one \xC3\xBF\xFF\xC3\xBF two \xFE three");
        // The selection 12 to 13 is the second stray byte; pasting it at the end writes the same
        // single byte again.
        QTest::newRow("a stray byte copied within the card")
            << "select 12 13; copy; end; paste" << QByteArray("\xC3\xBC one \xFF two \xFE three\xFE");
    }

    void strayBytesSurviveEveryEdit()
    {
        QFETCH(QString, steps);
        QFETCH(QByteArray, saved);
        // Character positions: 0 holds the accented letter, the words follow, and the stray bytes
        // sit at 6 and 12, each read as one character.
        const qint64 id = add("\xC3\xBC one \xFF two \xFE three");
        QVERIFY(listAll());
        QVERIFY(show(id));
        QPlainTextEdit *a = area();
        a->setFocus();
        // Each ";"-separated step is trimmed and split on single spaces, so a typed or pasted text
        // cannot hold a space.
        for (const QString &step : steps.split(QLatin1Char(';'))) {
            // For "at 11", verb is "at" and words.at(1) is "11".
            const QStringList words = step.trimmed().split(QLatin1Char(' '));
            const QString &verb = words.first();
            QTextCursor cursor = a->textCursor();
            if (verb == QLatin1String("at") || verb == QLatin1String("select")) {
                cursor.setPosition(words.at(1).toInt());
                if (verb == QLatin1String("select"))
                    cursor.setPosition(words.at(2).toInt(), QTextCursor::KeepAnchor);
                a->setTextCursor(cursor);
            } else if (verb == QLatin1String("end")) {
                // Ctrl+End moves to the end of the whole text, not just the current line.
                QTest::keyClick(a, Qt::Key_End, Qt::ControlModifier);
            } else if (verb == QLatin1String("type")) {
                QTest::keyClicks(a, words.at(1));
            } else if (verb == QLatin1String("backspace")) {
                QTest::keyClick(a, Qt::Key_Backspace);
            } else if (verb == QLatin1String("undo")) {
                QTest::keyClick(a, Qt::Key_Z, Qt::ControlModifier);
            } else if (verb == QLatin1String("redo")) {
                QTest::keyClick(a, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            } else if (verb == QLatin1String("copy")) {
                QTest::keyClick(a, Qt::Key_C, Qt::ControlModifier);
            } else if (verb == QLatin1String("paste")) {
                // With no text given, the paste uses whatever the last copy left on the clipboard.
                if (words.size() > 1)
                    QGuiApplication::clipboard()->setText(words.at(1));
                QTest::keyClick(a, Qt::Key_V, Qt::ControlModifier);
            } else {
                // An unknown verb fails the row and names the step, so a typo in the data cannot
                // pass unnoticed.
                QFAIL(qPrintable(step));
            }
        }
        QVERIFY(dirty());
        QTest::keyClick(a, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!dirty());
        QCOMPARE(stored(id), saved);
        // Read back, the card shows what was saved and is clean.
        QVERIFY(waitForCardShown(m_window));
        QVERIFY(!dirty());
        // Decoding the saved bytes must give back exactly the text the area shows after the
        // reload.
        QCOMPARE(CardEdits::textOf(area()->document()), CardText::decodeCard(saved, true).text);
        QVERIFY(m_store->messages.isEmpty());
    }

    // A Latin-1 card that cannot hold a typed character is saved as UTF-8,
    // and the banner says so.
    void aLatin1CardTakingACharacterItCannotHoldBecomesUtf8()
    {
        // Added but not shown: listAll() shows the first, and only, card.
        const qint64 id = add("caf\xE9");
        QVERIFY(listAll());
        // One character given to a Latin-1 card, which then has to be written in another encoding.
        typeAtEnd(QString::fromUtf8("\xE2\x82\xAC"));
        QVERIFY(m_window->_FileSave_Action());
        QCOMPARE(stored(id), QByteArray("caf\xC3\xA9\xE2\x82\xAC"));
        // The banner only has to be visible within the window, which need not be on screen.
        QVERIFY(m_window->CanvasBanner->isVisibleTo(m_window));
        QVERIFY(m_window->bannerMessage().startsWith(QStringLiteral("Saved as UTF-8")));
        QVERIFY(waitForCardShown(m_window));
        QVERIFY(!dirty());
        // From now on the card is UTF-8.
        typeAtEnd(QString::fromUtf8("\xC3\xA9"));
        QVERIFY(m_window->_FileSave_Action());
        QCOMPARE(stored(id), QByteArray("caf\xC3\xA9\xE2\x82\xAC\xC3\xA9"));
        QVERIFY(waitForCardShown(m_window));
        // The banner is hidden so it does not carry into the next test.
        m_window->CanvasBanner->setVisible(false);
    }

    // Keys typed right after a save, before the display that follows it has
    // put the card back, stay in the card and leave it unsaved.
    void keysTypedRightAfterASaveAreKept_data()
    {
        QTest::addColumn<bool>("afterTheRead");
        QTest::newRow("before the display run reads the card") << false;
        QTest::newRow("after it read the card, before its text arrives") << true;
    }

    void keysTypedRightAfterASaveAreKept()
    {
        QFETCH(bool, afterTheRead);
        const qint64 id = add("saved");
        QVERIFY(listAll());
        typeAtEnd(QStringLiteral("a"));
        // The run that displays the card again after a save; its messages arrive through the
        // userInterfaceUpdate signal.
        CooperativeThread *display = m_window->Thread_CardDisplayRequestedID;
        // Receiver for the connection: it is destroyed at the end of the test, which drops the
        // connection with it.
        QObject context;
        bool typed = false;
        if (afterTheRead) {
            // Types on the first LoadHeader message only, which comes after the run has read the
            // card but before its text is applied.
            connect(display, &CooperativeThread::userInterfaceUpdate, &context,
                    [&](const QList<UpdateMessage> &messages) {
                        for (const UpdateMessage &message : messages) {
                            // The typed flag makes the keys go in once, even if later updates
                            // carry another LoadHeader.
                            if (!typed && message.is(QStringLiteral("LoadHeader"))) {
                                typed = true;
                                QTest::keyClicks(area(), QStringLiteral("bcd"));
                            }
                        }
                    });
        }
        QTest::keyClick(area(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(stored(id), QByteArray("saveda"));
        QVERIFY(!dirty());
        // The save started the display run, and it is still going when the test goes on.
        QVERIFY(display->isRunning());
        // In this case the keys go in before the run reads anything.
        if (!afterTheRead) {
            QTest::keyClicks(area(), QStringLiteral("bcd"));
            typed = true;
        }
        QVERIFY(waitForCardShown(m_window));
        QVERIFY(typed);
        QCOMPARE(area()->toPlainText(), QStringLiteral("savedabcd"));
        QCOMPARE(m_window->cardNewText(), QStringLiteral("savedabcd"));
        // The original is what was saved, so the keys typed later count as an unsaved edit.
        QCOMPARE(m_window->cardOriginalText(), QStringLiteral("saveda"));
        QVERIFY(dirty());
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Tavrel*"));
        // The cursor ends after all nine characters of "savedabcd".
        QCOMPARE(area()->textCursor().position(), 9);
        QVERIFY(m_window->_FileSave_Action());
        QCOMPARE(stored(id), QByteArray("savedabcd"));
        QVERIFY(waitForCardShown(m_window));
        QVERIFY(!dirty());
        QCOMPARE(area()->toPlainText(), QStringLiteral("savedabcd"));
    }

    // The card shown again, clean and as stored, changes nothing on screen;
    // one changed behind the window shows its new text.
    void theSameCleanCardShownAgainChangesNothingOnScreen()
    {
        const qint64 id = add("same text");
        QVERIFY(show(id));
        // A cursor placed mid-text, so the test can see whether showing the card again moves it.
        QTextCursor cursor = area()->textCursor();
        cursor.setPosition(4);
        area()->setTextCursor(cursor);
        // Counts every text change on the area; showing the same clean card again must cause none.
        QSignalSpy changes(area(), &QPlainTextEdit::textChanged);
        QVERIFY(show(id));
        QCOMPARE(changes.count(), 0);
        QCOMPARE(area()->textCursor().position(), 4);
        QVERIFY(!dirty());
        // Written behind the window's back; the next show must notice the changed bytes and
        // replace the text.
        setCardColumn(*m_store, id, QStringLiteral("cardDataText"), QByteArray("changed"));
        QVERIFY(show(id));
        QCOMPARE(area()->toPlainText(), QStringLiteral("changed"));
        QCOMPARE(m_window->cardOriginalText(), QStringLiteral("changed"));
        QVERIFY(!dirty());
    }

    // Card > New, then keys and a save with no pause: they go into the new
    // card, which the areas hold from the moment it is made.
    void aNewCardIsTheCardTypedInto()
    {
        const qint64 old = add("old text");
        QVERIFY(listAll());
        // The window is made active so the Ctrl+N shortcut reaches it.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        area()->setFocus();
        area()->moveCursor(QTextCursor::End);
        // Ctrl+N in the area makes a new card, which the list shows as its second row after the
        // old card.
        QTest::keyClick(area(), Qt::Key_N, Qt::ControlModifier);
        const qint64 made = m_window->searchResultsModel()->rowId(1);
        QCOMPARE(App::instance().cardState().shownRowId(), made);
        // The area is focused and empty at once, so the keys that follow go into the new card.
        QCOMPARE(m_window->focusWidget(), area());
        QVERIFY(area()->toPlainText().isEmpty());
        QTest::keyClicks(area(), QStringLiteral("hello"));
        QTest::keyClick(area(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(stored(old), QByteArray("old text"));
        QCOMPARE(stored(made), QByteArray("hello"));
        QVERIFY(waitForCardShown(m_window));
        QCOMPARE(App::instance().cardState().shownRowId(), made);
        QCOMPARE(area()->toPlainText(), QStringLiteral("hello"));
        // The filename label shows the new card's name from the list's third column.
        QCOMPARE(m_window->LabelFilenameData->text(), m_window->searchResultsModel()->cell(1, 2));
        QVERIFY(!dirty());
    }

    void theSaveButtonsKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("edited");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("saved");
        // Return and Enter save only when there are edits; other keys move the focus or do
        // nothing.
        QTest::newRow("Return, edited") << int(Qt::Key_Return) << true << "CanBtnSave" << true;
        QTest::newRow("Enter, edited") << int(Qt::Key_Enter) << true << "CanBtnSave" << true;
        QTest::newRow("Return, clean") << int(Qt::Key_Return) << false << "CanBtnSave" << false;
        QTest::newRow("Up") << int(Qt::Key_Up) << true << "CanBtnSave" << false;
        QTest::newRow("Down") << int(Qt::Key_Down) << true << "cardDataTextAreaWrap" << false;
        QTest::newRow("Left") << int(Qt::Key_Left) << true << "CanBtnCardAdd" << false;
        QTest::newRow("Right") << int(Qt::Key_Right) << false << "CanBtnImport" << false;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << true << "CanBtnCardAdd" << false;
        QTest::newRow("Ctrl+M") << int(Qt::Key_M) << true << "CanBtnSave" << false;
    }

    void theSaveButtonsKeys()
    {
        QFETCH(int, key);
        QFETCH(bool, edited);
        QFETCH(QString, focus);
        QFETCH(bool, saved);
        const qint64 id = add("keys");
        QVERIFY(listAll());
        if (edited)
            makeDirty();
        m_window->activateWindow();
        m_window->CanBtnSave->setFocus();
        // Ctrl is added only for M; every other key is sent alone.
        QTest::keyClick(m_window->CanBtnSave, Qt::Key(key), key == Qt::Key_M ? Qt::ControlModifier : Qt::NoModifier);
        QCOMPARE(focusName(), focus);
        QCOMPARE(stored(id), saved ? QByteArray("keys!") : QByteArray("keys"));
        QCOMPARE(dirty(), edited && !saved);
        // Rows that leave the card edited set it back to clean for the next test.
        if (dirty()) {
            m_window->setCardNewText(m_window->cardOriginalText());
            m_window->mCardShowDirtyOrClean();
        }
    }

    void aFailedSaveKeepsTheEdit_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("says");
        QTest::newRow("disk full") << "full" << "The disk is full.";
        QTest::newRow("locked") << "locked" << "Another program is using the card store.";
        QTest::newRow("another program's whole lock") << "other program" << "Another program is using the card store.";
        QTest::newRow("row deleted") << "deleted" << "no longer in the card store";
    }

    void aFailedSaveKeepsTheEdit()
    {
        QFETCH(QString, failure);
        QFETCH(QString, says);
        const qint64 id = add("old");
        QVERIFY(listAll());
        // The text holds newlines, so typeAtEnd pastes all 300000 characters in one go, which is
        // enough to overflow the capped store.
        typeAtEnd(lines(300000, QLatin1Char('y')));
        // Captured so the test can show that a failed save leaves the edit exactly as it was.
        const QString edited = m_window->cardNewText();
        Database &db = m_store->db();
        std::unique_ptr<Database> other;
        std::unique_ptr<OtherProgramLock> tool;
        if (failure == QLatin1String("other program")) {
            // Waited for briefly, with the usual busy timeout.
            tool = std::make_unique<OtherProgramLock>(db.databaseFile(), m_store->app->databaseKey());
            QVERIFY(tool->held);
        } else if (failure == QLatin1String("full")) {
            // VACUUM drops free pages, so capping the page count at the current size leaves no
            // room for the save.
            db.execute(QStringLiteral("VACUUM;")); // no free pages left to fill
            // The page count is read and then set as the maximum, so the database file cannot
            // grow.
            const QString pages = db.selectValue(QStringLiteral("PRAGMA page_count;"));
            db.selectValue(QStringLiteral("PRAGMA max_page_count = %1;").arg(pages));
        } else if (failure == QLatin1String("locked")) {
            // Reconnects with a 100 ms busy timeout, so the save gives up quickly on the lock
            // below.
            db.close();
            db.setBusyTimeout(100);
            QVERIFY(db.connect());
            // A second connection to the same file; BEGIN IMMEDIATE takes the write lock and holds
            // it until the rollback further down.
            other = db.cloneUnconnected();
            QVERIFY(other->connect());
            other->execute(QStringLiteral("BEGIN IMMEDIATE;"));
        } else {
            // Deletes the shown row directly, so the save finds no row to update.
            db.execute(QStringLiteral("DELETE FROM cards WHERE rowID = ?;"), {id});
        }

        // Returns true even though the save failed: what the test checks is the message and the
        // kept edit.
        QVERIFY(m_window->_FileSave_Action());
        QCOMPARE(m_store->messages.size(), 1);
        QVERIFY2(m_store->messages.at(0).contains(says), qPrintable(m_store->messages.at(0)));
        QVERIFY(m_store->messages.at(0).contains(QStringLiteral("not saved")));
        QVERIFY(dirty());
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Tavrel*"));
        QCOMPARE(m_window->cardNewText(), edited);
        QCOMPARE(m_window->cardOriginalText(), QStringLiteral("old"));
        // The list stays locked and no display run is started, since the edit was not written.
        QVERIFY(!m_window->ListboxSearchResults->isEnabled());
        // Had a display run started, it could have replaced the kept text with the stored one.
        QVERIFY(!m_window->Thread_CardDisplayRequestedID->isRunning());

        // Nor does the sheet's "save" that fails make a new card.
        m_store->messages.clear();
        const int rows = m_window->searchResultsModel()->rowCount();
        // Save is chosen on the sheet that New Card shows; that save fails too, so no new card may
        // be made.
        m_sheet = click(QStringLiteral("PushButtonSave"));
        QTest::mouseClick(m_window->CanBtnCardAdd, Qt::LeftButton);
        QCOMPARE(m_sheetsShown, 1);
        QCOMPARE(m_store->messages.size(), 1);
        QCOMPARE(m_window->searchResultsModel()->rowCount(), rows);
        QVERIFY(dirty());

        // Releases the second connection's write lock before the store is checked.
        if (other)
            other->rollback();
        if (tool) {
            // Once the store is free, the same save writes the edit.
            tool.reset();
            m_store->messages.clear();
            // The same save, tried again with nothing holding the store, now writes the whole
            // edit.
            QVERIFY(m_window->_FileSave_Action());
            QVERIFY(m_store->messages.isEmpty());
            QVERIFY(!dirty());
            QCOMPARE(stored(id), edited.toUtf8());
            // Returns early: this row changed none of the limits that the code below puts back.
            return;
        }
        // Raises the page cap again so later tests can write.
        db.selectValue(QStringLiteral("PRAGMA max_page_count = 1073741823;"));
        // Reconnects with the default busy timeout to undo the 100 ms one set for the locked row.
        db.close();
        db.setBusyTimeout(Database::DefaultBusyTimeoutMs);
        QVERIFY(db.connect());
        // The stored text is unchanged by the failed save, or gone in the deleted row.
        QCOMPARE(stored(id), failure == QLatin1String("deleted") ? QByteArray("<no row>") : QByteArray("old"));
        // The failed write must not have left the database damaged.
        QCOMPARE(db.selectValue(QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
        m_window->setCardNewText(m_window->cardOriginalText());
        m_window->mCardShowDirtyOrClean();
    }

    void onlyTheCardShownIsEverWritten()
    {
        const qint64 text = add("shown before");
        // A card whose type gives it no text to edit.
        const qint64 odd = add("odd", QStringLiteral("Picture"));
        // A binary card with empty stored bytes; the area shows a placeholder for it instead.
        const qint64 binary = add("", QStringLiteral("Binary"));
        QVERIFY(listAll());

        // A card of no known type (on screen, without a text to edit), a
        // missing row: nothing to unlock or save.
        for (const qint64 id : {odd, qint64(999999)}) {
            // show() succeeds even for a missing row; the app then records no card as shown.
            QVERIFY(show(id));
            // A missing row leaves the shown id at 0, while the odd card is recorded as shown.
            QCOMPARE(App::instance().cardState().shownRowId(), id == odd ? odd : 0);
            m_window->cardDataGroupBoxFileInfo->show();
            // Ctrl-click at the panel's corner is the modifier click that can unlock a locked
            // area; here it must not.
            QTest::mouseClick(m_window->cardDataGroupBoxFileInfo, Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5));
            QVERIFY(!area()->isEnabled());
            QVERIFY(!m_window->_FileSave_Action());
        }
        // Nor after a card that could not be read.
        QVERIFY(show(text));
        // With the table renamed, reading the card fails; the name is restored right away so
        // stored() and later tests work.
        m_store->db().execute(QStringLiteral("ALTER TABLE cards RENAME TO cards_away;"));
        const bool shown = show(text);
        m_store->db().execute(QStringLiteral("ALTER TABLE cards_away RENAME TO cards;"));
        // Checked only after the rename is undone, so a failure here cannot leave the table under
        // the other name.
        QVERIFY(shown);
        QCOMPARE(App::instance().cardState().shownRowId(), text);
        QTest::mouseClick(m_window->cardDataGroupBoxFileInfo, Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5));
        QVERIFY(!area()->isEnabled());
        QVERIFY(!m_window->_FileSave_Action());
        // Polled until it arrives, as the read error is reported through the display run.
        QTRY_COMPARE(m_store->messages.size(), 1); // the read error, told
        // A binary card opened by the modifier click stays read-only.
        QVERIFY(show(binary));
        QCOMPARE(App::instance().cardState().shownRowId(), binary);
        QTest::mouseClick(m_window->cardDataGroupBoxFileInfo, Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5));
        // The binary area is enabled so its text can be selected, but it is read-only and takes no
        // typing.
        QVERIFY(area()->isEnabled());
        QVERIFY(area()->isReadOnly());
        QCOMPARE(area()->palette().color(QPalette::Active, QPalette::Base), QColor(0xFF, 0xFF, 0xFF));
        typeAtEnd(QStringLiteral("typed"));
        // Typing changes nothing: the area still shows only the placeholder text.
        QCOMPARE(area()->toPlainText(), QStringLiteral("Binary Data"));
        QVERIFY(!dirty());
        QVERIFY(!m_window->_FileSave_Action());
        QCOMPARE(stored(binary), QByteArray(""));
        QCOMPARE(stored(text), QByteArray("shown before"));
        m_window->cardDataGroupBoxFileInfo->hide();
    }

    void theSheet()
    {
        const qint64 id = add("sheet");
        QVERIFY(listAll());
        area()->setFocus();

        // Cancel: nothing changes.
        makeDirty();
        // Checks the sheet's title, its fixed size, and that no button is a default, so Return
        // acts only on the focused button.
        m_sheet = [](QDialog *sheet) {
            QCOMPARE(sheet->windowTitle(), QStringLiteral("Save Changes or Cancel"));
            QCOMPARE(sheet->size(), QSize(408, 94));
            for (auto *button : sheet->findChildren<QPushButton *>())
                QVERIFY(!button->isDefault() && !button->autoDefault());
            QTest::mouseClick(sheet->findChild<QPushButton *>("PushButtonCancel"), Qt::LeftButton);
        };
        // Esc in an edited area asks through the sheet instead of leaving the area.
        QTest::keyClick(area(), Qt::Key_Escape);
        QCOMPARE(m_sheetsShown, 1);
        QVERIFY(dirty());
        QCOMPARE(m_window->focusWidget(), area());
        // The app keeps the sheet's answer until it is read; after the sheet has been handled, it
        // is empty.
        QVERIFY(app().saveRevertOrCancel().isEmpty()); // read once, cleared

        // Save: written before the sheet closes; the card is clean at once.
        m_sheet = [this](QDialog *sheet) {
            // The card is already clean inside the sheet callback, before the sheet closes.
            QTest::mouseClick(sheet->findChild<QPushButton *>("PushButtonSave"), Qt::LeftButton);
            QVERIFY(!dirty());
        };
        // After Save the Esc goes through: the focus moves from the area to the New Card button.
        QTest::keyClick(area(), Qt::Key_Escape);
        QCOMPARE(stored(id), QByteArray("sheet!"));
        QCOMPARE(m_window->focusWidget(), m_window->CanBtnCardAdd);
        QVERIFY(waitForCardShown(m_window));

        // Esc on the sheet after that: no answer, no save, the key stays
        // in the area.
        area()->setFocus();
        makeDirty(QStringLiteral("?"));
        // The sheet is dismissed without an answer; the edit stays and the focus stays in the
        // area.
        m_sheet = escape();
        QTest::keyClick(area(), Qt::Key_Escape);
        QVERIFY(dirty());
        QCOMPARE(stored(id), QByteArray("sheet!"));
        QCOMPARE(m_window->focusWidget(), area());
        // With no answer, the action does nothing.
        m_window->cardEditor()->m_saveRevertOrCancelAction();
        // With no answer stored, calling the sheet's action directly writes nothing.
        QCOMPARE(stored(id), QByteArray("sheet!"));

        // Return on Cancel answers "cancel"; Discard puts the stored text back.
        m_sheet = [](QDialog *sheet) {
            // Return on the focused Cancel button answers Cancel, which leaves the edit in place.
            QTest::keyClick(sheet->findChild<QPushButton *>("PushButtonCancel"), Qt::Key_Return);
        };
        QTest::keyClick(area(), Qt::Key_Escape);
        QVERIFY(dirty());
        QCOMPARE(m_window->focusWidget(), area());
        m_sheet = [this](QDialog *sheet) {
            // Enter on Discard drops the edit while the sheet is still up: the card is clean and
            // the title has no asterisk.
            QTest::keyClick(sheet->findChild<QPushButton *>("PushButtonDiscardChanges"), Qt::Key_Enter);
            QVERIFY(!dirty());
            QCOMPARE(m_window->windowTitle(), QStringLiteral("Tavrel"));
        };
        QTest::keyClick(area(), Qt::Key_Escape);
        // Discard puts the stored text back; no new save happened.
        QCOMPARE(area()->toPlainText(), QStringLiteral("sheet!"));
        QCOMPARE(stored(id), QByteArray("sheet!"));
        QVERIFY(waitForCardShown(m_window));
        QVERIFY(!dirty());
    }

    void theSheetsArrows()
    {
        QVERIFY(show(add("arrows")));
        makeDirty();
        QStringList focus;
        // Records where the focus lands after each arrow key, starting from Save.
        m_sheet = [&focus](QDialog *sheet) {
            auto *save = sheet->findChild<QPushButton *>("PushButtonSave");
            save->setFocus();
            // Each step sends its key to whichever button has the focus now.
            auto step = [&](Qt::Key key) {
                QTest::keyClick(sheet->focusWidget(), key);
                focus << sheet->focusWidget()->objectName();
            };
            // Left on the first button, Save, stays on Save; Right at Cancel stays on Cancel.
            step(Qt::Key_Left);
            step(Qt::Key_Right);
            step(Qt::Key_Right);
            step(Qt::Key_Right);
            step(Qt::Key_Left);
            step(Qt::Key_Left);
            // Esc closes the sheet without an answer, so the card stays edited.
            QTest::keyClick(sheet->focusWidget(), Qt::Key_Escape);
        };
        QTest::keyClick(area(), Qt::Key_Escape);
        // Save, Discard, Cancel, Cancel, Discard, Save: arrows move one button at a time and stop
        // at both ends.
        QCOMPARE(focus, QStringList({"PushButtonSave", "PushButtonDiscardChanges", "PushButtonCancel",
                                     "PushButtonCancel", "PushButtonDiscardChanges", "PushButtonSave"}));
        QVERIFY(dirty());
        m_window->setCardNewText(m_window->cardOriginalText());
        m_window->mCardShowDirtyOrClean();
    }

    void leavingTheCardTextByKeys_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("edited");
        QTest::addColumn<QString>("answer"); // the button, or "esc"
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("sheets");
        QTest::addColumn<bool>("stillEdited");
        // Modifiers are stored as int so they fit a test data column; the test casts them back.
        const int ctrl = Qt::ControlModifier;
        const int meta = Qt::MetaModifier;
        const int shift = Qt::ShiftModifier;
        // On a clean card, Ctrl+Tab leaves the area without asking and moves on to the card-number
        // slider.
        QTest::newRow("Ctrl+Tab, clean") << ctrl << false << "" << "sliderCardNumber" << 0 << false;
        QTest::newRow("Meta+Tab, clean") << meta << false << "" << "sliderCardNumber" << 0 << false;
        QTest::newRow("Ctrl+Tab, save") << ctrl << true << "PushButtonSave" << "sliderCardNumber" << 1 << false;
        QTest::newRow("Ctrl+Tab, discard") << ctrl << true << "PushButtonDiscardChanges" << "sliderCardNumber" << 1
                                           << false;
        // Cancel keeps the edit and keeps the focus in the area.
        QTest::newRow("Ctrl+Tab, cancel") << ctrl << true << "PushButtonCancel" << "cardDataTextAreaWrap" << 1 << true;
        QTest::newRow("Ctrl+Tab, no answer: typed") << ctrl << true << "esc" << "cardDataTextAreaWrap" << 1 << true;
        QTest::newRow("Shift+Tab, clean") << shift << false << "" << "ListboxSearchResults" << 0 << false;
        QTest::newRow("Shift+Tab, save") << shift << true << "PushButtonSave" << "ListboxSearchResults" << 1 << false;
        QTest::newRow("Shift+Tab, cancel") << shift << true << "PushButtonCancel" << "cardDataTextAreaWrap" << 1
                                           << true;
        // No answer: the move goes on, but not to the list a click on which
        // would drop the edits.
        QTest::newRow("Shift+Tab, no answer") << shift << true << "esc" << "sliderFontSize" << 1 << true;
        // Ctrl+Shift+Tab shows the sheet twice, each time without an answer, and ends on the
        // font-size slider.
        QTest::newRow("Ctrl+Shift+Tab, no answer asks twice") << (ctrl | shift) << true << "esc" << "sliderFontSize"
                                                              << 2 << true;
    }

    void leavingTheCardTextByKeys()
    {
        QFETCH(int, modifiers);
        QFETCH(bool, edited);
        QFETCH(QString, answer);
        QFETCH(QString, focus);
        QFETCH(int, sheets);
        QFETCH(bool, stillEdited);
        add("leave");
        QVERIFY(listAll());
        // The list pane open, the font-size slider beside it.
        m_window->WindowSplitterWest->setPosition(200);
        m_window->sliderFontSize->setVisible(true);
        area()->setFocus();
        if (edited)
            makeDirty();
        if (answer == QLatin1String("esc"))
            m_sheet = escape();
        else if (!answer.isEmpty())
            m_sheet = click(answer);
        // Counted before the key, to show that Tab with a modifier never types a tab into the
        // card.
        const int tabs = area()->toPlainText().count(QLatin1Char('\t'));
        // Shift+Tab arrives as Backtab, so the key is chosen from the modifiers.
        QTest::keyClick(area(), (modifiers & Qt::ShiftModifier) ? Qt::Key_Backtab : Qt::Key_Tab,
                        Qt::KeyboardModifiers(modifiers));
        QCOMPARE(m_sheetsShown, sheets);
        QCOMPARE(focusName(), focus);
        QCOMPARE(dirty(), stillEdited);
        // The count is unchanged whether the move went on or was refused.
        QCOMPARE(area()->toPlainText().count(QLatin1Char('\t')), tabs); // no key typed a tab
        QVERIFY(waitForCardShown(m_window));
        // Puts the splitter and slider back, since later tests expect the pane closed.
        m_window->WindowSplitterWest->setPosition(m_window->westSplitterClosedPosition());
        m_window->sliderFontSize->setVisible(false);
        if (dirty()) {
            m_window->setCardNewText(m_window->cardOriginalText());
            m_window->mCardShowDirtyOrClean();
        }
    }

    void aPlainTabIsTypedAndEscOnACleanCardLeaves()
    {
        QVERIFY(show(add("tab")));
        // A plain Tab with no modifier is typed into the card like any other character.
        typeAtEnd(QStringLiteral("\t"));
        QCOMPARE(m_window->cardNewText(), QStringLiteral("tab\t"));
        // Backspace removes the tab, so the card is clean before Esc.
        QTest::keyClick(area(), Qt::Key_Backspace);
        // On a clean card, Esc leaves for the New Card button without showing a sheet.
        QTest::keyClick(area(), Qt::Key_Escape);
        QCOMPARE(m_window->focusWidget(), m_window->CanBtnCardAdd);
        QCOMPARE(m_sheetsShown, 0);
    }

    void ctrlLettersOnToolButtonsDoNothing()
    {
        QVERIFY(listAll());
        const int rows = m_window->searchResultsModel()->rowCount();
        // Ctrl+M, Ctrl+[ and Ctrl+C are sent to two tool buttons; none of them may move the focus,
        // make a card or open the panel.
        for (PictureCanvas *button : {m_window->CanBtnCardAdd, m_window->CanBtnFileInfo}) {
            button->setFocus();
            for (Qt::Key key : {Qt::Key_M, Qt::Key_BracketLeft, Qt::Key_C})
                QTest::keyClick(button, key, Qt::ControlModifier);
            // The focus is still on the same button after all three keys.
            QCOMPARE(m_window->focusWidget(), button);
        }
        QCOMPARE(m_window->searchResultsModel()->rowCount(), rows);
        // The file-information panel was not opened by any of the keys.
        QVERIFY(!m_window->cardDataGroupBoxFileInfo->isVisibleTo(m_window));
    }

    void newCards()
    {
        // After a search that found nothing, under a home whose name has an
        // apostrophe.
        const QByteArray home = qgetenv("HOME");
        // The new card's export path is built under HOME, so a HOME holding an apostrophe tests
        // how that path is made and stored.
        const QString apostrophe = m_store->m_home.filePath(QStringLiteral("Bob's home"));
        QDir().mkpath(apostrophe);
        // Set before New Card; it is put back as soon as the action has run.
        qputenv("HOME", apostrophe.toUtf8());
        m_window->cardTextFieldFind->setText(QStringLiteral("nothing-matches-this"));
        m_window->mFindWords();
        QVERIFY(waitForSearch(*m_window));
        QCOMPARE(m_window->searchResultsModel()->rowCount(), 0);
        // Emptying the areas was no edit.
        QVERIFY(!dirty());
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Tavrel"));
        QCOMPARE(App::instance().cardState().shownRowId(), 0);

        // The New Card action returns false here; the card it makes is then displayed by a run
        // that the test waits on.
        QVERIFY(m_window->_CardAddNew_Action() == false);
        // Restored before anything else can fail and leave HOME pointing at the temporary folder.
        qputenv("HOME", home);
        QVERIFY(waitForCardShown(m_window));
        ResultListModel *rows = m_window->searchResultsModel();
        QCOMPARE(rows->rowCount(), 1);
        QCOMPARE(rows->cell(0, 1), QStringLiteral("1"));
        // The name is New_Card_ followed by 13 digits and .txt; the exact digits are not checked.
        QVERIFY(QRegularExpression(QStringLiteral("^New_Card_\\d{13}\\.txt$")).match(rows->cell(0, 2)).hasMatch());
        // The path is the apostrophe HOME, a fixed folder below it, and the card's name.
        QCOMPARE(rows->cell(0, 3), apostrophe + QStringLiteral("/Documents/org.tavrel.Tavrel.Exports/")
                                       + rows->cell(0, 2));
        QCOMPARE(m_window->Label_statusLine->text(), QStringLiteral("Card 1 of 1"));
        const qint64 id = rows->rowId(0);
        QCOMPARE(app().cardState().currentRowId(), id);
        QCOMPARE(App::instance().cardState().shownRowId(), id);
        QCOMPARE(m_window->focusWidget(), area());
        QVERIFY(area()->isEnabled());
        QVERIFY(!dirty());
        QCOMPARE(stored(id, "p_size"), QByteArray("0"));
        // A new card has equal creation and modification dates, size 0 and an empty text.
        QCOMPARE(stored(id, "p_creationDate"), stored(id, "p_modificationDate"));
        QCOMPARE(stored(id, "cardDataText"), QByteArray());

        // Typed and saved at once.
        QTest::keyClicks(area(), QStringLiteral("new text"));
        QTest::mouseClick(m_window->CanBtnSave, Qt::LeftButton);
        QCOMPARE(stored(id), QByteArray("new text"));
        QVERIFY(waitForCardShown(m_window));

        // With unsaved changes New Card asks: Esc and Cancel make nothing.
        makeDirty();
        // Both Esc (no answer) and Cancel leave the single card and the edit in place.
        for (auto answer : {escape(), click(QStringLiteral("PushButtonCancel"))}) {
            m_sheet = answer;
            QTest::mouseClick(m_window->CanBtnCardAdd, Qt::LeftButton);
            QCOMPARE(rows->rowCount(), 1);
            QVERIFY(dirty());
        }
        QCOMPARE(m_window->focusWidget(), area());
        // Return on the button, answered Cancel: the key is not consumed.
        m_window->CanBtnCardAdd->setFocus();
        // Return on New Card, answered by the still-set Cancel, returns false, so the key is left
        // to others.
        QVERIFY(!m_window->cardEditor()->CanBtnCardAdd_KeyDown(QString(QChar(KeyCode::Return))));
        QCOMPARE(rows->rowCount(), 1);
        // Discard: the card keeps its stored text, a new card is made.
        m_sheet = click(QStringLiteral("PushButtonDiscardChanges"));
        // Enter with Discard set returns true: the edit is dropped and a second card is made.
        QVERIFY(m_window->cardEditor()->CanBtnCardAdd_KeyDown(QString(QChar(KeyCode::Enter))));
        QCOMPARE(rows->rowCount(), 2);
        QCOMPARE(rows->cell(1, 1), QStringLiteral("2"));
        QCOMPARE(stored(id), QByteArray("new text"));
        QVERIFY(waitForCardShown(m_window));
        QCOMPARE(App::instance().cardState().shownRowId(), rows->rowId(1));
        // Save: the edit is written once, then the new card is made.
        makeDirty(QStringLiteral("second"));
        const qint64 second = rows->rowId(1);
        m_sheet = click(QStringLiteral("PushButtonSave"));
        // Save on the sheet writes the second card's edit once, and then the third card is made.
        m_window->_CardAddNew_Action();
        QCOMPARE(stored(second), QByteArray("second"));
        QCOMPARE(rows->rowCount(), 3);
        QVERIFY(waitForCardShown(m_window));
        QCOMPARE(m_window->Label_statusLine->text(), QStringLiteral("Card 3 of 3"));

        // A failed insert (the store locked) changes nothing but says why.
        m_store->messages.clear();
        Database &db = m_store->db();
        const QString status = m_window->Label_statusLine->text();
        const QString shownText = m_window->cardOriginalText();
        {
            // Holds the store's write lock until the end of this block, so the insert inside
            // fails.
            HeldWriteLock lock(db);
            QVERIFY(lock.held);
            m_window->CanBtnSave->setFocus();
            // The focus is put on Save first to show that a failed New Card leaves the focus where
            // it was.
            m_window->_CardAddNew_Action();
        }
        QCOMPARE(m_store->messages.size(), 1);
        QVERIFY(m_store->messages.at(0).startsWith(QStringLiteral("No new card was made.")));
        QCOMPARE(rows->rowCount(), 3);
        QCOMPARE(m_window->Label_statusLine->text(), status);
        QCOMPARE(m_window->cardOriginalText(), shownText);
        // The status line, the shown text and the focus are unchanged, and the table still holds
        // three cards.
        QCOMPARE(m_window->focusWidget(), m_window->CanBtnSave);
        QCOMPARE(db.selectValue(QStringLiteral("SELECT count(*) FROM cards;")), QStringLiteral("3"));
    }

    void theNewCardButtonsKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("splitter");
        QTest::addColumn<QString>("focus");
        // Esc goes to the list when the pane is open at 200, and to the find field when it is
        // closed at 13.
        QTest::newRow("Esc, pane open") << int(Qt::Key_Escape) << 200 << "ListboxSearchResults";
        QTest::newRow("Esc, pane closed") << int(Qt::Key_Escape) << 13 << "cardTextFieldFind";
        QTest::newRow("Left") << int(Qt::Key_Left) << 13 << "CanBtnCardDelete";
        QTest::newRow("Right") << int(Qt::Key_Right) << 13 << "CanBtnSave";
        QTest::newRow("Up") << int(Qt::Key_Up) << 13 << "CanBtnCardAdd";
        // 150 and 151 mark where Down switches from the text area to the list.
        QTest::newRow("Down, splitter at 150") << int(Qt::Key_Down) << 150 << "cardDataTextAreaWrap";
        // At 151 the pane counts as open, so Down goes to the list.
        QTest::newRow("Down, splitter at 151") << int(Qt::Key_Down) << 151 << "ListboxSearchResults";
    }

    void theNewCardButtonsKeys()
    {
        QFETCH(int, key);
        QFETCH(int, splitter);
        QFETCH(QString, focus);
        add("a card");
        QVERIFY(listAll());
        // Set before the key, since where Down and Esc go depends on the splitter's position.
        m_window->WindowSplitterWest->setPosition(splitter);
        m_window->CanBtnCardAdd->setFocus();
        QTest::keyClick(m_window->CanBtnCardAdd, Qt::Key(key));
        QCOMPARE(focusName(), focus);
        QCOMPARE(m_window->searchResultsModel()->rowCount(), 1);
        // The splitter is put back closed for later tests.
        m_window->WindowSplitterWest->setPosition(m_window->westSplitterClosedPosition());
    }

    void theFileInformationPanel()
    {
        QVERIFY(show(add("panel")));
        QGroupBox *panel = m_window->cardDataGroupBoxFileInfo;
        WindowSplitter *north = m_window->WindowSplitterNorth;
        QWidget *focused = m_window->focusWidget();
        // Card Info leaves the focus; the layout follows 150 ms later.
        QVERIFY(!m_window->_CardInfo_Action());
        QVERIFY(panel->isVisibleTo(m_window));
        // At first the north splitter is placed 10 below the panel and hidden; the layout is
        // finished later.
        QCOMPARE(north->y(), panel->y() + panel->height() + 10);
        QCOMPARE(north->x(), panel->x());
        QCOMPARE(north->width(), panel->width());
        QVERIFY(!north->isVisibleTo(m_window));
        QCOMPARE(m_window->focusWidget(), focused);
        // Waits up to a second for the delayed layout; then the splitter sits right under the
        // panel, 6 high, with the area below it.
        QTRY_VERIFY_WITH_TIMEOUT(north->isVisibleTo(m_window), 1000);
        QCOMPARE(north->y(), panel->y() + panel->height());
        // The area starts just below the 6-pixel splitter.
        QCOMPARE(north->height(), 6);
        QCOMPARE(area()->y(), north->y() + north->height());

        // A click on the button focuses it and hides the panel.
        QTest::mouseClick(m_window->CanBtnFileInfo, Qt::LeftButton);
        // A click focuses the info button and hides both the panel and the splitter.
        QCOMPARE(m_window->focusWidget(), m_window->CanBtnFileInfo);
        QVERIFY(!panel->isVisibleTo(m_window) && !north->isVisibleTo(m_window));
        // Return and Enter toggle it.
        QTest::keyClick(m_window->CanBtnFileInfo, Qt::Key_Return);
        QVERIFY(panel->isVisibleTo(m_window));
        QTest::keyClick(m_window->CanBtnFileInfo, Qt::Key_Enter);
        QVERIFY(!panel->isVisibleTo(m_window));

        // The key table.
        const struct
        {
            // Each row is the key, the object name that should hold the focus afterwards, and
            // whether the key is consumed.
            Qt::Key key;
            const char *focus;
            bool consumed;
        } keys[] = {
            {Qt::Key_Up, "CanBtnFileInfo", true},        {Qt::Key_Down, "cardDataTextAreaWrap", true},
            {Qt::Key_Left, "CanBtnWrapText", true},      {Qt::Key_Right, "TextFieldFontSelected", true},
            {Qt::Key_Escape, "CanBtnCardAdd", true},     {Qt::Key_Tab, "CanBtnFileInfo", false},
        };
        // The focus is set back on the info button before each key, so each row starts from the
        // same place.
        for (const auto &k : keys) {
            m_window->CanBtnFileInfo->setFocus();
            // Tab is checked through the handler's return value: it is not consumed, so it is left
            // to the normal focus chain.
            if (k.key == Qt::Key_Tab) {
                // Calls the key handler directly with the Tab code, instead of sending a key
                // event.
                QVERIFY(!m_window->cardEditor()->CanBtnFileInfo_KeyDown(QString(QChar(KeyCode::Tab))));
                continue;
            }
            QTest::keyClick(m_window->CanBtnFileInfo, k.key);
            QCOMPARE(focusName(), QString::fromLatin1(k.focus));
        }

        // The modifier click enables locked areas white and black; a plain
        // click does nothing.
        QVERIFY(show(add("folder\r\ntext", QStringLiteral("Folder"))));
        // A folder card shows its areas locked, and the panel is opened for the modifier click.
        m_window->_CardInfo_Action();
        QVERIFY(!area()->isEnabled());
        // A plain click on the panel leaves the area locked; only the click with a modifier
        // unlocks it.
        QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QVERIFY(!area()->isEnabled());
        // Meta-click unlocks both the wrapping and the non-wrapping area, each editable with white
        // ground and black text.
        QTest::mouseClick(panel, Qt::LeftButton, Qt::MetaModifier, QPoint(5, 5));
        for (QPlainTextEdit *a : {m_window->cardDataTextAreaWrap, m_window->cardDataTextAreaWrapNoWrap}) {
            QVERIFY(a->isEnabled() && !a->isReadOnly());
            QCOMPARE(a->palette().color(QPalette::Active, QPalette::Base), QColor(0xFF, 0xFF, 0xFF));
            QCOMPARE(a->palette().color(QPalette::Active, QPalette::Text), QColor(0, 0, 0));
        }
        // Unlocking the areas is not an edit, so the card stays clean.
        QVERIFY(!dirty());
        m_window->_CardInfo_Action();
        // Closes the panel and waits for the font-size timer to switch off, so it does not run
        // during the next test.
        QTRY_VERIFY_WITH_TIMEOUT(m_window->Timer_SetFontSize->mode() == ModeTimer::Mode::Off, 1000);
    }
};

// Returns a new test object; the caller owns it and deletes it.
QObject *makeEditingTest()
{
    return new EditingTest;
}

#include "tst_editing.moc"
