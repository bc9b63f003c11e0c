/*
 * Drives the main window's card display over a real store. Each test sets the current row id in
 * the app's card state, asks the window to show that card, and waits until the display thread's
 * result has reached the window. It then checks the information labels, the wrapping and
 * non-wrapping text areas, the banner and the card state. One `StoreFixture` and one window last
 * for the whole run, and `init` empties the cards table before each test. Some tests damage the
 * database under the running window (a renamed table, flipped bytes in a page) and must restore it
 * before any check can end the test. Others count the display thread's `finished` and
 * `userInterfaceUpdate` signals to pin down how requests made before or during a run are merged.
 */
#include "CardWindowFixture.h"
#include "SearchWait.h"

#include "cardview/CardDisplay.h"
#include "cardview/CardText.h"
#include "platform/Database.h"

#include "platform/DataView.h"
#include "platform/ModeTimer.h"
#include "platform/PictureCanvas.h"
#include "shared/ResultListModel.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>

// The card display thread and the window's handling of its messages, over a
// real store.
class DisplayTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StoreFixture> m_store;
    winMain *m_window = nullptr;

    // The row id must be set before the window is asked, since that id is what the request
    // carries. Returns whether the card was shown in time, for the caller to check.
    bool show(qint64 rowId)
    {
        m_store->app->cardState().setCurrentRowId(rowId);
        m_window->m_cardDisplaySelectedRowID();
        return waitForCardShown(m_window);
    }
    // A locked area is disabled and has a light grey base in both the Active and Disabled palette
    // groups; an editable one has white in both. The text colour must match the application
    // palette's group for that state.
    void verifyAreas(const QString &text, bool editable)
    {
        const QColor textColour = QApplication::palette().color(editable ? QPalette::Active : QPalette::Disabled,
                                                                 QPalette::Text);
        // Both areas are checked, because either one may be the visible one and both must show the
        // same thing.
        for (QPlainTextEdit *area : {m_window->cardDataTextAreaWrap, m_window->cardDataTextAreaWrapNoWrap}) {
            QCOMPARE(area->toPlainText(), text);
            QCOMPARE(area->isEnabled(), editable);
            QCOMPARE(area->palette().color(QPalette::Disabled, QPalette::Base),
                     editable ? QColor(0xFF, 0xFF, 0xFF) : QColor(0xEC, 0xEC, 0xEC));
            QCOMPARE(area->palette().color(QPalette::Active, QPalette::Base),
                     editable ? QColor(0xFF, 0xFF, 0xFF) : QColor(0xEC, 0xEC, 0xEC));
            QCOMPARE(area->palette().color(QPalette::Active, QPalette::Text), textColour);
        }
    }

private slots:
    // The cards are removed before the window opens, so the window starts with no results.
    void initTestCase()
    {
        m_store = std::make_unique<StoreFixture>();
        QVERIFY(m_store->ok);
        m_store->removeAllCards();
        m_window = openFreshMainWindow(*m_store);
        QVERIFY(m_window);
    }

    void cleanupTestCase()
    {
        // The window goes before the store it was opened over.
        closeMainWindow();
        m_store.reset();
    }

    // Each test starts with no cards, so ids and search results from earlier tests never show up.
    void init() { m_store->removeAllCards(); }

    void showsEachKindOfCard_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("editable");

        // The type is matched in any letter case. Text cards are shown with every line ending as
        // LF and, when the bytes are not UTF-8, as Latin-1.
        QTest::newRow("LF") << "Text" << QByteArray("a\nb") << "a\nb" << true;
        QTest::newRow("CR LF") << "Text" << QByteArray("a\r\nb\r\n") << "a\nb\n" << true;
        QTest::newRow("CR") << "Text" << QByteArray("a\rb") << "a\nb" << true;
        QTest::newRow("type in small letters") << "text" << QByteArray("x\r\ny") << "x\ny" << true;
        QTest::newRow("type in capitals") << "TEXT" << QByteArray("x") << "x" << true;
        QTest::newRow("bytes that are not UTF-8") << "Text" << QByteArray("caf\xe9") << QString::fromUtf8("café")
                                                  << true;
        QTest::newRow("no text") << "Text" << QByteArray() << "" << true;
        // A binary card shows the fixed words "Binary Data", not its bytes, and is locked.
        QTest::newRow("binary") << "Binary" << QByteArray() << "Binary Data" << false;
        // A folder card is shown as stored, CR LF and all, and is locked.
        QTest::newRow("folder, line endings kept") << "Folder" << QByteArray("one\r\ntwo") << "one\r\ntwo" << false;
    }

    void showsEachKindOfCard()
    {
        QFETCH(QString, type);
        QFETCH(QByteArray, stored);
        QFETCH(QString, shown);
        QFETCH(bool, editable);
        const qint64 id = m_store->addCard(QStringLiteral("card.bin"), QStringLiteral("/p/card.bin"), stored, type);
        // Binary cards get a hex column as well; the shown text does not depend on it.
        if (type == QStringLiteral("Binary"))
            setCardColumn(*m_store, id, QStringLiteral("cardDataHex"), QByteArray("414243"));
        // The areas start in the other look, and with unsaved edits.
        const qint64 other = m_store->addCard(QStringLiteral("other"), QStringLiteral("/p/other"), "other",
                                              editable ? QStringLiteral("Binary") : QStringLiteral("Text"));
        // Another card is shown first, in the opposite editable state, so showing `id` must switch
        // the areas' look.
        QVERIFY(show(other));
        // Marked as having unsaved edits; showing the next card must clear this.
        m_store->app->cardState().setDirty(true);

        QVERIFY(show(id));
        // Both the original and the edited text start as the text shown, so nothing counts as
        // changed.
        QCOMPARE(m_window->cardOriginalText(), shown);
        QCOMPARE(m_window->cardNewText(), shown);
        QVERIFY(!m_store->app->cardState().dirty());
        QCOMPARE(m_window->shownFileType(), type);
        QCOMPARE(m_window->LabelFilenameData->text(), QStringLiteral("card.bin"));
        QCOMPARE(m_window->LabelNativepathData->text(), QStringLiteral("/p/card.bin"));
        QCOMPARE(m_window->LabelCreationDateData->text(), QStringLiteral("2024-01-02 03:04:05"));
        QCOMPARE(m_window->LabelSecondsFromGMTData->text(), QStringLiteral("0"));
        // A shown text with a CR is compared only by the enabled state, not by the areas' text.
        if (!shown.contains(QLatin1Char('\r')))
            verifyAreas(shown, editable);
        else
            QCOMPARE(m_window->cardDataTextAreaWrap->isEnabled(), editable);
    }

    void otherTypeShowsItsInformationOnly_data()
    {
        QTest::addColumn<QString>("type");
        // An empty type and a type the window doesn't know are treated alike.
        QTest::newRow("empty") << "";
        QTest::newRow("unknown") << "Picture";
    }

    void otherTypeShowsItsInformationOnly()
    {
        QFETCH(QString, type);
        // A readable card is shown first, so its text would remain in the areas if the odd card
        // left them alone.
        QVERIFY(show(m_store->addCard(QStringLiteral("kept.txt"), QStringLiteral("/p/kept.txt"), "kept")));
        const qint64 odd = m_store->addCard(QStringLiteral("odd.xyz"), QStringLiteral("/p/odd.xyz"), "odd", type);
        // The size column is set to "SIZE" to check that such a value gives an empty size label.
        setCardColumn(*m_store, odd, QStringLiteral("p_size"), QStringLiteral("SIZE"));

        QVERIFY(show(odd));
        QCOMPARE(m_window->LabelFilenameData->text(), QStringLiteral("odd.xyz"));
        // A size that reads "size" in any letter case is not shown.
        QCOMPARE(m_window->LabelSizeData->text(), QString());
        // Neither the card before's text nor its own: empty and locked, so
        // that nothing can be edited or saved under its id; still the card
        // on screen, which a command on the shown card names.
        verifyAreas(QString(), false);
        QVERIFY(m_window->cardOriginalText().isEmpty());
        QVERIFY(m_window->cardNewText().isEmpty());
        QVERIFY(!m_store->app->cardState().dirty());
        // The odd card is still the one on screen, even though nothing of its text is shown.
        QCOMPARE(App::instance().cardState().shownRowId(), odd);
    }

    void aCardThatCannotBeReadShowsNoCard()
    {
        const qint64 before = m_store->addCard(QStringLiteral("before.txt"), QStringLiteral("/p/b"), "another card");
        const qint64 unreadable = m_store->addCard(QStringLiteral("unreadable.txt"), QStringLiteral("/p/u"), "never shown");
        QVERIFY(show(before));
        // Cleared, so the count below sees only the message from this failure.
        m_store->messages.clear();

        // The store fails under the window: its cards table is gone.
        m_store->db().execute(QStringLiteral("ALTER TABLE cards RENAME TO cards_away;"));
        // The result is kept and the table renamed back before any check, since a failing QVERIFY
        // returns at once and would leave later tests without a cards table.
        const bool shown = show(unreadable);
        m_store->db().execute(QStringLiteral("ALTER TABLE cards_away RENAME TO cards;"));
        QVERIFY(shown);

        for (QLabel *label : {m_window->LabelFilenameData, m_window->LabelNativepathData,
                              m_window->LabelCreationDateData})
            QVERIFY2(label->text().isEmpty(), qPrintable(label->objectName()));
        verifyAreas(QString(), false);
        QVERIFY(m_window->cardOriginalText().isEmpty());
        QVERIFY(m_window->cardNewText().isEmpty());
        QVERIFY(!m_store->app->cardState().dirty());
        // The message may arrive after the card is shown, so QTRY_COMPARE retries until it does or
        // times out.
        QTRY_COMPARE(m_store->messages.size(), 1);
        // The message carries the database error text and a note that the store may be damaged.
        QVERIFY2(m_store->messages.at(0).contains(QStringLiteral("no such table: cards")),
                 qPrintable(m_store->messages.at(0)));
        QVERIFY(m_store->messages.at(0).contains(QStringLiteral("may be damaged")));

        // Still the card on screen, which a command on the shown card names.
        QCOMPARE(App::instance().cardState().shownRowId(), unreadable);

        // Readable again: shown as usual.
        QVERIFY(show(unreadable));
        // With the table back, the same card shows its text and is editable again.
        verifyAreas(QStringLiteral("never shown"), true);
    }

    // A card whose text lies on a damaged page: its file information is
    // shown, its areas are empty and locked, and the person is told.
    void aCardWhoseTextCannotBeReadShowsItsInformation()
    {
        Database &db = m_store->db();
        QVERIFY(show(m_store->addCard(QStringLiteral("before.txt"), QStringLiteral("/p/b"), "another card")));
        db.execute(QStringLiteral("VACUUM;")); // the pages of the next card go at the end of the file
        // More than 200,000 bytes of text spread over many pages, so that some of the file's last
        // pages hold only this card's text.
        QByteArray text;
        while (text.size() < 200000)
            text += "a line of the damaged card\n";
        const qint64 damaged = m_store->addCard(QStringLiteral("damaged.txt"), QStringLiteral("/p/d"), text);
        // The page size and count are read while connected; they give the byte offsets after the
        // connection is closed.
        const qint64 pageSize = db.selectValue(QStringLiteral("PRAGMA page_size;")).toLongLong();
        const qint64 pages = db.selectValue(QStringLiteral("PRAGMA page_count;")).toLongLong();
        const QString file = db.databaseFile();
        // Closed, so the file can be written directly and later connections read the changed
        // bytes.
        db.close();
        // Bytes in the middle of a page flipped (twice: as they were).
        qint64 page = pages;
        // Inverts 16 bytes in the middle of page `page` (pages count from 1), so a second call
        // restores them. With 4096-byte pages, page 10 is flipped at 9 × 4096 + 2048 = 38912.
        // Returns false if the file can't be opened, sought or fully written.
        const auto flip = [&] {
            QFile store(file);
            const qint64 at = (page - 1) * pageSize + pageSize / 2;
            if (!store.open(QIODevice::ReadWrite) || !store.seek(at))
                return false;
            QByteArray bytes = store.read(16);
            for (char &byte : bytes)
                byte = char(~byte);
            return store.seek(at) && store.write(bytes) == 16;
        };
        // One of the last pages holds the end of the card's text, and
        // nothing of its file information.
        const auto onlyTheTextFails = [&] {
            // A fresh connection, so the read sees the flipped bytes.
            if (!db.connect())
                return false;
            bool textFails = false;
            try {
                // The file name must still read: a flipped page under the card's information is
                // not the case being tested.
                Query info = db.select(QStringLiteral("SELECT p_fileName FROM cards WHERE rowID = ?;"), {damaged});
                if (!info.next())
                    return false;
            } catch (const DatabaseError &) {
                return false;
            }
            try {
                // Reading the text must throw for this page to count.
                Query text = db.select(QStringLiteral("SELECT cardDataText FROM cards WHERE rowID = ?;"), {damaged});
                text.next();
            } catch (const DatabaseError &) {
                textFails = true;
            }
            db.close();
            return textFails;
        };
        bool found = false;
        // Up to ten pages from the end are tried one at a time, each flipped back before the next.
        // `break` ends the loop without `--page`, so `page` still names the flipped page that the
        // later flip restores.
        for (; !found && page > pages - 10; --page) {
            QVERIFY(flip());
            found = onlyTheTextFails();
            // Closed again, so the next flip can write the file.
            db.close();
            if (found)
                break;
            QVERIFY(flip());
        }
        QVERIFY2(found, "no page of the card's text alone among the last ten");
        // Reconnected with the page still damaged, so the window meets the failure.
        QVERIFY(db.connect());
        m_store->messages.clear();
        // The result is kept; the page is flipped back and the store reconnected before any check,
        // so a failure cannot leave the file damaged for later tests.
        const bool shown = show(damaged);
        db.close();
        QVERIFY(flip());
        QVERIFY(db.connect());
        QVERIFY(shown);

        QCOMPARE(m_window->LabelFilenameData->text(), QStringLiteral("damaged.txt"));
        QCOMPARE(m_window->LabelNativepathData->text(), QStringLiteral("/p/d"));
        // The size comes from the card's information, not from its unreadable text, and equals the
        // stored byte count.
        QCOMPARE(m_window->LabelSizeData->text(), QString::number(text.size()));
        verifyAreas(QString(), false);
        QVERIFY(m_window->cardOriginalText().isEmpty());
        QCOMPARE(App::instance().cardState().shownRowId(), damaged);
        QTRY_COMPARE(m_store->messages.size(), 1);
        QVERIFY2(m_store->messages.at(0).contains(QStringLiteral("may be damaged")), qPrintable(m_store->messages.at(0)));

        // Whole again: shown as usual.
        QVERIFY(show(damaged));
        // All ASCII with LF endings, so the shown length equals the byte count.
        QCOMPARE(m_window->cardOriginalText().size(), text.size());
    }

    void aLineTooLongToEditIsShownInRows_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("rows");

        const qsizetype limit = CardText::EditableLineLength;
        // A single line of 300,000 units with no blank to cut after.
        QTest::newRow("300,000 characters, no blank") << QByteArray(300000, 'x') << true;
        QByteArray words;
        while (words.size() < 1000000)
            words += "lorem ipsum dolor sit amet ";
        // Phrases overshoot, so the text is cut back to exactly 1,000,000 bytes.
        words.truncate(1000000);
        QTest::newRow("1,000,000 characters with blanks") << words << true;
        QTest::newRow("one line over the limit, among short ones")
            << QByteArray("short\r\n") + QByteArray(limit + 1, 'y') + "\r\nshort" << true;
        // Exactly at the limit the card stays editable.
        QTest::newRow("a line at the limit") << QByteArray(limit, 'z') << false;
        QByteArray lines;
        // Many lines, each exactly at the limit, total over a million bytes and still need no
        // rows.
        while (lines.size() < 1000000)
            lines += QByteArray(limit, 'w') + "\n";
        QTest::newRow("1,000,000 characters in lines at the limit") << lines << false;
    }

    void aLineTooLongToEditIsShownInRows()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, rows);
        // The expected text is built the way the window builds it from the same bytes.
        const QString text = CardText::forDisplay(stored);
        const qint64 id = m_store->addCard(QStringLiteral("long.txt"), QStringLiteral("/p/long.txt"), stored);
        // Hidden first, so its visibility afterwards shows whether the display turned it on.
        m_window->CanvasBanner->setVisible(false);

        QVERIFY(show(id));
        // The card's own text is kept whole, unchanged and clean.
        QCOMPARE(m_window->cardOriginalText(), text);
        QCOMPARE(m_window->cardNewText(), text);
        QVERIFY(!m_store->app->cardState().dirty());
        QCOMPARE(m_window->cardDisplay()->cardShownInRows(), rows);
        const QString shown = rows ? CardText::cutIntoRows(text) : text;
        for (QPlainTextEdit *area : {m_window->cardDataTextAreaWrap, m_window->cardDataTextAreaWrapNoWrap}) {
            // In rows the areas stay enabled but read-only, with the grey base of a locked area.
            QVERIFY(area->isEnabled());
            QCOMPARE(area->isReadOnly(), rows);
            QVERIFY(area->toPlainText() == shown);
            QCOMPARE(area->palette().color(QPalette::Active, QPalette::Base),
                     rows ? QColor(0xEC, 0xEC, 0xEC) : QColor(0xFF, 0xFF, 0xFF));
        }
        // The banner shows exactly when the card is in rows, and carries the rows note.
        QCOMPARE(m_window->CanvasBanner->isVisibleTo(m_window), rows);
        if (rows)
            QCOMPARE(m_window->bannerMessage(), CardText::rowsBanner());

        // A key typed into the rows changes nothing.
        QPlainTextEdit *visible = m_window->cardDataTextAreaWrap->isVisibleTo(m_window)
                                      ? m_window->cardDataTextAreaWrap
                                      : m_window->cardDataTextAreaWrapNoWrap;
        // Only a card in rows is typed into; an editable card would take the keys.
        if (rows) {
            visible->setFocus();
            // One key that would insert and one that would delete.
            QTest::keyClick(visible, Qt::Key_A);
            QTest::keyClick(visible, Qt::Key_Delete);
            QVERIFY(visible->toPlainText() == shown);
            QVERIFY(m_window->cardNewText() == text);
            QVERIFY(!m_store->app->cardState().dirty());
        }
        // The stored bytes are as they were.
        Query stillStored = m_store->db().select(QStringLiteral("SELECT cardDataText FROM cards WHERE rowID = ?;"), {id});
        QVERIFY(stillStored.next());
        // Cutting into rows writes nothing back, so the stored bytes, CR LF included, are
        // unchanged.
        QVERIFY(stillStored.bytes(0) == stored);

        // The next card is editable again, and the banner's note goes with the card.
        QVERIFY(show(m_store->addCard(QStringLiteral("next.txt"), QStringLiteral("/p/next.txt"), "next")));
        // Showing an ordinary card ends the rows look: editable areas, no read-only flag, no
        // banner.
        verifyAreas(QStringLiteral("next"), true);
        QVERIFY(!visible->isReadOnly());
        QVERIFY(!m_window->cardDisplay()->cardShownInRows());
        QVERIFY(!m_window->CanvasBanner->isVisibleTo(m_window));
    }

    void deletedCardShowsEmptyAndLocked()
    {
        const qint64 id = m_store->addCard(QStringLiteral("gone.txt"), QStringLiteral("/p/gone.txt"), "soon gone");
        m_store->addCard(QStringLiteral("stays.txt"), QStringLiteral("/p/stays.txt"), "stays");
        // An empty search finds every card and makes the first one added the current card.
        m_window->cardTextFieldFind->clear();
        m_window->mFindWords();
        QVERIFY(waitForSearch(*m_window));
        QCOMPARE(m_store->app->cardState().currentRowId(), id);
        // Deleted after the search asked for it, before the thread reads it.
        m_store->db().execute(QStringLiteral("DELETE FROM cards WHERE rowID = ?;"), {id});
        // The deletion falls between the search's request and the thread's read, so the thread
        // finds no row.
        QVERIFY(waitForCardShown(m_window));

        // All seven information labels are cleared, not just the ones set from the deleted card.
        for (QLabel *label : {m_window->LabelFilenameData, m_window->LabelSizeData, m_window->LabelNativepathData,
                              m_window->LabelCreationDateData, m_window->LabelModificationDateData,
                              m_window->LabelTimeZoneData, m_window->LabelSecondsFromGMTData})
            QVERIFY2(label->text().isEmpty(), qPrintable(label->objectName()));
        verifyAreas(QString(), false);
        QVERIFY(m_window->cardOriginalText().isEmpty());
        QVERIFY(!m_store->app->cardState().dirty());
    }

    void aSearchThatFindsNothingWinsOverARunUnderWay()
    {
        m_store->addCard(QStringLiteral("shown.txt"), QStringLiteral("/p/shown.txt"), "a card text");
        m_window->cardTextFieldFind->clear();
        m_window->mFindWords(); // asks the display thread for the card
        QVERIFY(waitForSearch(*m_window));
        // Counts the display thread's update batches.
        QSignalSpy batches(m_window->Thread_CardDisplayRequestedID, &CooperativeThread::userInterfaceUpdate);
        // A batch has arrived, so the display run for the found card has started.
        QVERIFY(batches.wait(5000)); // the run is under way
        m_window->cardTextFieldFind->setText(QStringLiteral("nowhere-to-be-found"));
        // A search with no result, started while that run is still going.
        m_window->mFindWords();
        QVERIFY(waitForSearch(*m_window));
        QVERIFY(waitForCardShown(m_window));
        // The window's own status text for an empty result.
        QCOMPARE(m_window->Label_statusLine->text(), QStringLiteral("No Cards Founds"));
        // The empty result wins over the run under way: nothing of the found card remains on
        // screen.
        verifyAreas(QString(), false);
        QVERIFY(m_window->LabelFilenameData->text().isEmpty());
        QVERIFY(m_window->cardOriginalText().isEmpty());
    }

    void cardAskedForLastIsShown()
    {
        const qint64 first = m_store->addCard(QStringLiteral("first.txt"), QStringLiteral("/p/1"), "first");
        const qint64 second = m_store->addCard(QStringLiteral("second.txt"), QStringLiteral("/p/2"), "second");
        const qint64 third = m_store->addCard(QStringLiteral("third.txt"), QStringLiteral("/p/3"), "third");
        CooperativeThread *thread = m_window->Thread_CardDisplayRequestedID;
        // `finished` counts runs; `userInterfaceUpdate` shows when a run has started.
        QSignalSpy runs(thread, &CooperativeThread::finished);
        QSignalSpy batches(thread, &CooperativeThread::userInterfaceUpdate);

        // Two requests before the thread runs: one run, for the later card.
        m_store->app->cardState().setCurrentRowId(first);
        // Two requests before the thread gets going; only the later card is fetched.
        m_window->m_cardDisplaySelectedRowID();
        m_store->app->cardState().setCurrentRowId(second);
        m_window->m_cardDisplaySelectedRowID();
        // The first batch shows the run for the second card has begun.
        QVERIFY(batches.wait(5000));
        // A request while a run is under way: one more run after it.
        QVERIFY(thread->isRunning());
        m_store->app->cardState().setCurrentRowId(third);
        m_window->m_cardDisplaySelectedRowID();
        // The request for the third card, made mid-run, gives one more run. That makes two in all:
        // the first card never got a run of its own.
        QVERIFY(waitForCardShown(m_window));
        QCOMPARE(runs.count(), 2);
        QCOMPARE(m_window->LabelFilenameData->text(), QStringLiteral("third.txt"));
        QCOMPARE(m_window->cardDataTextAreaWrap->toPlainText(), QStringLiteral("third"));
    }

    void reselectsTheCardsRow()
    {
        QList<qint64> ids;
        for (const char *name : {"a", "b", "c"})
            ids << m_store->addCard(QString::fromLatin1(name), QStringLiteral("/p/") + QLatin1String(name), name);
        m_window->cardTextFieldFind->clear();
        m_window->mFindWords();
        QVERIFY(waitForSearch(*m_window));
        QVERIFY(waitForCardShown(m_window));
        // After the search, the first listed row is selected.
        QCOMPARE(m_window->ListboxSearchResults->ListIndex(), 0);

        QVERIFY(show(ids.at(2)));
        QCOMPARE(m_window->ListboxSearchResults->ListIndex(), 2);
        // The selection colour, when the list lacks focus, is the app's light sky blue.
        QCOMPARE(m_window->ListboxSearchResults->palette().color(QPalette::Inactive, QPalette::Highlight),
                 m_store->app->p_colorSkyBlueLight);
        // A card that is not listed leaves the selection alone.
        QVERIFY(show(ids.at(2) + 1000));
        // A row id with no listed row leaves the selection on the row before.
        QCOMPARE(m_window->ListboxSearchResults->ListIndex(), 2);
    }

    void focusRingOnlyWhenNothingElseRuns_data()
    {
        QTest::addColumn<bool>("importing");
        QTest::addColumn<bool>("sliderTimer");
        QTest::addColumn<bool>("ring");
        QTest::newRow("idle") << false << false << true;
        QTest::newRow("importing") << true << false << false;
        QTest::newRow("slider timer armed") << false << true << false;
    }

    void focusRingOnlyWhenNothingElseRuns()
    {
        QFETCH(bool, importing);
        QFETCH(bool, sliderTimer);
        QFETCH(bool, ring);
        const qint64 id = m_store->addCard(QStringLiteral("r.txt"), QStringLiteral("/p/r"), "r");
        // Turned on first, so the test can see whether the display turns it off.
        m_window->ListboxSearchResults->setAttribute(Qt::WA_MacShowFocusRect, true);
        m_window->setImportingIsRunning(importing);
        // A long period: armed for the whole run, never firing in it.
        m_window->Timer_callThread_cardSliderRealTime->setPeriod(60000);
        // Single mode with a long period keeps the slider timer armed throughout, which must hide
        // the focus ring.
        m_window->Timer_callThread_cardSliderRealTime->setMode(sliderTimer ? ModeTimer::Mode::Single
                                                                           : ModeTimer::Mode::Off);
        // The result is kept and the timer and importing flag are reset before any check, so a
        // failing check leaves later tests idle.
        const bool shown = show(id);
        m_window->Timer_callThread_cardSliderRealTime->setMode(ModeTimer::Mode::Off);
        m_window->Timer_callThread_cardSliderRealTime->setPeriod(200);
        m_window->setImportingIsRunning(false);
        QVERIFY(shown);
        // The focus ring stays on only when neither importing nor the slider timer is active.
        QCOMPARE(m_window->ListboxSearchResults->testAttribute(Qt::WA_MacShowFocusRect), ring);
    }

    void bannerAndSizeLabelMessages()
    {
        PictureCanvas *banner = m_window->CanvasBanner;
        banner->setVisible(false);
        m_window->setBannerMessage(QStringLiteral("earlier"));
        // Set, so the test can see the label being blanked.
        m_window->LabelSizeData->setText(QStringLiteral("size"));

        // A blank text leaves the banner as it was; any message blanks "size".
        CardDisplay *display = m_window->cardDisplay();
        // A banner message of blanks only is ignored, while the size label is still cleared.
        display->Thread_CardDisplayRequestedID_UserInterfaceUpdate({{QStringLiteral("BannerMessage"), "   "}});
        QVERIFY(!banner->isVisibleTo(m_window));
        QCOMPARE(m_window->bannerMessage(), QStringLiteral("earlier"));
        QCOMPARE(m_window->LabelSizeData->text(), QString());

        // Keys are matched without regard to letter case; the text is kept untrimmed.
        display->Thread_CardDisplayRequestedID_UserInterfaceUpdate({{QStringLiteral("bannermessage"), " Hello "}});
        // The key's letter case doesn't matter, and the message is shown with its blanks kept.
        QVERIFY(banner->isVisibleTo(m_window));
        QCOMPARE(m_window->bannerMessage(), QStringLiteral(" Hello "));
        // Hidden again, so later tests start without a banner.
        banner->setVisible(false);
    }
};

// Returns a test object with no parent, so the caller is left to run and delete it.
QObject *makeDisplayTest()
{
    return new DisplayTest;
}

#include "tst_display.moc"
