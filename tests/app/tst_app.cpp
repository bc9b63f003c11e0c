#include "app/App.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class AppTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    QStringList m_messages;
    QList<int> m_quits;

private slots:
    void initTestCase()
    {
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toUtf8());
        Dialogs::setAnswerer({[this](const QString &text) { m_messages << text; }, {}, {}});
    }

    void init()
    {
        m_messages.clear();
        m_quits.clear();
    }

    void defaults()
    {
        App app;
        QCOMPARE(&App::instance(), &app);
        QCOMPARE(app.p_title, QStringLiteral("Tavrel"));
        QVERIFY(app.p_password.isEmpty());
        QVERIFY(app.p_firstRun);
        QCOMPARE(app.p_sliderFontValue, 14);
        QCOMPARE(app.p_cardRowID, 0);
        QVERIFY(!app.p_cardDirtyTF);
        QCOMPARE(app.p_HelpFileHTMLFolder, QStringLiteral("TavrelHelp"));
        QCOMPARE(app.p_colorSkyBlueLight, QColor(0xB6, 0xE0, 0xFF));
        QCOMPARE(app.p_colorBlueLighter, QColor(0x04, 0x33, 0xFF));
        QCOMPARE(app.p_colorTextDisabled, QColor(0x80, 0x80, 0x80));
        QCOMPARE(app.version.shown(), QStringLiteral("3.1.0a"));
        QCOMPARE(app.vacuumStateText(), QString());
        app.p_vacuumState = App::VacuumState::Complete;
        QCOMPARE(app.vacuumStateText(), QStringLiteral("Vacuum Complete"));
    }

    void foldersFollowTheUsersHome()
    {
        QCOMPARE(Paths::dataFolder(), m_home.filePath(QStringLiteral("data/org.tavrel.Tavrel")));
        QCOMPARE(Paths::databaseFile(), m_home.filePath(QStringLiteral("data/org.tavrel.Tavrel/tavrelV3a")));
        QVERIFY(Paths::exportsFolder().endsWith(QStringLiteral("/org.tavrel.Tavrel.Exports")));
    }

    void quitIsRefusedOnlyWithUnsavedChanges()
    {
        App app;
        QVERIFY(!app.Event_CancelClose());
        QVERIFY(m_messages.isEmpty());
        app.p_cardDirtyTF = true;
        QVERIFY(app.Event_CancelClose());
        QCOMPARE(m_messages, QStringList{QStringLiteral("ESC (Escape) to save or discard changes first.")});
    }

    void createsFolderAndEncryptedFile()
    {
        App app;
        app.setQuitHandler([this](int code) { m_quits << code; });
        app.Event_Open();
        QVERIFY(app.p_db && !app.p_db->isConnected());
        QVERIFY(!QFile::exists(app.p_db_databaseFile));

        QVERIFY(app.m_db_1_createFolder());
        QVERIFY(QFileInfo(Paths::dataFolder()).isDir());
        // The folder is left as it is when it exists.
        QFile marker(QDir(Paths::dataFolder()).filePath(QStringLiteral("marker")));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
        QVERIFY(app.m_db_1_createFolder());
        QVERIFY(marker.exists());

        app.setPassword(app.m_encryptPW(QStringLiteral("Abcdef1!")));
        QCOMPARE(app.m_db_2_createFileMainDbOnDisk(), App::CreateFileResult::Created);
        QCOMPARE(app.p_db_databaseFile, Paths::databaseFile());
        QVERIFY(app.p_db->isConnected());
        QVERIFY(m_messages.isEmpty());

        // An existing file is neither opened nor written again.
        const QDateTime modified = QFileInfo(app.p_db_databaseFile).lastModified();
        app.p_db->close();
        QCOMPARE(app.m_db_2_createFileMainDbOnDisk(), App::CreateFileResult::AlreadyExists);
        QVERIFY(!app.p_db->isConnected());
        QCOMPARE(QFileInfo(app.p_db_databaseFile).lastModified(), modified);

        Database check;
        check.setDatabaseFile(Paths::databaseFile());
        check.setEncryptionKey(SecretBytes("aes256:9C50D85DB5D3CC41", 23));
        QVERIFY(check.connect());
        check.setEncryptionKey(SecretBytes("aes256:9C50D85DB5D3CC4", 22));
        QVERIFY(!check.connect());
        QVERIFY(m_quits.isEmpty());
        QVERIFY(QFile::remove(Paths::databaseFile()));
        QVERIFY(marker.remove());
    }

    void aFileThatCannotBeWrittenIsReported()
    {
        App app;
        app.setQuitHandler([this](int code) { m_quits << code; });
        app.Event_Open();
        QVERIFY(app.m_db_1_createFolder());
        // A "folder" that is a file: nothing can be created inside it, even as root.
        app.p_db_databaseFolder = m_home.filePath(QStringLiteral("not-a-folder"));
        QFile blocker(app.p_db_databaseFolder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        app.setPassword(app.m_encryptPW(QStringLiteral("Abcdef1!")));
        QCOMPARE(app.m_db_2_createFileMainDbOnDisk(), App::CreateFileResult::Failed);
        QCOMPARE(m_messages, QStringList{QStringLiteral("Cannot write to disk.")});
        QCOMPARE(m_quits, QList<int>{0});
        QVERIFY(!app.p_db->isConnected());
    }
};

QTEST_MAIN(AppTest)
#include "tst_app.moc"
