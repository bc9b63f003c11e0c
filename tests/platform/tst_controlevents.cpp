#include "platform/ControlEvents.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A field that claims every key combination for itself, as a text field
// does with its editing keys, and counts the key presses that reach it.
class ClaimingField : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    int presses = 0;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() != Qt::Key_Control)
            ++presses;
        return QLineEdit::event(event);
    }
};

} // namespace

// The key, mouse and focus hooks that windows put on their controls.
class TestControlEvents : public QObject
{
    Q_OBJECT

private slots:
    // A control's claim on a key combination is asked first: left to the
    // window, the combination runs the window's shortcut and never reaches
    // the control; otherwise the control keeps it.
    void keysLeftToTheWindowRunItsShortcut_data()
    {
        QTest::addColumn<bool>("hooked");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("shortcutRuns");
        QTest::newRow("no hook") << false << int(Qt::Key_E) << false;
        QTest::newRow("left to the window") << true << int(Qt::Key_E) << true;
        QTest::newRow("kept by the field") << true << int(Qt::Key_K) << false;
    }

    void keysLeftToTheWindowRunItsShortcut()
    {
        QFETCH(bool, hooked);
        QFETCH(int, key);
        QFETCH(bool, shortcutRuns);
        QWidget window;
        auto *field = new ClaimingField(&window);
        (new QVBoxLayout(&window))->addWidget(field);
        int runs = 0;
        for (Qt::Key shortcutKey : {Qt::Key_E, Qt::Key_K}) {
            auto *action = new QAction(&window);
            action->setShortcut(QKeySequence(Qt::CTRL | shortcutKey));
            action->setShortcutContext(Qt::WindowShortcut);
            connect(action, &QAction::triggered, &window, [&runs] { ++runs; });
            window.addAction(action);
        }
        QList<QKeyCombination> asked;
        if (hooked) {
            ControlEvents::of(field)->keysToWindow = [&asked](QKeyCombination keys) {
                asked << keys;
                return keys == QKeyCombination(Qt::ControlModifier, Qt::Key_E);
            };
        }
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus();

        QTest::keyClick(field, Qt::Key(key), Qt::ControlModifier);

        QCOMPARE(runs, shortcutRuns ? 1 : 0);
        QCOMPARE(field->presses, shortcutRuns ? 0 : 1);
        if (hooked)
            QVERIFY(asked.contains(QKeyCombination(Qt::ControlModifier, Qt::Key(key))));
    }
};

QObject *makeControlEventsTest()
{
    return new TestControlEvents;
}

#include "tst_controlevents.moc"
