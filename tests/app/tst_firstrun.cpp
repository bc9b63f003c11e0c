// A first run as a new user makes it: the creation sheet, a password, "Restart".
#include "app/App.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

class FirstRunTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    QStringList m_messages;
    QList<int> m_quits;

    static QDialog *creationSheet()
    {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QStringLiteral("winPasswordCreate_MACOS_sheet") && widget->isVisible())
                return qobject_cast<QDialog *>(widget);
        return nullptr;
    }

    // Starts the program's start-up and acts on the creation sheet once it is up.
    void startWith(const std::function<void(QDialog *)> &user)
    {
        m_messages.clear();
        m_quits.clear();
        App app;
        app.setQuitHandler([this](int code) { m_quits << code; });
        bool acted = false;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&] {
            if (QDialog *sheet = creationSheet(); sheet && !acted) {
                acted = true;
                poll.stop();
                user(sheet);
            }
        });
        poll.start();
        app.Event_Open();
        QVERIFY(acted);
    }

    // Runs the sqlcipher tool on the store with a key and optional settings.
    static QString sqlcipher(const QString &file, const QString &script)
    {
        QProcess tool;
        tool.start(QStringLiteral("sqlcipher"), {file});
        if (!tool.waitForStarted(5000))
            return QStringLiteral("<no sqlcipher tool>");
        tool.write(script.toUtf8());
        tool.closeWriteChannel();
        tool.waitForFinished(30000);
        return QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError()).trimmed();
    }

private slots:
    void initTestCase()
    {
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("share")).toUtf8());
        Dialogs::setAnswerer({[this](const QString &text) { m_messages << text; }, {}, {}});
    }

    void cancelOrEscCreatesNothing_data()
    {
        QTest::addColumn<bool>("useEsc");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Esc") << true;
    }

    void cancelOrEscCreatesNothing()
    {
        QFETCH(bool, useEsc);
        startWith([&](QDialog *sheet) {
            QTest::keyClicks(sheet->findChild<QLineEdit *>(QStringLiteral("TextFieldPasswordNewHidden")), QStringLiteral("Abcdef1!"));
            if (useEsc)
                QTest::keyClick(sheet, Qt::Key_Escape);
            else
                QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("PushButtonCancel")), Qt::LeftButton);
        });
        QCOMPARE(m_quits, QList<int>{0});
        QVERIFY(m_messages.isEmpty()); // no "Restart"
        QVERIFY(!QFileInfo::exists(Paths::dataFolder()));
    }

    void setPasswordMakesAnEncryptedStoreAndAsksForRestart()
    {
        startWith([](QDialog *sheet) {
            auto *setPassword = sheet->findChild<QPushButton *>(QStringLiteral("PushButtonSetPassword"));
            QVERIFY(setPassword);
            QVERIFY(!setPassword->isEnabled());
            QTest::keyClicks(sheet->findChild<QLineEdit *>(QStringLiteral("TextFieldPasswordNewHidden")), QStringLiteral("Abcdef1!"));
            QTest::keyClicks(sheet->findChild<QLineEdit *>(QStringLiteral("TextFieldPasswordConfirmHidden")), QStringLiteral("Abcdef1!"));
            QTRY_VERIFY_WITH_TIMEOUT(setPassword->isEnabled(), 2000);
            QTest::mouseClick(setPassword, Qt::LeftButton);
        });
        QCOMPARE(m_messages, QStringList{QStringLiteral("Restart")});
        QCOMPARE(m_quits, QList<int>{0});
        const QString store = QDir(m_home.filePath(QStringLiteral("share"))).filePath(QStringLiteral("org.tavrel.Tavrel/tavrelV3a"));
        QVERIFY(QFile::exists(store));
        QCOMPARE(QDir(QFileInfo(store).path()).entryList(QDir::Files), QStringList{QStringLiteral("tavrelV3a")});

        const QString settings = QStringLiteral("PRAGMA cipher_page_size = 4096;\nPRAGMA kdf_iter = 256000;\n");
        const QString count = QStringLiteral("SELECT count(*) FROM cards;\n");
        QCOMPARE(sqlcipher(store, QStringLiteral("PRAGMA key = 'aes256:9C50D85DB5D3CC41';\n") + settings + count),
                 QStringLiteral("1"));
        QVERIFY(sqlcipher(store, QStringLiteral("PRAGMA key = 'aes256:9C50D85DB5D3CC42';\n") + settings + count)
                    .contains(QStringLiteral("not a database")));
        QVERIFY(sqlcipher(store, QStringLiteral("PRAGMA key = 'aes256:9C50D85DB5D3CC41';\n") + count)
                    .contains(QStringLiteral("not a database")));
        QVERIFY(sqlcipher(store, count).contains(QStringLiteral("not a database")));
    }

    void aSecondStartFindsTheStore()
    {
        m_quits.clear();
        App app;
        app.setQuitHandler([this](int code) { m_quits << code; });
        app.Event_Open();
        QWidget *login = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QStringLiteral("winPasswordLogin_document") && widget->isVisible())
                login = widget;
        QVERIFY(login);
        QVERIFY(!creationSheet());
        QVERIFY(m_quits.isEmpty());
        login->close();
    }
};

QObject *makeFirstRunTest()
{
    return new FirstRunTest;
}

#include "tst_firstrun.moc"
