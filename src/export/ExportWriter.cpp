#include "export/ExportWriter.h"

#include "platform/FileStatus.h"
#include "platform/ReplacingFile.h"

#include <QFileInfo>
#include <QLocale>

namespace ExportWriter {

Outcome writeWhole(const QString &file, QByteArrayView bytes, Links links)
{
    Outcome outcome = writeKept(file, bytes, links);
    if (!outcome.kept)
        return outcome;
    if (!outcome.kept->commit()) {
        outcome.reason = QStringLiteral("the file could not be saved: %1").arg(outcome.kept->errorString());
        outcome.kept.reset();
        return outcome;
    }
    outcome.kept.reset();
    outcome.written = true;
    return outcome;
}

void placeAll(QList<Outcome *> &kept)
{
    QHash<quint64, QString> failedSyncs; // file system, the sync's error ("" when it worked)
    for (Outcome *outcome : kept) {
        ReplacingFile &file = *outcome->kept;
        const quint64 fileSystem = file.fileSystem();
        if (!failedSyncs.contains(fileSystem))
            failedSyncs.insert(fileSystem, file.syncFileSystem() ? QString() : file.errorString());
        const QString syncError = failedSyncs.value(fileSystem);
        if (!syncError.isEmpty()) {
            file.cancel();
            outcome->reason = QStringLiteral("the file could not be saved: %1").arg(syncError);
        } else if (!file.place()) {
            outcome->reason = QStringLiteral("the file could not be saved: %1").arg(file.errorString());
        } else {
            outcome->written = true;
        }
        outcome->kept.reset();
    }
}

Outcome writeKept(const QString &file, QByteArrayView bytes, Links links)
{
    Outcome outcome;
    if (links == Links::Refuse && FileStatus::isLink(file)) {
        outcome.reason = QStringLiteral("a link of that name is in the export folder.");
        return outcome;
    }
    if (FileStatus::isFolder(file)) {
        outcome.reason = QStringLiteral("a folder of that name is in the way.");
        return outcome;
    }
    // A link the write goes through is replaced at its target, as the
    // import read it.
    const QString target = writtenPath(file, links);
    if (target != file && FileStatus::isFolder(target)) {
        outcome.reason = QStringLiteral("a folder of that name is in the way.");
        return outcome;
    }
    auto kept = std::make_shared<ReplacingFile>(target);
    ReplacingFile &out = *kept;
    if (!out.open()) {
        outcome.reason = QStringLiteral("the file could not be created: %1").arg(out.errorString());
        return outcome;
    }
    // A write cut short (disk full, a file-size limit): only the full count
    // proves the file whole.
    const qint64 taken = bytes.isEmpty() ? 0 : out.write(bytes.data(), bytes.size());
    if (taken != bytes.size()) {
        const QString cause = out.errorString();
        out.cancel();
        const QLocale numbers(QLocale::English);
        outcome.reason = QStringLiteral("only %1 of %2 bytes could be written")
                             .arg(numbers.toString(qMax<qint64>(taken, 0)), numbers.toString(qint64(bytes.size())));
        outcome.reason += cause.isEmpty() || taken > 0 ? QStringLiteral(".") : QStringLiteral(": ") + cause;
        return outcome;
    }
    outcome.kept = std::move(kept);
    return outcome;
}

QString writtenPath(const QString &file, Links links)
{
    if (links != Links::Follow || !FileStatus::isLink(file))
        return file;
    const QString resolved = FileStatus::finalTarget(file);
    return resolved.isEmpty() ? FileStatus::linkTarget(file) : resolved;
}

bool tellsCaseApart(const QString &folder)
{
    return ReplacingFile::tellsCaseApart(folder).value_or(true);
}

void Folders::prepareFor(const QString &file, Links links)
{
    const QString folder = QFileInfo(writtenPath(file, links)).absolutePath();
    Folder &known = m_folders[folder];
    if (!known.cleaned) {
        known.cleaned = true;
        ReplacingFile::removeLeftovers(folder);
    }
}

QString Folders::identity(const QString &file)
{
    const QString folder = QFileInfo(file).absolutePath();
    Folder &known = m_folders[folder];
    if (!known.caseApart)
        known.caseApart = tellsCaseApart(folder);
    return *known.caseApart ? file : file.toCaseFolded();
}

} // namespace ExportWriter
