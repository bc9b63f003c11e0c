/*
 * Drives the main window's card font size in three ways: the slider's value, the Ctrl+Shift Larger
 * and Smaller keys, and the Larger and Smaller action handlers called directly. Each change is
 * checked against the app's two size values, the cardFontSize setting in the store and the widgets
 * after layout. One store holding one card and one window are made in initTestCase and shared by
 * every test function, so each function first sets a known size. A change is applied and stored at
 * once, but the layout runs later from Timer_SetFontSize, so waitForLayout must come before any
 * height or font check.
 */
#include "FontWindowFixture.h"

#include "fonts/FontPane.h"
#include "platform/DataView.h"
#include "platform/LabelFit.h"
#include "platform/PictureCanvas.h"
#include "platform/WindowSplitter.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSlider>

// The card font size: the slider, Card > Font Larger and Font Smaller, the
// size stored and applied, over a real store.
class FontSizeTest : public QObject
{
    Q_OBJECT

private:
    // Created once in initTestCase and shared by every test function, so each function sees the
    // settings the previous ones left behind.
    std::unique_ptr<StoreFixture> m_store;
    // Not owned here; closeMainWindow in cleanupTestCase closes it, and opening the window again
    // replaces it.
    winMain *m_window = nullptr;

    App &app() { return *m_store->app; }

    // Sets the size and waits for the deferred layout, so later checks start from a settled window
    // rather than one with a layout still pending.
    void setSize(int size)
    {
        m_window->sliderFontSize->setValue(size);
        QVERIFY(waitForLayout(m_window));
    }

private slots:
    void initTestCase()
    {
        m_store = storeWithOneCard();
        QVERIFY(m_store->ok);
        m_window = openActiveFontWindow(*m_store);
        QVERIFY(m_window);
    }

    void cleanupTestCase()
    {
        // The window goes first, then the store it was opened over.
        closeMainWindow();
        m_store.reset();
    }

    // Runs before each test function and undoes whatever pane width the previous function left.
    void init()
    {
        QVERIFY(m_window);
        // The result-list pane closed, the slider hidden.
        dragSplitter(m_window->WindowSplitterWest, m_window->westSplitterClosedPosition());
        QVERIFY(!m_window->sliderFontSize->isVisible());
        // Key clicks in the tests need an active window, so activation is awaited, not just
        // requested.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
    }

    // Each row pairs a size with the find field height expected after layout, e.g. 18 gives a
    // 28-pixel field and row height.
    void valueChangeAppliesLaysOutAndStores_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("findFieldHeight");
        QTest::newRow("9: one digit") << 9 << 22;
        QTest::newRow("18") << 18 << 28;
        QTest::newRow("72") << 72 << 88;
    }

    void valueChangeAppliesLaysOutAndStores()
    {
        QFETCH(int, size);
        QFETCH(int, findFieldHeight);
        // A fixed 14 baseline, already laid out, gives a known find field height of 24 before the
        // new size's layout runs.
        setSize(14);
        // setValue without the wait, so the checks below can see the value stored before the
        // layout timer fires.
        m_window->sliderFontSize->setValue(size);
        QCOMPARE(app().sliderFontValue(), size);
        QCOMPARE(app().fontSize(), size);
        QCOMPARE(storedSetting(*m_store, QStringLiteral("cardFontSize")), QString::number(size));
        // The layout runs later, once.
        QVERIFY(m_window->Timer_SetFontSize->isArmed());
        // Still the height from size 14: the new size is stored but not yet laid out.
        QCOMPARE(m_window->cardTextFieldFind->height(), 24);
        QVERIFY(waitForLayout(m_window));
        QCOMPARE(m_window->cardTextFieldFind->height(), findFieldHeight);
        // The result list's rows follow the find field height.
        QCOMPARE(m_window->ListboxSearchResults->defaultRowHeight(), findFieldHeight);
        QCOMPARE(m_window->cardDataTextAreaWrap->font().pixelSize(), size);
        QCOMPARE(m_window->cardDataTextAreaWrapNoWrap->font().pixelSize(), size);
        QCOMPARE(LabelFit::givenFont(m_window->cardTextFieldFind).pixelSize(), size);
    }

    // Font Larger (either key) and Font Smaller, by the keys as the user
    // presses them, with the focus in the card text and in the font field
    // and the result-list pane closed (the slider hidden).
    void largerAndSmallerByKeys_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("to");
        // Both Equals and Plus mean Larger, so rows use one or the other to cover both keys.
        const int equals = Qt::Key_Equal, plus = Qt::Key_Plus, minus = Qt::Key_Minus;
        // Every row is run twice, once with the focus in the card text and once in the font field.
        for (const char *focus : {"cardDataTextAreaWrap", "TextFieldFontSelected"}) {
            const QString name = QString::fromLatin1(focus);
            // Smaller stops at 6 and leaves smaller sizes alone: 4, 5 and 6 stay put, 7 goes to 6;
            // Larger steps up from 4 and stops at 72.
            QTest::addRow("%s: smaller at 4", focus) << name << 4 << minus << 4;
            QTest::addRow("%s: smaller at 5", focus) << name << 5 << minus << 5;
            QTest::addRow("%s: smaller at 6", focus) << name << 6 << minus << 6;
            QTest::addRow("%s: smaller at 7", focus) << name << 7 << minus << 6;
            QTest::addRow("%s: larger (=) at 4", focus) << name << 4 << equals << 5;
            QTest::addRow("%s: larger (+) at 5", focus) << name << 5 << plus << 6;
            QTest::addRow("%s: larger (+) at 71", focus) << name << 71 << plus << 72;
            QTest::addRow("%s: larger (=) at 72", focus) << name << 72 << equals << 72;
            QTest::addRow("%s: smaller at 72", focus) << name << 72 << minus << 71;
        }
    }

    void largerAndSmallerByKeys()
    {
        QFETCH(QString, focus);
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, to);
        setSize(from);
        QVERIFY(!m_window->sliderFontSize->isVisible());
        // The control is looked up by its object name, the string from the data row.
        auto *control = m_window->findChild<QWidget *>(focus);
        control->setFocus();
        QCOMPARE(QApplication::focusWidget(), control);
        // A snapshot of the font field, compared after the key to prove the shortcut typed
        // nothing.
        const QString text = m_window->TextFieldFontSelected->text();

        // Ctrl+Shift is held for every key, Minus included, as the user presses them.
        QTest::keyClick(control, Qt::Key(key), Qt::ControlModifier | Qt::ShiftModifier);

        QCOMPARE(m_window->sliderFontSize->value(), to);
        QCOMPARE(app().sliderFontValue(), to);
        QCOMPARE(app().fontSize(), to);
        QCOMPARE(storedSetting(*m_store, QStringLiteral("cardFontSize")), QString::number(to));
        QVERIFY(waitForLayout(m_window));
        QCOMPARE(m_window->cardDataTextAreaWrap->font().pixelSize(), to);
        // The keys typed nothing into the control.
        QCOMPARE(m_window->TextFieldFontSelected->text(), text);
        QCOMPARE(QApplication::focusWidget(), control);
    }

    void commandsCountAsHandledAtTheBounds()
    {
        setSize(72);
        // Each action reports the command as handled even when the size is already at the bound
        // and does not change.
        QVERIFY(m_window->_CardFontLargerEquals_Action());
        QVERIFY(m_window->_CardFontLargerPlus_Action());
        QCOMPARE(m_window->sliderFontSize->value(), 72);
        setSize(6);
        QVERIFY(m_window->_CardFontSmaller_Action());
        QCOMPARE(m_window->sliderFontSize->value(), 6);
        QCOMPARE(app().sliderFontValue(), 6);
    }

    // A drag reports every value on the way; each is applied and stored,
    // and the last one stays.
    void dragStoresEveryValue()
    {
        dragSplitter(m_window->WindowSplitterWest, 200);
        QVERIFY(m_window->sliderFontSize->isVisible());
        setSize(14);
        // Counts every valueChanged the drag emits, not only the final one.
        QSignalSpy changes(m_window->sliderFontSize, &QSlider::valueChanged);
        QSlider *slider = m_window->sliderFontSize;
        // With the slider held down, each setSliderPosition is a drag step that still emits
        // valueChanged.
        slider->setSliderDown(true);
        for (int value = 15; value <= 20; ++value) {
            slider->setSliderPosition(value);
            // The store is checked inside the loop: each step is written before the next, not only
            // on release.
            QCOMPARE(storedSetting(*m_store, QStringLiteral("cardFontSize")), QString::number(value));
        }
        slider->setSliderDown(false);
        // Six steps, 15 to 20, give six signals.
        QCOMPARE(changes.size(), 6);
        QCOMPARE(storedSetting(*m_store, QStringLiteral("cardFontSize")), QStringLiteral("20"));
        QVERIFY(waitForLayout(m_window));
        QCOMPARE(m_window->cardDataTextAreaWrap->font().pixelSize(), 20);
        // At size 20 the find field lays out 30 pixels high.
        QCOMPARE(m_window->cardTextFieldFind->height(), 30);
    }

    // The slider's keys, where the focus moves and the size stays.
    void sliderKeysMoveTheFocus_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<int>("size");
        // The slider shows only beside a list of some width (from 28), past
        // the point where Tab goes on to the card text (below 23).
        QTest::newRow("Tab where the slider first shows") << 28 << int(Qt::Key_Tab) << 0 << "ListboxSearchResults"
                                                          << 30;
        QTest::newRow("Shift+Tab") << 200 << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << "CanBtnCardDelete"
                                   << 30;
        QTest::newRow("Shift+Up") << 200 << int(Qt::Key_Up) << int(Qt::ShiftModifier) << "sliderFontSize" << 30;
        QTest::newRow("Shift+Down") << 200 << int(Qt::Key_Down) << int(Qt::ShiftModifier) << "sliderFontSize" << 30;
        QTest::newRow("Esc") << 200 << int(Qt::Key_Escape) << 0 << "CanBtnCardAdd" << 30;
        QTest::newRow("Left") << 200 << int(Qt::Key_Left) << 0 << "CanBtnCardDelete" << 30;
        QTest::newRow("Right at exactly the open position") << 31 << int(Qt::Key_Right) << 0
                                                            << "cardDataTextAreaWrap" << 30;
        QTest::newRow("Right, pane open") << 200 << int(Qt::Key_Right) << 0 << "ListboxSearchResults" << 30;
        QTest::newRow("Up steps") << 200 << int(Qt::Key_Up) << 0 << "sliderFontSize" << 31;
    }

    void sliderKeysMoveTheFocus()
    {
        QFETCH(int, position);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, focused);
        QFETCH(int, size);
        // Size 30 is set before the pane is opened so every row starts from the same value.
        setSize(30);
        dragSplitter(m_window->WindowSplitterWest, position);
        // The splitter must land exactly on the requested position, as rows 28 and 31 test
        // boundary widths.
        QCOMPARE(m_window->WindowSplitterWest->Position(), position);
        QVERIFY(m_window->sliderFontSize->isVisible());
        m_window->sliderFontSize->setFocus();
        QCOMPARE(focusedName(), QStringLiteral("sliderFontSize"));

        QTest::keyClick(m_window->sliderFontSize, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        QCOMPARE(focusedName(), focused);
        // Only plain Up steps the size, from 30 to 31; every other key moves the focus or does
        // nothing and leaves 30.
        QCOMPARE(m_window->sliderFontSize->value(), size);
        QCOMPARE(storedSetting(*m_store, QStringLiteral("cardFontSize")), QString::number(size));
    }

    void sliderHasNoTickMarks()
    {
        QCOMPARE(m_window->sliderFontSize->tickPosition(), QSlider::NoTicks);
    }

    void theWindowOpenedAgainShowsTheStoredSize()
    {
        setSize(27);
        // Opening the window again reads the size back from the store, not from the previous
        // window.
        m_window = openActiveFontWindow(*m_store);
        QVERIFY(m_window);
        QCOMPARE(app().fontSize(), 27);
        QCOMPARE(app().sliderFontValue(), 27);
        QCOMPARE(m_window->sliderFontSize->value(), 27);
        // At size 27 the find field lays out 40 pixels high, already on opening.
        QCOMPARE(m_window->cardTextFieldFind->height(), 40);
        QCOMPARE(m_window->cardDataTextAreaWrap->font().pixelSize(), 27);
    }
};

// Each call gives a fresh test object with its own store and window state.
QObject *makeFontSizeTest()
{
    return new FontSizeTest;
}

#include "tst_fontsize.moc"
