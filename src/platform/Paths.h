#pragma once

#include <QString>

// Where the program keeps its store and writes its exports, and the checks
// that keep the store's folder private and say why it cannot be written.
namespace Paths {

inline const QString AppIdentifier = QStringLiteral("org.tavrel.Tavrel");
inline const QString DatabaseFileName = QStringLiteral("tavrelV3a");
// SQLite's rollback journal beside the store.
inline const QString JournalSuffix = QStringLiteral("-journal");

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

// Why a folder cannot take a new file.
enum class FolderProblem {
    None,
    NotAFolder, // the path, or a folder on the way to it, is a file
    ReadOnly,   // the folder (or, when it is missing, the one it would go in) cannot be written
    DiskFull,   // no free space or no free file entries on its disk
    Other,
};

struct FolderCheck
{
    FolderProblem problem = FolderProblem::None;
    QString path;   // the folder the problem lies with
    QString detail; // the system's words, when there are any
    bool created = false;
};

// Makes the folder when it is missing, readable, writable and searchable by
// its owner only (the folders above it are made as usual), and checks that an
// existing one is a folder that can be written.
FolderCheck makePrivateFolder(const QString &folder);
// After a write failed in the folder: the likeliest cause, from the folder
// itself and its disk.
FolderCheck whyNotWritable(const QString &folder);
// Takes the group's and others' rights off a file or folder; true when it has
// none of them afterwards (also when the path does not exist).
bool keepToOwner(const QString &path);

} // namespace Paths
