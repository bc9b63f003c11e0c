#pragma once

#include "app/CardState.h"
#include "platform/Database.h"
#include "platform/FileStatus.h"
#include "platform/Paths.h"
#include "platform/SecretBytes.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class FolderLock;

// The application object: the start lock, the first-run steps, and every
// piece of state that more than one window or worker shares. Workers run on
// the GUI thread, so these members are read and written without locks; only
// the compaction state is touched from a real thread and is atomic. It shows
// no window: the start (start/Startup) does.
class App : public QObject
{
    Q_OBJECT

public:
    // Exit codes: a run that ended as the user chose, or one that failed.
    static constexpr int ExitNormal = 0;
    static constexpr int ExitFailed = 1;

    enum class VacuumState { None, Vacuuming, Complete, Error };
    enum class CreateFileResult { Created, AlreadyExists, Failed };

    struct VersionRecord
    {
        int major = 3;
        int minor = 1;
        int fixLevel = 0;
        int nonRelease = 24;
        int stageCode = 3;
        QString longVersion = QStringLiteral("3.1.0a");
        // As the windows show it: major.minor.fix followed by "a".
        QString shown() const { return QStringLiteral("%1.%2.%3a").arg(major).arg(minor).arg(fixLevel); }
    };

    explicit App(QObject *parent = nullptr);
    ~App() override;

    // The single application object.
    static App &instance();
    static bool exists();

    // Framework events (the open event is Startup::Event_Open).
    bool Event_CancelClose(); // true refuses the quit

    // Takes the data folder (made when missing) and its lock for this run. A
    // folder that cannot hold the store, or a lock that another running
    // program holds, is reported and ends the application (false); a folder
    // this run made stays then, as another program may hold it.
    bool takeStartLock();
    bool holdsStartLock() const;
    // Ends a first run that made no store: the data folder goes when this
    // run made it, holds it and it is empty; then the lock goes.
    void releaseStartLock();
    // The steps of taking the lock, told as they happen (tests act there as
    // another program would): the folder is there, then opened to be locked.
    enum class StartLockStep { FolderReady, FolderOpened };
    void setStartLockObserver(std::function<void(StartLockStep)> observer)
    {
        m_startLockObserver = std::move(observer);
    }

    // The message for a write that failed in the data folder: the cause that
    // happened (disk full, read-only folder, not a folder), else the error.
    QString writeFailureText(const DatabaseError *error = nullptr) const;
    static QString folderProblemText(const Paths::FolderCheck &check);

    // First-run steps, in their call order. A step that fails has told the
    // user why; the caller discards the new store and ends the application.
    bool m_db_1_createFolder();
    CreateFileResult m_db_2_createFileMainDbOnDisk();
    bool m_db_3_createTablesMainDB();
    bool m_db_4_defaultFileExtensions();
    bool m_db_5_createSearchFieldsTF();

    // The first run after the password is set: builds the whole store under a
    // temporary name in one transaction and gives it its real name only when
    // complete. On failure nothing is left behind; the user has been told.
    bool m_db_createStore();
    // The temporary name the store is built under.
    static QString newStoreSuffix() { return QStringLiteral(".creating"); }
    // Called after each creation step with its name (tests inject faults here).
    void setCreationStepObserver(std::function<void(const QString &step)> observer)
    {
        m_stepObserver = std::move(observer);
    }

    SecretBytes m_encryptPW(const QString &password) const;

    // The password digest in force. The store's object (db()) holds it, as
    // its key text, and nothing else does: App only hands out copies.
    SecretBytes password() const;
    // Keys the store's object (made when there is none) with the digest;
    // an empty digest leaves it without a key.
    void setPassword(SecretBytes digest);
    // The key text of the digest in force: the prefix followed by the digest.
    SecretBytes databaseKey() const;

    // Ends the application with an exit code (tests put their own in place).
    void quit(int exitCode);
    // Whether the program's own quit (not a test's) has ended the event loop.
    bool quitDecided() const { return m_quitDecided; }
    void setQuitHandler(std::function<void(int)> handler) { m_quitHandler = std::move(handler); }

    // The end of the program's work, once (ending()): as the event loop
    // ends (aboutToQuit), or as the process exits on the GUI thread without
    // returning from main() (Qt's display plugin calls exit(1) once the
    // display is lost), before the static objects go; there the threads then
    // end as in the destructor. What a run leaves for its body to finish is
    // finished on ending(), touching no window.
    void end();

    QString vacuumStateText() const;

    // The shown card's state: its unsaved changes.
    CardState &cardState() { return m_cardState; }
    const CardState &cardState() const { return m_cardState; }

    // The store's connection (none before the login or the first run), its
    // folder and its file.
    Database *db() const { return p_db.get(); }
    void setDb(std::unique_ptr<Database> db) { p_db = std::move(db); }
    const QString &databaseFolder() const { return p_db_databaseFolder; }
    void setDatabaseFolder(const QString &folder) { p_db_databaseFolder = folder; }
    const QString &databaseFile() const { return p_db_databaseFile; }
    void setDatabaseFile(const QString &file) { p_db_databaseFile = file; }
    // The card store's files: the store as the program knows it, the file
    // its connection opens (a first run's store under its temporary name),
    // the file SQLite opened through a linked store, and the files SQLite
    // keeps beside each. A value a pool thread may check
    // an open descriptor or a folder's name against.
    FileStatus::StoreFiles storeFiles() const;
    // The path leads, as the system resolves it, to one of the card store's
    // files (by device and inode, so a hard or symbolic link to it too), or
    // names one in the store's folder. No command reads it as a file of the
    // user's or writes over it.
    bool isCardStore(const QString &path) const;

    // The number of cards in the store, as last counted.
    qint64 cardCount() const { return p_cardCount; }
    void setCardCount(qint64 count) { p_cardCount = count; }
    // True until the window's opening has listed every card (that first
    // search leaves the list pane closed).
    bool firstRun() const { return p_firstRun; }
    void setFirstRun(bool firstRun) { p_firstRun = firstRun; }

    // The card font: its size as stored and as the slider sets it, and the
    // system's font families.
    int fontSize() const { return p_fontSize; }
    void setFontSize(int size) { p_fontSize = size; }
    int sliderFontValue() const { return p_sliderFontValue; }
    void setSliderFontValue(int value) { p_sliderFontValue = value; }
    const QStringList &fonts() const { return p_fonts; }
    void setFonts(const QStringList &fonts) { p_fonts = fonts; }

    // The result list's row of the current card.
    int searchResultsListIndex() const { return p_listboxSearchResultsListIndex; }
    void setSearchResultsListIndex(int row) { p_listboxSearchResultsListIndex = row; }

    // The last answer of Save/Discard/Cancel ("save", "revert", "cancel").
    const QString &saveRevertOrCancel() const { return p_saveRevertOrCancel; }
    void setSaveRevertOrCancel(const QString &answer) { p_saveRevertOrCancel = answer; }

    // The files and folders the import goes through, in order; a run adds
    // its entries at the end.
    const QStringList &importFileFolderItems() const { return p_importFileFolderItemsArray; }
    void setImportFileFolderItems(const QStringList &items) { p_importFileFolderItemsArray = items; }
    void appendImportFileFolderItems(const QStringList &items) { p_importFileFolderItemsArray.append(items); }

    // True while a password change re-keys the store on a connection of its
    // own: the store's object is closed and holds no key meanwhile, and
    // the program's other users of the store are told that it is busy.
    // Work of the window that finds it so (a search, a card's display)
    // waits for rekeyEnded() and then runs as it would have.
    bool rekeyUnderway() const { return m_rekeyUnderway; }
    void setRekeyUnderway(bool underway);

    // The compaction's state. The compaction's own thread sets it through
    // the shared cell as it runs.
    VacuumState vacuumState() const { return p_vacuumState.load(); }
    void setVacuumState(VacuumState state) { p_vacuumState = state; }
    std::atomic<VacuumState> &sharedVacuumState() { return p_vacuumState; }

    // Fixed for the run: the window title, the help page's folder beside
    // the program, and the colour palette.
    const QString p_title = QStringLiteral("Tavrel");
    const QString p_HelpFileHTMLFolder = QStringLiteral("TavrelHelp");
    const QColor p_colorWhite;
    const QColor p_colorSkyBlueLight;
    const QColor p_colorGray;
    const QColor p_colorBlueLighter;
    const QColor p_colorTextDisabled;

    const VersionRecord version;

signals:
    void ending();
    // The password change has given the store back (with the key that
    // opens it, whatever its outcome).
    void rekeyEnded();

private:
    // The threads' end: every worker asked to stop, every pool job waited for.
    static void endThreads();
    // The exit handler (atexit), registered once the first object exists.
    static void exitingWithoutReturn();

    void discardNewStore(const QString &path);
    // Tells the user why the store cannot be written and ends the application.
    void failFirstRun(const QString &text);

    std::unique_ptr<Database> p_db;
    QString p_db_databaseFolder;
    QString p_db_databaseFile;
    qint64 p_cardCount = 0;
    bool p_firstRun = true;
    int p_fontSize = 0;
    int p_sliderFontValue = 14;
    int p_listboxSearchResultsListIndex = 0;
    QString p_saveRevertOrCancel;
    QStringList p_importFileFolderItemsArray;
    QStringList p_fonts;
    std::atomic<VacuumState> p_vacuumState{VacuumState::None};

    std::function<void(int)> m_quitHandler;
    std::function<void(const QString &)> m_stepObserver;
    std::function<void(StartLockStep)> m_startLockObserver;
    std::unique_ptr<FolderLock> m_startLock;
    CardState m_cardState;
    bool m_madeDataFolder = false;
    bool m_ended = false;
    bool m_quitDecided = false;
    bool m_rekeyUnderway = false;
};
