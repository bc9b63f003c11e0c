#pragma once

#include <QByteArrayView>
#include <QString>

// Writes a whole file or leaves what is there as it was. Safe to call on a
// pool thread: it touches no shared state.
namespace ExportWriter {

struct Outcome
{
    bool written = false;
    QString reason; // why not, as the end of a sentence
};

// What a link at the file's place means.
enum class Links {
    Refuse, // the file must lie in its folder: a link there is not written through
    Follow, // the link's target is replaced
};

// Replaces (or creates) the file through QSaveFile: the bytes go to a
// temporary file that takes the file's name only when every byte was written
// and synced. A folder of that name, a refused link, a write that took fewer
// bytes than given, or a failed commit leaves the file as it was.
Outcome writeWhole(const QString &file, QByteArrayView bytes, Links links);

} // namespace ExportWriter
