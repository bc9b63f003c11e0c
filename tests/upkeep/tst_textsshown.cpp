/*
 * Opens a main window over a store holding two text cards, then, for each desktop font row, clicks
 * the card Delete button plain and with Shift and opens the compaction sheet, collecting every
 * text that TextShown::notWhole reports. The delete sheets go to the answerer installed in
 * initTestCase, which records each sheet's object name, measures it and rejects it, so both names
 * are in m_sheetsShown by the comparison. The compaction sheet is measured by the test itself and
 * closed with its Cancel button. init clears both lists before each row, so a row is judged only
 * on its own sheets.
 */
#include "CardWindowFixture.h"
#include "DesktopFonts.h"
#include "TextShown.h"

#include "platform/Dialogs.h"
#include "platform/PictureCanvas.h"
#include "upkeep/winConfirmDeleteAllCards_MACOS_sheet.h"
#include "upkeep/winConfirmDeleteCardSingle_MACOS_sheet.h"
#include "upkeep/winConfirmVacuum_MACOS_sheet.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

// The sheets that delete one card, every card and compact the store, in each
// desktop font at the sizes desktops use: every text of their controls drawn
// whole.
class TextsShownTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StoreFixture> m_store;
    winMain *m_window = nullptr;
    // Reports from both the answerer and the compaction sheet; de-duplicated before the final
    // check.
    QStringList m_problems;
    // Object names of the sheets the answerer received, in the order they came.
    QStringList m_sheetsShown;

private slots:
    void initTestCase()
    {
        m_store = std::make_unique<StoreFixture>();
        QVERIFY(m_store->ok);
        // Emptied first, so notes.txt is the card both the window and the single-delete sheet are
        // expected to name.
        m_store->removeAllCards();
        m_store->addCard(QStringLiteral("notes.txt"), QStringLiteral("/home/somebody/Documents/notes.txt"),
                         "Buy milk");
        m_store->addCard(QStringLiteral("plan.txt"), QStringLiteral("/home/somebody/Documents/plan.txt"),
                         "Monday: call the bank");
        m_window = openFreshMainWindow(*m_store);
        QVERIFY(m_window);
        // Each sheet is looked at, then cancelled.
        Dialogs::setAnswerer({[this](const QString &text) { m_store->messages << text; }, {}, {},
                              [this](QDialog *sheet) {
                                  m_sheetsShown << sheet->objectName();
                                  // QTRY_COMPARE waits until the label reads notes.txt, so the
                                  // texts are measured with the card's name in place.
                                  if (auto *single = qobject_cast<winConfirmDeleteCardSingle_MACOS_sheet *>(sheet))
                                      QTRY_COMPARE(single->LabelFilenameData->text(), QStringLiteral("notes.txt"));
                                  m_problems << TextShown::notWhole(sheet, QStringLiteral("opened"));
                                  // Rejecting cancels the deletion, so both cards are still there
                                  // for the next font row.
                                  sheet->reject();
                              }});
    }

    void cleanupTestCase()
    {
        closeMainWindow();
        m_store.reset();
    }

    void init()
    {
        m_problems.clear();
        m_sheetsShown.clear();
        // The clicks below go to the main window, so it must be active again before each row.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
    }

    void everyTextIsWhole_data() { addDesktopFontRows(); }

    void everyTextIsWhole()
    {
        DESKTOP_FONT(font);
        // The row's font is applied for as long as this object lives, which covers every sheet
        // opened in the row.
        const ApplicationFont applied(font);
        m_window->mFindWords();
        QVERIFY(waitForCardShown(m_window));
        QCOMPARE(m_window->LabelFilenameData->text(), QStringLiteral("notes.txt"));

        // A click on Delete asks for the shown card; with Shift, for every card.
        PictureCanvas *button = m_window->CanBtnCardDelete;
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QTest::mouseClick(button, Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 10));
        QCOMPARE(m_sheetsShown, QStringList({"winConfirmDeleteCardSingle_MACOS_sheet",
                                             "winConfirmDeleteAllCards_MACOS_sheet"}));

        // The compaction's sheet stays open while the window goes on.
        m_window->_FileVacuum_Action();
        // Held in a QPointer, which becomes null once the sheet is destroyed; the wait after
        // Cancel relies on that.
        QPointer<winConfirmVacuum_MACOS_sheet> vacuum = winConfirmVacuum_MACOS_sheet::openSheet();
        QVERIFY(vacuum && QTest::qWaitForWindowExposed(vacuum));
        m_problems << TextShown::notWhole(vacuum, QStringLiteral("opened"));
        QTest::mouseClick(vacuum->PushButtonCancel, Qt::LeftButton);
        QTRY_VERIFY(!vacuum);

        // The same cut-off text can be reported more than once, for example from both delete
        // sheets.
        m_problems.removeDuplicates();
        QVERIFY2(m_problems.isEmpty(), qPrintable(m_problems.join(QLatin1Char('\n'))));
    }
};

QObject *makeTextsShownTest()
{
    return new TextsShownTest;
}

#include "tst_textsshown.moc"
