#include "platform/Dialogs.h"
#include "platform/Keys.h"
#include "platform/MessageDialog.h"
#include "platform/Sheet.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// A sheet of two buttons and a field; its own keys can take Return, or
// close the sheet on it.
class KeySheet : public Sheet
{
public:
    enum class OwnReturn { Passes, Takes, Closes };

    KeySheet(ReturnPresses returnPresses, bool withDefault, EscCloses escCloses, OwnReturn own = OwnReturn::Passes)
        : Sheet(nullptr, Qt::Dialog)
        , m_own(own)
    {
        a = new QPushButton(QStringLiteral("A"), this);
        b = new QPushButton(QStringLiteral("B"), this);
        field = new QLineEdit(this);
        a->setGeometry(0, 0, 60, 20);
        b->setGeometry(70, 0, 60, 20);
        field->setGeometry(0, 30, 130, 20);
        withoutDefaultHabits(a);
        withoutDefaultHabits(b);
        connect(a, &QPushButton::clicked, this, [this] { pressed += QLatin1Char('A'); });
        connect(b, &QPushButton::clicked, this, [this] { pressed += QLatin1Char('B'); });
        setKeyRule(returnPresses, withDefault ? b : nullptr, escCloses);
    }

    bool Event_KeyDown(const QString &key) override
    {
        const int code = keyCodeOfText(key);
        if (code != KeyCode::Return && code != KeyCode::Enter)
            return false;
        if (m_own == OwnReturn::Closes)
            close();
        return m_own == OwnReturn::Takes;
    }

    QPushButton *a = nullptr;
    QPushButton *b = nullptr;
    QLineEdit *field = nullptr;
    QString pressed;

private:
    OwnReturn m_own;
};

// A sheet over a window, as the program's are.
class CoverSheet : public Sheet
{
public:
    explicit CoverSheet(QWidget *over)
        : Sheet(over, Qt::Dialog)
    {
        resize(200, 100);
    }
};

bool showActive(QWidget *sheet)
{
    sheet->show();
    sheet->activateWindow();
    return QTest::qWaitForWindowActive(sheet);
}

// What closes over a window, in order.
enum class Closing {
    BoxOverSheet,  // a message box over a sheet; the sheet stays
    BoxThenSheet,  // a message box, and its sheet at once (a "Success")
    Sheet,         // a sheet alone (Cancel)
    BoxOfNoWindow, // a box given no window, over the window
};

// Shows a real message box over `over` (none: a box of no window) and
// presses its OK.
bool answerMessageBox(QWidget *over)
{
    bool shown = false;
    QObject answering; // no answer is left pending past this call
    QTimer::singleShot(0, &answering, [&shown] {
        auto *box = qobject_cast<MessageDialog *>(QApplication::activeModalWidget());
        if (!box)
            return;
        shown = true;
        QTest::keyClick(box, Qt::Key_Return);
    });
    Dialogs::message(over, QStringLiteral("Success"));
    return shown;
}

} // namespace

Q_DECLARE_METATYPE(Sheet::ReturnPresses)
Q_DECLARE_METATYPE(KeySheet::OwnReturn)
Q_DECLARE_METATYPE(Closing)

// Every sheet's keys: the sheet's own handler first, then Return and Enter
// press the button its rule names while enabled, Esc closes only where the
// rule says so; a closed sheet presses nothing. One live instance a class.
class TestSheet : public QObject
{
    Q_OBJECT

private slots:
    void returnKey_data()
    {
        using R = Sheet::ReturnPresses;
        using Own = KeySheet::OwnReturn;
        QTest::addColumn<R>("rule");
        QTest::addColumn<bool>("onButton"); // the focus on A, else in the field
        QTest::addColumn<bool>("defaultEnabled");
        QTest::addColumn<Own>("own");
        QTest::addColumn<QString>("pressed");
        QTest::newRow("nothing, on a button") << R::Nothing << true << true << Own::Passes << "";
        QTest::newRow("nothing, in the field") << R::Nothing << false << true << Own::Passes << "";
        QTest::newRow("focused, on a button") << R::FocusedButton << true << true << Own::Passes << "A";
        QTest::newRow("focused, in the field") << R::FocusedButton << false << true << Own::Passes << "";
        QTest::newRow("focused else default, on a button") << R::FocusedElseDefault << true << true << Own::Passes << "A";
        QTest::newRow("focused else default, in the field") << R::FocusedElseDefault << false << true << Own::Passes
                                                             << "B";
        QTest::newRow("default disabled") << R::FocusedElseDefault << false << false << Own::Passes << "";
        QTest::newRow("default, on another button") << R::DefaultButton << true << true << Own::Passes << "B";
        QTest::newRow("default, in the field") << R::DefaultButton << false << true << Own::Passes << "B";
        QTest::newRow("the sheet's own key takes it") << R::DefaultButton << false << true << Own::Takes << "";
        QTest::newRow("the sheet's own key closed it") << R::DefaultButton << false << true << Own::Closes << "";
    }

    void returnKey()
    {
        QFETCH(Sheet::ReturnPresses, rule);
        QFETCH(bool, onButton);
        QFETCH(bool, defaultEnabled);
        QFETCH(KeySheet::OwnReturn, own);
        QFETCH(QString, pressed);
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            KeySheet sheet(rule, true, Sheet::EscCloses::No, own);
            sheet.b->setEnabled(defaultEnabled);
            QVERIFY(showActive(&sheet));
            QWidget *focus = onButton ? static_cast<QWidget *>(sheet.a) : sheet.field;
            focus->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), focus);
            QTest::keyClick(focus, key);
            QCOMPARE(sheet.pressed, pressed);
            QCOMPARE(sheet.isClosed(), own == KeySheet::OwnReturn::Closes);
        }
    }

    void escAndClosing()
    {
        for (const Sheet::EscCloses esc : {Sheet::EscCloses::No, Sheet::EscCloses::Yes}) {
            KeySheet sheet(Sheet::ReturnPresses::Nothing, false, esc);
            QVERIFY(showActive(&sheet));
            sheet.field->setFocus();
            QTest::keyClick(sheet.field, Qt::Key_Escape);
            const bool closes = esc == Sheet::EscCloses::Yes;
            QCOMPARE(sheet.isClosed(), closes);
            QCOMPARE(sheet.isVisible(), !closes);
            if (closes)
                QCOMPARE(sheet.result(), int(QDialog::Rejected));
        }

        // One live instance: the same while open, a new one once it closed.
        LiveSheet<KeySheet> live;
        auto make = [] { return new KeySheet(Sheet::ReturnPresses::Nothing, false, Sheet::EscCloses::No); };
        KeySheet *first = live.get(make);
        QCOMPARE(live.get(make), first);
        QCOMPARE(live.live(), first);
        first->reject();
        QVERIFY(first->isClosed());
        QCOMPARE(live.live(), nullptr);
        KeySheet *second = live.get(make);
        QVERIFY(second != first);
        delete first;
        delete second;
        QCOMPARE(live.live(), nullptr);
    }

    // As a message box or a sheet closes, the window under it has the
    // keyboard again: the sheet under a box, the window under a sheet, also
    // when a box and its sheet close one after the other with no event
    // between them (the window manager gave the focus to no window then).
    void theKeyboardGoesBackToTheWindowUnder_data()
    {
        QTest::addColumn<Closing>("closing");
        QTest::addColumn<bool>("toSheet"); // else to the window
        QTest::newRow("a box over a sheet") << Closing::BoxOverSheet << true;
        QTest::newRow("a box, then its sheet") << Closing::BoxThenSheet << false;
        QTest::newRow("a sheet alone") << Closing::Sheet << false;
        QTest::newRow("a box of no window") << Closing::BoxOfNoWindow << false;
    }

    void theKeyboardGoesBackToTheWindowUnder()
    {
        QFETCH(Closing, closing);
        QFETCH(bool, toSheet);
        QWidget window;
        window.resize(400, 300);
        auto *field = new QLineEdit(&window);
        QVERIFY(showActive(&window));
        field->setFocus();
        CoverSheet sheet(&window);
        if (closing != Closing::BoxOfNoWindow) {
            sheet.open();
            sheet.activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), &sheet);
        }

        switch (closing) {
        case Closing::BoxOverSheet:
            QVERIFY(answerMessageBox(&sheet));
            break;
        case Closing::BoxThenSheet:
            QVERIFY(answerMessageBox(&sheet));
            sheet.accept();
            break;
        case Closing::Sheet:
            sheet.reject();
            break;
        case Closing::BoxOfNoWindow:
            QVERIFY(answerMessageBox(nullptr));
            break;
        }
        QWidget *const under = toSheet ? static_cast<QWidget *>(&sheet) : &window;
        QTRY_COMPARE(QApplication::activeWindow(), under);
        if (!toSheet)
            QCOMPARE(QApplication::focusWidget(), field);
    }
};

QObject *makeSheetTest()
{
    return new TestSheet;
}

#include "tst_sheet.moc"
