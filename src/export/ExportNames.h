#pragma once

#include <QString>

// Stored and typed names are outside input: before one becomes a file name it
// is checked, and the file it names must lie in the folder meant.
namespace ExportNames {

// Empty when the name can be a file name; otherwise the message
// "\"<name>\" cannot be used as a file name." A name is refused when it is
// empty, "." or "..", or holds "/" or a NUL character (which would cut the
// path short), and, where it separates paths, "\".
QString refusal(const QString &name);

// The file of that name in the folder (a relative folder taken from the
// working folder), its runs of "/" made one. Empty, with *why set, when the
// name is refused. Nothing else is tidied: ".." after a link names the file
// the system says, never the one the text would.
QString fileIn(const QString &folder, const QString &name, QString *why);

// The folder part of a stored path: the path less its last component (the
// text after the last "/"), keeping that "/". A path that ends in "/" keeps
// all of it; one without "/" gives empty text.
QString folderOfStoredPath(const QString &path);

// The last part of a stored path: the text after its last "/" (all of it
// when it holds none).
QString lastPartOfStoredPath(const QString &path);

// The folder a card goes back to: the folder part of its stored path, which
// must be absolute, with no "." or ".." part (a relative one would land in
// the working folder). Empty, with *why set to "\"<path>\" is not an absolute
// path." or "\"<path>\" holds \".\" or \"..\" parts.", when it is not.
QString originalFolder(const QString &storedPath, QString *why);

// A shown path whose last part follows a typed name: the path searched
// backwards for "/" from its last character down to its second; at the first
// found, everything after it is replaced by the text. Unchanged when none is
// found there (so also for a path whose only "/" is its first character).
QString withLastPart(const QString &path, const QString &text);

} // namespace ExportNames
