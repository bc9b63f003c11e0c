#include "app/App.h"

#include "app/DefaultSettings.h"

#include "password/PasswordDigest.h"
#include "password/winPasswordCreate_MACOS_sheet.h"
#include "password/winPasswordLogin_document.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "shared/Palette.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

namespace {
App *g_app = nullptr;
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
    m_quitHandler = [](int code) { QCoreApplication::exit(code); };
}

App::~App()
{
    p_password.clear();
    p_db.reset();
    if (g_app == this)
        g_app = nullptr;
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

SecretBytes App::databaseKey() const
{
    return p_password.withPrefix(Database::KeyPrefix);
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
    if (!p_cardDirtyTF)
        return false;
    Dialogs::message(nullptr, QStringLiteral("ESC (Escape) to save or discard changes first."));
    return true;
}

void App::Event_Open()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::setQuitOnLastWindowClosed(true);
    p_db_databaseFolder = Paths::dataFolder();
    p_db_databaseFile = Paths::databaseFile();
    p_db = std::make_unique<Database>();
    if (p_db_databaseFile.isEmpty()) {
        Dialogs::message(nullptr, QStringLiteral("The folder for application data cannot be found."));
        quit(1);
        return;
    }
    if (QFileInfo::exists(p_db_databaseFile)) {
        auto *login = new winPasswordLogin_document;
        login->show();
        return;
    }
    runFirstRun();
}

void App::runFirstRun()
{
    // The sheet is the only window; closing it must not end the first run.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::setQuitOnLastWindowClosed(false);
    {
        winPasswordCreate_MACOS_sheet sheet;
        Dialogs::execSheet(&sheet);
    }
    if (p_password.isEmpty()) {
        // Cancelled: nothing was made, and the next start asks again.
        quit(0);
        return;
    }
    if (!QFileInfo::exists(Paths::databaseFile()) && !m_db_createStore())
        return;
    Dialogs::message(nullptr, QStringLiteral("Restart"));
    quit(0);
}

bool App::m_db_1_createFolder()
{
    p_db_databaseFolder = Paths::dataFolder();
    if (p_db_databaseFolder.isEmpty())
        return false;
    if (QFileInfo(p_db_databaseFolder).isDir())
        return true;
    return QDir().mkpath(p_db_databaseFolder);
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
        Dialogs::message(nullptr, QStringLiteral("Cannot write to disk."));
        return CreateFileResult::Failed;
    }
    if (!p_db)
        p_db = std::make_unique<Database>();
    p_db->setDatabaseFile(building);
    p_db->setEncryptionKey(databaseKey());
    try {
        p_db->createDatabase();
    } catch (const DatabaseError &error) {
        QFile::remove(building);
        Dialogs::message(nullptr, error.kind() == DatabaseErrorKind::WriteFailed
                                      ? QStringLiteral("Cannot write to disk.")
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
        for (const DefaultSetting &setting : defaultSettings()) {
            Query count = p_db->select(QStringLiteral("Select count(*) As count from parameters where name = ?;"),
                                       {setting.name});
            if (count.next() && count.integer(QStringLiteral("count")) == 0)
                p_db->execute(QStringLiteral("Insert or Ignore into parameters (name, value) VALUES (?, ?);"),
                              {setting.name, setting.value});
        }
        p_cardCount = p_db->selectValue(QStringLiteral("Select count(*) As count from cards;")).toLongLong();
        if (p_cardCount < 1) {
            const QString name = p_db->selectValue(QStringLiteral(
                "select 'New_Card_' || cast((julianday('now') - 2440587.5) * 86400 * 1000 as integer) newCardName;"));
            const QString fileName = name + QStringLiteral(".txt");
            const QString path = QDir::toNativeSeparators(Paths::exportsFolder() + QLatin1Char('/') + fileName);
            const QDateTime now = QDateTime::currentDateTime();
            const QString stamp = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            p_db->execute(QStringLiteral("Insert into cards (p_fileName, p_size, p_path, p_creationDate, "
                                         "p_modificationDate, p_timeZone, p_secondsFromGMT, p_fileType) "
                                         "values (?, ?, ?, ?, ?, ?, ?, ?);"),
                          {fileName, QStringLiteral("0"), path, stamp, stamp, now.timeZoneAbbreviation().trimmed(),
                           QString::number(now.offsetFromUtc()), QStringLiteral("Text")});
        }
        p_db->execute(QStringLiteral("Insert or Ignore into parameters (name, value) values(?, ?);"),
                      {QStringLiteral("showScrubbingIndicatorTF"), QStringLiteral("True")});
        p_db->execute(QStringLiteral("Insert or Ignore into parameters (name, value) values(?, ?);"),
                      {QStringLiteral("showLiveScrubbingTF"), QStringLiteral("False")});
    } catch (const DatabaseError &) {
        Dialogs::message(nullptr, QStringLiteral("Previous data already exists. Click me to exit."));
        return false;
    }
    return true;
}

bool App::m_db_4_defaultFileExtensions()
{
    try {
        const qint64 count = p_db->selectValue(QStringLiteral(
            "Select count(*) As count from parameters  Where name like 'fileExtension %';")).toLongLong();
        if (count != 0)
            return true;
        for (const RuleLine &rule : defaultFileTypeRules())
            p_db->execute(QStringLiteral("Insert or Ignore into parameters (name, value, description) VALUES (?, ?, ?);"),
                          {QStringLiteral("fileExtension ") + rule.first, rule.second, rule.third});
    } catch (const DatabaseError &error) {
        // A store without its rules would import every file as binary: say so.
        Dialogs::message(nullptr, error.message());
        return false;
    }
    return true;
}

bool App::m_db_5_createSearchFieldsTF()
{
    try {
        const qint64 count = p_db->selectValue(QStringLiteral(
            "Select count(*) As count from parameters  Where name like 'searchField%';")).toLongLong();
        if (count == 8)
            return true;
        p_db->execute(QStringLiteral("Delete from parameters where name like 'searchField%';"));
        for (const RuleLine &rule : defaultSearchFieldRules())
            p_db->execute(QStringLiteral("Insert or Ignore into parameters (name, value, description) VALUES (?, ?, ?);"),
                          {rule.first, rule.second, rule.third});
    } catch (const DatabaseError &error) {
        Dialogs::message(nullptr, error.message());
        return false;
    }
    return true;
}

void App::discardNewStore(const QString &path)
{
    if (p_db) {
        p_db->rollback();
        p_db->close();
    }
    QFile::remove(path);
}

bool App::m_db_createStore()
{
    auto step = [this](const QString &name) {
        if (m_stepObserver)
            m_stepObserver(name);
    };
    if (!m_db_1_createFolder()) {
        Dialogs::message(nullptr, QStringLiteral("Cannot write to disk."));
        quit(0);
        return false;
    }
    step(QStringLiteral("m_db_1_createFolder"));
    const CreateFileResult created = m_db_2_createFileMainDbOnDisk();
    if (created == CreateFileResult::AlreadyExists)
        return true;
    if (created == CreateFileResult::Failed) {
        quit(0);
        return false;
    }
    const QString building = p_db->databaseFile();
    try {
        step(QStringLiteral("m_db_2_createFileMainDbOnDisk"));
        p_db->begin();
    } catch (const DatabaseError &error) {
        discardNewStore(building);
        Dialogs::message(nullptr, error.message());
        quit(0);
        return false;
    }
    bool ok = m_db_3_createTablesMainDB();
    try {
        if (ok)
            step(QStringLiteral("m_db_3_createTablesMainDB"));
        ok = ok && m_db_4_defaultFileExtensions();
        if (ok)
            step(QStringLiteral("m_db_4_defaultFileExtensions"));
        ok = ok && m_db_5_createSearchFieldsTF();
        if (ok)
            step(QStringLiteral("m_db_5_createSearchFieldsTF"));
        if (ok)
            p_db->commit();
    } catch (const DatabaseError &error) {
        Dialogs::message(nullptr, error.message());
        ok = false;
    }
    if (!ok) {
        discardNewStore(building);
        quit(0);
        return false;
    }
    p_db->close();
    // Only a complete store takes the real name; one that appeared meanwhile is kept.
    if (QFileInfo::exists(p_db_databaseFile) || !QFile::rename(building, p_db_databaseFile)) {
        QFile::remove(building);
        if (!QFileInfo::exists(p_db_databaseFile)) {
            Dialogs::message(nullptr, QStringLiteral("Cannot write to disk."));
            quit(0);
            return false;
        }
    }
    p_db->setDatabaseFile(p_db_databaseFile);
    return true;
}
