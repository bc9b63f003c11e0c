/*
 * Checks that every control text is drawn whole in the main window and its About sheet, once per
 * desktop font row. Problems from TextShown::notWhole are gathered from the window as opened,
 * again with the west splitter at 350, and from the About sheet opened through its menu action.
 * They are then reported together in one failure message.
 */
#include "DesktopFonts.h"
#include "TextShown.h"
#include "WindowFixture.h"

#include "app/App.h"
#include "mainwindow/winAbout_MACOS_sheet.h"

#include <QAction>
#include <QtTest>

#include <memory>

// The main window and the About sheet in each desktop font at the sizes
// desktops use: every text of their controls drawn whole.
class TestTextsShown : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<App> m_app;

private slots:
    void initTestCase() { m_app = startStorelessWindowTests(); }

    void cleanupTestCase() { finishWindowTests(m_app); }

    void cleanup() { closeMainWindow(); }

    void everyTextIsWhole_data() { addDesktopFontRows(); }

    void everyTextIsWhole()
    {
        DESKTOP_FONT(font);
        const ApplicationFont applied(font);
        winMain *window = openMainWindow();
        QVERIFY(window);
        QStringList problems = TextShown::notWhole(window);
        // Giving the west pane width changes the layout, so the window is checked again in that
        // layout.
        window->WindowSplitterWest->setPosition(350);
        problems << TextShown::notWhole(window);
        window->HelpAbout()->trigger();
        auto *sheet = window->findChild<winAbout_MACOS_sheet *>();
        QVERIFY(sheet && QTest::qWaitForWindowExposed(sheet));
        problems << TextShown::notWhole(sheet);
        sheet->close();
        // Both window passes may report the same control; each problem is listed once.
        problems.removeDuplicates();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("\n"))));
    }
};

QObject *makeTextsShownTest()
{
    return new TestTextsShown;
}

#include "tst_textsshown.moc"
