/*
 * Checks, for each desktop font row, that the file-information panel of a main window showing a
 * card, and the sheet raised by New Card after an edit, draw every text whole. initTestCase builds
 * one store with a single card and installs a dialog answerer that records each sheet's object
 * name, collects its clipping problems and presses Cancel. Each row opens a fresh window, shows
 * the card, checks the panel, then types one character and clicks New Card to raise the sheet.
 */
#include "CardWindowFixture.h"
#include "DesktopFonts.h"
#include "TextShown.h"

#include "platform/Dialogs.h"
#include "platform/PictureCanvas.h"

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

// The main window's file-information panel with a card shown, and the sheet
// that asks to save an edited card, in each desktop font at the sizes
// desktops use: every text of their controls drawn whole.
class TextsShownTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StoreFixture> m_store;
    winMain *m_window = nullptr;
    qint64 m_card = 0;
    QStringList m_problems;
    QStringList m_sheetsShown;

private slots:
    void initTestCase()
    {
        m_store = std::make_unique<StoreFixture>();
        QVERIFY(m_store->ok);
        m_store->removeAllCards();
        m_card = m_store->addCard(QStringLiteral("notes.txt"), QStringLiteral("/home/somebody/Documents/notes.txt"),
                                  "Buy milk");
        // The sheet is looked at, then left with Cancel.
        Dialogs::Answerer answerer;
        // Messages shown through Dialogs are collected in the store's list instead of appearing on
        // screen.
        answerer.message = [this](const QString &text) { m_store->messages << text; };
        answerer.execSheet = [this](QDialog *sheet) {
            m_sheetsShown << sheet->objectName();
            m_problems << TextShown::notWhole(sheet, QStringLiteral("an edited card"));
            // Cancel leaves the card edited and adds no card; cleanup undoes the edit afterwards.
            QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("PushButtonCancel")), Qt::LeftButton);
        };
        Dialogs::setAnswerer(answerer);
    }

    void cleanupTestCase() { m_store.reset(); }

    void init()
    {
        m_problems.clear();
        m_sheetsShown.clear();
    }

    void cleanup()
    {
        if (m_window) {
            // Clearing the dirty flag and restoring the original text first means closing the
            // window meets an unedited card, so the next row starts clean.
            m_store->app->cardState().setDirty(false);
            m_window->setCardNewText(m_window->cardOriginalText());
        }
        closeMainWindow();
        m_window = nullptr;
    }

    void everyTextIsWhole_data() { addDesktopFontRows(); }

    void everyTextIsWhole()
    {
        DESKTOP_FONT(font);
        const ApplicationFont applied(font);
        m_window = openFreshMainWindow(*m_store);
        QVERIFY(m_window);
        m_store->app->cardState().setCurrentRowId(m_card);
        m_window->m_cardDisplaySelectedRowID();
        QVERIFY(waitForCardShown(m_window));
        QCOMPARE(m_window->LabelFilenameData->text(), QStringLiteral("notes.txt"));

        m_window->_CardInfo_Action();
        QGroupBox *panel = m_window->cardDataGroupBoxFileInfo;
        QVERIFY(panel->isVisibleTo(m_window));
        m_problems << TextShown::notWhole(panel, QStringLiteral("a card shown"));

        // New Card with the card edited asks first.
        m_window->cardDataTextAreaWrap->setFocus();
        QTest::keyClicks(m_window->cardDataTextAreaWrap, QStringLiteral("!"));
        QVERIFY(m_store->app->cardState().dirty());
        QTest::mouseClick(m_window->CanBtnCardAdd, Qt::LeftButton);
        // Exactly one sheet, with this object name, must have been shown; none or a second one
        // fails the row.
        QCOMPARE(m_sheetsShown, QStringList{QStringLiteral("winSaveRevertOrCancel_MACOS_sheet")});

        // A fault reported by both checks is listed once.
        m_problems.removeDuplicates();
        QVERIFY2(m_problems.isEmpty(), qPrintable(m_problems.join(QLatin1Char('\n'))));
    }
};

QObject *makeTextsShownTest()
{
    return new TextsShownTest;
}

#include "tst_textsshown.moc"
