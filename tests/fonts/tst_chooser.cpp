#include "FontWindowFixture.h"

#include "fonts/FontPane.h"
#include "platform/DataView.h"
#include "platform/PictureCanvas.h"
#include "shared/Pictures.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>

// The font chooser over a real store: the field, its arrow and list, the
// preview, commit and revert, and the stored card font.
class ChooserTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StoreFixture> m_store;
    winMain *m_window = nullptr;
    QLineEdit *m_field = nullptr;
    DataView *m_list = nullptr;

    // The window with the test's own fonts; the committed one is "Glacier"
    // (row 7), stored, in the field, on the card text and highlighted.
    void openWith(const QString &stored = QStringLiteral("Glacier"))
    {
        setStoredSetting(*m_store, QStringLiteral("cardFont"), stored);
        m_window = openActiveFontWindow(*m_store);
        QVERIFY(m_window);
        m_field = m_window->TextFieldFontSelected;
        m_list = m_window->ListboxFonts;
        fillTestFonts(m_window);
        const int row = m_window->fontsModel()->lastRowNamed(stored);
        m_list->setListIndex(row);
        QCOMPARE(m_window->fontPane()->currentSelectedFont(), stored);
        QCOMPARE(m_field->text(), stored);
        verifyCardFont(stored);
        m_window->CanBtnCardAdd->setFocus();
    }

    // Both card text areas draw the font: its family, the size the layout
    // gave, a fixed-pitch fallback.
    void verifyCardFont(const QString &family)
    {
        for (QPlainTextEdit *area : {m_window->cardDataTextAreaWrap, m_window->cardDataTextAreaWrapNoWrap}) {
            QCOMPARE(area->font().family(), family);
            QCOMPARE(area->font().pixelSize(), m_store->app->fontSize());
            QCOMPARE(area->font().styleHint(), QFont::TypeWriter);
        }
    }

    // The field with the focus and the list open, by Return on the field.
    void openList()
    {
        m_field->setFocus();
        QTest::keyClick(m_field, Qt::Key_Return);
        QVERIFY(m_list->isVisible());
    }

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(m_field, key, modifiers);
    }

    // A key typed with Control, with the text X11 gives it (Ctrl+A is 0x01).
    void controlKey(Qt::Key key, char text)
    {
        QTest::sendKeyEvent(QTest::Press, m_field, key, QString(QChar(text)), Qt::ControlModifier);
        QTest::sendKeyEvent(QTest::Release, m_field, key, QString(QChar(text)), Qt::ControlModifier);
    }

    bool waitForSearch()
    {
        return QTest::qWaitFor([this] { return !m_window->Timer_findFont->isArmed(); }, 2000);
    }

    QString stored() { return storedSetting(*m_store, QStringLiteral("cardFont")); }

private slots:
    void initTestCase()
    {
        m_store = storeWithOneCard();
        QVERIFY(m_store->ok);
    }

    void cleanupTestCase()
    {
        closeMainWindow();
        m_store.reset();
    }

    void init() { openWith(); }

    void cleanup()
    {
        if (m_window)
            QVERIFY(waitForCardShown(m_window));
    }

    // Every place that opens or closes the list, with the flag the arrow
    // button decides by and the focus.
    void listOpensAndCloses()
    {
        auto flag = [this] { return m_window->fontPane()->fontListVisible(); };
        // A click into the field.
        QTest::mouseClick(m_field, Qt::LeftButton, Qt::NoModifier, QPoint(40, 10));
        QVERIFY(m_list->isVisible());
        QVERIFY(flag());
        QCOMPARE(focusedName(), QStringLiteral("TextFieldFontSelected"));
        QCOMPARE(m_window->controlNameWithFocus(), QStringLiteral("TextFieldFontSelected"));
        // The field loses the focus.
        m_window->CanBtnCardAdd->setFocus();
        QVERIFY(!m_list->isVisible());
        QVERIFY(!flag());
        // The arrow with the flag off opens the list and focuses the field.
        QTest::mouseClick(m_window->CanBtnListboxFontsArrow, Qt::LeftButton, Qt::NoModifier, QPoint(9, 11));
        QVERIFY(m_list->isVisible());
        QVERIFY(flag());
        QCOMPARE(focusedName(), QStringLiteral("TextFieldFontSelected"));
        // Clicked while the field has the focus, the arrow takes it first, so
        // the field has closed the list and cleared the flag: it opens again.
        QTest::mouseClick(m_window->CanBtnListboxFontsArrow, Qt::LeftButton, Qt::NoModifier, QPoint(9, 11));
        QVERIFY(m_list->isVisible());
        QVERIFY(flag());
        // With the flag on as it finds it, the arrow closes the list.
        m_window->fontPane()->CanBtnListboxFontsArrow_MouseDown(9, 11);
        QVERIFY(!m_list->isVisible());
        QVERIFY(!flag());
        // Card > Font Select: the field's focus, the list, the flag unchanged.
        m_window->CanBtnCardAdd->setFocus();
        QVERIFY(m_window->_CardFontSelect_Action());
        QVERIFY(m_list->isVisible());
        QVERIFY(!flag());
        QCOMPARE(focusedName(), QStringLiteral("TextFieldFontSelected"));
        // Esc on the open list closes it; the flag stays.
        key(Qt::Key_Escape);
        QVERIFY(!m_list->isVisible());
        QCOMPARE(focusedName(), QStringLiteral("TextFieldFontSelected"));
        // Up and Down on the hidden list show it; nothing moves.
        key(Qt::Key_Up);
        QVERIFY(m_list->isVisible());
        QVERIFY(!flag());
        QCOMPARE(m_list->ListIndex(), 7);
        key(Qt::Key_Escape);
        key(Qt::Key_Down);
        QVERIFY(m_list->isVisible());
        QCOMPARE(m_list->ListIndex(), 7);
        key(Qt::Key_Escape);
        // Return on the hidden list opens it and sets the flag.
        key(Qt::Key_Return);
        QVERIFY(m_list->isVisible());
        QVERIFY(flag());
        QCOMPARE(focusedName(), QStringLiteral("TextFieldFontSelected"));
        // Esc with the list closed goes to the New Card button.
        key(Qt::Key_Escape);
        key(Qt::Key_Escape);
        QCOMPARE(focusedName(), QStringLiteral("CanBtnCardAdd"));
        verifyCardFont(QStringLiteral("Glacier"));
        QCOMPARE(stored(), QStringLiteral("Glacier"));
    }

    void arrowLooksAndFocus()
    {
        PictureCanvas *arrow = m_window->CanBtnListboxFontsArrow;
        QCOMPARE(arrow->backdrop(), Pictures::bmpDownArrowForComboBoxBorderG3());
        m_window->fontPane()->CanBtnListboxFontsArrow_MouseEnter();
        QCOMPARE(arrow->backdrop(), Pictures::bmpDownArrowForComboBoxBorderBlack());
        m_window->fontPane()->CanBtnListboxFontsArrow_MouseExit();
        QCOMPARE(arrow->backdrop(), Pictures::bmpDownArrowForComboBoxBorderG3());
        // While it has the focus the black border stays.
        arrow->setFocus();
        QCOMPARE(m_window->controlNameWithFocus(), QStringLiteral("CanBtnListboxFontsArrow"));
        m_window->fontPane()->CanBtnListboxFontsArrow_MouseEnter();
        m_window->fontPane()->CanBtnListboxFontsArrow_MouseExit();
        QCOMPARE(arrow->backdrop(), Pictures::bmpDownArrowForComboBoxBorderBlack());
        m_window->CanBtnCardAdd->setFocus();
        QCOMPARE(m_window->controlNameWithFocus(), QStringLiteral("CanBtnCardAdd"));
    }

    // Home, End, Up, Down, Page Up and Page Down preview a row: only the
    // card text's font family changes.
    void keysPreviewRows_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("row");
        QTest::newRow("Home") << 7 << int(Qt::Key_Home) << 0;
        QTest::newRow("End") << 7 << int(Qt::Key_End) << 19;
        QTest::newRow("Down from none") << -1 << int(Qt::Key_Down) << 0;
        QTest::newRow("Up from none") << -1 << int(Qt::Key_Up) << -1;
        QTest::newRow("Page Down from none") << -1 << int(Qt::Key_PageDown) << 11;
        QTest::newRow("Page Up from none") << -1 << int(Qt::Key_PageUp) << 0;
        QTest::newRow("Down mid-list") << 7 << int(Qt::Key_Down) << 8;
        QTest::newRow("Up mid-list") << 7 << int(Qt::Key_Up) << 6;
        QTest::newRow("Page Down from 5") << 5 << int(Qt::Key_PageDown) << 17;
        QTest::newRow("Page Down from 8") << 8 << int(Qt::Key_PageDown) << 19;
        QTest::newRow("Page Up from 16") << 16 << int(Qt::Key_PageUp) << 1;
        QTest::newRow("Page Up from 15") << 15 << int(Qt::Key_PageUp) << 0;
        QTest::newRow("Up at the first row") << 0 << int(Qt::Key_Up) << -1;
        QTest::newRow("Down at the last row") << 19 << int(Qt::Key_Down) << -1;
    }

    void keysPreviewRows()
    {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, row);
        openList();
        m_list->setListIndex(from);
        this->key(Qt::Key(key));
        QCOMPARE(m_list->ListIndex(), row < 0 ? from : row);
        verifyCardFont(row < 0 ? QStringLiteral("Glacier") : testFontNames().at(row));
        QVERIFY(m_list->isVisible());
        QCOMPARE(m_field->text(), QStringLiteral("Glacier"));
        QCOMPARE(m_window->fontPane()->currentSelectedFont(), QStringLiteral("Glacier"));
        QCOMPARE(stored(), QStringLiteral("Glacier"));
        QVERIFY(!m_window->Timer_findFont->isArmed());
    }

    void escRevertsAPreview()
    {
        openList();
        key(Qt::Key_Home);
        key(Qt::Key_Down);
        verifyCardFont(QStringLiteral("Basalt Serif"));
        key(Qt::Key_Escape);
        verifyCardFont(QStringLiteral("Glacier"));
        QCOMPARE(m_field->text(), QStringLiteral("Glacier"));
        QVERIFY(!m_list->isVisible());
        QCOMPARE(focusedName(), QStringLiteral("TextFieldFontSelected"));
        // The field's text did not change: the previewed row stays highlighted.
        QVERIFY(!m_window->Timer_findFont->isArmed());
        QCOMPARE(m_list->ListIndex(), 1);
        // Where the field's text changed, the search finds the committed name.
        key(Qt::Key_K);
        QVERIFY(waitForSearch());
        QCOMPARE(m_list->ListIndex(), 11);
        key(Qt::Key_Escape);
        QCOMPARE(m_field->text(), QStringLiteral("Glacier"));
        QVERIFY(waitForSearch());
        QCOMPARE(m_list->ListIndex(), 7);
        QCOMPARE(stored(), QStringLiteral("Glacier"));
    }

    // Return commits the highlighted row, whatever the field says; the name
    // is stored exactly, an apostrophe included.
    void returnCommitsTheHighlightedRow()
    {
        m_field->setFocus();
        key(Qt::Key_Q); // the list opens; the search highlights "Quartz"
        QCOMPARE(m_field->text(), QStringLiteral("q"));
        QCOMPARE(m_field->cursorPosition(), 1);
        QVERIFY(waitForSearch());
        QCOMPARE(m_list->ListIndex(), 17);
        verifyCardFont(QStringLiteral("Glacier")); // a search shows no font
        key(Qt::Key_Down);
        verifyCardFont(QStringLiteral("River"));
        QCOMPARE(m_field->text(), QStringLiteral("q"));
        key(Qt::Key_Return);
        QCOMPARE(stored(), QStringLiteral("River"));
        QCOMPARE(m_window->fontPane()->currentSelectedFont(), QStringLiteral("River"));
        QCOMPARE(m_field->text(), QStringLiteral("River"));
        verifyCardFont(QStringLiteral("River"));
        QVERIFY(!m_list->isVisible());
        QVERIFY(!m_window->fontPane()->fontListVisible());
        QCOMPARE(focusedName(), QStringLiteral("TextFieldFontSelected"));

        // A name with a single quote.
        key(Qt::Key_J);
        QVERIFY(waitForSearch());
        QCOMPARE(m_list->ListIndex(), 10);
        key(Qt::Key_Enter);
        QCOMPARE(stored(), QStringLiteral("Juniper's Hand"));
        QCOMPARE(m_field->text(), QStringLiteral("Juniper's Hand"));
        verifyCardFont(QStringLiteral("Juniper's Hand"));
        QVERIFY(m_store->messages.isEmpty());
    }

    // After a commit the field's new text is searched: an earlier row whose
    // name begins with it is the one highlighted.
    void theSearchAfterACommitFindsTheFirstPrefix()
    {
        openList();
        m_list->setListIndex(4); // "Delta", after "Delta Grotesk"
        key(Qt::Key_Return);
        QCOMPARE(stored(), QStringLiteral("Delta"));
        QVERIFY(waitForSearch());
        QCOMPARE(m_list->ListIndex(), 3);
        verifyCardFont(QStringLiteral("Delta"));
    }

    void returnOnAnEmptyFieldPutsTheNameBack()
    {
        openList();
        key(Qt::Key_Home);
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        m_field->selectAll();
        key(Qt::Key_Backspace);
        QVERIFY(m_field->text().isEmpty());
        QVERIFY(m_list->isVisible());
        key(Qt::Key_Return);
        QCOMPARE(m_field->text(), QStringLiteral("Glacier"));
        QVERIFY(!m_list->isVisible());
        QVERIFY(!m_window->fontPane()->fontListVisible());
        QCOMPARE(focusedName(), QStringLiteral("TextFieldFontSelected"));
        verifyCardFont(QStringLiteral("Cinder Mono")); // the preview stays
        QCOMPARE(m_window->fontPane()->currentSelectedFont(), QStringLiteral("Glacier"));
        QCOMPARE(stored(), QStringLiteral("Glacier"));
    }

    void doubleClickCommitsTheRow()
    {
        openList();
        const QPoint at = m_list->visualRect(m_window->fontsModel()->index(9, 0)).center();
        // As the mouse gives it: the first click selects the row.
        QTest::mouseClick(m_list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(m_list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QCOMPARE(stored(), QStringLiteral("Island"));
        QCOMPARE(m_field->text(), QStringLiteral("Island"));
        verifyCardFont(QStringLiteral("Island"));
        QVERIFY(!m_list->isVisible());
        QVERIFY(!m_window->fontPane()->fontListVisible());
        QCOMPARE(focusedName(), QStringLiteral("CanBtnListboxFontsArrow"));
    }

    // A single click only highlights.
    void aClickOnlyHighlights()
    {
        openList();
        const QPoint at = m_list->visualRect(m_window->fontsModel()->index(9, 0)).center();
        QTest::mouseClick(m_list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QCOMPARE(m_list->ListIndex(), 9);
        verifyCardFont(QStringLiteral("Glacier"));
        QVERIFY(m_list->isVisible());
        QCOMPARE(focusedName(), QStringLiteral("TextFieldFontSelected"));
    }

    // Typing: a case-insensitive prefix, searched 150 ms after the last
    // change, once for keys typed in quick succession.
    void typeAhead()
    {
        m_field->setFocus();
        QSignalSpy searches(m_window->Timer_findFont, &ModeTimer::action);
        QTest::keyClick(m_field, 'C', Qt::ShiftModifier);
        QCOMPARE(m_field->text(), QStringLiteral("C"));
        QVERIFY(m_list->isVisible());
        QCOMPARE(m_list->ListIndex(), 7);
        QVERIFY(waitForSearch());
        QCOMPARE(m_list->ListIndex(), 2);
        QCOMPARE(searches.size(), 1);
        // The list open: the next keys go in where the cursor stands.
        m_field->setCursorPosition(0);
        QTest::keyClicks(m_field, QStringLiteral("de"));
        key(Qt::Key_Delete);
        QCOMPARE(m_field->text(), QStringLiteral("de"));
        QVERIFY(waitForSearch());
        QCOMPARE(searches.size(), 2);
        QCOMPARE(m_list->ListIndex(), 3);
        verifyCardFont(QStringLiteral("Glacier"));
        // No name begins with it: nothing changes.
        QTest::keyClicks(m_field, QStringLiteral("x"));
        QVERIFY(waitForSearch());
        QCOMPARE(m_list->ListIndex(), 3);
        // An empty field finds row 0.
        m_field->clear();
        QVERIFY(waitForSearch());
        QCOMPARE(m_list->ListIndex(), 0);
    }

    void noSearchWhileTheWindowOpens()
    {
        closeMainWindow();
        m_store->app->setFirstRun(true);
        m_store->app->setFonts({});
        winMain *window = winMain::instance();
        QSignalSpy searches(window->Timer_findFont, &ModeTimer::action);
        m_window = openMainWindow();
        QVERIFY(m_window);
        QVERIFY(waitForCardShown(m_window));
        QTest::qWait(300);
        QCOMPARE(searches.size(), 0);
        QCOMPARE(m_window->TextFieldFontSelected->text(), QStringLiteral("Glacier"));
    }

    // Tab, Shift+Tab, Left and Right go along the tool bar with the list
    // open; the list closes, the preview stays.
    void keysAlongTheToolBar_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("focused");
        QTest::newRow("Tab") << int(Qt::Key_Tab) << 0 << "CanBtnCardDelete";
        QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << "CanBtnFileInfo";
        QTest::newRow("Left") << int(Qt::Key_Left) << 0 << "CanBtnFileInfo";
        QTest::newRow("Right") << int(Qt::Key_Right) << 0 << "CanBtnCardDelete";
    }

    void keysAlongTheToolBar()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, focused);
        m_window->CanBtnCardDelete->setEnabled(true);
        openList();
        this->key(Qt::Key_Down);
        this->key(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(focusedName(), focused);
        QVERIFY(!m_list->isVisible());
        QVERIFY(!m_window->fontPane()->fontListVisible());
        verifyCardFont(QStringLiteral("Harbor Text"));
        QCOMPARE(m_field->text(), QStringLiteral("Glacier"));
        QCOMPARE(stored(), QStringLiteral("Glacier"));
    }

    // Ctrl+A, Ctrl+C and Ctrl+V arrive with the control characters that read
    // as Home, Enter and a typed character: they edit the field and neither
    // preview nor commit.
    void controlKeysEditTheField()
    {
        openList();
        controlKey(Qt::Key_A, 0x01);
        QCOMPARE(m_field->selectedText(), QStringLiteral("Glacier"));
        QCOMPARE(m_list->ListIndex(), 7);
        verifyCardFont(QStringLiteral("Glacier"));
        QGuiApplication::clipboard()->clear();
        controlKey(Qt::Key_C, 0x03);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Glacier"));
        QVERIFY(m_list->isVisible());
        QCOMPARE(focusedName(), QStringLiteral("TextFieldFontSelected"));
        QGuiApplication::clipboard()->setText(QStringLiteral("Kes"));
        controlKey(Qt::Key_V, 0x16);
        QCOMPARE(m_field->text(), QStringLiteral("Kes"));
        QVERIFY(waitForSearch());
        QCOMPARE(m_list->ListIndex(), 11);
        verifyCardFont(QStringLiteral("Glacier"));
        QCOMPARE(stored(), QStringLiteral("Glacier"));
        QCOMPARE(m_window->fontPane()->currentSelectedFont(), QStringLiteral("Glacier"));
    }

    // A stored font this system lacks is the committed one: shown, given
    // back by every revert, never replaced by an empty name; nothing is stored.
    void aStoredFontTheSystemLacks()
    {
        const QString missing = QStringLiteral("No Such Font Here");
        openWith(missing);
        QCOMPARE(m_list->ListIndex(), -1);
        // Return with no row highlighted commits nothing.
        openList();
        key(Qt::Key_Return);
        QCOMPARE(m_field->text(), missing);
        verifyCardFont(missing);
        // Esc after a preview.
        key(Qt::Key_Down);
        verifyCardFont(QStringLiteral("Amber Sans"));
        key(Qt::Key_Escape);
        QCOMPARE(m_field->text(), missing);
        verifyCardFont(missing);
        // The list's losing the focus finds no row: the list stays as it is.
        openList();
        key(Qt::Key_Down);
        m_window->fontPane()->ListboxFonts_LostFocus();
        QCOMPARE(m_field->text(), missing);
        verifyCardFont(missing);
        QVERIFY(m_list->isVisible());
        // Return on an empty field.
        m_field->clear();
        key(Qt::Key_Return);
        QCOMPARE(m_field->text(), missing);
        QCOMPARE(m_window->fontPane()->currentSelectedFont(), missing);
        QCOMPARE(stored(), missing);
    }

    void theListLosingTheFocusReverts()
    {
        openList();
        key(Qt::Key_End);
        m_field->setText(QStringLiteral("zzz"));
        m_list->setListIndex(2);
        m_window->fontPane()->ListboxFonts_LostFocus();
        QCOMPARE(m_list->ListIndex(), 7);
        QVERIFY(!m_list->isVisible());
        QVERIFY(m_window->fontPane()->fontListVisible());
        QCOMPARE(m_field->text(), QStringLiteral("Glacier"));
        verifyCardFont(QStringLiteral("Glacier"));
    }

    void fontListKeys()
    {
        m_window->CanBtnCardDelete->setEnabled(true);
        FontPane *pane = m_window->fontPane();
        QVERIFY(pane->ListboxFonts_KeyDown(QStringLiteral("\t")));
        QCOMPARE(focusedName(), QStringLiteral("CanBtnCardDelete"));
        QVERIFY(!pane->ListboxFonts_KeyDown(QStringLiteral("a")));
        QVERIFY(!pane->ListboxFonts_KeyDown(QString(QChar(31))));
    }

    // A font of this system, committed, comes back with the next opening:
    // in the field, its row highlighted, on both areas.
    void theCommittedFontComesBack()
    {
        const QStringList families = QFontDatabase::families();
        if (families.isEmpty())
            QSKIP("this system lists no fonts");
        m_window = openActiveFontWindow(*m_store); // the system's fonts
        QVERIFY(m_window);
        m_field = m_window->TextFieldFontSelected;
        m_list = m_window->ListboxFonts;
        const int row = int(families.size() / 2);
        const QString family = families.at(row);
        openList();
        m_list->setListIndex(row);
        key(Qt::Key_Return);
        QCOMPARE(stored(), family);

        m_window = openActiveFontWindow(*m_store);
        QVERIFY(m_window);
        QCOMPARE(m_window->TextFieldFontSelected->text(), family);
        QCOMPARE(m_window->fontPane()->currentSelectedFont(), family);
        QCOMPARE(m_window->ListboxFonts->ListIndex(), int(families.lastIndexOf(family)));
        m_field = m_window->TextFieldFontSelected;
        verifyCardFont(family);
    }
};

QObject *makeChooserTest()
{
    return new ChooserTest;
}

#include "tst_chooser.moc"
