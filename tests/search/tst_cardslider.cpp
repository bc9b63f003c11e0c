#include "SearchWait.h"
#include "SearchWindowFixture.h"

#include "platform/Keys.h"
#include "platform/WindowSplitter.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QSet>

// The card slider with its timer and thread; the rule that the current card
// is always the card on screen; and that nothing replaces a card with
// unsaved edits. Real key and mouse events, a real store.
class CardSliderTest : public QObject
{
    Q_OBJECT

private:
    SearchWindowFixture m_f;

    QSlider *slider() { return m_f.window->sliderCardNumber; }
    QLineEdit *readOut() { return m_f.window->sliderCardNumberValueTextField; }
    ModeTimer *timer() { return m_f.window->Timer_callThread_cardSliderRealTime; }
    bool focusOn(QWidget *control)
    {
        control->setFocus();
        return QTest::qWaitFor([control] { return control->hasFocus(); }, 2000);
    }
    // Ends a repeating timer and lets its last run go.
    bool stopTimer()
    {
        if (timer()->mode() == ModeTimer::Mode::Multiple)
            timer()->setMode(ModeTimer::Mode::Single);
        return m_f.settle();
    }
    // The pointer somewhere away from the slider.
    void pointerAway() { QTest::mouseMove(m_f.window->cardTextFieldFind, QPoint(5, 5)); }
    bool currentIsShownAndSelected()
    {
        return m_f.currentCard() != 0 && m_f.shownCard() == m_f.currentCard()
            && m_f.selectedCard() == m_f.currentCard();
    }

private slots:
    void initTestCase() { QVERIFY(m_f.open(30)); }
    void cleanupTestCase() { m_f.close(); }

    void init()
    {
        pointerAway();
        m_f.window->setWrapText(QStringLiteral("True"));
        m_f.window->setShowScrubbingIndicator(true);
        m_f.app().cardState().setDirty(false);
        m_f.find(QString());
        QVERIFY(m_f.settle());
        m_f.openPane();
    }

    void cleanup()
    {
        pointerAway();
        QVERIFY(stopTimer());
    }

    // Left at the minimum and Right at the maximum change nothing.
    void arrowsStopAtTheEnds()
    {
        QVERIFY(focusOn(slider()));
        for (auto [value, key] : {std::pair{1, Qt::Key_Left}, std::pair{30, Qt::Key_Right}}) {
            slider()->setValue(value);
            m_f.press(key);
            QCOMPARE(slider()->value(), value);
            QVERIFY(readOut()->isHidden());
            QCOMPARE(timer()->mode(), ModeTimer::Mode::Off);
        }
    }

    // An arrow steps and shows the read-out whatever the setting; the card
    // follows within a run. Tab then gives one more run, which shows no
    // card: the focus is in the find field.
    void arrowThenTab()
    {
        m_f.window->setShowScrubbingIndicator(false);
        QVERIFY(focusOn(slider()));
        slider()->setValue(2);
        m_f.press(Qt::Key_Right);
        QCOMPARE(slider()->value(), 3);
        QVERIFY(readOut()->isVisible());
        QCOMPARE(timer()->mode(), ModeTimer::Mode::Multiple);
        QTRY_COMPARE_WITH_TIMEOUT(m_f.shownCard(), 3, 2000);

        m_f.press(Qt::Key_Right);
        m_f.press(Qt::Key_Tab);
        QVERIFY(readOut()->isHidden());
        QCOMPARE(QApplication::focusWidget(), m_f.window->cardTextFieldFind);
        QVERIFY(m_f.settle());
        QCOMPARE(m_f.window->Label_statusLine->text(), QStringLiteral("Card 4 of 30"));
        QCOMPARE(m_f.currentCard(), 3);
        QCOMPARE(m_f.shownCard(), 3);
    }

    // Down after an arrow: the timer keeps repeating, and its runs write the
    // slider's place but show no card while the focus is in the find field.
    void arrowThenDown()
    {
        QVERIFY(focusOn(slider()));
        slider()->setValue(1);
        m_f.press(Qt::Key_Right);
        m_f.press(Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), m_f.window->cardTextFieldFind);
        QTest::qWait(450);
        QCOMPARE(timer()->mode(), ModeTimer::Mode::Multiple);
        QCOMPARE(m_f.window->Label_statusLine->text(), QStringLiteral("Card 2 of 30"));
        QCOMPARE(m_f.currentCard(), 1);
        QCOMPARE(m_f.shownCard(), 1);
    }

    // The pointer over the slider: its name is the focus record, and the
    // card follows the slider every run, also while the keyboard focus stays
    // in the find field and without the read-out.
    void scrubbingWithThePointer_data()
    {
        QTest::addColumn<bool>("readOut");
        QTest::newRow("read-out shown") << true;
        QTest::newRow("read-out off") << false;
    }

    void scrubbingWithThePointer()
    {
        QFETCH(bool, readOut);
        m_f.window->setShowScrubbingIndicator(readOut);
        QVERIFY(focusOn(m_f.window->cardTextFieldFind));
        QTest::mouseMove(slider());
        QCOMPARE(m_f.window->controlNameWithFocus(), QStringLiteral("sliderCardNumber"));
        QCOMPARE(this->readOut()->isVisible(), readOut);
        QCOMPARE(timer()->mode(), ModeTimer::Mode::Multiple);
        slider()->setValue(7); // as a drag does
        QTRY_COMPARE_WITH_TIMEOUT(m_f.shownCard(), 7, 2000);
        QCOMPARE(m_f.currentCard(), 7);
        QCOMPARE(this->readOut()->text(), QStringLiteral("Card 7 of 30"));
        pointerAway();
        QVERIFY(this->readOut()->isHidden());
        QCOMPARE(timer()->mode(), ModeTimer::Mode::Single);
        QVERIFY(m_f.settle());
    }

    // The pointer resting on the slider while the card text has the focus:
    // the slider's runs go on, but the card it names is the one shown, so it
    // is not read again, and what is typed stays.
    void aCardRestingUnderThePointerIsNotReadAgain()
    {
        slider()->setValue(4);
        QTest::mouseMove(slider());
        QTRY_COMPARE_WITH_TIMEOUT(m_f.shownCard(), 4, 2000);
        QPlainTextEdit *area = m_f.window->cardDataTextAreaWrap;
        QVERIFY(focusOn(area));
        pointerAway();
        QTest::mouseMove(slider());
        QCOMPARE(m_f.window->controlNameWithFocus(), QStringLiteral("sliderCardNumber"));
        int sliderRuns = 0;
        int displayRuns = 0;
        QObject context;
        connect(m_f.window->Thread_cardSliderRealTime, &CooperativeThread::finished, &context, [&] { ++sliderRuns; });
        connect(m_f.window->Thread_CardDisplayRequestedID, &CooperativeThread::finished, &context,
                [&] { ++displayRuns; });
        QVERIFY(QTest::qWaitFor([&] { return sliderRuns >= 3; }, 5000));
        QCOMPARE(displayRuns, 0);
        area->moveCursor(QTextCursor::End);
        QTest::keyClicks(area, QStringLiteral("kept"));
        QVERIFY(QTest::qWaitFor([&] { return sliderRuns >= 5; }, 5000));
        QCOMPARE(displayRuns, 0);
        QCOMPARE(area->toPlainText(), QStringLiteral("card 4kept"));
        QVERIFY(m_f.app().cardState().dirty());
        // Back to the stored text: clean again.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(area, Qt::Key_Backspace);
        QVERIFY(!m_f.app().cardState().dirty());
    }

    // A disabled slider only takes the focus record; leaving a slider that
    // was disabled meanwhile still ends the repeating timer and the read-out.
    void disabledSlider()
    {
        slider()->setEnabled(false);
        QTest::mouseMove(slider());
        QCOMPARE(m_f.window->controlNameWithFocus(), QStringLiteral("sliderCardNumber"));
        QVERIFY(readOut()->isHidden());
        QCOMPARE(timer()->mode(), ModeTimer::Mode::Off);
        pointerAway();
        slider()->setEnabled(true);

        QTest::mouseMove(slider());
        QVERIFY(readOut()->isVisible());
        QCOMPARE(timer()->mode(), ModeTimer::Mode::Multiple);
        slider()->setEnabled(false);
        pointerAway();
        QVERIFY(readOut()->isHidden());
        QCOMPARE(timer()->mode(), ModeTimer::Mode::Single);
        QVERIFY(m_f.settle());
        slider()->setEnabled(true);
    }

    // Home and End only move the slider (End to its last row, whatever the
    // card count says); the card follows at a later run. Return, Enter and
    // the page keys do nothing.
    void homeEndAndOtherKeys()
    {
        QVERIFY(focusOn(slider()));
        slider()->setValue(5);
        for (qint64 count : {qint64(3), qint64(100)}) {
            m_f.app().setCardCount(count);
            m_f.press(Qt::Key_End);
            QCOMPARE(slider()->value(), 30);
            m_f.press(Qt::Key_Home);
            QCOMPARE(slider()->value(), 1);
        }
        m_f.press(Qt::Key_End);
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_A}) {
            m_f.press(key);
            QCOMPARE(slider()->value(), 30);
        }
        QCOMPARE(timer()->mode(), ModeTimer::Mode::Off);
        QVERIFY(m_f.settle());
        QCOMPARE(m_f.shownCard(), 1);
        m_f.press(Qt::Key_Left); // the next run shows the slider's card
        QVERIFY(stopTimer());
        QCOMPARE(m_f.shownCard(), 29);
        m_f.app().setCardCount(30);
    }

    // A wrap mode that is neither: Shift+Tab only ends the timer and the
    // read-out, Up does nothing.
    void neitherWrapMode()
    {
        m_f.window->setWrapText(QStringLiteral("Maybe"));
        QVERIFY(focusOn(slider()));
        m_f.press(Qt::Key_Right);
        m_f.press(Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(readOut()->isHidden());
        QCOMPARE(timer()->mode(), ModeTimer::Mode::Single);
        QCOMPARE(QApplication::focusWidget(), slider());
        m_f.press(Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), slider());
    }

    // A held Right arrow (the keyboard repeats it 30 times a second) shows
    // a card about every 200 ms.
    void heldRightArrow()
    {
        QVERIFY(focusOn(slider()));
        slider()->setValue(1);
        QList<int> shown;
        QObject scope; // the connection ends with this test, also when it fails
        QMetaObject::Connection watch =
            connect(m_f.window->Thread_CardDisplayRequestedID, &CooperativeThread::finished, &scope,
                    [&] { shown << m_f.shownCard(); });
        QElapsedTimer clock;
        clock.start();
        bool repeat = false;
        while (clock.elapsed() < 1000) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), repeat);
            QApplication::sendEvent(slider(), &press);
            repeat = true;
            QTest::qWait(33);
        }
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
        QApplication::sendEvent(slider(), &release);
        const int duringTheHold = int(shown.size());
        QVERIFY(stopTimer());
        disconnect(watch);
        QVERIFY2(duringTheHold >= 3 && duringTheHold <= 6, qPrintable(QString::number(duringTheHold)));
        // Each further on (the last run after the release may show the
        // same card again).
        for (qsizetype i = 1; i < shown.size(); ++i)
            QVERIFY(shown.at(i) >= shown.at(i - 1));
        QVERIFY(QSet<int>(shown.begin(), shown.end()).size() >= 3);
        QCOMPARE(m_f.shownCard(), slider()->value());
    }

    // Whatever the order of keys, clicks, paging, slider runs and display
    // runs, once all is idle the current card is the shown card, and its row
    // is the selected one.
    void currentCardIsTheShownCard_data()
    {
        QTest::addColumn<QString>("sequence");
        QTest::newRow("Down") << "down";
        QTest::newRow("Page Down") << "pageDown";
        QTest::newRow("slider runs with a card focus") << "sliderRunsInFindField";
        QTest::newRow("keys while a display runs") << "keysWhileDisplaying";
        QTest::newRow("20 Down keys queued at once") << "queuedDowns";
        QTest::newRow("click, Page Down, slider run, Up") << "mixed";
    }

    void currentCardIsTheShownCard()
    {
        QFETCH(QString, sequence);
        DataView *list = m_f.list();
        m_f.clickRow(1);
        QVERIFY(m_f.settle());
        if (sequence == QLatin1String("down")) {
            m_f.press(Qt::Key_Down);
        } else if (sequence == QLatin1String("pageDown")) {
            m_f.press(Qt::Key_PageDown);
        } else if (sequence == QLatin1String("sliderRunsInFindField")) {
            QVERIFY(focusOn(m_f.window->cardTextFieldFind));
            slider()->setValue(9);
            timer()->setMode(ModeTimer::Mode::Multiple);
            QTest::qWait(450);
        } else if (sequence == QLatin1String("keysWhileDisplaying")) {
            m_f.clickRow(4);
            QVERIFY(m_f.window->Thread_CardDisplayRequestedID->isRunning());
            m_f.press(Qt::Key_Down);
            m_f.press(Qt::Key_Down);
        } else if (sequence == QLatin1String("queuedDowns")) {
            for (int i = 0; i < 20; ++i) {
                QApplication::postEvent(list, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
                QApplication::postEvent(list, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier));
            }
        } else {
            m_f.clickRow(3);
            m_f.press(Qt::Key_PageDown);
            QTest::mouseMove(slider());
            slider()->setValue(12);
            QTest::qWait(250);
            pointerAway();
            QVERIFY(focusOn(list));
            m_f.press(Qt::Key_Up);
        }
        QVERIFY(stopTimer());
        QVERIFY2(currentIsShownAndSelected(),
                 qPrintable(QStringLiteral("current %1, shown %2, selected %3")
                                .arg(m_f.currentCard())
                                .arg(m_f.shownCard())
                                .arg(m_f.selectedCard())));
        if (sequence == QLatin1String("queuedDowns"))
            QCOMPARE(m_f.currentCard(), 22);
        if (sequence == QLatin1String("keysWhileDisplaying"))
            QCOMPARE(m_f.currentCard(), 7);
    }

    // While the shown card has unsaved edits, no way of replacing it changes
    // the current card, the rows, the selection, the edited text or the store.
    void unsavedEditsAreKept_data()
    {
        QTest::addColumn<QString>("way");
        for (const char *way : {"find Return", "find Enter", "Find Exact click", "Find Exact Return",
                                "Find Exact menu", "heading", "list Down", "list Up", "list Home", "list End",
                                "list Return", "list Enter", "click on a row", "click below the rows", "Page Up",
                                "Page Down", "paging timer", "slider timer"})
            QTest::newRow(way) << QString::fromLatin1(way);
    }

    void unsavedEditsAreKept()
    {
        QFETCH(QString, way);
        m_f.find(QStringLiteral("card1"));
        QVERIFY(m_f.settle());
        m_f.clickRow(3);
        QVERIFY(m_f.settle());
        QVERIFY(currentIsShownAndSelected());
        // The card is edited: the find field, the list and the slider are
        // locked, so their handlers are called as their events would.
        m_f.window->cardDataTextAreaWrap->setFocus();
        m_f.window->cardDataTextAreaWrap->insertPlainText(QStringLiteral("edited "));
        QVERIFY(m_f.app().cardState().dirty());
        const QString edited = m_f.window->cardNewText();
        const qint64 current = m_f.app().cardState().currentRowId();
        const int selected = m_f.list()->ListIndex();
        QList<qint64> rows;
        for (int i = 0; i < m_f.rows().rowCount(); ++i)
            rows << m_f.rows().rowId(i);
        Database &db = m_f.store->db();
        const QString store = db.selectValue(
            QStringLiteral("SELECT group_concat(rowID || ':' || p_fileName || ':' || cardDataText, '|') FROM cards;"));
        m_f.window->cardTextFieldFind->setText(QStringLiteral("card2"));

        QHeaderView *header = m_f.list()->horizontalHeader();
        SearchPane *pane = m_f.window->searchPane();
        auto key = [](int code) { return QString(QChar(code)); };
        if (way.startsWith(QLatin1String("find "))) {
            QVERIFY(!m_f.window->cardTextFieldFind->isEnabled());
            pane->cardTextFieldFind_KeyDown(key(way.endsWith(QLatin1String("Return")) ? KeyCode::Return : KeyCode::Enter));
        } else if (way == QLatin1String("Find Exact click")) {
            QTest::mouseClick(m_f.window->BevelButtonFindExact, Qt::LeftButton);
        } else if (way == QLatin1String("Find Exact Return")) {
            pane->BevelButtonFindExact_KeyDown(key(KeyCode::Return));
        } else if (way == QLatin1String("Find Exact menu")) {
            m_f.window->_CardFindExact_Action(1);
            QVERIFY(waitForSearch(*m_f.window));
        } else if (way == QLatin1String("heading")) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(header->sectionViewportPosition(2) + 10, header->height() / 2));
        } else if (way.startsWith(QLatin1String("list ")) || way.startsWith(QLatin1String("Page "))) {
            QVERIFY(!m_f.list()->isEnabled());
            const QMap<QString, int> keys = {
                {"list Down", KeyCode::Down}, {"list Up", KeyCode::Up},         {"list Home", KeyCode::Home},
                {"list End", KeyCode::End},   {"list Return", KeyCode::Return}, {"list Enter", KeyCode::Enter}};
            if (way == QLatin1String("Page Up"))
                pane->ListboxSearchResults_PageUp();
            else if (way == QLatin1String("Page Down"))
                pane->ListboxSearchResults_PageDown();
            else
                pane->ListboxSearchResults_KeyDown(key(keys.value(way)));
        } else if (way == QLatin1String("click on a row")) {
            m_f.clickRow(1);
        } else if (way == QLatin1String("click below the rows")) {
            m_f.clickBelowRows();
        } else if (way == QLatin1String("paging timer")) {
            m_f.list()->setListIndex(0);
            m_f.window->TimerSearchRowSelected->reset();
            QTest::qWait(200);
            m_f.list()->setListIndex(selected);
        } else {
            QVERIFY(!slider()->isEnabled());
            slider()->setValue(1);
            QTest::qWait(450);
        }
        QVERIFY(stopTimer());
        QCOMPARE(m_f.app().cardState().currentRowId(), current);
        QCOMPARE(m_f.list()->ListIndex(), selected);
        QList<qint64> rowsAfter;
        for (int i = 0; i < m_f.rows().rowCount(); ++i)
            rowsAfter << m_f.rows().rowId(i);
        QCOMPARE(rowsAfter, rows);
        QCOMPARE(m_f.window->cardNewText(), edited);
        QCOMPARE(m_f.window->cardDataTextAreaWrap->toPlainText(), edited);
        QVERIFY(m_f.app().cardState().dirty());
        QCOMPARE(db.selectValue(QStringLiteral(
                     "SELECT group_concat(rowID || ':' || p_fileName || ':' || cardDataText, '|') FROM cards;")),
                 store);
        // Undone, the card is clean and the ways off it open again.
        m_f.window->cardDataTextAreaWrap->undo();
        QVERIFY(!m_f.app().cardState().dirty());
        QVERIFY(m_f.list()->isEnabled());
        m_f.window->cardTextFieldFind->clear();
    }
};

QObject *makeCardSliderTest()
{
    return new CardSliderTest;
}

#include "tst_cardslider.moc"
