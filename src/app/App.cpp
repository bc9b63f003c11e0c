#include "app/App.h"

#include "password/PasswordDigest.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "shared/Palette.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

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
    p_db_databaseFolder = Paths::dataFolder();
    p_db_databaseFile = Paths::databaseFile();
    p_db = std::make_unique<Database>();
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
    if (!p_db)
        p_db = std::make_unique<Database>();
    p_db->setDatabaseFile(p_db_databaseFile);
    p_db->setEncryptionKey(databaseKey());
    try {
        p_db->createDatabase();
    } catch (const DatabaseError &error) {
        if (error.kind() == DatabaseErrorKind::WriteFailed) {
            Dialogs::message(nullptr, QStringLiteral("Cannot write to disk."));
            quit(0);
        }
        return CreateFileResult::Failed;
    }
    return CreateFileResult::Created;
}
