/*
 * Checks the application's start-up store handling under a temporary home whose name holds an
 * apostrophe: defaults, paths, refusal to quit, card-state signals, and each step that builds the
 * encrypted store (folder, file under a temporary suffix, tables, rules, search fields, final
 * name). Dialog texts go to the answerer set in initTestCase and quit codes go to a handler each
 * test installs, so tests compare them as lists that init empties. The store on disk is shared:
 * rerunsAddOnlyWhatIsMissing uses the one the test before it left, so QtTest's declaration order
 * matters, while other tests call removeStore first. makeAppTest hands a new instance to the
 * runner.
 */
#include "FileModes.h"
#include "app/App.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "shared/PasswordDigest.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class AppTest : public QObject
{
    Q_OBJECT

private:
    // Holds the home folder and everything the run writes; it is deleted with the test object.
    QTemporaryDir m_home;
    // Each text the dialogs answerer received, in order.
    QStringList m_messages;
    // Exit codes passed to the quit handler; empty means the app never asked to quit.
    QList<int> m_quits;

private slots:
    // The apostrophe puts a quote character into every path derived from HOME.
    QString home() const { return m_home.filePath(QStringLiteral("O'Brien's home")); }

    // Every row of a table as text, for before/after comparisons.
    static QStringList dump(Database &db, const QString &table)
    {
        // Cells are joined with '|' and rows are ordered by rowid, so two dumps are equal only
        // when every row holds the same text in the same order.
        QStringList rows;
        Query q = db.select(QStringLiteral("SELECT * FROM %1 ORDER BY rowid;").arg(table));
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.columnCount(); ++i)
                cells << QString::fromUtf8(q.bytes(i));
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

    // Keys the file with the password's digest plus the database's key prefix; null when connect
    // fails, as with a wrong password.
    std::unique_ptr<Database> openStore(const QString &password)
    {
        auto db = std::make_unique<Database>();
        db->setDatabaseFile(Paths::databaseFile());
        db->setEncryptionKey(passwordDigest(password).withPrefix(Database::KeyPrefix));
        if (!db->connect())
            return nullptr;
        return db;
    }

    // What start-up sets before it looks for the store.
    static void prepare(App &app)
    {
        // The folder and file come from Paths, so they follow the HOME and XDG_DATA_HOME set in
        // initTestCase; the new Database starts unconnected.
        app.setDatabaseFolder(Paths::dataFolder());
        app.setDatabaseFile(Paths::databaseFile());
        app.setDb(std::make_unique<Database>());
    }

    void removeStore()
    {
        // Clears both the store and any file under the temporary name; a missing file is not an
        // error here.
        QFile::remove(Paths::databaseFile());
        QFile::remove(Paths::databaseFile() + App::newStoreSuffix());
    }

    void initTestCase()
    {
        // A home folder with an apostrophe: every path the store holds passes through it.
        QVERIFY(QDir().mkpath(home()));
        // Set before any Paths call, so foldersFollowTheUsersHome finds the data folder under
        // home/data.
        qputenv("HOME", home().toUtf8());
        qputenv("XDG_DATA_HOME", QDir(home()).filePath(QStringLiteral("data")).toUtf8());
        // Records each message instead of showing a dialog; the other two members are left empty.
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
        // The App makes itself the instance while it lives.
        QCOMPARE(&App::instance(), &app);
        QCOMPARE(app.p_title, QStringLiteral("Tavrel"));
        QVERIFY(app.password().isEmpty());
        QVERIFY(app.firstRun());
        QCOMPARE(app.sliderFontValue(), 14);
        QCOMPARE(app.cardState().currentRowId(), 0);
        QVERIFY(!app.cardState().dirty());
        QCOMPARE(app.p_HelpFileHTMLFolder, QStringLiteral("TavrelHelp"));
        QCOMPARE(app.p_colorSkyBlueLight, QColor(0xB6, 0xE0, 0xFF));
        QCOMPARE(app.p_colorBlueLighter, QColor(0x04, 0x33, 0xFF));
        QCOMPARE(app.p_colorTextDisabled, QColor(0x80, 0x80, 0x80));
        QCOMPARE(app.version.shown(), QStringLiteral("3.1.0a"));
        // There is no vacuum text until a state is set.
        QCOMPARE(app.vacuumStateText(), QString());
        app.setVacuumState(App::VacuumState::Complete);
        QCOMPARE(app.vacuumStateText(), QStringLiteral("Vacuum Complete"));
    }

    void foldersFollowTheUsersHome()
    {
        QCOMPARE(Paths::dataFolder(), QDir(home()).filePath(QStringLiteral("data/org.tavrel.Tavrel")));
        QCOMPARE(Paths::databaseFile(), QDir(home()).filePath(QStringLiteral("data/org.tavrel.Tavrel/tavrelV3a")));
        QVERIFY(Paths::exportsFolder().endsWith(QStringLiteral("/org.tavrel.Tavrel.Exports")));
    }

    void quitIsRefusedOnlyWithUnsavedChanges()
    {
        App app;
        // With a clean card, closing goes ahead silently; once dirty, it is cancelled with exactly
        // one message.
        QVERIFY(!app.Event_CancelClose());
        QVERIFY(m_messages.isEmpty());
        app.cardState().setDirty(true);
        QVERIFY(app.Event_CancelClose());
        QCOMPARE(m_messages, QStringList{QStringLiteral("ESC (Escape) to save or discard changes first.")});
    }

    // The card's state tells each change once, and nothing that is no change.
    void cardStateTellsItsChanges()
    {
        CardState state;
        QSignalSpy shown(&state, &CardState::shownCardChanged);
        QSignalSpy dirty(&state, &CardState::dirtyChanged);
        // The shown-card signal fires only when the (row, in rows) pair changes: (7,false) fires,
        // a second (7,false) does not, (7,true) fires again, for two in all.
        state.setCurrentRowId(7); // asked for, not yet shown
        QCOMPARE(shown.count(), 0);
        state.setShown(7, false);
        state.setShown(7, false);
        state.setShown(7, true); // the same card, now in display rows
        QCOMPARE(shown.count(), 2);
        QCOMPARE(shown.last().first().toLongLong(), 7);
        QVERIFY(state.shownInRows());
        // true, true, false gives two signals, the repeat adding none.
        state.setDirty(true);
        state.setDirty(true);
        state.setDirty(false);
        QCOMPARE(dirty.count(), 2);
        QCOMPARE(dirty.first().first().toBool(), true);
        QCOMPARE(dirty.last().first().toBool(), false);
        QCOMPARE(state.currentRowId(), 7);
    }

    void createsFolderAndEncryptedFile()
    {
        // The modes do not come from the umask: the most open one changes nothing.
        UmaskScope umask(0);
        App app;
        app.setQuitHandler([this](int code) { m_quits << code; });
        prepare(app);
        QVERIFY(app.db() && !app.db()->isConnected());
        QVERIFY(!QFile::exists(app.databaseFile()));

        QVERIFY(app.m_db_1_createFolder());
        QVERIFY(QFileInfo(Paths::dataFolder()).isDir());
        // The mode is 700 even though umask 0 would leave the folder open to all.
        QCOMPARE(modeOf(Paths::dataFolder()), QStringLiteral("700"));
        // The folder is left as it is when it exists.
        QFile marker(QDir(Paths::dataFolder()).filePath(QStringLiteral("marker")));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
        // A second call on the existing folder still succeeds, and the file inside survives.
        QVERIFY(app.m_db_1_createFolder());
        QVERIFY(marker.exists());

        app.setPassword(app.m_encryptPW(QStringLiteral("Abcdef1!")));
        QCOMPARE(app.m_db_2_createFileMainDbOnDisk(), App::CreateFileResult::Created);
        QCOMPARE(app.databaseFile(), Paths::databaseFile());
        QVERIFY(app.db()->isConnected());
        QVERIFY(m_messages.isEmpty());
        // The new store is built under its temporary name, keyed with the digest.
        const QString building = Paths::databaseFile() + App::newStoreSuffix();
        // Until the store is finished, the connection is to the file under the temporary name, not
        // the final one.
        QCOMPARE(app.db()->databaseFile(), building);
        QCOMPARE(modeOf(building), QStringLiteral("600"));
        app.db()->close();
        Database check;
        check.setDatabaseFile(building);
        // The full 23-byte key opens the file and the same key less its last byte does not, so the
        // file is encrypted and every byte of the key counts.
        check.setEncryptionKey(SecretBytes("aes256:9C50D85DB5D3CC41", 23));
        QVERIFY(check.connect());
        check.setEncryptionKey(SecretBytes("aes256:9C50D85DB5D3CC4", 22));
        QVERIFY(!check.connect());
        QVERIFY(QFile::remove(building));

        // An existing store is neither opened nor written.
        QFile existing(Paths::databaseFile());
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("kept");
        existing.close();
        // A present final file makes creation stop at once: AlreadyExists, no connection, no
        // temporary file, content untouched.
        QCOMPARE(app.m_db_2_createFileMainDbOnDisk(), App::CreateFileResult::AlreadyExists);
        QVERIFY(!app.db()->isConnected());
        QVERIFY(!QFile::exists(building));
        QVERIFY(existing.open(QIODevice::ReadOnly));
        QCOMPARE(existing.readAll(), QByteArray("kept"));
        existing.close();
        QVERIFY(existing.remove());
        QVERIFY(marker.remove());
        // None of these outcomes asked the app to quit.
        QVERIFY(m_quits.isEmpty());
    }

    void aFileThatCannotBeWrittenIsReported()
    {
        App app;
        app.setQuitHandler([this](int code) { m_quits << code; });
        prepare(app);
        // A "folder" that is a file: nothing can be created inside it, even as root.
        app.setDatabaseFolder(m_home.filePath(QStringLiteral("not-a-folder")));
        QFile blocker(app.databaseFolder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        app.setPassword(app.m_encryptPW(QStringLiteral("Abcdef1!")));
        // Failed, with one message naming the blocking path.
        QCOMPARE(app.m_db_2_createFileMainDbOnDisk(), App::CreateFileResult::Failed);
        QCOMPARE(m_messages, QStringList{QStringLiteral("Cannot write to disk. %1 is a file, not a folder.")
                                             .arg(app.databaseFolder())});
        QVERIFY(!app.db()->isConnected());
    }

    void newStoreHoldsTablesSettingsRulesAndFirstCard()
    {
        removeStore();
        UmaskScope umask(0);
        App app;
        app.setQuitHandler([this](int code) { m_quits << code; });
        prepare(app);
        app.setPassword(app.m_encryptPW(QStringLiteral("Abcdef1!")));
        // The new file and its journal while the tables are written, then the store.
        QStringList modesWhileBuilding;
        // The observer gets each finished step's name; after the tables step, both the temporary
        // file and its -journal must exist with mode 600, as modeOf gives "600" only for a file
        // that has that mode.
        app.setCreationStepObserver([&](const QString &step) {
            if (step == QStringLiteral("m_db_3_createTablesMainDB")) {
                const QString building = Paths::databaseFile() + App::newStoreSuffix();
                modesWhileBuilding << modeOf(building) << modeOf(building + QStringLiteral("-journal"));
            }
        });
        // After the whole run the final name exists and the temporary one does not.
        QVERIFY(app.m_db_createStore());
        QCOMPARE(modesWhileBuilding, (QStringList{"600", "600"}));
        QCOMPARE(modeOf(Paths::databaseFile()), QStringLiteral("600"));
        QVERIFY(m_messages.isEmpty());
        QVERIFY(m_quits.isEmpty());
        // Reads 0 here although the store holds one card (checked below); it reads 1 once the
        // opened store is given back with setDb.
        QCOMPARE(app.cardCount(), 0);
        QVERIFY(QFile::exists(Paths::databaseFile()));
        QVERIFY(!QFile::exists(Paths::databaseFile() + App::newStoreSuffix()));

        auto db = openStore(QStringLiteral("Abcdef1!"));
        QVERIFY(db);
        // The eight default settings, description NULL.
        const QStringList settings = {"cardFont|Monaco", "cardFontSize|14", "winWidth|640", "winHeight|400",
                                      "columnWidths|0,75,250,100%", "wrapTextTF|True",
                                      "showScrubbingIndicatorTF|True", "showLiveScrubbingTF|False"};
        for (const QString &setting : settings) {
            const QStringList pair = setting.split(QLatin1Char('|'));
            Query q = db->select(QStringLiteral("SELECT value, description FROM parameters WHERE name = ?;"), {pair[0]});
            QVERIFY2(q.next(), qPrintable(pair[0]));
            QCOMPARE(q.text(QStringLiteral("value")), pair[1]);
            QVERIFY(q.isNull(QStringLiteral("description")));
        }
        // The file-type rules: 192, 87 text and 105 binary, names unique with case kept.
        QCOMPARE(db->selectValue(QStringLiteral("SELECT count(*) FROM parameters WHERE name LIKE 'fileExtension %';")),
                 QStringLiteral("192"));
        QCOMPARE(db->selectValue(QStringLiteral("SELECT count(DISTINCT name) FROM parameters WHERE name LIKE 'fileExtension %';")),
                 QStringLiteral("192"));
        QCOMPARE(db->selectValue(QStringLiteral("SELECT count(*) FROM parameters WHERE name LIKE 'fileExtension %' AND value = 'Text';")),
                 QStringLiteral("87"));
        QCOMPARE(db->selectValue(QStringLiteral("SELECT count(*) FROM parameters WHERE name LIKE 'fileExtension %' AND value = 'Binary';")),
                 QStringLiteral("105"));
        QCOMPARE(db->selectValue(QStringLiteral("SELECT value FROM parameters WHERE name = 'fileExtension TXT';")), QStringLiteral("Text"));
        QCOMPARE(db->selectValue(QStringLiteral("SELECT value FROM parameters WHERE name = 'fileExtension txt';")), QStringLiteral("Text"));
        // A name with no rule reads as an empty value.
        QCOMPARE(db->selectValue(QStringLiteral("SELECT value FROM parameters WHERE name = 'fileExtension cpp';")), QString());
        QCOMPARE(db->selectValue(QStringLiteral("SELECT description FROM parameters WHERE name = 'fileExtension a';")),
                 QStringLiteral("// -- UNIX static library file."));
        QCOMPARE(db->selectValue(QStringLiteral("SELECT description FROM parameters WHERE name = 'fileExtension tab';")),
                 QStringLiteral("// --"));
        // "fileExtension " is 14 characters, so substr from 15 is the extension itself; 38 of them
        // hold capitals, such as TXT beside txt.
        QCOMPARE(db->selectValue(QStringLiteral("SELECT count(*) FROM parameters WHERE name LIKE 'fileExtension %' "
                                                "AND substr(name, 15) <> lower(substr(name, 15));")),
                 QStringLiteral("38"));
        // The eight search-field rules in order.
        QStringList rules;
        // Ordered by ID, so the check also fixes the order the rules were inserted in.
        Query q = db->select(QStringLiteral("SELECT name, value, description FROM parameters WHERE name LIKE 'searchField%' ORDER BY ID;"));
        while (q.next())
            rules << q.text(0) + QLatin1Char('|') + q.text(1) + QLatin1Char('|') + q.text(2);
        QCOMPARE(rules, QStringList({"searchFieldFileNameTF|True|p_fileName", "searchFieldCardDataTextTF|True|cardDataText",
                                     "searchFieldCardDataHexTF|False|cardDataHex", "searchFieldPathTF|True|p_path",
                                     "searchFieldCreationDateTF|False|p_creationDate",
                                     "searchFieldModificationDateTF|False|p_modificationDate",
                                     "searchFieldTimeZoneTF|False|p_timeZone",
                                     "searchFieldSecondsFromGMTTF|False|p_secondsFromGMT"}));
        // One empty text card whose path lies in the export folder.
        Query card = db->select(QStringLiteral("SELECT * FROM cards;"));
        QVERIFY(card.next());
        const QString name = card.text(QStringLiteral("p_fileName"));
        // The name is New_Card_, at least 13 digits, then .txt.
        QVERIFY2(QRegularExpression(QStringLiteral("^New_Card_\\d{13,}\\.txt$")).match(name).hasMatch(), qPrintable(name));
        QCOMPARE(card.text(QStringLiteral("p_size")), QStringLiteral("0"));
        QCOMPARE(card.text(QStringLiteral("p_path")), Paths::exportsFolder() + QLatin1Char('/') + name);
        QVERIFY(card.text(QStringLiteral("p_path")).contains(QStringLiteral("O'Brien's home")));
        QCOMPARE(card.text(QStringLiteral("p_fileType")), QStringLiteral("Text"));
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                    .match(card.text(QStringLiteral("p_creationDate"))).hasMatch());
        QCOMPARE(card.text(QStringLiteral("p_modificationDate")), card.text(QStringLiteral("p_creationDate")));
        // The stored offset is the local offset from UTC now, e.g. 3600 at UTC+1.
        QCOMPARE(card.text(QStringLiteral("p_secondsFromGMT")), QString::number(QDateTime::currentDateTime().offsetFromUtc()));
        QVERIFY(card.isNull(QStringLiteral("cardDataText")));
        QVERIFY(card.isNull(QStringLiteral("cardDataHex")));
        QVERIFY(!card.next());
        // The cards table keys its row id.
        QVERIFY(db->selectValue(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'cards';"))
                    .startsWith(QStringLiteral("CREATE TABLE cards ( rowID INTEGER PRIMARY KEY,p_fileName           TEXT,")));

        // Running the steps again changes nothing.
        const QStringList cardsBefore = dump(*db, QStringLiteral("cards"));
        const QStringList parametersBefore = dump(*db, QStringLiteral("parameters"));
        // The store moves into the app, and steps 3 to 5 run again on a finished store.
        app.setDb(std::move(db));
        QVERIFY(app.m_db_3_createTablesMainDB());
        QVERIFY(app.m_db_4_defaultFileExtensions());
        QVERIFY(app.m_db_5_createSearchFieldsTF());
        QCOMPARE(app.cardCount(), 1);
        QCOMPARE(dump(*app.db(), QStringLiteral("cards")), cardsBefore);
        QCOMPARE(dump(*app.db(), QStringLiteral("parameters")), parametersBefore);
        QVERIFY(m_messages.isEmpty());
    }

    void rerunsAddOnlyWhatIsMissing()
    {
        // Runs on the store made by the previous test.
        App app;
        app.setQuitHandler([this](int code) { m_quits << code; });
        app.setDb(openStore(QStringLiteral("Abcdef1!")));
        QVERIFY(app.db());
        Database &db = *app.db();
        // Two defaults deleted and two values changed by hand.
        db.execute(QStringLiteral("DELETE FROM parameters WHERE name IN ('winWidth', 'columnWidths');"));
        db.execute(QStringLiteral("UPDATE parameters SET value = 'False' WHERE name = 'showScrubbingIndicatorTF';"));
        db.execute(QStringLiteral("UPDATE parameters SET value = 'Courier' WHERE name = 'cardFont';"));
        // Step 3 puts the deleted defaults back and keeps both changed values.
        QVERIFY(app.m_db_3_createTablesMainDB());
        QCOMPARE(db.selectValue(QStringLiteral("SELECT count(*) FROM cards;")), QStringLiteral("1"));
        QCOMPARE(db.selectValue(QStringLiteral("SELECT value FROM parameters WHERE name = 'winWidth';")), QStringLiteral("640"));
        QCOMPARE(db.selectValue(QStringLiteral("SELECT value FROM parameters WHERE name = 'columnWidths';")), QStringLiteral("0,75,250,100%"));
        QCOMPARE(db.selectValue(QStringLiteral("SELECT value FROM parameters WHERE name = 'showScrubbingIndicatorTF';")), QStringLiteral("False"));
        QCOMPARE(db.selectValue(QStringLiteral("SELECT value FROM parameters WHERE name = 'cardFont';")), QStringLiteral("Courier"));

        // One file-type rule in any letter case stops the defaults.
        db.execute(QStringLiteral("DELETE FROM parameters WHERE name LIKE 'fileExtension %';"));
        // SQLite's LIKE ignores ASCII case, so this row counts as a file-type rule and step 4 adds
        // none: the count stays 1.
        db.execute(QStringLiteral("INSERT INTO parameters (name, value) VALUES ('FILEEXTENSION xyz', 'Text');"));
        QVERIFY(app.m_db_4_defaultFileExtensions());
        QCOMPARE(db.selectValue(QStringLiteral("SELECT count(*) FROM parameters WHERE name LIKE 'fileExtension %';")), QStringLiteral("1"));

        // Exactly eight search-field rows are kept as the user set them; seven or nine are replaced.
        db.execute(QStringLiteral("UPDATE parameters SET value = 'False' WHERE name = 'searchFieldPathTF';"));
        QVERIFY(app.m_db_5_createSearchFieldsTF());
        QCOMPARE(db.selectValue(QStringLiteral("SELECT value FROM parameters WHERE name = 'searchFieldPathTF';")), QStringLiteral("False"));
        // Deleting one row leaves seven; inserting SEARCHFIELDextraTF makes nine, as LIKE matches
        // it too; each time step 5 resets to the eight defaults, so searchFieldPathTF is True
        // again.
        for (const QString &change : {QStringLiteral("DELETE FROM parameters WHERE name = 'searchFieldTimeZoneTF';"),
                                      QStringLiteral("INSERT INTO parameters (name, value) VALUES ('SEARCHFIELDextraTF', 'True');")}) {
            db.execute(QStringLiteral("UPDATE parameters SET value = 'False' WHERE name = 'searchFieldPathTF';"));
            db.execute(change);
            QVERIFY(app.m_db_5_createSearchFieldsTF());
            QCOMPARE(db.selectValue(QStringLiteral("SELECT count(*) FROM parameters WHERE name LIKE 'searchField%';")), QStringLiteral("8"));
            QCOMPARE(db.selectValue(QStringLiteral("SELECT value FROM parameters WHERE name = 'searchFieldPathTF';")), QStringLiteral("True"));
        }
        QVERIFY(m_messages.isEmpty());
    }

    void anErrorWhileBuildingLeavesNoStore_data()
    {
        // failAfter names the step after which the observer sabotages the store; message is the
        // one text expected.
        QTest::addColumn<QString>("failAfter");
        QTest::addColumn<QString>("message");
        QTest::newRow("rules") << "m_db_3_createTablesMainDB" << "injected rule failure";
        QTest::newRow("search fields") << "m_db_4_defaultFileExtensions" << "injected search-field failure";
        // A cards table made after step 2 collides with the one step 3 creates, which the app
        // reports as previous data.
        QTest::newRow("tables") << "m_db_2_createFileMainDbOnDisk" << "Previous data already exists. Click me to exit.";
        // A full disk is said as such, wherever it happens.
        QTest::newRow("disk full at the tables") << "m_db_2_createFileMainDbOnDisk" << "full";
        QTest::newRow("disk full at the rules") << "m_db_3_createTablesMainDB" << "full";
    }

    void anErrorWhileBuildingLeavesNoStore()
    {
        QFETCH(QString, failAfter);
        QFETCH(QString, message);
        removeStore();
        App app;
        app.setQuitHandler([this](int code) { m_quits << code; });
        prepare(app);
        app.setPassword(app.m_encryptPW(QStringLiteral("Abcdef1!")));
        app.setCreationStepObserver([&](const QString &step) {
            if (step != failAfter)
                return;
            if (message == QStringLiteral("full")) {
                // The store may not grow past its present size: the next page is "disk full".
                app.db()->execute(QStringLiteral("PRAGMA max_page_count = ")
                                  + app.db()->selectValue(QStringLiteral("PRAGMA page_count;")));
                return;
            }
            // The next step's first write fails.
            const QString table = failAfter == QStringLiteral("m_db_2_createFileMainDbOnDisk")
                ? QStringLiteral("CREATE TABLE cards (x);")
                : QStringLiteral("CREATE TRIGGER fail BEFORE INSERT ON parameters WHEN NEW.name LIKE '%1' "
                                 "BEGIN SELECT RAISE(ABORT, '%2'); END;")
                      .arg(failAfter == QStringLiteral("m_db_3_createTablesMainDB") ? QStringLiteral("fileExtension %")
                                                                                     : QStringLiteral("searchField%"),
                           message);
            app.db()->execute(table);
        });
        // Every case ends the same way: false, one message, a quit with ExitFailed, and no store
        // under either name.
        QVERIFY(!app.m_db_createStore());
        QCOMPARE(m_messages, QStringList{message == QStringLiteral("full")
                                             ? QStringLiteral("Cannot write to disk. The disk is full.")
                                             : message});
        QCOMPARE(m_quits, QList<int>{App::ExitFailed});
        QVERIFY(!QFile::exists(Paths::databaseFile()));
        QVERIFY(!QFile::exists(Paths::databaseFile() + App::newStoreSuffix()));
    }

    void aLeftoverFromAnInterruptedRunIsReplaced()
    {
        removeStore();
        QVERIFY(QDir().mkpath(Paths::dataFolder()));
        // Junk under the temporary name, as a run stopped midway would leave it.
        QFile leftover(Paths::databaseFile() + App::newStoreSuffix());
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.write("half a store");
        leftover.close();
        App app;
        app.setQuitHandler([this](int code) { m_quits << code; });
        prepare(app);
        app.setPassword(app.m_encryptPW(QStringLiteral("Abcdef1!")));
        // Creation replaces the leftover, and the result opens with the password.
        QVERIFY(app.m_db_createStore());
        QVERIFY(openStore(QStringLiteral("Abcdef1!")));
        QVERIFY(!QFile::exists(Paths::databaseFile() + App::newStoreSuffix()));
        removeStore();
    }
};

// The caller owns the returned object; main passes this maker to runTests.
QObject *makeAppTest()
{
    return new AppTest;
}

#include "tst_app.moc"
