/*
 * Opens the Preferences sheet under each desktop font and size given by addDesktopFontRows, and
 * checks that every control text is drawn whole. The search window fixture is opened once for the
 * case. Each row applies its font application-wide through ApplicationFont, activates the window
 * and presses Ctrl+comma. A Dialogs answerer intercepts the sheet: it checks the sheet is a
 * winPreferences, collects what TextShown::notWhole reports, then rejects it. The row fails if no
 * sheet came up or any problem was collected.
 */
#include "DesktopFonts.h"
#include "SearchWindowFixture.h"
#include "TextShown.h"

#include "search/winPreferences.h"

#include <QDialog>
#include <QtTest>

// The Preferences window in each desktop font at the sizes desktops use:
// every text of its controls drawn whole.
class TextsShownTest : public QObject
{
    Q_OBJECT

private:
    SearchWindowFixture m_f;

private slots:
    void initTestCase() { QVERIFY(m_f.open(3)); }
    void cleanupTestCase() { m_f.close(); }

    void everyTextIsWhole_data() { addDesktopFontRows(); }

    void everyTextIsWhole()
    {
        DESKTOP_FONT(font);
        const ApplicationFont applied(font);
        QVERIFY(m_f.activate());
        QStringList problems;
        bool shown = false;
        // The first callback keeps any message text in the store's message list. The fourth
        // receives the sheet and rejects it after measuring.
        Dialogs::setAnswerer({[this](const QString &text) { m_f.store->messages << text; }, {}, {},
                              [&](QDialog *sheet) {
                                  QVERIFY(qobject_cast<winPreferences *>(sheet));
                                  shown = true;
                                  problems << TextShown::notWhole(sheet, QStringLiteral("opened"));
                                  sheet->reject();
                              }});
        QTest::keyClick(m_f.window, Qt::Key_Comma, Qt::ControlModifier);
        // Without this check, a shortcut that opened nothing would leave problems empty and the
        // row would pass.
        QVERIFY(shown);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }
};

QObject *makeTextsShownTest()
{
    return new TextsShownTest;
}

#include "tst_textsshown.moc"
