/*
 * Checks, for each desktop font row, that no control text on the export sheets is drawn cut off.
 * The one test method adds cards and sets a handler for each sheet name before the export call
 * that opens those sheets. Each handler records what it sees through look, then presses the button
 * that moves on or closes the sheet. Problems pile up in m_problems across every sheet instead of
 * failing at the first, and are reported together at the end, after the order of the sheets shown
 * is checked.
 */
#include "DesktopFonts.h"
#include "ExportWindowFixture.h"
#include "TextShown.h"

#include "export/winChangeFileName_MACOS_sheet.h"
#include "export/winConfirmOverwriteOriginalFiles.h"
#include "export/winDuplicatesFound_MACOS_sheet.h"
#include "export/winExportDialog_MACOS_sheet.h"
#include "export/winExportToOriginalLocation.h"
#include "platform/DataView.h"
#include "shared/ResultListModel.h"

#include <QRadioButton>
#include <QtTest>

// The export sheets in each desktop font at the sizes desktops use: every
// text of their controls drawn whole, with both choices of the two export
// sheets, the confirmation, the duplicates and the renaming sheet.
class TextsShownTest : public QObject, private ExportWindowFixture
{
    Q_OBJECT

private:
    QStringList m_problems;

    // Collects whatever TextShown::notWhole reports for the sheet in its current state, so one
    // failing text doesn't hide the others.
    void look(QWidget *sheet, const QString &showing) { m_problems << TextShown::notWhole(sheet, showing); }

    // The export sheet (either), with the current card's choice, then with
    // the listed cards'.
    void lookAtBothChoices(ExportSheet *sheet)
    {
        look(sheet, QStringLiteral("the current card"));
        // Needs more than one listed card, which the test relists before opening any sheet.
        QVERIFY(sheet->RadioButtonListedCards->isEnabled());
        sheet->RadioButtonListedCards->setChecked(true);
        look(sheet, QStringLiteral("the listed cards"));
        // Puts the single-card choice back so the button pressed afterwards acts on the current
        // card.
        sheet->RadioButtonSingle->setChecked(true);
    }

private slots:
    void initTestCase() { QVERIFY(openWindow()); }

    void cleanupTestCase() { closeWindow(); }

    void init()
    {
        // Each font row starts from a fresh store and an empty problem list, so rows never see
        // each other's cards or failures.
        startAfresh();
        m_problems.clear();
    }

    void everyTextIsWhole_data() { addDesktopFontRows(); }

    void everyTextIsWhole()
    {
        DESKTOP_FONT(font);
        const ApplicationFont applied(font);
        const QString folder = QStringLiteral("/home/somebody/Documents/");
        // The id is kept so this same card can be shown again after the duplicate is added.
        const qint64 notes = addCard(QStringLiteral("notes.txt"), folder + QStringLiteral("notes.txt"), "Buy milk");
        addCard(QStringLiteral("plan.txt"), folder + QStringLiteral("plan.txt"), "Monday: call the bank");
        QVERIFY(relist(true));
        QVERIFY(show(notes));

        answer(QStringLiteral("winExportDialog_MACOS_sheet"), [this](QDialog *dialog) {
            auto *sheet = as<winExportDialog_MACOS_sheet>(dialog);
            QVERIFY(sheet);
            lookAtBothChoices(sheet);
            sheet->close();
        });
        exporter()->m_filesExport();

        // Export asks for the confirmation, which is cancelled.
        answer(QStringLiteral("winExportToOriginalLocation"), [this](QDialog *dialog) {
            auto *sheet = as<winExportToOriginalLocation>(dialog);
            QVERIFY(sheet);
            lookAtBothChoices(sheet);
            // Export opens the confirmation, whose handler runs before this sheet's own Cancel is
            // pressed, matching the order checked at the end.
            sheet->pbExport->click();
            sheet->pbCancel->click();
        });
        answer(QStringLiteral("winConfirmOverwriteOriginalFiles"), [this](QDialog *dialog) {
            auto *confirm = as<winConfirmOverwriteOriginalFiles>(dialog);
            QVERIFY(confirm);
            look(confirm, QStringLiteral("opened"));
            confirm->PushButtonCancel->click();
        });
        exporter()->m_filesExportToOriginalLocation();

        // Two cards of one file: the duplicates sheet, and from its list the
        // renaming sheet.
        addCard(QStringLiteral("notes.txt"), folder + QStringLiteral("notes.txt"), "Buy bread");
        QVERIFY(relist(true));
        QVERIFY(show(notes));
        answer(QStringLiteral("winDuplicatesFound_MACOS_sheet"), [this](QDialog *dialog) {
            auto *sheet = as<winDuplicatesFound_MACOS_sheet>(dialog);
            QVERIFY(sheet);
            ResultListModel *rows = sheet->duplicatesModel();
            // The list may fill after the sheet opens, so this polls until both cards are rows
            // rather than reading it at once.
            QVERIFY(QTest::qWaitFor([rows] { return rows->rowCount() == 2; }));
            look(sheet, QStringLiteral("two cards listed"));
            // The cell at row 1, column 2; a click selects it and the double-click opens the
            // renaming sheet, which must show notes.txt.
            const QRect cell = sheet->listboxDuplicatePaths->visualRect(rows->index(1, 2));
            QTest::mouseClick(sheet->listboxDuplicatePaths->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(sheet->listboxDuplicatePaths->viewport(), Qt::LeftButton, {}, cell.center());
            sheet->PushButtonClose->click();
        });
        answer(QStringLiteral("winChangeFileName_MACOS_sheet"), [this](QDialog *dialog) {
            auto *sheet = as<winChangeFileName_MACOS_sheet>(dialog);
            QVERIFY(sheet);
            QCOMPARE(sheet->FileNameLabelCurrentNameData->text(), QStringLiteral("notes.txt"));
            look(sheet, QStringLiteral("a card's name"));
            sheet->PushButtonCancel->click();
        });
        // With duplicates present, this export call shows the duplicates sheet instead of the
        // export sheet.
        exporter()->m_filesExport();

        // Each name appears once, in order, so every handler ran exactly once and no look was
        // skipped.
        QCOMPARE(m_sheetsShown, QStringList({"winExportDialog_MACOS_sheet", "winExportToOriginalLocation",
                                             "winConfirmOverwriteOriginalFiles", "winDuplicatesFound_MACOS_sheet",
                                             "winChangeFileName_MACOS_sheet"}));
        // A text clipped in both choices of one sheet would otherwise be reported twice.
        m_problems.removeDuplicates();
        QVERIFY2(m_problems.isEmpty(), qPrintable(m_problems.join(QLatin1Char('\n'))));
    }
};

QObject *makeTextsShownTest()
{
    return new TextsShownTest;
}

#include "tst_textsshown.moc"
