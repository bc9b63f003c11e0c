#include "app/App.h"

#include "app/DefaultSettings.h"
#include "app/Parameters.h"
#include "platform/CooperativeThread.h"
#include "platform/Dialogs.h"
#include "platform/ExitHook.h"
#include "platform/FileStatus.h"
#include "platform/FolderLock.h"
#include "platform/Paths.h"
#include "shared/NewCard.h"
#include "shared/Palette.h"
#include "shared/PasswordDigest.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace {
App *g_app = nullptr;

const QString CannotWrite = QStringLiteral("Cannot write to disk.");
}

App::App(QObject *parent)
    : QObject(parent)
    , p_colorWhite(Palette::White)
    , p_colorSkyBlueLight(Palette::SkyBlueLight)
    , p_colorGray(Palette::Gray)
    , p_colorBlueLighter(Palette::BlueLighter)
    , p_colorTextDisabled(Palette::TextDisabled)
{
    Q_ASSERT(!g_app);
    g_app = this;
    m_quitHandler = [this](int code) {
        m_quitDecided = true;
        QCoreApplication::exit(code);
    };
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &App::end);
    ExitHook::set(&App::exitingWithoutReturn);
}

App::~App()
{
    endThreads();
    p_db.reset();
    if (g_app == this)
        g_app = nullptr;
}

void App::endThreads()
{
    // The workers' pool work ends before what it uses goes: this object,
    // and once main() has returned, the program's static objects.
    CooperativeThread::endAll();
}

void App::end()
{
    if (m_ended)
        return;
    m_ended = true;
    emit ending();
}

void App::setRekeyUnderway(bool underway)
{
    const bool ended = m_rekeyUnderway && !underway;
    m_rekeyUnderway = underway;
    if (ended)
        emit rekeyEnded();
}

void App::exitingWithoutReturn()
{
    // Only an exit on the GUI thread while this object lives: what runs
    // then ends here, and the windows, whose display may be gone, are left
    // alone.
    if (!g_app || QThread::currentThread() != g_app->thread())
        return;
    g_app->end();
    endThreads();
}

App &App::instance()
{
    Q_ASSERT(g_app);
    return *g_app;
}

bool App::exists()
{
    return g_app != nullptr;
}

void App::quit(int exitCode)
{
    if (m_quitHandler)
        m_quitHandler(exitCode);
}

SecretBytes App::m_encryptPW(const QString &password) const
{
    return passwordDigest(password);
}

SecretBytes App::password() const
{
    if (!p_db)
        return SecretBytes();
    const SecretBytes &key = p_db->encryptionKey();
    if (!key.view().startsWith(Database::KeyPrefix))
        return SecretBytes();
    return SecretBytes(key.constData() + Database::KeyPrefix.size(), key.size() - Database::KeyPrefix.size());
}

void App::setPassword(SecretBytes digest)
{
    if (!p_db)
        p_db = std::make_unique<Database>();
    p_db->setEncryptionKey(digest.isEmpty() ? SecretBytes() : digest.withPrefix(Database::KeyPrefix));
}

SecretBytes App::databaseKey() const
{
    return p_db ? p_db->encryptionKey() : SecretBytes();
}

FileStatus::StoreFiles App::storeFiles() const
{
    // With the file SQLite opened: a linked store's target, where its
    // journal, WAL and shm lie, even if the link has been changed since.
    return FileStatus::StoreFiles({p_db_databaseFile, p_db ? p_db->databaseFile() : QString(),
                                   p_db ? p_db->openedFile() : QString()});
}

bool App::isCardStore(const QString &path) const
{
    return storeFiles().holdsPath(path);
}

QString App::vacuumStateText() const
{
    switch (p_vacuumState.load()) {
    case VacuumState::Vacuuming: return QStringLiteral("Vacuuming");
    case VacuumState::Complete: return QStringLiteral("Vacuum Complete");
    case VacuumState::Error: return QStringLiteral("Error");
    case VacuumState::None: break;
    }
    return QString();
}

bool App::Event_CancelClose()
{
    if (!cardState().dirty())
        return false;
    Dialogs::message(nullptr, QStringLiteral("ESC (Escape) to save or discard changes first."));
    return true;
}

bool App::takeStartLock()
{
    // A folder removed by a program that held it before (its first run
    // ended without a store) between our finding it and our lock is made
    // again; past a few rounds something keeps removing it.
    constexpr int Rounds = 20;
    for (int round = 1;; ++round) {
        const Paths::FolderCheck folder = Paths::makePrivateFolder(p_db_databaseFolder);
        if (folder.problem != Paths::FolderProblem::None) {
            Dialogs::message(nullptr, folderProblemText(folder));
            quit(ExitFailed);
            return false;
        }
        if (m_startLockObserver)
            m_startLockObserver(StartLockStep::FolderReady);
        // Held for the whole run, by the operating system on the folder itself:
        // it needs no free disk and no lock file, and ends with the program.
        auto lock = std::make_unique<FolderLock>();
        if (m_startLockObserver)
            lock->setOpenedHook([this] { m_startLockObserver(StartLockStep::FolderOpened); });
        const FolderLock::Result taken = lock->take(p_db_databaseFolder);
        if (taken == FolderLock::Result::Taken) {
            m_startLock = std::move(lock);
            // Only the folder this run made and holds may go at its end.
            m_madeDataFolder = folder.created;
            return true;
        }
        if (taken == FolderLock::Result::Removed && round < Rounds)
            continue;
        // A folder this run made but another program holds, or may be about
        // to hold, is that program's now: it stays.
        QString text;
        if (taken == FolderLock::Result::HeldElsewhere)
            text = QStringLiteral("Tavrel is already running with this card store. Quit the other Tavrel first.");
        else if (taken == FolderLock::Result::Removed)
            text = CannotWrite + QStringLiteral(" The folder %1 was removed while Tavrel was starting.")
                                     .arg(QDir::toNativeSeparators(p_db_databaseFolder));
        else
            text = CannotWrite + QLatin1Char(' ') + lock->errorString();
        Dialogs::message(nullptr, text);
        quit(ExitFailed);
        return false;
    }
}

bool App::holdsStartLock() const
{
    return m_startLock && m_startLock->isHeld();
}

void App::releaseStartLock()
{
    // An empty folder this run made goes while the lock still holds it: a
    // start that opened it meanwhile finds it gone once it has the lock, and
    // makes its own. Removed after the lock went, it could be taken from
    // under a program that had just locked it.
    if (m_madeDataFolder && holdsStartLock())
        QDir().rmdir(p_db_databaseFolder);
    m_madeDataFolder = false;
    m_startLock.reset();
}

QString App::folderProblemText(const Paths::FolderCheck &check)
{
    switch (check.problem) {
    case Paths::FolderProblem::DiskFull:
        return CannotWrite + QStringLiteral(" The disk is full.");
    case Paths::FolderProblem::ReadOnly:
        return CannotWrite + QStringLiteral(" The folder %1 is read-only.").arg(QDir::toNativeSeparators(check.path));
    case Paths::FolderProblem::NotAFolder:
        return CannotWrite + QStringLiteral(" %1 is a file, not a folder.").arg(QDir::toNativeSeparators(check.path));
    case Paths::FolderProblem::Other:
        return check.detail.isEmpty() ? CannotWrite : CannotWrite + QLatin1Char(' ') + check.detail;
    case Paths::FolderProblem::None:
        break;
    }
    return CannotWrite;
}

QString App::writeFailureText(const DatabaseError *error) const
{
    if (error && error->kind() == DatabaseErrorKind::Busy)
        return QStringLiteral("Another program is using the card store.");
    if (error && error->isDiskFull())
        return folderProblemText({Paths::FolderProblem::DiskFull, p_db_databaseFolder, QString(), false});
    const Paths::FolderCheck why = Paths::whyNotWritable(p_db_databaseFolder);
    if (why.problem != Paths::FolderProblem::None && why.problem != Paths::FolderProblem::Other)
        return folderProblemText(why);
    if (error && !error->message().isEmpty())
        return CannotWrite + QLatin1Char(' ') + error->message();
    return CannotWrite;
}

void App::failFirstRun(const QString &text)
{
    Dialogs::message(nullptr, text);
    quit(ExitFailed);
}

bool App::m_db_1_createFolder()
{
    p_db_databaseFolder = Paths::dataFolder();
    if (p_db_databaseFolder.isEmpty())
        return false;
    // A missing folder is made for its owner alone; an existing one is left as it is.
    return Paths::makePrivateFolder(p_db_databaseFolder).problem == Paths::FolderProblem::None;
}

App::CreateFileResult App::m_db_2_createFileMainDbOnDisk()
{
    p_db_databaseFile = QDir(p_db_databaseFolder).filePath(Paths::DatabaseFileName);
    if (QFileInfo::exists(p_db_databaseFile))
        return CreateFileResult::AlreadyExists;
    // The new store is written under a temporary name; a leftover from an
    // interrupted first run is never a store and goes first.
    const QString building = p_db_databaseFile + newStoreSuffix();
    if (QFileInfo::exists(building) && !QFile::remove(building)) {
        Dialogs::message(nullptr, writeFailureText());
        return CreateFileResult::Failed;
    }
    if (!p_db)
        p_db = std::make_unique<Database>();
    p_db->setDatabaseFile(building);
    try {
        p_db->createDatabase();
    } catch (const DatabaseError &error) {
        QFile::remove(building);
        Dialogs::message(nullptr, error.kind() == DatabaseErrorKind::WriteFailed ? writeFailureText(&error)
                                                                                 : error.message());
        return CreateFileResult::Failed;
    }
    return CreateFileResult::Created;
}

bool App::m_db_3_createTablesMainDB()
{
    try {
        p_db->execute(CreateCardsTableSql);
        p_db->execute(CreateParametersTableSql);
        for (const QString &sql : CreateCardIndexesSql)
            p_db->execute(sql);
        const Parameters settings(*p_db);
        for (const DefaultSetting &setting : defaultSettings()) {
            if (!settings.value(setting.name))
                p_db->execute(QStringLiteral("Insert or Ignore into parameters (name, value) VALUES (?, ?);"),
                              {setting.name, setting.value});
        }
        p_cardCount = p_db->selectValue(QStringLiteral("Select count(*) As count from cards;")).toLongLong();
        if (p_cardCount < 1)
            NewCard::insert(*p_db, NewCard::generatedName(*p_db), Paths::exportsFolder(), QDateTime::currentDateTime());
        p_db->execute(QStringLiteral("Insert or Ignore into parameters (name, value) values(?, ?);"),
                      {QStringLiteral("showScrubbingIndicatorTF"), QStringLiteral("True")});
        p_db->execute(QStringLiteral("Insert or Ignore into parameters (name, value) values(?, ?);"),
                      {QStringLiteral("showLiveScrubbingTF"), QStringLiteral("False")});
    } catch (const DatabaseError &error) {
        // A store that cannot be written is not one with data in the way.
        Dialogs::message(nullptr, error.kind() == DatabaseErrorKind::WriteFailed
                                      ? writeFailureText(&error)
                                      : QStringLiteral("Previous data already exists. Click me to exit."));
        return false;
    }
    return true;
}

bool App::m_db_4_defaultFileExtensions()
{
    try {
        if (Parameters(*p_db).countNamedLike(QStringLiteral("fileExtension %")) != 0)
            return true;
        for (const RuleLine &rule : defaultFileTypeRules())
            p_db->execute(QStringLiteral("Insert or Ignore into parameters (name, value, description) VALUES (?, ?, ?);"),
                          {QStringLiteral("fileExtension ") + rule.first, rule.second, rule.third});
    } catch (const DatabaseError &error) {
        // A store without its rules would import every file as binary: say so.
        Dialogs::message(nullptr, error.kind() == DatabaseErrorKind::WriteFailed ? writeFailureText(&error)
                                                                                 : error.message());
        return false;
    }
    return true;
}

bool App::m_db_5_createSearchFieldsTF()
{
    try {
        if (Parameters(*p_db).countNamedLike(QStringLiteral("searchField%")) == 8)
            return true;
        p_db->execute(QStringLiteral("Delete from parameters where name like 'searchField%';"));
        for (const RuleLine &rule : defaultSearchFieldRules())
            p_db->execute(QStringLiteral("Insert or Ignore into parameters (name, value, description) VALUES (?, ?, ?);"),
                          {rule.first, rule.second, rule.third});
    } catch (const DatabaseError &error) {
        Dialogs::message(nullptr, error.kind() == DatabaseErrorKind::WriteFailed ? writeFailureText(&error)
                                                                                 : error.message());
        return false;
    }
    return true;
}

void App::discardNewStore(const QString &path)
{
    if (p_db)
        p_db->close();
    QFile::remove(path);
}

bool App::m_db_createStore()
{
    auto step = [this](const QString &name) {
        if (m_stepObserver)
            m_stepObserver(name);
    };
    auto failureText = [this](const DatabaseError &error) {
        return error.kind() == DatabaseErrorKind::WriteFailed ? writeFailureText(&error) : error.message();
    };
    if (!m_db_1_createFolder()) {
        failFirstRun(writeFailureText());
        return false;
    }
    step(QStringLiteral("m_db_1_createFolder"));
    const CreateFileResult created = m_db_2_createFileMainDbOnDisk();
    if (created == CreateFileResult::AlreadyExists)
        return true;
    if (created == CreateFileResult::Failed) {
        quit(ExitFailed);
        return false;
    }
    const QString building = p_db->databaseFile();
    bool ok = false;
    try {
        step(QStringLiteral("m_db_2_createFileMainDbOnDisk"));
        // Everything after the empty file goes in one transaction, rolled
        // back by its scope when a step fails.
        Transaction creation(*p_db);
        ok = m_db_3_createTablesMainDB();
        if (ok)
            step(QStringLiteral("m_db_3_createTablesMainDB"));
        ok = ok && m_db_4_defaultFileExtensions();
        if (ok)
            step(QStringLiteral("m_db_4_defaultFileExtensions"));
        ok = ok && m_db_5_createSearchFieldsTF();
        if (ok)
            step(QStringLiteral("m_db_5_createSearchFieldsTF"));
        if (ok)
            creation.commit();
    } catch (const DatabaseError &error) {
        Dialogs::message(nullptr, failureText(error));
        ok = false;
    }
    if (!ok) {
        discardNewStore(building);
        quit(ExitFailed);
        return false;
    }
    p_db->close();
    // Only a complete store takes the real name; one that appeared meanwhile is kept.
    if (QFileInfo::exists(p_db_databaseFile) || !QFile::rename(building, p_db_databaseFile)) {
        QFile::remove(building);
        if (!QFileInfo::exists(p_db_databaseFile)) {
            failFirstRun(writeFailureText());
            return false;
        }
    }
    p_db->setDatabaseFile(p_db_databaseFile);
    return true;
}
