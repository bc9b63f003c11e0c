/*
 * Opens the main window over a real store and checks what it shows: cards listed in byte order
 * with the first selected and shown, the stored settings applied, the font list, the empty-store
 * state, and a damaged store. Each test reseeds cards or settings on the shared StoreFixture, then
 * calls openFreshMainWindow. After each test, cleanup waits until a card is shown before closing
 * any window that is still open. The damage rows use StoreDamage to drop a table or overwrite a
 * page, then expect exactly one message and the listing that can still be read.
 */
#include "CardWindowFixture.h"
#include "SearchWait.h"
#include "StoreDamage.h"

#include "fonts/FontListModel.h"
#include "platform/DataView.h"
#include "platform/PictureCanvas.h"
#include "platform/WindowSplitter.h"
#include "search/SearchPane.h"
#include "shared/Pictures.h"
#include "shared/ResultListModel.h"

#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>

// The main window's opening over a real store: stored settings, every card
// listed with the first one shown, the font list, and an empty store.
class WinMainOpenTest : public QObject
{
    Q_OBJECT

private:
    // One store serves every test function; cleanupTestCase closes the window before releasing it.
    std::unique_ptr<StoreFixture> m_store;

    // Updates only a row that already exists; a name with no row is left without one.
    void setSetting(const QString &name, const QString &value)
    {
        m_store->db().execute(QStringLiteral("UPDATE parameters SET value = ? WHERE name = ?;"), {value, name});
    }
    // True when sqlite_master holds an index of that name, meaning the select returned a row.
    bool hasIndex(const QString &name)
    {
        return !m_store->db()
                    .selectValue(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND name = ?;"),
                                 {name})
                    .isEmpty();
    }

private slots:
    void initTestCase()
    {
        m_store = std::make_unique<StoreFixture>();
        QVERIFY(m_store->ok);
    }

    void cleanupTestCase()
    {
        closeMainWindow();
        m_store.reset();
    }

    void cleanup()
    {
        // Waits only when a main window still exists, so a test that closed its own window skips
        // the wait.
        if (winMain::hasInstance())
            QVERIFY(waitForCardShown(winMain::instance()));
        closeMainWindow();
    }

    void listsEveryCardAndShowsTheFirst()
    {
        m_store->removeAllCards();
        m_store->addCard(QStringLiteral("a.txt"), QStringLiteral("/home/me/a.txt"), "small a");
        // The row id is kept so that it can be matched against the current row the window chose.
        const qint64 bigB = m_store->addCard(QStringLiteral("B.txt"), QStringLiteral("/home/me/B.txt"), "Big B\r\nline 2");
        m_store->addCard(QStringLiteral("c.txt"), QStringLiteral("/home/me/c.txt"), "small c");
        setSetting(QStringLiteral("cardFontSize"), QStringLiteral("18"));
        setSetting(QStringLiteral("columnWidths"), QStringLiteral("0,60,200,100%"));
        // A store from before the list-order indexes gains them.
        m_store->db().execute(QStringLiteral("DROP INDEX IF EXISTS cards_p_fileName;"));
        m_store->db().execute(QStringLiteral("DROP INDEX IF EXISTS cards_p_path;"));

        winMain *window = openFreshMainWindow(*m_store);
        QVERIFY(window);
        App &app = *m_store->app;

        // File names by their bytes: "B" before "a".
        const ResultListModel *rows = window->searchResultsModel();
        QCOMPARE(rows->rowCount(), 3);
        QCOMPARE(rows->cell(0, ResultListModel::FileNameColumn), QStringLiteral("B.txt"));
        QCOMPARE(rows->cell(1, ResultListModel::FileNameColumn), QStringLiteral("a.txt"));
        QCOMPARE(rows->cell(2, ResultListModel::FileNameColumn), QStringLiteral("c.txt"));
        // The first row is selected, its card is current, and the status line and slider count
        // from 1: row 0 is "Card 1 of 3".
        QCOMPARE(window->ListboxSearchResults->ListIndex(), 0);
        QCOMPARE(app.cardState().currentRowId(), bigB);
        QCOMPARE(app.cardCount(), 3);
        QCOMPARE(window->Label_statusLine->text(), QStringLiteral("Card 1 of 3"));
        QCOMPARE(window->sliderCardNumber->maximum(), 3);
        QCOMPARE(window->sliderCardNumber->value(), 1);

        // The first card, shown with its file information.
        QCOMPARE(window->LabelFilenameData->text(), QStringLiteral("B.txt"));
        QCOMPARE(window->LabelNativepathData->text(), QStringLiteral("/home/me/B.txt"));
        // "Big B\r\nline 2" is 5 + 2 + 6 = 13 bytes. The text area shows the line break as a
        // single \n.
        QCOMPARE(window->LabelSizeData->text(), QStringLiteral("13"));
        QCOMPARE(window->LabelTimeZoneData->text(), QStringLiteral("UTC"));
        QCOMPARE(window->cardDataTextAreaWrap->toPlainText(), QStringLiteral("Big B\nline 2"));
        QVERIFY(window->cardDataTextAreaWrap->isEnabled());
        QCOMPARE(window->ListboxSearchResults->palette().color(QPalette::Active, QPalette::Highlight),
                 app.p_colorSkyBlueLight);

        // The pane closed, the settings taken, the focus in the find field.
        QCOMPARE(window->WindowSplitterWest->Position(), 13);
        QCOMPARE(window->westSplitterSnapClosedPosition(), 14);
        QCOMPARE(window->ListboxSearchResults->width(), 0);
        QCOMPARE(window->ListboxSearchResults->columnWidths(), QStringLiteral("0,60,200,100%"));
        // The stored cardFontSize of 18 reaches the app's font size, the slider value and the
        // slider control.
        QCOMPARE(app.fontSize(), 18);
        QCOMPARE(app.sliderFontValue(), 18);
        QCOMPARE(window->sliderFontSize->value(), 18);
        // The default rules search the file name but not the creation date.
        QVERIFY(window->searchPane()->searchFieldFlags().p_searchFieldFileNameTF);
        QVERIFY(!window->searchPane()->searchFieldFlags().p_searchFieldCreationDateTF);
        QVERIFY(window->showScrubbingIndicator());
        // A store with cards is not a first run, and the card that was just shown is not dirty.
        QCOMPARE(window->focusWidget(), window->cardTextFieldFind);
        QVERIFY(!app.firstRun());
        QVERIFY(!app.cardState().dirty());
        QCOMPARE(window->windowTitle(), app.p_title);
        QVERIFY(hasIndex(QStringLiteral("cards_p_fileName")));
        QVERIFY(hasIndex(QStringLiteral("cards_p_path")));
    }

    // storedWrap is what the store holds; wrap is what the window reports. The two booleans say
    // which Wrap picture is expected.
    void wrapModeAndFontFromTheStore_data()
    {
        QTest::addColumn<QString>("storedWrap");
        QTest::addColumn<QString>("wrap");
        QTest::addColumn<bool>("wrapPicture");
        QTest::addColumn<bool>("noWrapPicture");

        QTest::newRow("True") << "True" << "True" << true << false;
        QTest::newRow("false in small letters") << "false" << "False" << false << true;
        // Any other value is the first run's mode, so that the Wrap button works.
        QTest::newRow("anything else") << "maybe" << "True" << true << false;
    }

    void wrapModeAndFontFromTheStore()
    {
        QFETCH(QString, storedWrap);
        QFETCH(QString, wrap);
        QFETCH(bool, wrapPicture);
        QFETCH(bool, noWrapPicture);
        // The last installed family, upper-cased, is stored. When there are no families, a made-up
        // name is stored instead, and the model checks stop once the row count has been compared.
        const QStringList families = QFontDatabase::families();
        // A system font stored in other letter case is still found.
        const QString family = families.isEmpty() ? QStringLiteral("No Such Font") : families.last();
        const QString stored = family.toUpper();
        setSetting(QStringLiteral("wrapTextTF"), storedWrap);
        setSetting(QStringLiteral("cardFont"), stored);

        winMain *window = openFreshMainWindow(*m_store);
        QVERIFY(window);
        QCOMPARE(window->wrapText(), wrap);
        // Compared as a boolean, this also checks that the no-wrap picture is absent when wrapping
        // is on.
        QCOMPARE(window->CanBtnWrapText->backdrop() == Pictures::bmpWrapTextFalse2(), noWrapPicture);
        if (wrapPicture)
            QCOMPARE(window->CanBtnWrapText->backdrop(), Pictures::bmpWrapText2());
        QCOMPARE(window->westSplitterClosedPosition(), 13);
        QCOMPARE(window->westSplitterSnapClosedPosition(), 14);

        // The field and both text areas use the stored upper-case spelling, not the family's own.
        QCOMPARE(window->TextFieldFontSelected->text(), stored);
        QCOMPARE(window->cardDataTextAreaWrap->font().family(), stored);
        QCOMPARE(window->cardDataTextAreaWrapNoWrap->font().family(), stored);
        QCOMPARE(m_store->app->fonts(), families);
        const FontListModel *fonts = window->fontsModel();
        QCOMPARE(fonts->rowCount(), families.size());
        if (families.isEmpty())
            return;
        QCOMPARE(fonts->fontName(0), families.first());
        // Column 1 holds the family name, and column 0 gives that family through Qt::FontRole.
        QCOMPARE(fonts->data(fonts->index(0, 1)).toString(), families.first());
        QCOMPARE(fonts->data(fonts->index(0, 0), Qt::FontRole).value<QFont>().family(), families.first());
        // The last row that matches is the one selected.
        QCOMPARE(window->ListboxFonts->ListIndex(), int(families.lastIndexOf(family)));
        QCOMPARE(window->fontPane()->currentSelectedFont(), stored);
    }

    void emptyStoreOpensInTheNothingFoundState()
    {
        m_store->removeAllCards();
        winMain *window = openFreshMainWindow(*m_store);
        QVERIFY(window);
        QCOMPARE(m_store->app->cardCount(), 0);
        QCOMPARE(window->searchResultsModel()->rowCount(), 0);
        // Compared against the exact status text the window writes for an empty store.
        QCOMPARE(window->Label_statusLine->text(), QStringLiteral("No Cards Founds"));
        QCOMPARE(window->sliderCardNumber->maximum(), 0);
        QCOMPARE(window->sliderCardNumber->value(), 0);
        QVERIFY(!window->sliderCardNumber->isEnabled());
        QVERIFY(!window->CanBtnSave->isEnabled());
        QVERIFY(!window->CanBtnExport->isEnabled());
        QVERIFY(!window->CanBtnCardDelete->isEnabled());
        // Each disabled button shows its disabled picture.
        QCOMPARE(window->CanBtnSave->backdrop(), Pictures::bmpSaveToHardDiskBorderG3_DISABLED());
        QCOMPARE(window->CanBtnExport->backdrop(), Pictures::bmpTavrelExportBorderG3_DISABLED());
        QCOMPARE(window->CanBtnCardDelete->backdrop(), Pictures::bmpTrashCanLargerGreyBorderG3_DISABLED());
        // Both text areas, wrapped and unwrapped, are disabled, empty and given the same gray
        // base.
        for (QPlainTextEdit *area : {window->cardDataTextAreaWrap, window->cardDataTextAreaWrapNoWrap}) {
            QVERIFY(!area->isEnabled());
            QVERIFY(area->toPlainText().isEmpty());
            QCOMPARE(area->palette().color(QPalette::Disabled, QPalette::Base), QColor(0xEC, 0xEC, 0xEC));
        }
        for (QLabel *label : {window->LabelFilenameData, window->LabelSizeData, window->LabelNativepathData,
                              window->LabelCreationDateData, window->LabelModificationDateData,
                              window->LabelTimeZoneData, window->LabelSecondsFromGMTData})
            QVERIFY2(label->text().isEmpty(), qPrintable(label->objectName()));
        QVERIFY(window->cardOriginalText().isEmpty());
        QCOMPARE(window->focusWidget(), window->cardTextFieldFind);
        QVERIFY(!m_store->app->firstRun());
    }

    // damage is either SQL to run or the name of a table or index whose page is overwritten.
    // sqliteText must appear in the message. listed is how many cards the window must still list.
    void aStoreErrorIsToldOnce_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("sqliteText");
        QTest::addColumn<int>("listed");

        // Every setting the opening reads fails, and the search rules too;
        // every card is still listed.
        QTest::newRow("parameters dropped") << "DROP TABLE parameters;" << "no such table: parameters" << 3;
        QTest::newRow("parameters page damaged") << "parameters" << "malformed" << 3;
        // The list of every card reads this index.
        QTest::newRow("list index page damaged") << "cards_p_fileName" << "malformed" << 0;
    }

    void aStoreErrorIsToldOnce()
    {
        QFETCH(QString, damage);
        QFETCH(QString, sqliteText);
        QFETCH(int, listed);
        m_store->removeAllCards();
        for (const char *name : {"a.txt", "b.txt", "c.txt"})
            m_store->addCard(QString::fromLatin1(name), QStringLiteral("/home/me/") + QString::fromLatin1(name), "text");
        // Rows starting with DROP are run as SQL; any other row overwrites a page of the object it
        // names.
        StoreDamage store(*m_store);
        QVERIFY(store.ok);
        if (damage.startsWith(QStringLiteral("DROP")))
            store.execute(damage);
        else
            QVERIFY(store.overwritePageOf(damage));
        // Cleared so that the single message counted below can only come from the opening.
        m_store->messages.clear();
        m_store->app->setCardCount(0); // as at the start of a run

        winMain *window = openFreshMainWindow(*m_store);
        QVERIFY(window);
        // Several reads fail, yet the user is told only once.
        QCOMPARE(m_store->messages.size(), 1);
        QVERIFY2(m_store->messages.first().contains(QStringLiteral("may be damaged")),
                 qPrintable(m_store->messages.first()));
        QVERIFY2(m_store->messages.first().contains(sqliteText), qPrintable(m_store->messages.first()));
        QCOMPARE(window->searchResultsModel()->rowCount(), listed);
        QCOMPARE(m_store->app->cardCount(), listed);
        QCOMPARE(window->Label_statusLine->text(),
                 listed ? QStringLiteral("Card 1 of %1").arg(listed) : QStringLiteral("No Cards Founds"));
        QCOMPARE(window->focusWidget(), window->cardTextFieldFind);
        QVERIFY(!m_store->app->firstRun());
        // Waits for the card before closing, as cleanup does.
        QVERIFY(waitForCardShown(window));
        closeMainWindow();
    }
};

// Each call makes a new test object with no parent, so the caller has to delete it.
QObject *makeWinMainOpenTest()
{
    return new WinMainOpenTest;
}

#include "tst_winmainopen.moc"
