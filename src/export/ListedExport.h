#pragma once

#include "export/ExportContent.h"
#include "export/ExportSummary.h"
#include "export/ExportWriter.h"
#include "platform/CooperativeThread.h"

#include <QElapsedTimer>
#include <QFuture>
#include <QList>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <optional>

// One run over listed cards: each card is read from the store on the GUI
// thread, checked, and written through a bounded number of writes in flight
// on threads of the run's own (each write syncs its file, so one at a time
// would wait on the disk for every card). The card ids are taken once, when
// the run is made. A card whose file another card of the run was written to
// (the same name, or one its folder's file system takes for the same) is not
// written over it: it is counted and told. Folder cards are skipped; every
// other card that is not written is counted and told.
//
// Messages the run posts on its thread, in order:
//   "BannerMessage": "Exporting <file>" before each file, and at the end the
//                    summary's banner text;
//   "pathNotFound":  at the end, once for each missing folder (the rule of
//                    the original locations), the message that says so, with
//                    how many cards it held;
//   "FailureList":   at the end, when any card was not written, the list.
class ListedExport
{
public:
    // Most of a write's time is its sync; 32 at once came out best on the
    // benchmark of 10,000 small files (8: 6-7 times cp -r + sync, 32: 4-5).
    static constexpr int WritesInFlight = 32;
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
    using TargetRule = std::function<Target(const ExportContent::Card &card)>;

    ListedExport(QList<qint64> rowIds, TargetRule rule, ExportWriter::Links links);
    // Waits for the writes in flight: no write is left half done.
    ~ListedExport();
    ListedExport(const ListedExport &) = delete;
    ListedExport &operator=(const ListedExport &) = delete;

    // The run's body. Ends early, between cards, once the thread is asked to stop.
    CoTask run(CooperativeThread &thread);

    const ExportSummary &summary() const { return m_summary; }
    // Blocks until every write started has ended (used when the program quits).
    void waitForWrites();

    // The file the export folder's rule gives a card: its stored name in that folder.
    static TargetRule exportFolderRule(const QString &folder);
    // The file a card goes back to: the name in the folder of its stored
    // path, which must be absolute and must exist (nothing is created).
    static Target originalTarget(const QString &storedPath, const QString &name);
    // "Path does not exist.", CR LF, " File not exported.", CR LF, the
    // folder's native path without its final "/", "/" and the name.
    static QString pathNotFoundText(const QString &folder, const QString &name);
    // The same for several cards of one missing folder: their number in
    // place of " File not exported." and the folder alone.
    static QString pathNotFoundText(const QString &folder, int cards);
    // The original-location rule for a listed card: its stored name in the
    // folder of its stored path.
    static TargetRule originalLocationRule();

private:
    struct Write
    {
        int order;
        QString name;
        QString file;
        qint64 size;
        QFuture<ExportWriter::Outcome> outcome;
    };
    Target prepare(int order, ExportContent::Card &card, QString &name);
    // The write to wait for before this file can start, or none.
    const Write *blockingWrite(qint64 size) const;
    void collectEnded(bool all);

    QList<qint64> m_rowIds;
    TargetRule m_rule;
    ExportWriter::Links m_links;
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
    };
    QList<MissingFolder> m_missingFolders;
    QSet<QString> m_targetsTaken;
    qint64 m_bytesInFlight = 0;
    QElapsedTimer m_sinceYield;
    QThreadPool m_pool;
};
