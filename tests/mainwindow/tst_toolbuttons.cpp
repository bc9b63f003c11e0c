/*
 * Tests how the main window's picture-canvas tool buttons change their pictures, their recorded
 * focus name, their clicks, Tab order and accessible reading. The table-driven test sets the card
 * state, the canvas's enabled state and starting picture, the texts, focus name and wrap flag on
 * the shared window. It then calls one ToolButtons look handler, found by name through
 * lookHandlers, and compares the backdrop, resolved by name through picture, and the focus name.
 * Other tests send real enter, leave, focus, click and Tab events to an opened window, or press
 * through QAccessible and wait with afterQueuedEvents for the queued click. init clears the dirty
 * flag and the stored save, revert or cancel answer, so no row inherits the last one's state.
 */
#include "WindowFixture.h"

#include "app/App.h"
#include "mainwindow/CardControlStates.h"
#include "mainwindow/ToolButtons.h"
#include "mainwindow/WindowPlacement.h"
#include "platform/DataView.h"
#include "platform/Dialogs.h"
#include "platform/PictureCanvas.h"
#include "shared/Pictures.h"

#include <QAccessible>
#include <QAction>
#include <QDialog>
#include <QEnterEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSlider>
#include <QtTest>

#include <memory>

namespace {

using LookHandler = void (ToolButtons::*)();

// "CanBtnSave MouseEnter" and the like to the tool buttons' look handlers.
const QHash<QString, LookHandler> &lookHandlers()
{
// Expands one button name into four hash entries, each keyed by the name, a space and the event,
// and pointing at the matching member. For example CanBtnSave gives "CanBtnSave MouseEnter" with
// &ToolButtons::CanBtnSave_MouseEnter. Stringizing and token pasting come from the same argument,
// so a key can never be paired with another button's handler.
#define TAVREL_LOOKS(button)                                                                                          \
    {QStringLiteral(#button " MouseEnter"), &ToolButtons::button##_MouseEnter},                                       \
        {QStringLiteral(#button " MouseExit"), &ToolButtons::button##_MouseExit},                                     \
        {QStringLiteral(#button " FocusReceived"), &ToolButtons::button##_FocusReceived},                             \
        {QStringLiteral(#button " FocusLost"), &ToolButtons::button##_FocusLost}
    // Built once, on the first call; seven buttons times four events give 28 keys. A key missing
    // here yields a null handler, which the tests check with QVERIFY before calling it.
    static const QHash<QString, LookHandler> handlers = {
        TAVREL_LOOKS(CanBtnCardAdd), TAVREL_LOOKS(CanBtnSave),     TAVREL_LOOKS(CanBtnImport),
        TAVREL_LOOKS(CanBtnExport),  TAVREL_LOOKS(CanBtnWrapText), TAVREL_LOOKS(CanBtnFileInfo),
        TAVREL_LOOKS(CanBtnCardDelete),
    };
#undef TAVREL_LOOKS
    return handlers;
}

// Turns a picture name from the test tables into the Pictures accessor of that name and calls it,
// so the rows can name pictures as text.
const QPixmap *picture(const QString &name)
{
// TAVREL_PICTURES passes each picture's name, width and height; the size is dropped and only the
// name and the accessor's address are kept.
#define TAVREL_PICTURE_ENTRY(name, width, height) {QStringLiteral(#name), &Pictures::name},
    static const QHash<QString, const QPixmap *(*)()> accessors = {TAVREL_PICTURES(TAVREL_PICTURE_ENTRY)};
#undef TAVREL_PICTURE_ENTRY
    // QHash::value gives a null function pointer for an unknown name, so the result is checked
    // before the call and nullptr is returned instead.
    const auto accessor = accessors.value(name);
    return accessor ? accessor() : nullptr;
}

// Waits until every event queued before the call has been delivered.
[[nodiscard]] bool afterQueuedEvents()
{
    // Held by a shared pointer so the flag outlives this frame: if qWaitFor times out, the queued
    // lambda may still run later and must not write to a dead local.
    const auto reached = std::make_shared<bool>(false);
    // Posted to qApp as a queued call, it is delivered after the events already posted, such as
    // the click an accessible press queues, so its running shows those came first.
    QMetaObject::invokeMethod(qApp, [reached] { *reached = true; }, Qt::QueuedConnection);
    // Returns false if the lambda has not run within qWaitFor's default timeout; callers wrap the
    // result in QVERIFY.
    return QTest::qWaitFor([&reached] { return *reached; });
}

} // namespace

// The pictures of the tool buttons as the pointer and the focus move.
class TestToolButtons : public QObject
{
    Q_OBJECT

private:
    // Owns the application object for the whole test case: created by initTestCase and handed to
    // finishWindowTests at its end.
    std::unique_ptr<App> m_app;

private slots:
    void initTestCase() { m_app = startStorelessWindowTests(); }

    void cleanupTestCase() { finishWindowTests(m_app); }

    // pictureTable and focusReplaysNoOldAnswer set both values on the shared App, so each test
    // starts again from a clean card and no stored answer.
    void init()
    {
        m_app->cardState().setDirty(false);
        m_app->setSaveRevertOrCancel({});
    }

    void cleanup()
    {
        closeMainWindow();
    }

    void pictureTable_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("event");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("dirty");       // App::cardState().dirty()
        QTest::addColumn<bool>("textsDiffer"); // edited text against stored text
        QTest::addColumn<QString>("focusName"); // controlNameWithFocus() before the event
        // The raw wrap flag. Per the rows below, only "True" and "False" choose a picture; "",
        // "true" and "yes" leave the picture as it was.
        QTest::addColumn<QString>("wrap");
        // before and after are picture names, resolved through picture(); before is set as the
        // starting backdrop, and after is the one expected.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");

        // One entry per data row: label names the row, and the other fields fill the columns above
        // in the same order.
        const struct
        {
            const char *label, *button, *event;
            bool enabled, dirty, textsDiffer;
            const char *focusName, *wrap, *before, *after;
        } rows[] = {
            // New card: ignores the enabled state.
            {"add: enter", "CanBtnCardAdd", "MouseEnter", true, false, false, "booger", "", "bmpNewCardBorderGrayL3", "bmpNewCardMouseEnter"},
            {"add: leave", "CanBtnCardAdd", "MouseExit", true, false, false, "booger", "", "bmpNewCardMouseEnter", "bmpNewCardBorderGrayL3"},
            {"add: leave while focused, other case", "CanBtnCardAdd", "MouseExit", true, false, false, "canbtncardADD", "", "bmpNewCardMouseEnter", "bmpNewCardMouseEnter"},
            {"add: focus", "CanBtnCardAdd", "FocusReceived", true, false, false, "", "", "bmpNewCardBorderGrayL3", "bmpNewCardMouseEnter"},
            {"add: focus lost", "CanBtnCardAdd", "FocusLost", true, false, false, "CanBtnCardAdd", "", "bmpNewCardMouseEnter", "bmpNewCardBorderGrayL3"},
            {"add: enter while disabled", "CanBtnCardAdd", "MouseEnter", false, false, false, "", "", "bmpNewCardBorderGrayL3", "bmpNewCardMouseEnter"},

            // Save: the unsaved-changes pictures.
            {"save: enter", "CanBtnSave", "MouseEnter", true, false, false, "", "", "bmpSaveToHardDiskBorderG3", "bmpSaveToHardDiskBorderBlack"},
            {"save: enter, texts differ but card clean", "CanBtnSave", "MouseEnter", true, false, true, "", "", "bmpSaveToHardDiskBorderG3", "bmpSaveToHardDiskBorderBlack"},
            {"save: enter with unsaved changes", "CanBtnSave", "MouseEnter", true, true, true, "", "", "bmpSaveToHardDiskBorderG3Alert2", "bmpSaveToHardDiskBorderG3Alert2BlackBorder"},
            {"save: enter while disabled", "CanBtnSave", "MouseEnter", false, false, false, "", "", "bmpSaveToHardDiskBorderG3_DISABLED", "bmpSaveToHardDiskBorderG3_DISABLED"},
            {"save: leave", "CanBtnSave", "MouseExit", true, false, false, "", "", "bmpSaveToHardDiskBorderBlack", "bmpSaveToHardDiskBorderG3"},
            {"save: leave, texts differ", "CanBtnSave", "MouseExit", true, true, true, "", "", "bmpSaveToHardDiskBorderG3Alert2BlackBorder", "bmpSaveToHardDiskBorderG3Alert2"},
            {"save: leave while focused", "CanBtnSave", "MouseExit", true, false, false, "CanBtnSave", "", "bmpSaveToHardDiskBorderBlack", "bmpSaveToHardDiskBorderBlack"},
            {"save: leave while disabled", "CanBtnSave", "MouseExit", false, false, false, "", "", "bmpSaveToHardDiskBorderG3_DISABLED", "bmpSaveToHardDiskBorderG3_DISABLED"},
            {"save: focus", "CanBtnSave", "FocusReceived", true, false, false, "", "", "bmpSaveToHardDiskBorderG3", "bmpSaveToHardDiskBorderBlack"},
            {"save: focus, texts differ", "CanBtnSave", "FocusReceived", true, true, true, "", "", "bmpSaveToHardDiskBorderG3", "bmpSaveToHardDiskBorderG3Alert2"},
            {"save: focus while disabled", "CanBtnSave", "FocusReceived", false, false, false, "", "", "bmpSaveToHardDiskBorderG3_DISABLED", "bmpSaveToHardDiskBorderG3_DISABLED"},
            {"save: focus lost while disabled", "CanBtnSave", "FocusLost", false, false, false, "CanBtnSave", "", "bmpSaveToHardDiskBorderG3_DISABLED", "bmpSaveToHardDiskBorderG3"},
            {"save: focus lost with unsaved changes", "CanBtnSave", "FocusLost", true, true, true, "CanBtnSave", "", "bmpSaveToHardDiskBorderG3Alert2", "bmpSaveToHardDiskBorderG3"},

            // Import: two normal pictures; the focus highlights it even while disabled.
            {"import: enter", "CanBtnImport", "MouseEnter", true, false, false, "", "", "bmpTavrelImportPlain", "bmpTavrelImportBorderBlack"},
            {"import: enter while disabled", "CanBtnImport", "MouseEnter", false, false, false, "", "", "bmpTavrelImportBorderG3_DISABLED", "bmpTavrelImportBorderG3_DISABLED"},
            {"import: leave after the clean state", "CanBtnImport", "MouseExit", true, false, false, "", "", "bmpTavrelImportBorderG3", "bmpTavrelImportPlain"},
            {"import: leave while disabled", "CanBtnImport", "MouseExit", false, false, false, "", "", "bmpTavrelImportBorderG3_DISABLED", "bmpTavrelImportBorderG3_DISABLED"},
            {"import: focus while disabled", "CanBtnImport", "FocusReceived", false, false, false, "", "", "bmpTavrelImportBorderG3_DISABLED", "bmpTavrelImportBorderBlack"},
            {"import: focus lost while disabled", "CanBtnImport", "FocusLost", false, false, false, "CanBtnImport", "", "bmpTavrelImportBorderBlack", "bmpTavrelImportBorderBlack"},
            {"import: focus lost", "CanBtnImport", "FocusLost", true, false, false, "CanBtnImport", "", "bmpTavrelImportBorderBlack", "bmpTavrelImportPlain"},

            // Export.
            {"export: enter", "CanBtnExport", "MouseEnter", true, false, false, "", "", "bmpTavrelExportG3", "bmpTavrelExportBorderBlack"},
            {"export: enter while disabled", "CanBtnExport", "MouseEnter", false, false, false, "", "", "bmpTavrelExportBorderG3_DISABLED", "bmpTavrelExportBorderG3_DISABLED"},
            {"export: leave", "CanBtnExport", "MouseExit", true, false, false, "", "", "bmpTavrelExportBorderBlack", "bmpTavrelExportG3"},
            {"export: leave while focused", "CanBtnExport", "MouseExit", true, false, false, "CanBtnExport", "", "bmpTavrelExportBorderBlack", "bmpTavrelExportBorderBlack"},
            {"export: focus", "CanBtnExport", "FocusReceived", true, false, false, "", "", "bmpTavrelExportG3", "bmpTavrelExportBorderBlack"},
            {"export: focus while disabled", "CanBtnExport", "FocusReceived", false, false, false, "", "", "bmpTavrelExportBorderG3_DISABLED", "bmpTavrelExportBorderG3_DISABLED"},
            {"export: focus lost", "CanBtnExport", "FocusLost", true, false, false, "CanBtnExport", "", "bmpTavrelExportBorderBlack", "bmpTavrelExportG3"},
            {"export: focus lost while disabled", "CanBtnExport", "FocusLost", false, false, false, "CanBtnExport", "", "bmpTavrelExportBorderG3_DISABLED", "bmpTavrelExportBorderG3_DISABLED"},

            // Wrap: by the wrap mode; any other mode changes nothing.
            {"wrap on: enter", "CanBtnWrapText", "MouseEnter", true, false, false, "", "True", "bmpWrapText2", "bmpWrapText2BlackBorder"},
            {"wrap on: leave", "CanBtnWrapText", "MouseExit", true, false, false, "", "True", "bmpWrapText2BlackBorder", "bmpWrapText2"},
            {"wrap on: focus lost", "CanBtnWrapText", "FocusLost", true, false, false, "CanBtnWrapText", "True", "bmpWrapText2BlackBorder", "bmpWrapText2"},
            {"wrap on: enter while disabled", "CanBtnWrapText", "MouseEnter", false, false, false, "", "True", "bmpWrapText2", "bmpWrapText2BlackBorder"},
            {"wrap off: enter", "CanBtnWrapText", "MouseEnter", true, false, false, "", "False", "bmpWrapTextFalse2", "bmpWrapTextFalseBlackBorder"},
            {"wrap off: leave", "CanBtnWrapText", "MouseExit", true, false, false, "", "False", "bmpWrapTextFalseBlackBorder", "bmpWrapTextFalse2"},
            {"wrap off: focus", "CanBtnWrapText", "FocusReceived", true, false, false, "", "False", "bmpWrapTextFalse2", "bmpWrapTextFalseBlackBorder"},
            {"wrap off: leave while focused", "CanBtnWrapText", "MouseExit", true, false, false, "CanBtnWrapText", "False", "bmpWrapTextFalseBlackBorder", "bmpWrapTextFalseBlackBorder"},
            {"wrap unset: enter", "CanBtnWrapText", "MouseEnter", true, false, false, "", "", "bmpWrapText2", "bmpWrapText2"},
            {"wrap other: focus", "CanBtnWrapText", "FocusReceived", true, false, false, "", "true", "bmpWrapText2", "bmpWrapText2"},
            {"wrap other: focus lost", "CanBtnWrapText", "FocusLost", true, false, false, "CanBtnWrapText", "yes", "bmpWrapText2BlackBorder", "bmpWrapText2BlackBorder"},

            // Card information.
            {"info: enter", "CanBtnFileInfo", "MouseEnter", true, false, false, "", "", "bmpFileInfoBorderGrayL3", "bmpFileInfoBorderBlack"},
            {"info: leave", "CanBtnFileInfo", "MouseExit", true, false, false, "booger", "", "bmpFileInfoBorderBlack", "bmpFileInfoBorderGrayL3"},
            {"info: leave while focused", "CanBtnFileInfo", "MouseExit", true, false, false, "CANBTNFILEINFO", "", "bmpFileInfoBorderBlack", "bmpFileInfoBorderBlack"},
            {"info: focus", "CanBtnFileInfo", "FocusReceived", true, false, false, "", "", "bmpFileInfoBorderGrayL3", "bmpFileInfoBorderBlack"},
            {"info: focus lost", "CanBtnFileInfo", "FocusLost", true, false, false, "CanBtnFileInfo", "", "bmpFileInfoBorderBlack", "bmpFileInfoBorderGrayL3"},

            // Delete.
            {"delete: enter", "CanBtnCardDelete", "MouseEnter", true, false, false, "", "", "bmpTrashCanLargerGreyBorderG3", "bmpTrashCanLargerBlackBorder"},
            {"delete: enter while disabled", "CanBtnCardDelete", "MouseEnter", false, false, false, "", "", "bmpTrashCanLargerGreyBorderG3_DISABLED", "bmpTrashCanLargerGreyBorderG3_DISABLED"},
            {"delete: leave", "CanBtnCardDelete", "MouseExit", true, false, false, "", "", "bmpTrashCanLargerBlackBorder", "bmpTrashCanLargerGreyBorderG3"},
            {"delete: leave while disabled", "CanBtnCardDelete", "MouseExit", false, false, false, "", "", "bmpTrashCanLargerGreyBorderG3_DISABLED", "bmpTrashCanLargerGreyBorderG3_DISABLED"},
            {"delete: focus", "CanBtnCardDelete", "FocusReceived", true, false, false, "", "", "bmpTrashCanLargerGreyBorderG3", "bmpTrashCanLargerBlackBorder"},
            {"delete: focus while disabled", "CanBtnCardDelete", "FocusReceived", false, true, true, "", "", "bmpTrashCanLargerGreyBorderG3_DISABLED", "bmpTrashCanLargerGreyBorderG3_DISABLED"},
            {"delete: focus lost", "CanBtnCardDelete", "FocusLost", true, false, false, "CanBtnCardDelete", "", "bmpTrashCanLargerBlackBorder", "bmpTrashCanLargerGreyBorderG3"},
        };
        // Each entry becomes one data row. The C strings go to QString through Latin-1, which is
        // enough for these ASCII names.
        for (const auto &r : rows)
            QTest::newRow(r.label) << QString::fromLatin1(r.button) << QString::fromLatin1(r.event) << r.enabled
                                   << r.dirty << r.textsDiffer << QString::fromLatin1(r.focusName)
                                   << QString::fromLatin1(r.wrap) << QString::fromLatin1(r.before)
                                   << QString::fromLatin1(r.after);
    }

    void pictureTable()
    {
        QFETCH(QString, button);
        QFETCH(QString, event);
        QFETCH(bool, enabled);
        QFETCH(bool, dirty);
        QFETCH(bool, textsDiffer);
        QFETCH(QString, focusName);
        QFETCH(QString, wrap);
        QFETCH(QString, before);
        QFETCH(QString, after);

        // Works on the window instance without opening it. State is set directly and the handler
        // is called by hand, so no real event takes part.
        winMain *window = winMain::instance();
        // Buttons are looked up by object name, which is the table's button text.
        auto *canvas = window->findChild<PictureCanvas *>(button);
        QVERIFY(canvas);
        // The state first: its change sets the controls as the window would.
        m_app->cardState().setDirty(dirty);
        // Set after setDirty, because a change of the dirty state enables or disables Import,
        // Export and Delete (see cardStateSetsTheControls) and would otherwise overwrite the row's
        // choice.
        canvas->setEnabled(enabled);
        // The starting picture. Rows such as "save: leave while disabled" expect it unchanged, so
        // in those cases the handler must leave the backdrop alone.
        canvas->setBackdrop(picture(before));
        // The texts are compared exactly: letter case alone is a difference.
        window->setCardOriginalText(QStringLiteral("Card text"));
        // Differing texts alone do not choose the alert picture: "save: enter, texts differ but
        // card clean" expects the plain black border, so the dirty flag decides.
        window->setCardNewText(textsDiffer ? QStringLiteral("CARD TEXT") : QStringLiteral("Card text"));
        // The recorded name is matched regardless of case. Rows with "canbtncardADD" or
        // "CANBTNFILEINFO" keep the highlight on MouseExit, as if the button still had focus.
        window->setControlNameWithFocus(focusName);
        window->setWrapText(wrap);

        // The key is "<button> <event>", the same form the macro builds, for example "CanBtnSave
        // FocusLost".
        const LookHandler handler = lookHandlers().value(button + QLatin1Char(' ') + event);
        QVERIFY(handler);
        (window->toolButtons()->*handler)();

        // If the after name were misspelt, both sides of the compare below would be nullptr and it
        // would pass; this check rules that out.
        QVERIFY(picture(after));
        QCOMPARE(canvas->backdrop(), picture(after));
        // FocusReceived records the button's own name, FocusLost clears the name, and enter or
        // leave keep whatever the row set. For example, "add: focus lost" starts at
        // "CanBtnCardAdd" and expects an empty name.
        const QString focusAfter = event == QLatin1String("FocusReceived") ? button
                                   : event == QLatin1String("FocusLost")   ? QString()
                                                                           : focusName;
        QCOMPARE(window->controlNameWithFocus(), focusAfter);
    }

    // FocusLost clears the recorded name even when it belongs to another control, here the find
    // field, and not only when it is the button's own.
    void focusLostClearsWhateverNameIsRecorded()
    {
        winMain *window = winMain::instance();
        window->setControlNameWithFocus(QStringLiteral("cardTextFieldFind"));
        window->toolButtons()->CanBtnExport_FocusLost();
        QCOMPARE(window->controlNameWithFocus(), QString());
    }

    // The pointer and the focus moving over the real buttons.
    void pointerAndFocusDriveTheLooks_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("normal");
        QTest::addColumn<QString>("highlight");
        // normal is the picture of an enabled button at rest, and highlight its picture under the
        // pointer or with focus. For wrap these are the "True" pictures, since the test sets that
        // flag.
        QTest::newRow("add") << "CanBtnCardAdd" << "bmpNewCardBorderGrayL3" << "bmpNewCardMouseEnter";
        QTest::newRow("save") << "CanBtnSave" << "bmpSaveToHardDiskBorderG3" << "bmpSaveToHardDiskBorderBlack";
        QTest::newRow("import") << "CanBtnImport" << "bmpTavrelImportPlain" << "bmpTavrelImportBorderBlack";
        QTest::newRow("export") << "CanBtnExport" << "bmpTavrelExportG3" << "bmpTavrelExportBorderBlack";
        QTest::newRow("wrap") << "CanBtnWrapText" << "bmpWrapText2" << "bmpWrapText2BlackBorder";
        QTest::newRow("info") << "CanBtnFileInfo" << "bmpFileInfoBorderGrayL3" << "bmpFileInfoBorderBlack";
        QTest::newRow("delete") << "CanBtnCardDelete" << "bmpTrashCanLargerGreyBorderG3"
                                << "bmpTrashCanLargerBlackBorder";
    }

    void pointerAndFocusDriveTheLooks()
    {
        QFETCH(QString, button);
        QFETCH(QString, normal);
        QFETCH(QString, highlight);
        // Opened and activated so that setFocus takes effect and real focus events reach the
        // canvas.
        winMain *window = openMainWindow();
        QVERIFY(window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        // With an empty flag the wrap button's handlers change nothing ("wrap unset: enter"), so
        // "True" is set to give it its listed pictures.
        window->setWrapText(QStringLiteral("True"));
        auto *canvas = window->findChild<PictureCanvas *>(button);
        canvas->setEnabled(true);
        canvas->setBackdrop(picture(normal));
        // Events are sent straight to the canvas with sendEvent, so the handlers run before it
        // returns and the picture can be compared right after. The point 5,5 lies inside every 33
        // by 22 tool button.
        auto enter = [canvas] {
            QEnterEvent event(QPointF(5, 5), canvas->mapToGlobal(QPointF(5, 5)), canvas->mapToGlobal(QPointF(5, 5)));
            QApplication::sendEvent(canvas, &event);
        };
        auto leave = [canvas] {
            QEvent event(QEvent::Leave);
            QApplication::sendEvent(canvas, &event);
        };

        enter();
        QCOMPARE(canvas->backdrop(), picture(highlight));
        leave();
        QCOMPARE(canvas->backdrop(), picture(normal));

        // Focused, it keeps its highlight when the pointer passes.
        canvas->setFocus();
        QVERIFY(canvas->hasFocus());
        // Focus received through Qt records the canvas's object name as the control with focus.
        QCOMPARE(window->controlNameWithFocus(), button);
        QCOMPARE(canvas->backdrop(), picture(highlight));
        enter();
        leave();
        QCOMPARE(canvas->backdrop(), picture(highlight));

        // Enabled first, because a disabled widget does not take the focus. Moving the focus there
        // sends the canvas a focus-out event, which drops the highlight.
        window->cardTextFieldFind->setEnabled(true);
        window->cardTextFieldFind->setFocus();
        QVERIFY(!canvas->hasFocus());
        QCOMPARE(canvas->backdrop(), picture(normal));
        // Only inequality is checked: what name the find field records is not tested here.
        QVERIFY(window->controlNameWithFocus() != button);
    }

    // A click on Save saves where the person was typing and leaves the focus
    // there; a click on any other tool button takes the focus. Each one is
    // reached by Tab.
    void clickAndTabFocus_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("clickFocuses");
        for (const char *button : {"CanBtnCardAdd", "CanBtnImport", "CanBtnExport", "CanBtnWrapText",
                                   "CanBtnFileInfo", "CanBtnCardDelete"})
            QTest::newRow(button) << QString::fromLatin1(button) << true;
        // Save alone leaves the focus where it was when clicked.
        QTest::newRow("CanBtnSave") << "CanBtnSave" << false;
    }

    void clickAndTabFocus()
    {
        QFETCH(QString, button);
        QFETCH(bool, clickFocuses);
        winMain *window = openMainWindow();
        QVERIFY(window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        window->setWrapText(QStringLiteral("True"));
        // Runs the layout step directly instead of waiting for its timer, so the controls have
        // their laid-out geometry before the click.
        window->fontPane()->Timer_SetFontSize_Action();
        auto *canvas = window->findChild<PictureCanvas *>(button);
        canvas->setEnabled(true);
        // The card text area shown with wrap on. It is enabled so it can hold the focus that the
        // click may or may not take away.
        QPlainTextEdit *card = window->cardDataTextAreaWrap;
        card->setEnabled(true);
        card->setFocus();
        QVERIFY(card->hasFocus());

        // Clicked at 10,10, which lies inside each 33 by 22 tool button.
        QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(canvas->hasFocus(), clickFocuses);
        QCOMPARE(card->hasFocus(), !clickFocuses);

        // The keyboard still reaches it: from New Card, Tab goes to Save.
        QVERIFY(canvas->focusPolicy() & Qt::TabFocus);
        // With no rows Save is disabled, and Tab would pass over it, so it is enabled here.
        window->CanBtnSave->setEnabled(true);
        window->CanBtnCardAdd->setFocus();
        // Tab from New Card lands on Save, the next control in the tab chain, and Save's focus
        // handler records its name.
        QTest::keyClick(window->CanBtnCardAdd, Qt::Key_Tab);
        QVERIFY(window->CanBtnSave->hasFocus());
        QCOMPARE(window->controlNameWithFocus(), QStringLiteral("CanBtnSave"));
    }

    // Assistive technology reads each tool button as a button named by what
    // it does, its tooltip as its description; it is disabled as the button
    // is, and pressing it clicks it.
    void readAsButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("name");
        // name is the accessible name each canvas is given, which differs from its object name.
        QTest::newRow("new card") << "CanBtnCardAdd" << "Create New Card";
        QTest::newRow("delete") << "CanBtnCardDelete" << "Delete Card";
        QTest::newRow("save") << "CanBtnSave" << "Save";
        QTest::newRow("export") << "CanBtnExport" << "Export";
        QTest::newRow("import") << "CanBtnImport" << "Import";
        QTest::newRow("wrap") << "CanBtnWrapText" << "Wrap / No Wrap Text";
        QTest::newRow("card info") << "CanBtnFileInfo" << "Show Card Info";
    }

    void readAsButtons()
    {
        QFETCH(QString, button);
        QFETCH(QString, name);
        winMain *window = openMainWindow();
        QVERIFY(window);
        auto *canvas = window->findChild<PictureCanvas *>(button);
        QVERIFY(canvas);
        int clicks = 0;
        // The accessible press reaches the button through its mouse-down handler, so counting
        // calls counts clicks.
        canvas->setMouseDownHandler([&clicks](int, int) {
            ++clicks;
            return false;
        });
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(canvas);
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::Button);
        QCOMPARE(face->text(QAccessible::Name), name);
        // The description must equal whatever the tooltip holds.
        QCOMPARE(face->text(QAccessible::Description), canvas->toolTip());
        QAccessibleActionInterface *actions = face->actionInterface();
        QVERIFY(actions);

        // The press returns at once and clicks just after, as the button is
        // then: one disabled in between is not clicked.
        for (const bool enabled : {true, false, true}) {
            for (const bool disabledInBetween : {false, true}) {
                canvas->setEnabled(enabled);
                // A disabled button is neither focusable nor lists the press action.
                QCOMPARE(face->state().disabled, !enabled);
                QCOMPARE(face->state().focusable, enabled);
                QCOMPARE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()), enabled);
                const int before = clicks;
                // doAction is called even when the press is not listed; the count below shows that
                // a disabled button is then not clicked.
                actions->doAction(QAccessibleActionInterface::pressAction());
                // No click yet: the press only queues it and returns.
                QCOMPARE(clicks, before);
                // Disabled after the press but before delivery; the queued click must look at the
                // state the button has when it runs.
                if (disabledInBetween)
                    canvas->setEnabled(false);
                QVERIFY(afterQueuedEvents());
                // One click only if the button was enabled at the press and still enabled at
                // delivery. For example, enabled true with disabledInBetween true gives before +
                // 0. The next pass sets enabled again at its start.
                QCOMPARE(clicks, before + (enabled && !disabledInBetween ? 1 : 0));
            }
        }

        // A button gone before its click is not clicked.
        auto *gone = new PictureCanvas(window, QStringLiteral("gone"));
        // A new canvas is made readable as a button, as the window's tool buttons are, so it has
        // an accessible press.
        gone->setReadAsButton(QStringLiteral("Gone"));
        gone->setMouseDownHandler([&clicks](int, int) {
            ++clicks;
            return false;
        });
        const int before = clicks;
        // The press is queued, then the canvas is deleted before the queue runs; the count must
        // stay the same.
        QAccessible::queryAccessibleInterface(gone)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
        delete gone;
        QVERIFY(afterQueuedEvents());
        QCOMPARE(clicks, before);
    }

    // Pressing Import, Export or Delete Card through assistive technology
    // returns before the file chooser, box or sheet it opens shows; the
    // click follows and opens it.
    void pressReturnsBeforeItsDialog_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("shown");
        // shown is what the answerer records: any message text is recorded as "message", and a
        // sheet as its class name.
        QTest::newRow("import") << "CanBtnImport" << "file chooser";
        QTest::newRow("export") << "CanBtnExport" << "message";
        QTest::newRow("delete") << "CanBtnCardDelete" << "winConfirmDeleteCardSingle_MACOS_sheet";
    }

    void pressReturnsBeforeItsDialog()
    {
        QFETCH(QString, button);
        QFETCH(QString, shown);
        winMain *window = openMainWindow();
        QVERIFY(window);
        auto *canvas = window->findChild<PictureCanvas *>(button);
        QVERIFY(canvas);
        canvas->setEnabled(true);
        QStringList seen;
        // Stands in for the real dialogs. Each callback records what would have shown, the file
        // chooser returns no files, and a sheet is rejected at once, so nothing blocks the test.
        // The third slot is left empty.
        Dialogs::setAnswerer({[&seen](const QString &) { seen << QStringLiteral("message"); },
                              [&seen](const Dialogs::OpenFilesRequest &) {
                                  seen << QStringLiteral("file chooser");
                                  return QStringList();
                              },
                              {},
                              [&seen](QDialog *sheet) {
                                  seen << QString::fromLatin1(sheet->metaObject()->className());
                                  sheet->reject();
                              }});
        // The answerer's lambdas refer to the local seen list. The guard brings back the storeless
        // answerer when the test ends, even on failure, before that list is gone.
        const auto answerBack = qScopeGuard([] { answerAsStoreless(); });
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(canvas);
        QVERIFY(face && face->actionInterface());
        face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Still empty right after doAction: the press must return before any dialog is asked for.
        QCOMPARE(seen, QStringList());
        // QTRY_COMPARE lets the queued click run and open its dialog, which the answerer records
        // exactly once.
        QTRY_COMPARE(seen, QStringList{shown});
    }

    // The focus reaching Import, Export or Delete with unsaved changes does
    // not carry out an answer the sheet gave before: that answer was its
    // asker's, used once.
    void focusReplaysNoOldAnswer_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("answer");
        // Three buttons times three answers give nine rows, named like "CanBtnImport, save".
        for (const char *button : {"CanBtnImport", "CanBtnExport", "CanBtnCardDelete"}) {
            for (const char *answer : {"save", "revert", "cancel"})
                QTest::addRow("%s, %s", button, answer) << QString::fromLatin1(button) << QString::fromLatin1(answer);
        }
    }

    // The shown card's state sets the controls through its owner's signal:
    // unsaved changes lock what would replace the card, and Save shows the
    // alert only while there is a row to save.
    void cardStateSetsTheControls()
    {
        winMain *window = winMain::instance();
        // True and false twice each check the change both ways and that setting a state again
        // gives the same result.
        for (const bool dirty : {true, false, true, false}) {
            m_app->cardState().setDirty(dirty);
            // The window title marks unsaved changes with a trailing asterisk.
            QCOMPARE(window->windowTitle().endsWith(QLatin1Char('*')), dirty);
            for (QWidget *control : std::initializer_list<QWidget *>{
                     window->sliderCardNumber, window->cardTextFieldFind, window->ListboxSearchResults,
                     window->BevelButtonFindExact, window->CanBtnImport, window->CanBtnExport, window->CanBtnCardDelete})
                QCOMPARE(control->isEnabled(), !dirty);
            for (QAction *item : {window->FileImport(), window->FileExport(), window->ExportToOriginalLocations(),
                                  window->CardFindExact(1), window->CardDeleteSingleCard(2), window->CardDeleteAllCards()})
                QCOMPARE(item->isEnabled(), !dirty);
            // Import's picture follows the state too: the disabled picture while dirty, and the G3
            // border when clean.
            QCOMPARE(window->CanBtnImport->backdrop(),
                     dirty ? Pictures::bmpTavrelImportBorderG3_DISABLED() : Pictures::bmpTavrelImportBorderG3());
            // No rows: nothing to save.
            QVERIFY(!window->CanBtnSave->isEnabled());
            // Save stays disabled without rows, yet its picture still changes with the dirty flag.
            QCOMPARE(window->CanBtnSave->backdrop(),
                     dirty ? Pictures::bmpSaveToHardDiskBorderG3_DISABLED() : Pictures::bmpSaveToHardDiskBorderG3());
        }
        // The storeless window has no rows, so the with-rows case is checked on
        // CardControlStates::forState directly.
        const CardControlStates::Controls withRows = CardControlStates::forState({true, true});
        QCOMPARE(withRows.save.enabled, std::optional<bool>(true));
        QCOMPARE(withRows.save.picture, Pictures::bmpSaveToHardDiskBorderG3Alert2());
        // With the first field false, save.enabled is an empty optional rather than false.
        QCOMPARE(CardControlStates::forState({false, true}).save.enabled, std::optional<bool>());
    }

    void focusReplaysNoOldAnswer()
    {
        QFETCH(QString, button);
        QFETCH(QString, answer);
        winMain *window = winMain::instance();
        // Dirty with a stored answer, as a finished sheet would leave them; receiving the focus
        // must not act on that answer.
        m_app->cardState().setDirty(true);
        m_app->setSaveRevertOrCancel(answer);
        window->setCardOriginalText(QStringLiteral("stored"));
        window->setCardNewText(QStringLiteral("stored, edited"));
        // Only the FocusReceived handler is called; no real focus event is sent.
        const LookHandler handler = lookHandlers().value(button + QStringLiteral(" FocusReceived"));
        (window->toolButtons()->*handler)();
        // Both texts are unchanged, so neither a save nor a revert was carried out.
        QCOMPARE(window->cardOriginalText(), QStringLiteral("stored"));
        QCOMPARE(window->cardNewText(), QStringLiteral("stored, edited"));
        QVERIFY(m_app->cardState().dirty());
        // The card display thread stays idle.
        QVERIFY(!window->Thread_CardDisplayRequestedID->isRunning());
        // The stored answer is left in place; the focus does not use it up.
        QCOMPARE(m_app->saveRevertOrCancel(), answer);
        // Focus is still recorded as usual.
        QCOMPARE(window->controlNameWithFocus(), button);
    }
};

// Builds this test class for callers outside this file, which cannot name it because the class is
// defined only here.
QObject *makeToolButtonsTest()
{
    return new TestToolButtons;
}

#include "tst_toolbuttons.moc"
