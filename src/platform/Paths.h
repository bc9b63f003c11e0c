#pragma once

#include <QString>

// Where the program keeps its store and writes its exports.
namespace Paths {

inline const QString AppIdentifier = QStringLiteral("org.tavrel.Tavrel");
inline const QString DatabaseFileName = QStringLiteral("tavrelV3a");

// The user's application-data folder (follows XDG_DATA_HOME and HOME).
QString applicationDataFolder();
// The program's own folder in it, which holds only the store.
QString dataFolder();
// The store's file in the data folder.
QString databaseFile();
// The folder in the user's Documents folder that exports go to.
QString exportsFolder();
// The folder of files that ship beside the program (help page).
QString resourcesFolder();

} // namespace Paths
