#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace Paths {

QString applicationDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString dataFolder()
{
    const QString base = applicationDataFolder();
    return base.isEmpty() ? QString() : QDir(base).filePath(AppIdentifier);
}

QString databaseFile()
{
    const QString folder = dataFolder();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(DatabaseFileName);
}

QString exportsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QString() : QDir(documents).filePath(AppIdentifier + QStringLiteral(".Exports"));
}

QString resourcesFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("resources"));
}

} // namespace Paths
