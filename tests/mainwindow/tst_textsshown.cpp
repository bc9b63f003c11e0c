#include "DesktopFonts.h"
#include "TextShown.h"
#include "WindowFixture.h"

#include "app/App.h"
#include "mainwindow/winAbout_MACOS_sheet.h"

#include <QAction>
#include <QApplication>
#include <QScopeGuard>
#include <QtTest>

#include <memory>

// The main window and the About sheet in each desktop font at the sizes
// desktops use: every text of their controls drawn whole.
class TestTextsShown : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<App> m_app;
    QFont m_appFont;

private slots:
    void initTestCase()
    {
        m_app = startStorelessWindowTests();
        m_appFont = QApplication::font();
    }

    void cleanupTestCase() { finishWindowTests(m_app); }

    void cleanup()
    {
        closeMainWindow();
        QApplication::setFont(m_appFont);
    }

    void everyTextIsWhole_data()
    {
        QTest::addColumn<DesktopFont>("font");
        QTest::addColumn<int>("points");
        for (const DesktopFont &font : desktopFonts()) {
            for (const int points : desktopPointSizes())
                QTest::newRow(qPrintable(QStringLiteral("%1 %2 pt").arg(font.family).arg(points))) << font << points;
        }
    }

    void everyTextIsWhole()
    {
        QFETCH(DesktopFont, font);
        QFETCH(int, points);
        TAVREL_DESKTOP_FONT(font);
        QApplication::setFont(QFont(font.family, points));
        winMain *window = openMainWindow();
        QVERIFY(window);
        QStringList problems = TextShown::notWhole(window);
        window->WindowSplitterWest->setPosition(350);
        problems << TextShown::notWhole(window);
        window->HelpAbout()->trigger();
        auto *sheet = window->findChild<winAbout_MACOS_sheet *>();
        QVERIFY(sheet && QTest::qWaitForWindowExposed(sheet));
        problems << TextShown::notWhole(sheet);
        sheet->close();
        problems.removeDuplicates();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("\n"))));
    }
};

QObject *makeTextsShownTest()
{
    return new TestTextsShown;
}

#include "tst_textsshown.moc"
