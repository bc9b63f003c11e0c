#include "export/ExportWriter.h"

#include "app/App.h"
#include "platform/FileStatus.h"
#include "platform/NativeName.h"
#include "platform/ReplacingFile.h"

#include <QDir>
#include <QLocale>

#include <algorithm>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ExportWriter {

namespace {

// Writes the bytes into the file's temporary, checked first; the outcome
// keeps it unless the write failed. Its handle is closed when finish says so.
Outcome writeIntoTemporary(const Checked &file, QByteArrayView bytes, bool finish);

QString refusalReason(const ReplacingFile &file, Links links);

// Why a temporary did not take its file's name, and where what another
// program left under the temporary's name is kept, if anything was.
QString notSavedReason(const ReplacingFile &file, Links links)
{
    return withKeptNote(refusalReason(file, links), file.keptAs());
}

// What the look just before the rename found at the name (one of the
// store's files, no regular file, a link, a file another card of the export
// went to), or the system's error. A link is told as the first look would
// have told it.
QString refusalReason(const ReplacingFile &file, Links links)
{
    switch (file.refusal()) {
    case ReplacingFile::Refusal::StoreFile: return storeRefusal(file.file());
    case ReplacingFile::Refusal::NotRegularFile: return notRegularRefusal(file.file());
    case ReplacingFile::Refusal::SameFile: return sameFileReason(file.sameFileAs(), QString(), QString(), true);
    case ReplacingFile::Refusal::Folder: return folderRefusal();
    case ReplacingFile::Refusal::Link:
        if (links == Links::Refuse)
            return QStringLiteral("a link of that name is in the export folder.");
        switch (file.linkLeadsTo()) {
        case FileStatus::Kind::Folder: return folderRefusal();
        case FileStatus::Kind::Other: return notRegularRefusal(file.file());
        case FileStatus::Kind::File:
            return QStringLiteral("%1 was made a link while the card was written, which an export does not replace.")
                .arg(QDir::toNativeSeparators(file.file()));
        case FileStatus::Kind::Missing:
        case FileStatus::Kind::Unreadable: break;
        }
        return danglingLinkRefusal(file.file());
    case ReplacingFile::Refusal::None: break;
    }
    return QStringLiteral("the file could not be saved: %1").arg(file.errorString());
}

} // namespace

Outcome writeWhole(const Checked &file, QByteArrayView bytes)
{
    Outcome outcome = writeIntoTemporary(file, bytes, false);
    if (!outcome.kept)
        return outcome;
    if (!outcome.kept->commit()) {
        outcome.reason = notSavedReason(*outcome.kept, outcome.links);
        outcome.sameFileAs = outcome.kept->sameFileAs();
        outcome.keptAs = outcome.kept->keptAs();
        outcome.kept.reset();
        return outcome;
    }
    outcome.kept.reset();
    outcome.written = true;
    return outcome;
}

void placeAll(QList<Outcome *> &kept)
{
    // Each temporary's file system is synced once (a temporary that an
    // earlier sync covered is not synced again), then it takes its name.
    struct FileSystem
    {
        std::shared_ptr<ReplacingFile> lastPlaced; // synced once more for the names of all
        QString error;                              // of that sync ("" when it worked)
    };
    QList<std::pair<Outcome *, quint64>> placed; // with its file system
    QHash<quint64, FileSystem> fileSystems;
    for (Outcome *outcome : kept) {
        std::shared_ptr<ReplacingFile> file = std::move(outcome->kept);
        const quint64 fileSystem = file->fileSystem();
        if (!file->syncFileSystem() || !file->place()) {
            outcome->reason = notSavedReason(*file, outcome->links);
            outcome->sameFileAs = file->sameFileAs();
            outcome->keptAs = file->keptAs();
        } else {
            placed.append({outcome, fileSystem});
            fileSystems[fileSystem].lastPlaced = std::move(file);
        }
    }
    // The new names last: one more sync of each file system for all of them.
    for (FileSystem &fileSystem : fileSystems) {
        if (!fileSystem.lastPlaced->syncPlacedNames())
            fileSystem.error = fileSystem.lastPlaced->errorString();
        fileSystem.lastPlaced.reset();
    }
    for (const auto &[outcome, fileSystem] : std::as_const(placed)) {
        const QString syncError = fileSystems.value(fileSystem).error;
        outcome->written = syncError.isEmpty();
        if (!outcome->written)
            outcome->reason =
                QStringLiteral("the file was replaced, but the change could not be synced to the disk: %1")
                    .arg(syncError);
    }
}

Outcome writeKept(const Checked &file, QByteArrayView bytes)
{
    return writeIntoTemporary(file, bytes, true);
}

namespace {

Outcome writeIntoTemporary(const Checked &checked, QByteArrayView bytes, bool finish)
{
    const QString &file = checked.file();
    Outcome outcome;
    outcome.links = checked.links();
    if (checked.links() == Links::Refuse && FileStatus::isLink(file)) {
        outcome.reason = QStringLiteral("a link of that name is in the export folder.");
        return outcome;
    }
    // The path checked, a link's target as prepareFor resolved it: never
    // resolved again.
    const QString &target = checked.written();
    if (FileStatus::isFolder(target)) {
        outcome.reason = folderRefusal();
        return outcome;
    }
    auto kept = std::make_shared<ReplacingFile>(target, checked.storeFiles());
    kept->setRun(checked.placed(), checked.card());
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
        // The cause, also after a part was written ("No space left on device").
        outcome.reason += cause.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + cause;
        return outcome;
    }
    // A kept temporary waits with no handle open: a batch of any size holds
    // none.
    if (finish && !out.finishWriting()) {
        outcome.reason = QStringLiteral("the file could not be saved: %1").arg(out.errorString());
        return outcome;
    }
    outcome.kept = std::move(kept);
    return outcome;
}

} // namespace

namespace {

// A part of the process's limit on open files, at most `most` and at least 1.
int shareOfOpenFiles(int most, rlim_t part)
{
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY)
        return most;
    return int(std::clamp<rlim_t>(files.rlim_cur / part, 1, rlim_t(std::max(most, 1))));
}

} // namespace

int writesAtOnce(int most)
{
    return shareOfOpenFiles(most, 16);
}

int foldersPerBatch(int most)
{
    return shareOfOpenFiles(most, 8);
}

QString writtenPath(const QString &file, Links links)
{
    if (links != Links::Follow || !FileStatus::isLink(file))
        return file;
    return FileStatus::finalTarget(file);
}

QString storeRefusal(const QString &path)
{
    return QStringLiteral("%1 is the card store, which an export never writes over.")
        .arg(QDir::toNativeSeparators(path));
}

QString notRegularRefusal(const QString &path)
{
    return QStringLiteral("%1 is not a regular file (a FIFO, a socket or a device), which an export never replaces.")
        .arg(QDir::toNativeSeparators(path));
}

QString danglingLinkRefusal(const QString &path)
{
    return QStringLiteral("%1 is a link that leads to no file, which an export does not write through.")
        .arg(QDir::toNativeSeparators(path));
}

QString sameFileReason(const QString &taker, const QString &refused, const QString &file, bool takerWritten)
{
    // Few words: a box shows the reason whole wherever the card's name and it fit.
    QString reason = takerWritten
        ? QStringLiteral("the card of %1 took that file").arg(QDir::toNativeSeparators(taker))
        : QStringLiteral("it is the same file as %1, whose card was not exported").arg(QDir::toNativeSeparators(taker));
    if (!refused.isEmpty() && refused != file)
        reason += QStringLiteral("; this is the card of %1").arg(QDir::toNativeSeparators(refused));
    return reason + QLatin1Char('.');
}

QString folderRefusal()
{
    return QStringLiteral("a folder of that name is in the way.");
}

QString keptNote(const QString &keptAs)
{
    if (keptAs.isEmpty())
        return QString();
    return QStringLiteral(" What another program put at that name meanwhile is kept as %1.")
        .arg(QDir::toNativeSeparators(keptAs));
}

QString withKeptNote(const QString &reason, const QString &keptAs)
{
    if (keptAs.isEmpty())
        return reason;
    // The reason (a system's words, it may be) ends before the note begins.
    const bool ended = reason.endsWith(QLatin1Char('.')) || reason.endsWith(QLatin1Char('!'))
        || reason.endsWith(QLatin1Char('?'));
    return (ended ? reason : reason + QLatin1Char('.')) + keptNote(keptAs);
}

bool tellsCaseApart(const QString &folder)
{
    return ReplacingFile::tellsCaseApart(folder).value_or(true);
}

std::optional<Checked> Folders::prepareFor(const QString &file, Links links, QString *why, const QString &card)
{
    const QString written = writtenPath(file, links);
    if (written.isEmpty()) {
        if (why)
            *why = danglingLinkRefusal(file);
        return std::nullopt;
    }
    // By stat alone: the store's file is never opened here (closing a
    // handle of it would end the locks the store's connections hold).
    FileStatus::StoreFiles store = App::exists() ? App::instance().storeFiles() : FileStatus::StoreFiles();
    if (store.holdsPath(written)) {
        if (why)
            *why = storeRefusal(file);
        return std::nullopt;
    }
    // Looked at, never opened: a FIFO would hold the look.
    if (FileStatus::of(written).kind == FileStatus::Kind::Other) {
        if (why)
            *why = notRegularRefusal(file);
        return std::nullopt;
    }
    const QString folder = FileStatus::folderOf(written);
    Folder &known = m_folders[folder];
    if (!known.cleaned) {
        known.cleaned = true;
        ReplacingFile::removeLeftovers(folder, store);
    }
    return Checked(file, written, links, std::move(store), m_placed, card);
}

QString Folders::identity(const QString &file)
{
    const QString folder = FileStatus::folderOf(file);
    Folder &known = m_folders[folder];
    if (!known.caseApart)
        known.caseApart = tellsCaseApart(folder);
    const QString name = FileStatus::lastPartOf(file);
    const QString named = *known.caseApart ? name : name.toCaseFolded();
    // The folder as the system resolves it, links and all: two paths through
    // two links to one folder are one file.
    const std::optional<FileStatus::Identity> found = FileStatus::identityOf(folder);
    if (!found)
        return QStringLiteral("?") + (*known.caseApart ? file : file.toCaseFolded());
    return QStringLiteral("%1:%2/").arg(found->device).arg(found->inode) + named;
}

std::optional<QString> Folders::takenBy(const QString &file, const QString &card)
{
    const QString named = identity(file);
    if (const auto taken = m_takenNames.constFind(named); taken != m_takenNames.cend())
        return *taken;
    // The file the name leads to, as its folder finds it, through the
    // folder's handle: another card's name may lead to it too, spelt
    // otherwise.
    std::optional<QString> by;
    const int folder =
        ::open(NativeName::encode(FileStatus::folderOf(file)).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat found;
    FileStatus::Birth born;
    if (folder >= 0
        && FileStatus::lookUp(folder, NativeName::encode(FileStatus::lastPartOf(file)), found, false, &born)) {
        const FileStatus::Instance existing = FileStatus::instanceOf(found, born);
        by = foundFirstBy(existing);
        if (!by)
            by = m_placed->placedBy(existing, folder);
        if (!by)
            m_foundFirst[{existing.identity.device, existing.identity.inode}].push_back(
                {born, m_placed->timesFreed(existing.identity), card});
    }
    if (folder >= 0)
        ::close(folder);
    if (!by)
        m_takenNames.insert(named, card);
    return by;
}

std::optional<QString> Folders::foundFirstBy(const FileStatus::Instance &file) const
{
    const auto found = m_foundFirst.find({file.identity.device, file.identity.inode});
    if (found == m_foundFirst.end())
        return std::nullopt;
    for (const FoundFirst &first : found->second) {
        // Born when that file was: the same for the whole run, wherever its
        // names are now. Where no birth time is kept, the number tells it
        // unless a write of this run took the last name of a file of that
        // number since (the system may have given it to a new file).
        const FileStatus::Instance known{file.identity, first.born};
        if (file.bornKnownWith(known) ? file.mayBe(known)
                                      : m_placed->timesFreed(file.identity) == first.timesFreed)
            return first.card;
    }
    return std::nullopt;
}

} // namespace ExportWriter
