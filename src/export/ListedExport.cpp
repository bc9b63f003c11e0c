#include "export/ListedExport.h"

#include "app/StoreConnection.h"
#include "export/ExportNames.h"
#include "platform/Database.h"
#include "platform/FileStatus.h"
#include "platform/ReplacingFile.h"

#include <QDir>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

ListedExport::ListedExport(QList<qint64> rowIds, TargetRule rule, ExportWriter::Links links)
    : m_rowIds(std::move(rowIds))
    , m_rule(std::move(rule))
    , m_links(links)
    , m_writesAtOnce(ExportWriter::writesAtOnce(WritesInFlight))
    , m_foldersPerPlacing(ExportWriter::foldersPerBatch(KeptPerPlacing))
{
    m_pool.setMaxThreadCount(m_writesAtOnce);
}

ListedExport::~ListedExport()
{
    endNow();
}

void ListedExport::endNow()
{
    m_ended = true;
    endReading();
    // The writes under way and the batch being placed end; then the files
    // written since are placed as the last batch of a stopped run is, here:
    // the body that would place them does not run again.
    m_pool.waitForDone();
    collectEnded(true);
    if (m_placingBatch)
        tellPlaced(*std::exchange(m_placingBatch, nullptr));
    if (!m_kept.isEmpty()) {
        startPlacing();
        m_placing.waitForFinished();
        tellPlaced(*std::exchange(m_placingBatch, nullptr));
    }
}

ListedExport::TargetRule ListedExport::exportFolderRule(const QString &folder)
{
    return {[](const ExportContent::Card &card) { return card.fileName; },
            [folder](const ExportContent::Card &card) {
                Target target;
                target.file = ExportNames::fileIn(folder, card.fileName, &target.refusal);
                return target;
            }};
}

ListedExport::Target ListedExport::originalTarget(const QString &storedPath)
{
    return originalTarget(storedPath, ExportNames::lastPartOfStoredPath(storedPath));
}

ListedExport::Target ListedExport::originalTarget(const QString &storedPath, const QString &name)
{
    Target target;
    const QString folder = ExportNames::originalFolder(storedPath, &target.refusal);
    if (folder.isEmpty())
        return target;
    const QString file = ExportNames::fileIn(folder, name, &target.refusal);
    if (file.isEmpty())
        return target;
    // Nothing is created: a folder that is gone stays gone.
    if (!FileStatus::isFolder(folder)) {
        target.pathNotFound = pathNotFoundText(folder, name);
        target.missingFolder = folder;
        target.refusal = ExportSummary::failureLine(
            name, QStringLiteral("the folder %1 does not exist.").arg(QDir::toNativeSeparators(folder)));
        return target;
    }
    target.file = file;
    return target;
}

namespace {

// A folder as the missing-folder message names it: native, no final "/".
QString folderShown(const QString &folder)
{
    QString shown = QDir::toNativeSeparators(folder);
    if (shown.endsWith(QDir::separator()))
        shown.chop(1);
    return shown;
}

} // namespace

QString ListedExport::pathNotFoundText(const QString &folder, const QString &name)
{
    return QStringLiteral("Path does not exist.\r\n File not exported.\r\n") + folderShown(folder) + QLatin1Char('/')
        + name;
}

QString ListedExport::busyStopText(int cards, const QString &error)
{
    const QString notExported =
        cards == 1 ? QStringLiteral("1 card was not exported") : QStringLiteral("%1 cards were not exported").arg(cards);
    return QStringLiteral("%1: the card store could not be read (%2). %3")
        .arg(notExported, error, StoreConnection::busyOrDamagedText(true));
}

QString ListedExport::pathNotFoundText(const QString &folder, int cards)
{
    return QStringLiteral("Path does not exist.\r\n %1 files not exported.\r\n").arg(cards) + folderShown(folder);
}

ListedExport::TargetRule ListedExport::originalLocationRule()
{
    return {[](const ExportContent::Card &card) { return ExportNames::lastPartOfStoredPath(card.path); },
            [](const ExportContent::Card &card) { return originalTarget(card.path); }};
}

const ListedExport::Write *ListedExport::blockingWrite(qint64 size) const
{
    if (m_writes.isEmpty())
        return nullptr;
    if (m_writes.size() >= m_writesAtOnce || m_bytesInFlight + size > BytesInFlight)
        return &m_writes.first();
    return nullptr;
}

void ListedExport::collectEnded(bool all)
{
    // In the cards' order: files are placed in it, so that of two cards
    // that meet at one file the first listed is the one written.
    for (qsizetype i = 0; i < m_writes.size();) {
        Write &write = m_writes[i];
        if (!all && !write.outcome.isFinished())
            break;
        ExportWriter::Outcome outcome = write.outcome.result();
        if (outcome.kept) {
            m_keptBytes += write.size;
            m_keptFolders.insert(outcome.kept->folder());
            m_kept.append({write.order, write.name, write.file, write.card, write.size, std::move(outcome)});
        } else if (!outcome.written) {
            m_summary.addFailure(write.order, ExportSummary::failureLine(write.name, outcome.reason, write.file));
        }
        m_bytesInFlight -= write.size;
        m_writes.removeAt(i);
    }
}

bool ListedExport::batchReady() const
{
    return m_kept.size() >= KeptPerPlacing || m_keptBytes >= KeptBytesPerPlacing
        || m_keptFolders.size() >= m_foldersPerPlacing;
}

void ListedExport::tellPlaced(const QList<Kept> &batch)
{
    for (const Kept &kept : batch) {
        if (kept.outcome.written) {
            m_writtenCards.insert(kept.card);
            continue;
        }
        // Met at the rename: the file another card of the run was placed in.
        const QString reason = kept.outcome.sameFileAs.isEmpty()
            ? kept.outcome.reason
            : ExportWriter::sameFileReason(kept.outcome.sameFileAs, kept.card, kept.file, true)
                + ExportWriter::keptNote(kept.outcome.keptAs);
        m_summary.addFailure(kept.order, ExportSummary::failureLine(kept.name, reason, kept.file));
    }
}

void ListedExport::beginReading()
{
    if (m_reading)
        return;
    try {
        StoreConnection::connected().execute(QStringLiteral("BEGIN;"));
        m_reading = true;
    } catch (const DatabaseError &) {
        // Each card is read on its own; its read tells what fails.
    }
}

void ListedExport::endReading()
{
    if (!m_reading)
        return;
    m_reading = false;
    try {
        StoreConnection::connected().execute(QStringLiteral("COMMIT;"));
    } catch (const DatabaseError &) {
        try {
            StoreConnection::connected().rollback();
        } catch (const DatabaseError &) {
        }
    }
}

namespace {

std::function<void(int order)> &readingSeam()
{
    static std::function<void(int order)> seam;
    return seam;
}

} // namespace

void ListedExport::setReadingSeam(std::function<void(int order)> seam)
{
    readingSeam() = std::move(seam);
}

std::optional<ExportContent::Card> ListedExport::listedCard(int order) const
{
    const qint64 rowId = m_rowIds.at(order);
    if (!m_rows || order >= m_rows->rowCount() || m_rows->rowId(order) != rowId)
        return std::nullopt;
    ExportContent::Card listed;
    listed.rowId = rowId;
    listed.fileName = m_rows->cell(order, ResultListModel::FileNameColumn);
    listed.path = m_rows->cell(order, ResultListModel::PathColumn);
    return listed;
}

void ListedExport::nameByTheList(int order, QString &name, QString &file) const
{
    name = QStringLiteral("Card %1").arg(m_rowIds.at(order));
    file.clear();
    if (const std::optional<ExportContent::Card> listed = listedCard(order)) {
        name = m_rule.name(*listed);
        file = m_rule.target(*listed).file;
    }
}

QStringList ListedExport::unreadLines(int order) const
{
    QStringList lines;
    for (; order < m_rowIds.size(); ++order) {
        QString name;
        QString file;
        nameByTheList(order, name, file);
        lines << ExportSummary::failureLine(name, QStringLiteral("the card store could not be read."), file);
    }
    return lines;
}

CoTask ListedExport::readCard(CooperativeThread &thread, int order, ExportContent::Card &card)
{
    if (readingSeam()) {
        endReading();
        readingSeam()(order);
    }
    const qint64 rowId = m_rowIds.at(order);
    QString largeColumn;
    Database *db = nullptr;
    try {
        db = &StoreConnection::connected();
        if (!m_reader)
            m_reader.emplace(*db);
        beginReading();
        card = m_reader->readHead(rowId, &largeColumn);
    } catch (const DatabaseError &error) {
        endReading();
        card = ExportContent::Card();
        card.rowId = rowId;
        card.failedRead(error);
        co_return;
    }
    if (!largeColumn.isEmpty()) {
        // No read transaction of the run's is open across the pauses
        // between the pieces: the window may write to the store meanwhile.
        endReading();
        CoTask rest = ExportContent::readValueGivingWay(thread, *db, largeColumn, card);
        co_await rest;
        m_sinceYield.restart();
    }
    if (card.status == ExportContent::Card::Status::StoreError) {
        endReading();
        m_reader.reset(); // the connection again for the next card
    }
}

std::optional<ExportWriter::Checked> ListedExport::prepare(int order, ExportContent::Card &card, QString &name)
{
    if (card.storeBusy) {
        // Another program holds the store: no later card would be read
        // either. The run ends here and says so once, for this card and
        // every card after it.
        m_busyAt = order;
        m_busyError = card.storeError;
        return std::nullopt;
    }
    if (card.isFolder())
        return std::nullopt;
    m_summary.addCard();
    if (!card.ready()) {
        // Named by the file it was to be written to: where the card says, or,
        // for one that is gone or cannot be read, where its row in the list
        // says.
        QString file;
        if (card.status == ExportContent::Card::Status::Missing
            || card.status == ExportContent::Card::Status::StoreError) {
            nameByTheList(order, name, file);
        } else {
            name = m_rule.name(card);
            file = m_rule.target(card).file;
        }
        m_summary.addFailure(order, ExportSummary::failureLine(name, card.reason(), file));
        return std::nullopt;
    }
    name = m_rule.name(card);
    const Target target = m_rule.target(card);
    if (!target.missingFolder.isEmpty()) {
        // Told once per folder, at the end, in one box that names each of its
        // cards: a moved folder of 30 cards is one message, not 30, and no
        // other box tells them again.
        auto known = std::find_if(m_missingFolders.begin(), m_missingFolders.end(),
                                  [&](const MissingFolder &missing) { return missing.folder == target.missingFolder; });
        if (known == m_missingFolders.end())
            known = m_missingFolders.insert(m_missingFolders.end(), {target.missingFolder, 0, target.pathNotFound, {}});
        ++known->cards;
        known->lines << target.refusal;
        m_summary.addToldApart();
        return std::nullopt;
    }
    if (target.file.isEmpty()) {
        m_summary.addFailure(order, target.refusal);
        return std::nullopt;
    }
    QString refusal;
    std::optional<ExportWriter::Checked> checked = m_folders.prepareFor(target.file, m_links, &refusal, card.path);
    if (!checked) {
        m_summary.addFailure(order, ExportSummary::failureLine(name, refusal));
        return std::nullopt;
    }
    // One file, one card: a later card for a file taken is told, never
    // written over the earlier one (nor through its own name, which would
    // make a new file of it). Told at the end, when that card's write has
    // ended: it may not have written the file either.
    if (const std::optional<QString> taken = m_folders.takenBy(checked->written(), card.path)) {
        m_sameFiles.append({order, name, target.file, card.path, *taken});
        return std::nullopt;
    }
    return checked;
}

void ListedExport::tellSameFiles()
{
    QList<std::pair<int, QString>> lines;
    lines.reserve(m_sameFiles.size());
    for (const SameFile &same : std::as_const(m_sameFiles)) {
        const bool takerWritten = m_writtenCards.contains(same.takenBy);
        lines.append({same.order, ExportSummary::failureLine(same.name,
                                                             ExportWriter::sameFileReason(same.takenBy, same.card,
                                                                                          same.file, takerWritten),
                                                             same.file)});
    }
    m_summary.addFailures(lines);
    m_sameFiles.clear();
}

void ListedExport::startPlacing()
{
    m_placingBatch = std::make_shared<QList<Kept>>(std::exchange(m_kept, {}));
    m_keptBytes = 0;
    m_keptFolders.clear();
    m_placing = QtConcurrent::run(&m_pool, [batch = m_placingBatch] {
        QList<ExportWriter::Outcome *> outcomes;
        for (Kept &kept : *batch)
            outcomes << &kept.outcome;
        ExportWriter::placeAll(outcomes);
    });
}

CoTask ListedExport::run(CooperativeThread &thread)
{
    m_sinceYield.start();
    // After each pause: a run ended meanwhile (endNow) has placed what it
    // wrote, and starts nothing more.
    for (int order = 0; order < m_rowIds.size() && m_busyAt < 0 && !thread.stopRequested() && !m_ended; ++order) {
        ExportContent::Card card;
        CoTask reading = readCard(thread, order, card);
        co_await reading;
        // A run ended or stopped during the card's pauses writes nothing of it.
        if (m_ended)
            co_return;
        if (thread.stopRequested())
            break;
        QString name;
        if (std::optional<ExportWriter::Checked> target = prepare(order, card, name)) {
            thread.postUpdate(QStringLiteral("BannerMessage"),
                              QStringLiteral("Exporting ") + QDir::toNativeSeparators(target->file()));
            const qint64 size = card.content.size();
            collectEnded(false);
            while (const Write *blocking = blockingWrite(size)) {
                endReading();
                // Awaited by name: GCC 12 destroys a temporary argument inside
                // a co_await expression twice.
                auto waitForIt = thread.inPool([wait = blocking->outcome]() mutable { wait.waitForFinished(); });
                co_await waitForIt;
                if (m_ended)
                    co_return;
                collectEnded(false);
            }
            Write write{order, name, target->file(), card.path, size, {}};
            write.outcome = QtConcurrent::run(&m_pool, [file = std::move(*target), bytes = std::move(card.content)] {
                return ExportWriter::writeKept(file, bytes.view());
            });
            m_bytesInFlight += size;
            m_writes.append(std::move(write));
        }
        if (batchReady()) {
            // One batch is placed while the next is written.
            if (m_placingBatch) {
                endReading();
                auto placed = thread.inPool([wait = m_placing]() mutable { wait.waitForFinished(); });
                co_await placed;
                if (m_ended)
                    co_return;
                tellPlaced(*std::exchange(m_placingBatch, nullptr));
            }
            startPlacing();
        }
        if (m_sinceYield.elapsed() >= GiveWayAfterMs) {
            endReading();
            co_await thread.yieldNow();
            m_sinceYield.restart();
        }
    }
    endReading();
    if (!m_writes.isEmpty()) {
        QList<QFuture<ExportWriter::Outcome>> waits;
        for (const Write &write : std::as_const(m_writes))
            waits << write.outcome;
        auto waitForAll = thread.inPool([waits]() mutable {
            for (QFuture<ExportWriter::Outcome> &wait : waits)
                wait.waitForFinished();
        });
        co_await waitForAll;
    }
    collectEnded(true);
    // Every file written is placed, also when the run was stopped: the
    // batch under way, then the rest.
    while (!m_ended && (m_placingBatch || !m_kept.isEmpty())) {
        if (m_placingBatch) {
            auto placed = thread.inPool([wait = m_placing]() mutable { wait.waitForFinished(); });
            co_await placed;
            if (m_ended)
                co_return;
            tellPlaced(*std::exchange(m_placingBatch, nullptr));
        }
        if (!m_kept.isEmpty())
            startPlacing();
    }
    if (thread.stopRequested() || m_ended)
        co_return;
    tellSameFiles();
    if (m_busyAt >= 0) {
        const int notRead = int(m_rowIds.size()) - m_busyAt;
        m_summary.addNotExported(m_busyAt, notRead, busyStopText(notRead, m_busyError), unreadLines(m_busyAt));
    }
    // The message of one card names its file; that of several names the
    // folder, and its details each card.
    for (const MissingFolder &missing : std::as_const(m_missingFolders))
        thread.postUpdate(QStringLiteral("pathNotFound"),
                          missing.cards == 1 ? QStringList{missing.firstMessage, QString()}
                                             : QStringList{pathNotFoundText(missing.folder, missing.cards),
                                                           missing.lines.join(QLatin1Char('\n'))});
    thread.postUpdate(QStringLiteral("BannerMessage"), m_summary.bannerText());
    if (m_summary.hasListedFailures())
        thread.postUpdate(QStringLiteral("FailureList"), QStringList{m_summary.failureList(), m_summary.detailsText()});
}
