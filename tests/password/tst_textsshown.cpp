/*
 * Shows the three password windows under each desktop font row and gathers every control text that
 * TextShown::notWhole reports, failing with the joined list; then, per window and field object
 * name, checks what assistive technology reads from each password field. A StoreFixture is made
 * once before any test and must report ok, and is dropped only after all tests have run. Each
 * window is built in its own scope or owned by a unique_ptr, so it is destroyed before the next
 * one is made.
 */
#include "DesktopFonts.h"
#include "StoreFixture.h"
#include "TextShown.h"

#include "password/winPasswordChange_MACOS_sheet.h"
#include "password/winPasswordCreate_MACOS_sheet.h"
#include "start/winPasswordLogin_document.h"

#include <QAccessible>
#include <QLineEdit>
#include <QtTest>

#include <memory>

// The sheets that create and change the password and the login window, in
// each desktop font at the sizes desktops use: every text of their controls
// drawn whole; and each field read by its label's name.
class TextsShownTest : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase and reset in cleanupTestCase, so it exists while every window in
    // every test is built.
    std::unique_ptr<StoreFixture> m_store;

    // What the window shows whole once it is on screen.
    static QStringList notWholeWhenShown(QWidget *window)
    {
        window->show();
        // A window never exposed yields one problem line naming it instead of any text check, so
        // the test still fails with a reason.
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
        // Held for the whole test, so all three windows below are built and shown while this row's
        // font is applied.
        const ApplicationFont applied(font);
        QStringList problems;
        {
            winPasswordCreate_MACOS_sheet create;
            problems << notWholeWhenShown(&create);
        }
        {
            // The window comes from instance(nullptr) and is owned here by the unique_ptr, which
            // deletes it at the end of the block.
            const std::unique_ptr<winPasswordChange_MACOS_sheet> change(winPasswordChange_MACOS_sheet::instance(nullptr));
            problems << notWholeWhenShown(change.get());
        }
        {
            const std::unique_ptr<winPasswordLogin_document> login(new winPasswordLogin_document);
            problems << notWholeWhenShown(login.get());
        }
        // Identical problem lines reported by more than one window are kept only once in the
        // failure message.
        problems.removeDuplicates();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    void fieldsReadWithTheirLabels_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("name");
        // The hidden and the readable variant of each field are expected to carry the same label
        // name.
        const struct
        {
            const char *window, *field, *name;
        } rows[] = {
            {"create", "TextFieldPasswordNewHidden", "New Password"},
            {"create", "TextFieldPasswordNewReadable", "New Password"},
            {"create", "TextFieldPasswordConfirmHidden", "Confirm New Password"},
            {"create", "TextFieldPasswordConfirmReadable", "Confirm New Password"},
            {"change", "TextFieldPasswordCurrentHidden", "Current Password"},
            {"change", "TextFieldPasswordCurrentReadable", "Current Password"},
            {"change", "TextFieldPasswordNewHidden", "New Password"},
            {"change", "TextFieldPasswordNewReadable", "New Password"},
            {"change", "TextFieldPasswordConfirmHidden", "Confirm New Password"},
            {"change", "TextFieldPasswordConfirmReadable", "Confirm New Password"},
            {"login", "TextFieldPassword", "Password"},
        };
        for (const auto &row : rows)
            QTest::addRow("%s, %s", row.window, row.field) << row.window << row.field << row.name;
    }

    // Assistive technology reads each password field, masked or plain, with
    // the name of the label beside it, and still never its text.
    void fieldsReadWithTheirLabels()
    {
        QFETCH(QString, window);
        QFETCH(QString, field);
        QFETCH(QString, name);
        std::unique_ptr<QWidget> shown;
        // Any window value other than create or change builds the login window.
        if (window == QLatin1String("create"))
            shown = std::make_unique<winPasswordCreate_MACOS_sheet>();
        else if (window == QLatin1String("change"))
            shown.reset(winPasswordChange_MACOS_sheet::instance(nullptr));
        else
            shown = std::make_unique<winPasswordLogin_document>();
        // Looked up by object name; a renamed or missing field fails at the check below instead of
        // crashing.
        auto *edit = shown->findChild<QLineEdit *>(field);
        QVERIFY(edit);
        const QString secret = QStringLiteral("Secret-Passw0rd");
        // The field is filled first, so the value and text-interface checks below have a known
        // secret that could show up.
        edit->setText(secret);
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(edit);
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::EditableText);
        QCOMPARE(face->text(QAccessible::Name), name);
        QVERIFY(face->state().passwordEdit);
        // No text interface may be offered, so the characters cannot be read through it either.
        QVERIFY(!face->textInterface());
        QVERIFY(!face->text(QAccessible::Value).contains(secret));
        // Cleared before the window is destroyed along with shown.
        edit->clear();
    }
};

// Returns a new test object with no parent, so whoever calls this must delete it.
QObject *makeTextsShownTest()
{
    return new TextsShownTest;
}

#include "tst_textsshown.moc"
