#include "export/ExportWriter.h"

#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

namespace ExportWriter {

Outcome writeWhole(const QString &file, QByteArrayView bytes, Links links)
{
    Outcome outcome;
    const QFileInfo info(file);
    if (links == Links::Refuse && info.isSymLink()) {
        outcome.reason = QStringLiteral("a link of that name is in the export folder.");
        return outcome;
    }
    if (info.isDir()) {
        outcome.reason = QStringLiteral("a folder of that name is in the way.");
        return outcome;
    }
    QSaveFile out(file);
    // Unbuffered: the bytes go to the file as they are, with no copy.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        outcome.reason = QStringLiteral("the file could not be created: %1").arg(out.errorString());
        return outcome;
    }
    // A write cut short (disk full, a file-size limit) may still commit
    // cleanly: only the full count proves the file whole.
    const qint64 taken = bytes.isEmpty() ? 0 : out.write(bytes.data(), bytes.size());
    if (taken != bytes.size()) {
        const QString cause = out.errorString();
        out.cancelWriting();
        const QLocale numbers(QLocale::English);
        outcome.reason = QStringLiteral("only %1 of %2 bytes could be written")
                             .arg(numbers.toString(qMax<qint64>(taken, 0)), numbers.toString(qint64(bytes.size())));
        outcome.reason += cause.isEmpty() || taken > 0 ? QStringLiteral(".") : QStringLiteral(": ") + cause;
        return outcome;
    }
    if (!out.commit()) {
        outcome.reason = QStringLiteral("the file could not be saved: %1").arg(out.errorString());
        return outcome;
    }
    outcome.written = true;
    return outcome;
}

} // namespace ExportWriter
