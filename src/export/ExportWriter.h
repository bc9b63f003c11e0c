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

// Replaces (or creates) the file through QSaveFile: the bytes go to a
// temporary file that takes the file's name only when every byte was written
// and synced. A folder of that name, a write that took fewer bytes than
// given, or a failed commit leaves the file as it was.
Outcome writeWhole(const QString &file, QByteArrayView bytes);

} // namespace ExportWriter
