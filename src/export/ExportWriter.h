#pragma once

#include "platform/FileStatus.h"
#include "platform/ReplacingFile.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

// Writes a whole file or leaves what is there as it was. Safe to call on a
// pool thread: it touches no shared state but ReplacingFile's guarded one.
namespace ExportWriter {

// What a link at the file's place means.
enum class Links {
    Refuse, // the file must lie in its folder: a link there is not written through
    Follow, // the link's target, as the system resolves it, is replaced (a link to no file is refused)
};

struct Outcome
{
    bool written = false;
    QString reason; // why not, as the end of a sentence
    // A write asked to keep its temporary: every byte is in it, not synced
    // and not yet in the file's place (placeAll() does both); it holds no
    // open file meanwhile.
    std::shared_ptr<ReplacingFile> kept;
    // How the write took a link at the file's place, for the words that
    // tell a refusal at the placing.
    Links links = Links::Refuse;
    // The stored path of the card whose file another card's write met at
    // the placing (the reason names it), if that was why.
    QString sameFileAs;
    // Where what another program left under the write's temporary name is
    // kept (the reason names it too), if anything was.
    QString keptAs;
};

// A file a write may replace, as Folders::prepareFor let it through: never
// one of the card store's files. The writes take nothing else, so none of
// them skips that check.
class Checked
{
public:
    // The path as the card gives it, which the lines name.
    const QString &file() const { return m_file; }
    // The path written, as checked: the file, or the target that the system
    // resolved a followed link to, once.
    const QString &written() const { return m_written; }
    Links links() const { return m_links; }
    // The store's files, checked again through the folder's handle just
    // before the written file takes its name.
    const FileStatus::StoreFiles &storeFiles() const { return m_storeFiles; }
    // The files this export placed so far, none of which a later write of
    // it replaces, and the card's stored path, by which a later one that
    // meets this file is told.
    const std::shared_ptr<ReplacingFile::PlacedFiles> &placed() const { return m_placed; }
    const QString &card() const { return m_card; }

private:
    friend class Folders;
    Checked(QString file, QString written, Links links, FileStatus::StoreFiles storeFiles,
            std::shared_ptr<ReplacingFile::PlacedFiles> placed, QString card)
        : m_file(std::move(file))
        , m_written(std::move(written))
        , m_links(links)
        , m_storeFiles(std::move(storeFiles))
        , m_placed(std::move(placed))
        , m_card(std::move(card))
    {
    }
    QString m_file;
    QString m_written;
    Links m_links;
    FileStatus::StoreFiles m_storeFiles;
    std::shared_ptr<ReplacingFile::PlacedFiles> m_placed;
    QString m_card;
};

// Replaces (or creates) the file through ReplacingFile: the bytes go to a
// temporary file of the program's own name, 0600, that takes the file's name
// only when every byte was written and synced; the folder is synced after,
// so that the new name lasts too. A folder of that name, a refused link, a
// write that took fewer bytes than given (its reason names the cause), or a
// failed commit leaves the file as it was (but a failed sync of the folder,
// after the file took its name). The check that let the file through
// (Folders::prepareFor) removed, once per folder, the temporaries that
// killed runs left there (ReplacingFile::removeLeftovers).
Outcome writeWhole(const Checked &file, QByteArrayView bytes);
// The same up to the commit: the temporary holding every byte is kept in
// the outcome, its handle closed (written stays false until it is placed);
// it holds its folder's handle until then.
Outcome writeKept(const Checked &file, QByteArrayView bytes);
// Places kept temporaries with few syncs: each file system they lie on is
// synced once, then each takes its file's place, then each of those file
// systems is synced once more, so that the new names last. The outcomes say
// which were written (a file whose name could not be synced is in place but
// told as not written); each temporary is given up either way.
void placeAll(QList<Outcome *> &kept);

// How many writes may be under way at once: at most `most`, and few enough
// that the files they hold open (two each at most: a temporary and its
// folder's handle) stay far below the process's limit on open files, a
// sixteenth of it.
int writesAtOnce(int most);
// How many folders the kept temporaries of one batch may lie in: at most
// `most`, and an eighth of that limit, since a folder's handle stays open
// while a temporary waits there (one handle for all of a folder's), and two
// batches wait at once.
int foldersPerBatch(int most);

// The path a write of the file replaces: the file, or, when links are
// followed, the path the system resolves a link at the file's place to
// (none left in it). Empty for a link that the system resolves to no file
// (it leads nowhere, or round in a loop): no write goes through it.
QString writtenPath(const QString &file, Links links);

// "<path> is the card store, which an export never writes over."
QString storeRefusal(const QString &path);
// "<path> is not a regular file (a FIFO, a socket or a device), which an
// export never replaces."
QString notRegularRefusal(const QString &path);
// "<path> is a link that leads to no file, which an export does not write
// through."
QString danglingLinkRefusal(const QString &path);
// Why a card was not written over a file another card of the same export
// went to: "the card of <taker> took that file; this is the card of
// <refused>.", naming the stored paths of that card and of this one (the
// latter left out where it is the file itself, which the line names). Where
// that card's file was not written either (takerWritten false): "it is the
// same file as <taker>, whose card was not exported; this is the card of
// <refused>."
QString sameFileReason(const QString &taker, const QString &refused, const QString &file, bool takerWritten);

// "a folder of that name is in the way.", at the first look or at the rename.
QString folderRefusal();

// The words added to a card's line when another program moved the names
// while its file was replaced: " What another program put at that name
// meanwhile is kept as <path>." (nothing when keptAs is empty).
QString keptNote(const QString &keptAs);
// The reason, ended with a full stop where the system's words lack one,
// and that note (the reason alone when keptAs is empty).
QString withKeptNote(const QString &reason, const QString &keptAs);

// Whether the folder's file system tells names apart by letter case (tried
// with a file made there and removed); true where no file can be made.
bool tellsCaseApart(const QString &folder);

// What one export knows of the folders it writes into, learnt once per
// folder: the temporaries that killed runs left there are removed before the
// first write, and whether the folder tells letter case apart. GUI thread.
class Folders
{
public:
    // Before a write of the file: none, with *why set, when a followed link
    // at its place leads to no file, when the file written is one of the
    // card store's files (by device and inode, whatever path leads to it:
    // the store's own, a hard or a symbolic link; or by its name in the
    // store's folder, for the files SQLite keeps beside it), which no export
    // writes over, or when it is there but no regular file (a FIFO, a
    // socket, a device, or a link to one); nothing is made or removed then. A link is resolved here,
    // once, by the system: the path checked is the path written. Else its
    // folder's leftovers go, the first time (never one of the store's
    // files), and the file may be written. `card` is the card's stored
    // path: a later write of this export that meets the file this one
    // placed is refused and told by it.
    std::optional<Checked> prepareFor(const QString &file, Links links, QString *why, const QString &card = {});
    // The file as the system knows it: its folder's device and inode (links
    // and ".." resolved by the system) and its name, case-folded where the
    // folder does not tell letter case apart. Two files of one identity are
    // one file.
    QString identity(const QString &file);
    // One file, one card: the card (its stored path) whose file the file
    // written (Checked::written) is, if an earlier card of this export took
    // it; else it is this card's from now on. A file is another card's when
    // its identity is that card's, or when its name leads, as its folder
    // finds it, to the existing file that the other card's name led to at
    // its first look, whatever their spelling, for the whole run (by device
    // and inode and birth time; see foundFirstBy), or to the file this
    // export placed for it (see ReplacingFile::PlacedFiles::placedBy).
    std::optional<QString> takenBy(const QString &file, const QString &card);

private:
    struct Folder
    {
        bool cleaned = false;
        std::optional<bool> caseApart;
    };
    // The card whose name led to the existing file at its first look: one
    // of its device and inode and, where both are known, its birth time;
    // where not, one whose last name no write of this run took since.
    std::optional<QString> foundFirstBy(const FileStatus::Instance &file) const;

    QHash<QString, Folder> m_folders;
    std::shared_ptr<ReplacingFile::PlacedFiles> m_placed = std::make_shared<ReplacingFile::PlacedFiles>();
    // The files taken so far, by identity.
    QHash<QString, QString> m_takenNames;
    // The existing files the cards' names led to at their first looks, by
    // device and inode.
    struct FoundFirst
    {
        FileStatus::Birth born;
        int timesFreed; // of its number, when it was found
        QString card;
    };
    std::map<std::pair<quint64, quint64>, std::vector<FoundFirst>> m_foundFirst;
};

} // namespace ExportWriter
