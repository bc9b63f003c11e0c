#include "WindowFixture.h"

#include "app/App.h"
#include "mainwindow/WindowPlacement.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The window size kept in a real card store: stored on close, applied by the
// one-second timer and by Restore Window Size.
class TestWinMainStore : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    std::unique_ptr<App> m_app;
    QStringList m_messages;
    QList<int> m_quits;

    // The screen of the examples: a 25-pixel menu bar, 1440 x 875 below it.
    const QRect m_screen{0, 25, 1440, 875};

    QString setting(const QString &name) const
    {
        return m_app->db()->selectValue(QStringLiteral("Select value from parameters where name = ?;"), {name});
    }
    void storeSize(const QString &width, const QString &height)
    {
        const QString sql = QStringLiteral("Update parameters set value = ? where name = ?;");
        m_app->db()->execute(sql, {width, QStringLiteral("winWidth")});
        m_app->db()->execute(sql, {height, QStringLiteral("winHeight")});
    }
    // The content area in screen coordinates, once the window has settled.
    // Where the window's content area (under its menu bar) is on the screen.
    static QRect placed(winMain *window)
    {
        QTest::qWait(0);
        const QWidget *content = window->centralWidget();
        return QRect(content->mapToGlobal(QPoint(0, 0)), content->size());
    }
    // Where a window placed at `bare` (as if it had no frame) goes with its
    // frame: the frame, too, stays on the screen, so a window cut to the
    // screen's height loses the frame's height, and one against an edge of
    // the screen moves off it by the frame's width there.
    static QRect withFrame(QRect bare, const QRect &screen, const QMargins &frame)
    {
        if (bare.height() == screen.height())
            bare.setHeight(bare.height() - frame.top() - frame.bottom());
        if (bare.top() == screen.top())
            bare.translate(0, frame.top());
        else if (bare.bottom() == screen.bottom())
            bare.translate(0, -frame.bottom());
        if (bare.left() == screen.left())
            bare.translate(frame.left(), 0);
        else if (bare.right() == screen.right())
            bare.translate(-frame.right(), 0);
        return bare;
    }
    // The window's frame and menu bar around its content area.
    static QMargins frameOf(winMain *window)
    {
        const QRect outer = window->frameGeometry();
        const QRect inner = placed(window);
        return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                        outer.bottom() - inner.bottom());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_DATA_HOME", QDir(m_home.path()).filePath(QStringLiteral("data")).toUtf8());
        WindowPlacement::setAvailableAreaOverride(m_screen);
        Dialogs::setAnswerer({[this](const QString &text) { m_messages << text; }, {}, {}});

        m_app = std::make_unique<App>();
        m_app->setQuitHandler([this](int code) { m_quits << code; });
        m_app->setDatabaseFolder(Paths::dataFolder());
        m_app->setDatabaseFile(Paths::databaseFile());
        m_app->setDb(std::make_unique<Database>());
        m_app->setPassword(m_app->m_encryptPW(QStringLiteral("Abcdef1!")));
        QVERIFY(m_app->m_db_createStore());
        m_app->db()->setEncryptionKey(m_app->databaseKey());
        QVERIFY(m_app->db()->connect());
        QCOMPARE(setting(QStringLiteral("winWidth")), QStringLiteral("640"));
        QCOMPARE(setting(QStringLiteral("winHeight")), QStringLiteral("400"));
    }

    void cleanupTestCase() { finishWindowTests(m_app); }

    void init()
    {
        m_messages.clear();
        m_quits.clear();
        m_app->cardState().setDirty(false);
        storeSize(QStringLiteral("640"), QStringLiteral("400"));
    }

    void cleanup()
    {
        WindowPlacement::setAvailableAreaOverride(m_screen);
        closeMainWindow();
    }

    void sizeIsStoredOnCloseAndRestored()
    {
        winMain *window = openMainWindow();
        QVERIFY(window);
        window->resizeContent(1024, 768);
        QTRY_COMPARE(window->contentWidth(), 1024);
        QVERIFY(window->close());
        QCOMPARE(setting(QStringLiteral("winWidth")), QStringLiteral("1024"));
        QCOMPARE(setting(QStringLiteral("winHeight")), QStringLiteral("768"));
        QCOMPARE(m_quits, QList<int>{0});
        closeMainWindow();

        // A new window opens at the stored size, centred, and takes it once
        // more a second later, where it is.
        window = openMainWindow();
        QVERIFY(window);
        const QRect centred = withFrame(QRect(208, 53, 1024, 768), m_screen, frameOf(window));
        QCOMPARE(placed(window), centred);
        window->Timer_winMainOpenSetWindowSize_Action();
        QCOMPARE(placed(window), centred);
    }

    void closeRefusedKeepsTheStoredSize()
    {
        winMain *window = openMainWindow();
        QVERIFY(window);
        window->resizeContent(900, 700);
        QTRY_COMPARE(window->contentWidth(), 900);
        m_app->cardState().setDirty(true);
        QVERIFY(!window->close());
        QCOMPARE(m_messages, QStringList{QStringLiteral("ESC (Escape) to save or discard changes first.")});
        QCOMPARE(setting(QStringLiteral("winWidth")), QStringLiteral("640"));
        QCOMPARE(setting(QStringLiteral("winHeight")), QStringLiteral("400"));
        QVERIFY(m_quits.isEmpty());
    }

    void storedSizeIsClampedToTheScreen_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("expected");

        // Applied where the window stands (400, 237), then kept on the screen.
        QTest::newRow("fits") << "700" << "500" << m_screen << QRect(400, 237, 700, 500);
        QTest::newRow("reaches past the bottom right")
            << "1200" << "800" << m_screen << QRect(240, 100, 1200, 800);
        QTest::newRow("larger than the screen") << "1000" << "900" << QRect(0, 25, 1280, 775)
                                                << QRect(280, 25, 1000, 775);
        QTest::newRow("not a number keeps that dimension") << "wide" << "500" << m_screen
                                                           << QRect(400, 237, 640, 500);
    }

    void storedSizeIsClampedToTheScreen()
    {
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(QRect, screen);
        QFETCH(QRect, expected);
        winMain *window = openMainWindow();
        QVERIFY(window);
        QCOMPARE(placed(window), QRect(400, 237, 640, 400));
        storeSize(width, height);
        WindowPlacement::setAvailableAreaOverride(screen);
        window->Timer_winMainOpenSetWindowSize_Action();
        QTRY_COMPARE(placed(window), withFrame(expected, screen, frameOf(window)));
        QVERIFY(screen.contains(window->frameGeometry()));
    }

    void restoreWindowSize_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QString>("storedWidth");
        QTest::addColumn<QString>("storedHeight");
        QTest::addColumn<QRect>("expected");
        QTest::addColumn<int>("westPosition");

        QTest::newRow("640 x 400 takes the stored size")
            << QSize(640, 400) << "900" << "700" << QRect(270, 87, 900, 700) << 200;
        QTest::newRow("641 x 400 goes back to 640 x 400")
            << QSize(641, 400) << "900" << "700" << QRect(400, 237, 640, 400) << 13;
        QTest::newRow("stored 640 x 400 only centres")
            << QSize(640, 400) << "640" << "400" << QRect(400, 237, 640, 400) << 200;
    }

    void restoreWindowSize()
    {
        QFETCH(QSize, window);
        QFETCH(QString, storedWidth);
        QFETCH(QString, storedHeight);
        QFETCH(QRect, expected);
        QFETCH(int, westPosition);
        winMain *w = openMainWindow();
        QVERIFY(w);
        w->setGeometry(10, 40, window.width(), window.height());
        QTRY_COMPARE(w->contentWidth(), window.width());
        w->WindowSplitterWest->setPosition(200);
        storeSize(storedWidth, storedHeight);

        QVERIFY(w->_DefaultWindowSize_Action());
        QTRY_COMPARE(placed(w), expected);
        QCOMPARE(w->WindowSplitterWest->Position(), westPosition);
        // The command only reads the stored size.
        QCOMPARE(setting(QStringLiteral("winWidth")), storedWidth);
        QCOMPARE(setting(QStringLiteral("winHeight")), storedHeight);
    }
};

QObject *makeWinMainStoreTest()
{
    return new TestWinMainStore;
}

#include "tst_winmainstore.moc"
