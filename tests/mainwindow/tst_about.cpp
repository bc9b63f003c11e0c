/*
 * Tests the About sheet that Help > About opens over the main window: its fixed size, texts, icon
 * and the place and stacking of its controls, that a second request reuses the open sheet, and
 * which keys and clicks close it. Each test opens a fresh main window through openAbout, and
 * cleanup deletes that window and with it the sheet it parents, so no sheet is carried from one
 * test to the next. The App comes from startStorelessWindowTests, with an unconnected store and
 * every message and sheet answered silently.
 */
#include "WindowFixture.h"

#include "app/App.h"
#include "mainwindow/WindowPlacement.h"
#include "mainwindow/winAbout_MACOS_sheet.h"
#include "platform/Dialogs.h"
#include "platform/PictureCanvas.h"
#include "platform/SheetBanner.h"
#include "shared/Pictures.h"

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QtTest>

#include <memory>

// The About sheet, opened from Help > About Tavrel.
class TestAbout : public QObject
{
    Q_OBJECT

private:
    // Created once in initTestCase and released by finishWindowTests in cleanupTestCase, which
    // also puts the dialog answerer and the screen area back.
    std::unique_ptr<App> m_app;

    // Returns nullptr instead of failing, so the caller's QVERIFY reports the failure; null comes
    // from a window that was never exposed or from a trigger that made no exposed sheet child.
    static winAbout_MACOS_sheet *openAbout()
    {
        winMain *window = openMainWindow();
        if (!window)
            return nullptr;
        // Triggering the menu item rather than calling the handler also checks that the item is
        // bound to it.
        window->HelpAbout()->trigger();
        // findChild searches recursively, so it finds the sheet wherever the window holds it;
        // showsIconNameAndVersion checks that the window is its direct parent.
        auto *sheet = window->findChild<winAbout_MACOS_sheet *>();
        if (!sheet || !QTest::qWaitForWindowExposed(sheet))
            return nullptr;
        return sheet;
    }

private slots:
    void initTestCase() { m_app = startStorelessWindowTests(); }

    void cleanupTestCase() { finishWindowTests(m_app); }

    // Deleting the window after every test makes each openAbout start from a new window, so no
    // sheet from an earlier test is found.
    void cleanup()
    {
        closeMainWindow();
    }

    void showsIconNameAndVersion()
    {
        winAbout_MACOS_sheet *sheet = openAbout();
        QVERIFY(sheet);
        QCOMPARE(sheet->parentWidget(), winMain::instance());
        QCOMPARE(sheet->windowModality(), Qt::WindowModal);
        QCOMPARE(sheet->windowTitle(), QStringLiteral("About Tavrel"));
        QCOMPARE(sheet->size(), QSize(455, 412));
        // Equal minimum and maximum sizes keep the sheet from being resized.
        QCOMPARE(sheet->minimumSize(), sheet->maximumSize());
        QCOMPARE(sheet->LabelVersion->text(), QStringLiteral("Version 3.1.0a"));
        QCOMPARE(sheet->LabelProgramName->text(), QStringLiteral("Tavrel"));
        QCOMPARE(sheet->LabelTitle->text(), QStringLiteral("About Tavrel"));
        QVERIFY(!sheet->LabelCopyright->text().isEmpty());
        QCOMPARE(sheet->CanvasAppIcon->backdrop(), Pictures::bmpTavrelProgramIconV2_256x256());

        // Controls by name, at their design places, in their stacking order.
        const struct
        {
            const char *name;
            QRect place;
        } controls[] = {
            {"LabelVersion", {20, 342, 415, 16}},     {"RectangleTitle", {0, 0, 455, 26}},
            {"LabelProgramName", {20, 310, 415, 20}}, {"LabelCopyright", {20, 363, 415, 31}},
            {"CanvasAppIcon", {96, 38, 263, 258}},
        };
        // Each control must come after the previous one in the sheet's children() list; Qt paints
        // later siblings over earlier ones, so the table order is the stacking order.
        QWidget *previous = nullptr;
        for (const auto &control : controls) {
            // FindDirectChildrenOnly makes a control nested inside another widget fail here even
            // when its geometry would match.
            auto *widget = sheet->findChild<QWidget *>(QString::fromLatin1(control.name), Qt::FindDirectChildrenOnly);
            QVERIFY2(widget, control.name);
            QCOMPARE(widget->geometry(), control.place);
            QCOMPARE(widget->focusPolicy(), Qt::NoFocus);
            if (previous)
                QVERIFY(sheet->children().indexOf(widget) > sheet->children().indexOf(previous));
            previous = widget;
        }
        // The title label is a child of the title rectangle, so its geometry is relative to it and
        // fills it exactly: 455 by 26 from the origin.
        QCOMPARE(sheet->LabelTitle->parentWidget(), sheet->RectangleTitle);
        QCOMPARE(sheet->LabelTitle->geometry(), QRect(0, 0, 455, 26));
    }

    // Calls the handler directly while the sheet is still open; instance() must hand back the
    // existing sheet and no second one may be created.
    void aboutTwiceIsOneSheet()
    {
        winAbout_MACOS_sheet *sheet = openAbout();
        QVERIFY(sheet);
        winMain::instance()->_HelpAbout_Action();
        QCOMPARE(winMain::instance()->findChildren<winAbout_MACOS_sheet *>().size(), 1);
        QCOMPARE(winAbout_MACOS_sheet::instance(winMain::instance()), sheet);
    }

    // A key of 0 marks a click row; clickOn then names the control to click, and the sheet's own
    // object name means a click on its background.
    void closesOnItsKeysAndAClick_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("clickOn"); // a control's name, or the sheet itself
        QTest::addColumn<bool>("closes");
        QTest::newRow("Esc") << int(Qt::Key_Escape) << "" << true;
        QTest::newRow("Return") << int(Qt::Key_Return) << "" << true;
        QTest::newRow("Enter") << int(Qt::Key_Enter) << "" << true;
        QTest::newRow("Space") << int(Qt::Key_Space) << "" << false;
        QTest::newRow("letter") << int(Qt::Key_A) << "" << false;
        QTest::newRow("Tab") << int(Qt::Key_Tab) << "" << false;
        QTest::newRow("click on the sheet") << 0 << "winAbout_MACOS_sheet" << true;
        QTest::newRow("click on the icon") << 0 << "CanvasAppIcon" << true;
        QTest::newRow("click on the version") << 0 << "LabelVersion" << true;
        QTest::newRow("click on the title") << 0 << "LabelTitle" << true;
    }

    void closesOnItsKeysAndAClick()
    {
        QFETCH(int, key);
        QFETCH(QString, clickOn);
        QFETCH(bool, closes);
        // QPointer turns null once the sheet is deleted, which is how a close is detected below.
        QPointer<winAbout_MACOS_sheet> sheet = openAbout();
        QVERIFY(sheet);
        if (key) {
            // Qt::Key_Enter is the keypad's Enter key, so it is sent with KeypadModifier, as a
            // keypad would send it.
            const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
            QTest::keyClick(sheet.data(), Qt::Key(key), modifiers);
        } else {
            // Through the sheet's window, as the pointer would: the window finds the control.
            QWidget *target = clickOn == sheet->objectName() ? sheet.data() : sheet->findChild<QWidget *>(clickOn);
            QVERIFY(target);
            // The point is the target's centre in the sheet's coordinates, which are the
            // coordinates of the sheet's window; for the sheet itself the mapping leaves the point
            // unchanged.
            const QPoint at = target->mapTo(sheet.data(), target->rect().center());
            // Sent to the window handle, the click goes through Qt's own lookup of the widget
            // under the point instead of straight to the target.
            QTest::mouseClick(sheet->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        }
        if (closes) {
            QTRY_VERIFY(!sheet); // a closed sheet is gone
            QVERIFY(winMain::instance()->isVisible());
            // The next About makes a new sheet.
            winAbout_MACOS_sheet *again = openAbout();
            QVERIFY(again);
            QCOMPARE(again->LabelVersion->text(), QStringLiteral("Version 3.1.0a"));
        } else {
            // No close is expected, so a short fixed wait gives a deferred close time to happen
            // before the sheet is checked again.
            QTest::qWait(20);
            QVERIFY(sheet);
            QVERIFY(sheet->isVisible());
        }
    }
};

// The factory that main.cpp passes to runTests; each call gives a new test object.
QObject *makeAboutTest()
{
    return new TestAbout;
}

#include "tst_about.moc"
