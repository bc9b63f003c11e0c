#pragma once

#include "export/ExportContent.h"
#include "export/ExportSummary.h"
#include "export/ExportWriter.h"
#include "platform/CooperativeThread.h"
#include "shared/ResultListModel.h"

#include <QElapsedTimer>
#include <QFuture>
#include <QPointer>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <functional>
#include <optional>

// One run over listed cards: each card is read from the store on the GUI
// thread (a large one in pieces, the run giving way between them, and
// decoded on a pool thread, as the current card's export reads it),
// checked, and written through a bounded number of writes in flight
// on threads of the run's own (each write syncs its file, so one at a time
// would wait on the disk for every card). The card ids are taken once, when
// the run is made. A card whose file an earlier card of the run took (the
// same name, or one its folder takes for the same: the run's first look
// compares names and the existing files they lead to, and the look just
// before each rename asks the folder) is not written: it is counted and
// told, by the stored paths of both cards and whether the earlier one's file
// was written, as is a card whose file is the card store's
// (ExportWriter::Folders::prepareFor). Folder cards are skipped;
// every other card that is not written is counted and told, by the name of
// the file it was to be written to. A store that another program holds ends
// the run at the first card it keeps from being read: that card and those
// after it are counted and told in one line.
//
// Messages the run posts on its thread, in order:
//   "BannerMessage": "Exporting <file>" before each file, and at the end the
//                    summary's banner text;
//   "pathNotFound":  at the end, once for each missing folder (the rule of
//                    the original locations), the message that says so, with
//                    how many cards it held, and its details (QStringList):
//                    each of those cards' line, when there are several;
//   "FailureList":   at the end, when any other card was not written, the
//                    box's text and its details (QStringList): the summary's
//                    list, and every such card with its reason, in order.
class ListedExport
{
public:
    // Files are written in parallel, each whole into its temporary, and
    // placed in batches: the file systems they lie on are synced once a
    // batch, then the temporaries take their files' names (a sync per new
    // file in one folder ran one after another: 0.25 ms a file). At most
    // this many writes are under way, fewer where the process may open few
    // files (ExportWriter::writesAtOnce); a temporary waiting for its batch
    // holds no open file, so the files open at once do not grow with the
    // batch.
    static constexpr int WritesInFlight = 32;
    // A batch is placed once it holds this many files, or this many bytes,
    // or files in as many folders as may be held open at once
    // (ExportWriter::foldersPerBatch: a waiting temporary holds its folder's
    // handle, so that it is placed or removed in that folder even once the
    // folder was moved), and at the end of the run; one batch is placed while
    // the next is written.
    static constexpr int KeptPerPlacing = 256;
    static constexpr qint64 KeptBytesPerPlacing = 64 * 1024 * 1024;
    // Content in flight is held in memory; past this many bytes a write waits
    // for room (a single larger card still goes).
    static constexpr qint64 BytesInFlight = 64 * 1024 * 1024;
    // The run gives way to the window at least this often (and whenever it
    // waits for a write), so the banner follows without a pass per card.
    static constexpr int GiveWayAfterMs = 10;

    // Where a card goes: the file, or the line that tells why it goes nowhere
    // (and, for a missing folder, the message told at once).
    struct Target
    {
        QString file;
        QString refusal;
        QString pathNotFound;
        QString missingFolder;
    };
    // Where a run's cards go, and the name a card's lines give it: the name
    // of the file it was to be written to.
    struct TargetRule
    {
        std::function<QString(const ExportContent::Card &card)> name;
        std::function<Target(const ExportContent::Card &card)> target;
    };

    ListedExport(QList<qint64> rowIds, TargetRule rule, ExportWriter::Links links);
    // Ends the run (endNow) if it has not ended.
    ~ListedExport();
    ListedExport(const ListedExport &) = delete;
    ListedExport &operator=(const ListedExport &) = delete;

    // The run's body. Ends early, between cards, once the thread is asked to
    // stop, or once the run was ended (endNow).
    CoTask run(CooperativeThread &thread);

    const ExportSummary &summary() const { return m_summary; }
    // Ends the run at once, where its body may not run again (a quit): no
    // card is read or written from now on, the writes under way end, and
    // every file written is placed, as at the end of a stopped run, so that
    // no temporary outlives the run. Blocks until then; tells nothing.
    void endNow();

    // The file the export folder's rule gives a card: its stored name in that folder.
    static TargetRule exportFolderRule(const QString &folder);
    // The file a card goes back to: its stored path, whose folder must be
    // absolute and must exist (nothing is created), and whose last part
    // must pass the name rule. The stored name plays no part: a store may
    // hold a name that is not its path's last part.
    static Target originalTarget(const QString &storedPath);
    // The file of another name in the folder of the stored path, by the same rules.
    static Target originalTarget(const QString &storedPath, const QString &name);
    // "Path does not exist.", CR LF, " File not exported.", CR LF, the
    // folder's native path without its final "/", "/" and the name.
    static QString pathNotFoundText(const QString &folder, const QString &name);
    // The same for several cards of one missing folder: their number in
    // place of " File not exported." and the folder alone.
    static QString pathNotFoundText(const QString &folder, int cards);
    // The line of a run that another program's hold on the store ended:
    // how many cards were not read, and why.
    static QString busyStopText(int cards, const QString &error);
    // The original-location rule for a listed card: its stored path, and
    // that path's last part as its name.
    static TargetRule originalLocationRule();

    // The list the card ids were taken from, row for row: a run that the
    // store's being held ended names the cards it did not read by their
    // rows there (a row that no longer holds its card, by the card's id).
    void setListedFrom(const ResultListModel *rows) { m_rows = rows; }

    // Test seam: while set, a run calls it on the GUI thread with each card's
    // place in the list just before it reads that card, with no read
    // transaction of the run's open (a run without it keeps one open across
    // the cards between two pauses).
    static void setReadingSeam(std::function<void(int order)> seam);

private:
    struct Write
    {
        int order;
        QString name;
        QString file;
        QString card; // its stored path
        qint64 size;
        QFuture<ExportWriter::Outcome> outcome;
    };
    // A file written into its temporary, to be placed with its batch.
    struct Kept
    {
        int order;
        QString name;
        QString file;
        QString card;
        qint64 size;
        ExportWriter::Outcome outcome;
    };
    // Reads the card at `order`: a large value in pieces with a pause after
    // each (ExportContent::readValueGivingWay). Store errors come back as
    // the card's StoreError.
    CoTask readCard(CooperativeThread &thread, int order, ExportContent::Card &card);
    // What the run does with one card read, before its write: the file
    // checked for it, or none (and what was not done is noted).
    std::optional<ExportWriter::Checked> prepare(int order, ExportContent::Card &card, QString &name);
    // Whether the kept files make a batch to place now.
    bool batchReady() const;
    // Makes the kept files the batch being placed, on the pool: their file
    // systems synced, then the files placed. None may be under way.
    void startPlacing();
    // Tells the batch's files that could not be placed.
    void tellPlaced(const QList<Kept> &batch);
    // A card not written because an earlier card of the run took its file
    // at the first look.
    struct SameFile
    {
        int order;
        QString name;
        QString file;
        QString card;
        QString takenBy; // the stored path of the card that took the file
    };
    // Tells those cards once every write has ended, each in words that say
    // whether the card that took its file wrote it.
    void tellSameFiles();
    // The write to wait for before this file can start, or none.
    const Write *blockingWrite(qint64 size) const;
    void collectEnded(bool all);

    // The card at `order` as its row in the list shows it (its name and
    // path), while that row still holds it.
    std::optional<ExportContent::Card> listedCard(int order) const;
    // The name a card's lines give it and the file it was to be written to,
    // by its row in the list ("Card <id>" and none where that row no longer
    // holds it).
    void nameByTheList(int order, QString &name, QString &file) const;
    // The details' lines of the cards from `order` on, which were not read.
    QStringList unreadLines(int order) const;

    QList<qint64> m_rowIds;
    QPointer<const ResultListModel> m_rows;
    TargetRule m_rule;
    ExportWriter::Links m_links;
    const int m_writesAtOnce;
    const int m_foldersPerPlacing;
    std::optional<ExportContent::Reader> m_reader;
    // The cards between two pauses of the run are read in one read
    // transaction: SQLite's checks of the file (its lock, its journal, its
    // size) once per slice, not once per card. None is open across a pause.
    void beginReading();
    void endReading();
    bool m_reading = false;
    ExportSummary m_summary;
    QList<Write> m_writes;
    ExportWriter::Folders m_folders;
    // Missing folders in the order met, with their cards' count and the
    // message for the first of them.
    struct MissingFolder
    {
        QString folder;
        int cards = 0;
        QString firstMessage;
        QStringList lines; // each card's, for the details
    };
    QList<MissingFolder> m_missingFolders;
    // The card whose read found the store held by another program, and
    // SQLite's words: the run reads no card from it on.
    int m_busyAt = -1;
    QString m_busyError;
    qint64 m_bytesInFlight = 0;
    QList<Kept> m_kept;
    qint64 m_keptBytes = 0;
    QList<SameFile> m_sameFiles;
    // The stored paths of the cards whose files were written.
    QSet<QString> m_writtenCards;
    QSet<QString> m_keptFolders;
    // The batch being placed on the pool while the next one is written.
    std::shared_ptr<QList<Kept>> m_placingBatch;
    QFuture<void> m_placing;
    // Set by endNow(): a body that resumes after it does nothing more.
    bool m_ended = false;
    QElapsedTimer m_sinceYield;
    QThreadPool m_pool;
};
