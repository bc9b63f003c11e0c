#include "platform/ControlEvents.h"

#include <QAction>
#include <QDropEvent>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QApplication>
#include <QUrl>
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

// A drag's data: URLs, text, a picture, or bytes of a type of their own.
QMimeData *dragData(const QString &kind, const QList<QUrl> &urls)
{
    auto *mime = new QMimeData;
    if (kind == QLatin1String("urls"))
        mime->setUrls(urls);
    else if (kind == QLatin1String("text"))
        mime->setText(QStringLiteral("dropped text"));
    else if (kind == QLatin1String("picture"))
        mime->setImageData(QImage(4, 4, QImage::Format_RGB32));
    else
        mime->setData(QStringLiteral("application/x-tavrel-test"), QByteArray("raw"));
    return mime;
}

} // namespace

// The key, mouse and focus hooks that windows put on their controls.
class TestControlEvents : public QObject
{
    Q_OBJECT

private slots:
    // Qt gives a disabled control no drag events (a real drag under X11
    // skips it): while disabled, a control that takes drops hands them to its
    // parent, which takes them over the control's place only; enabled again,
    // it takes them itself.
    void aDisabledControlsDropsAreTakenByItsParent()
    {
        QWidget parent;
        parent.resize(300, 200);
        auto *area = new QPlainTextEdit(&parent);
        area->setGeometry(100, 50, 150, 100);
        parent.show();
        QStringList dropped;
        ControlEvents::of(area)->dropObject = [&](const QStringList &paths) { dropped << paths; };
        ControlEvents::of(area)->acceptDrops(ControlEvents::DropFiles);
        QVERIFY(area->viewport()->acceptDrops());

        area->setEnabled(false);
        QVERIFY(!area->acceptDrops() && !area->viewport()->acceptDrops());
        QVERIFY(parent.acceptDrops());
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))});
        // The drag enters the parent at its edge: it is taken there, so that
        // the moves over the control still come; a move or drop beside the
        // control is refused.
        const auto dropAt = [&](QPoint at) {
            QDragEnterEvent enter(QPoint(0, 0), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&parent, &enter);
            QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&parent, &move);
            QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&parent, &drop);
            return enter.isAccepted() && move.isAccepted() && drop.isAccepted();
        };
        QVERIFY(!dropAt(QPoint(20, 20))); // beside the control
        QVERIFY(dropped.isEmpty());
        QVERIFY(dropAt(area->geometry().center()));
        QCOMPARE(dropped, QStringList{QStringLiteral("/tmp/a.txt")});

        area->setEnabled(true);
        QVERIFY(area->acceptDrops() && area->viewport()->acceptDrops());
        dropped.clear();
        QVERIFY(!dropAt(area->geometry().center())); // the enabled control takes its own
        QVERIFY(dropped.isEmpty());
    }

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

    // A control that registers every kind takes every drag: its handler gets
    // the drop's files (those of its items when the first is a local file),
    // and a text area never inserts what was dropped. A control that keeps
    // the default takes files only.
    void dropsReachTheHandlerAlone_data()
    {
        QTest::addColumn<bool>("everyKind");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QStringList>("paths");
        const QUrl a = QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"));
        const QUrl folder = QUrl::fromLocalFile(QStringLiteral("/tmp/Photos"));
        const QUrl web(QStringLiteral("https://example.org/b.txt"));
        const QStringList both{QStringLiteral("/tmp/a.txt"), QStringLiteral("/tmp/Photos")};
        QTest::newRow("files, in drag order, others left out")
            << true << "urls" << QList<QUrl>{a, web, folder} << true << both;
        QTest::newRow("first item not a file: none") << true << "urls" << QList<QUrl>{web, a} << true << QStringList();
        QTest::newRow("text") << true << "text" << QList<QUrl>() << true << QStringList();
        QTest::newRow("picture") << true << "picture" << QList<QUrl>() << true << QStringList();
        QTest::newRow("raw data") << true << "raw" << QList<QUrl>() << true << QStringList();
        QTest::newRow("default: files") << false << "urls" << QList<QUrl>{a, folder} << true << both;
        QTest::newRow("default: no text") << false << "text" << QList<QUrl>() << false << QStringList();
        QTest::newRow("default: no file first")
            << false << "urls" << QList<QUrl>{web, a} << false << QStringList();
    }

    void dropsReachTheHandlerAlone()
    {
        QFETCH(bool, everyKind);
        QFETCH(QString, kind);
        QFETCH(QList<QUrl>, urls);
        QFETCH(bool, taken);
        QFETCH(QStringList, paths);
        QWidget window;
        auto *area = new QPlainTextEdit(QStringLiteral("card"), &window);
        auto *panel = new QGroupBox(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(area);
        layout->addWidget(panel);
        const ControlEvents::DropKinds all = ControlEvents::DropRawData | ControlEvents::DropFiles
            | ControlEvents::DropPictures | ControlEvents::DropText;
        QList<QStringList> drops;
        for (QWidget *control : {static_cast<QWidget *>(area), static_cast<QWidget *>(panel)}) {
            ControlEvents *events = ControlEvents::of(control);
            events->dropObject = [&drops](const QStringList &p) { drops << p; };
            if (everyKind)
                events->acceptDrops(all);
            else
                control->setAcceptDrops(true);
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // A drag is taken when it is accepted as it enters and moves, and its
        // drop is then handled. (A text area takes text drags of its own:
        // the default is seen on the panel.)
        QList<QWidget *> targets{panel};
        if (everyKind)
            targets.prepend(area->viewport());
        for (QWidget *target : targets) {
            std::unique_ptr<QMimeData> mime(dragData(kind, urls));
            const QPoint at(target->width() / 2, target->height() / 2);
            QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
            enter.setAccepted(false);
            QApplication::sendEvent(target, &enter);
            QDragMoveEvent move(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
            move.setAccepted(false);
            QApplication::sendEvent(target, &move);
            QCOMPARE(enter.isAccepted() && move.isAccepted(), taken);
            QDropEvent drop(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &drop);
        }
        QList<QStringList> expected;
        if (taken) {
            for (qsizetype i = 0; i < targets.size(); ++i)
                expected << paths;
        }
        QCOMPARE(drops, expected);
        QCOMPARE(area->toPlainText(), QStringLiteral("card"));
    }
};

QObject *makeControlEventsTest()
{
    return new TestControlEvents;
}

#include "tst_controlevents.moc"
