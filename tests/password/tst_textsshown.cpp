#include "DesktopFonts.h"
#include "StoreFixture.h"
#include "TextShown.h"

#include "password/winPasswordChange_MACOS_sheet.h"
#include "password/winPasswordCreate_MACOS_sheet.h"
#include "start/winPasswordLogin_document.h"

#include <QtTest>

#include <memory>

// The sheets that create and change the password and the login window, in
// each desktop font at the sizes desktops use: every text of their controls
// drawn whole.
class TextsShownTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StoreFixture> m_store;

    // What the window shows whole once it is on screen.
    static QStringList notWholeWhenShown(QWidget *window)
    {
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            return {window->objectName() + QStringLiteral(" was not shown")};
        return TextShown::notWhole(window, QStringLiteral("opened"));
    }

private slots:
    void initTestCase()
    {
        m_store = std::make_unique<StoreFixture>();
        QVERIFY(m_store->ok);
    }

    void cleanupTestCase() { m_store.reset(); }

    void everyTextIsWhole_data() { addDesktopFontRows(); }

    void everyTextIsWhole()
    {
        DESKTOP_FONT(font);
        const ApplicationFont applied(font);
        QStringList problems;
        {
            winPasswordCreate_MACOS_sheet create;
            problems << notWholeWhenShown(&create);
        }
        {
            const std::unique_ptr<winPasswordChange_MACOS_sheet> change(winPasswordChange_MACOS_sheet::instance(nullptr));
            problems << notWholeWhenShown(change.get());
        }
        {
            const std::unique_ptr<winPasswordLogin_document> login(new winPasswordLogin_document);
            problems << notWholeWhenShown(login.get());
        }
        problems.removeDuplicates();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }
};

QObject *makeTextsShownTest()
{
    return new TextsShownTest;
}

#include "tst_textsshown.moc"
