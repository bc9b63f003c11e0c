#include "import/Importer.h"

#include "app/App.h"
#include "app/StoreConnection.h"
#include "import/CardImport.h"
#include "import/ImportSummary.h"
#include "platform/ControlEvents.h"
#include "platform/DataView.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/FileStatus.h"
#include "platform/Keys.h"
#include "platform/PictureCanvas.h"
#include "shared/ResultListModel.h"
#include "shared/WindowServices.h"
#include "shared/winMainProperties.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSlider>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>

using ImportSummary::NotImported;

namespace {

const QString KeyFocusRing = QStringLiteral("ListboxSearchResultsFocusRing");
const QString KeyStatusLine = QStringLiteral("UpdateStatusLine");
const QString KeyBanner = QStringLiteral("BannerMessage");
const QString KeyDisplayCard = QStringLiteral("DisplayCurrentCard");
const QString KeyAddCard = QStringLiteral("addCardToListboxSearchResults");
const QString KeyGotoLastLine = QStringLiteral("gotoLastLine");
const QString KeySliderValues = QStringLiteral("ReadLatestSliderCardValues");
// The whole outcome, where the final banner cannot hold it.
const QString KeyOutcomeMessage = QStringLiteral("ImportOutcomeMessage");

const QString DirtyCardRefusal = QStringLiteral("ESC (Escape) to save or discard changes first.");

// Why an entry gave no card.
const QString CauseNotFound = QStringLiteral("not found");
const QString CauseUnreadable = QStringLiteral("cannot be read");
const QString CauseCardStore = QStringLiteral("the card store");
const QString CauseNotSaved = QStringLiteral("not saved");

// A file at least this large is read on a pool thread and stored in a step
// of its own.
constexpr qint64 ImportOwnStepBytes = 4 * 1024 * 1024;

const QStringList &importQueue()
{
    return App::instance().importFileFolderItems();
}

// The queue's entry at a position as it is now. Whether it is the card store
// is decided here, on this thread, before anything reads it.
CardImport::Entry inspectQueued(qsizetype position)
{
    CardImport::Entry entry = CardImport::inspect(importQueue().at(position));
    // The path that will be opened, as the system resolves it; the file
    // opened is checked again by its descriptor.
    entry.cardStore = App::instance().isCardStore(entry.nativePath);
    entry.storeFiles = App::instance().storeFiles();
    return entry;
}

bool importHasOwnStep(const CardImport::Entry &entry)
{
    return entry.kind == CardImport::Entry::Kind::File && !entry.cardStore && entry.size >= ImportOwnStepBytes
        && entry.size <= CardImport::BinaryLimit;
}

// A failed write (disk full, read-only, I/O error) ends the walk, and so does
// a store that another connection holds (every later entry would meet it);
// any other store error costs one entry.
bool importStops(const DatabaseError &error)
{
    return error.kind() == DatabaseErrorKind::WriteFailed || error.kind() == DatabaseErrorKind::Busy;
}

QString importWriteFailure(const DatabaseError &error)
{
    return App::instance().writeFailureText(&error);
}

} // namespace

// One run of the thread.
struct Importer::Run
{
    qsizetype start = 0;    // the queue position of the run's first entry
    qsizetype position = 0; // the next entry's
    // What the run ends by telling: what was not imported, and the run's
    // last banner, which the summary of a complete run follows.
    ImportSummary::Outcome outcome;
    // The large files' own connection, opened by the first of them and kept
    // for the run (each open derives the key).
    std::shared_ptr<Database> writer;
    bool stoppedBusy = false; // the walk ended on a store that another connection held
    qsizetype cardsStored = 0; // the cards this run has stored
    QString statusBefore; // the status line as the run found it

    // The walk ends for that error, the first one it meets.
    void stop(const DatabaseError &error)
    {
        if (!outcome.stoppedBy.isEmpty())
            return;
        outcome.stoppedBy = importWriteFailure(error);
        stoppedBusy = error.kind() == DatabaseErrorKind::Busy;
    }
};

// The messages of one entry of a step, posted once the step has committed.
struct Importer::StepEntry
{
    QString name;
    QString path;
    QList<UpdateMessage> before; // up to and with "Saving name"
    qint64 rowId = 0;            // the card stored, 0 for none
    QString storedName;          // the card's name and path as stored
    QString storedPath;
    bool withoutData = false;    // stored with the over-limit note
    std::optional<NotImported> failure; // why it gave no card

    // As the run's summary names it.
    ImportSummary::Entry listed() const { return {name, path}; }
};

Importer::Importer(const Controls &controls, winMainProperties &properties, WindowServices &window)
    : QObject(window.windowWidget())
    , ui(controls)
    , props(properties)
    , win(window)
{
    setObjectName(QStringLiteral("Importer"));
}

// ---- Commands and drops ----

void Importer::m_filesImport()
{
    Dialogs::OpenFilesRequest request;
    request.title = QStringLiteral("Select Files");
    request.actionButton = QStringLiteral("Select Files");
    request.cancelButton = QStringLiteral("Cancel");
    request.prompt = QStringLiteral("Select one or more files");
    // The Documents folder, or the home folder where there is none (a
    // folder that is missing would be typed into the dialog's name field).
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    request.startFolder = FileStatus::isFolder(documents) ? documents : QDir::homePath();
    const QStringList chosen = Dialogs::openFiles(win.windowWidget(), request);
    queueEntries(chosen);
}

void Importer::queueEntries(const QStringList &paths)
{
    // A drop reaches the window under the sheet of a command that changes
    // the whole store: nothing begins beside that command.
    if (!paths.isEmpty() && StoreConnection::refused(win.windowWidget(), wholeStoreRefusalText(win.wholeStoreCommandUnderway())))
        return;
    CooperativeThread *thread = ui.Thread_ImportFiles;
    if (!thread->isRunning()) {
        App::instance().setImportFileFolderItems(paths);
        m_nextRunStart = 0;
        if (!paths.isEmpty())
            thread->start();
        return;
    }
    // During a run, nothing is taken away: new entries go behind those not
    // imported yet, and each is imported once.
    if (paths.isEmpty())
        return;
    if (m_walkEnded && !thread->rerunPending())
        m_nextRunStart = importQueue().size();
    App::instance().appendImportFileFolderItems(paths);
    if (m_walkEnded)
        thread->requestRun(); // the walk is over: one more run follows at once
}

void Importer::dropped(const QStringList &paths)
{
    // A drop that holds no file (text, a picture's data) changes nothing.
    if (paths.isEmpty())
        return;
    // The new card would replace the edited one.
    if (App::instance().cardState().dirty()) {
        Dialogs::message(win.windowWidget(), DirtyCardRefusal);
        return;
    }
    queueEntries(paths);
}

void Importer::cardDataTextAreaWrap_DropObject(const QStringList &paths) { dropped(paths); }
void Importer::cardDataTextAreaWrapNoWrap_DropObject(const QStringList &paths) { dropped(paths); }
void Importer::cardDataGroupBoxFileInfo_DropObject(const QStringList &paths) { dropped(paths); }
void Importer::ListboxSearchResults_DropObject(const QStringList &paths) { dropped(paths); }
void Importer::CanvasBanner_DropObject(const QStringList &paths) { dropped(paths); }

void Importer::acceptDrops(QWidget *control, bool withText)
{
    ControlEvents::DropKinds kinds = ControlEvents::DropRawData | ControlEvents::DropFiles | ControlEvents::DropPictures;
    if (withText)
        kinds |= ControlEvents::DropText;
    ControlEvents::of(control)->acceptDrops(kinds);
}

void Importer::cardDataTextAreaWrap_Open() { acceptDrops(ui.cardDataTextAreaWrap, false); }
void Importer::cardDataTextAreaWrapNoWrap_Open() { acceptDrops(ui.cardDataTextAreaWrapNoWrap, false); }
void Importer::cardDataGroupBoxFileInfo_Open() { acceptDrops(ui.cardDataGroupBoxFileInfo, true); }
// The banner lies over the card text: a drop on it is a drop on the text.
void Importer::CanvasBanner_Open() { acceptDrops(ui.CanvasBanner, false); }

bool Importer::CanBtnImport_MouseDown(int, int)
{
    ui.CanBtnImport->setFocus();
    m_filesImport();
    return false;
}

bool Importer::CanBtnImport_KeyDown(const QString &key)
{
    const int code = keyCodeOfText(key);
    if (code == KeyCode::Return || code == KeyCode::Enter) {
        ui.CanBtnImport->setFocus();
        m_filesImport();
        return true;
    }
    return win.toolButtonFocusKey(code, ui.CanBtnSave, ui.CanBtnExport);
}

// ---- The import thread ----

void Importer::post(const QString &key, const QVariant &value)
{
    ui.Thread_ImportFiles->postUpdate(key, value);
}

QString Importer::progressText(const Run &run, const QString &name) const
{
    // k counts the run's entries; N is the queue's length as it is now.
    return QStringLiteral("Importing %1 of %2: ").arg(run.position - run.start).arg(importQueue().size() - run.start)
        + name;
}

QString Importer::readingText(const Run &run, const QString &name, const QString &type) const
{
    if (type != CardImport::TypeText)
        return QStringLiteral("Reading binary file %1 .").arg(name);
    return QStringLiteral("Reading %1 of %2: %3 .")
        .arg(run.position - run.start)
        .arg(importQueue().size() - run.start)
        .arg(name);
}

QString Importer::entryBanner(Run &run, const QString &name, const QString &after) const
{
    run.outcome.lastBanner = {progressText(run, QString()), name, after};
    return run.outcome.lastBanner.text();
}

void Importer::postEntry(const StepEntry &entry, bool stored)
{
    for (const UpdateMessage &message : entry.before)
        post(message.key, message.value);
    if (!stored)
        return;
    post(KeyStatusLine, QStringLiteral("Displaying ") + entry.name);
    post(KeyDisplayCard);
    post(KeyAddCard, QVariant::fromValue(AddedCard{entry.rowId, entry.storedName, entry.storedPath}));
    post(KeySliderValues);
    post(KeyBanner);
}

void Importer::lockCardAreas(bool locked)
{
    // Each new card replaces the one shown: no edit is begun meanwhile. A
    // card shown in display rows stays read-only as the display left it.
    for (QPlainTextEdit *area : {ui.cardDataTextAreaWrap, ui.cardDataTextAreaWrapNoWrap}) {
        if (locked && !area->isReadOnly())
            area->setReadOnly(true);
        else if (!locked && !App::instance().cardState().shownInRows())
            area->setReadOnly(false);
    }
}

// Stores small entries for about 30 ms (m_stepMilliseconds) in one transaction,
// then commits, and posts their messages once it has. Never gives way.
void Importer::storeStep(Run &run, Database &db)
{
    QList<StepEntry> entries;
    App &app = App::instance();
    QElapsedTimer clock;
    clock.start();
    {
        std::optional<Transaction> transaction;
        try {
            transaction.emplace(db);
        } catch (const DatabaseError &error) {
            run.stop(error);
            return;
        }
        CardImport::Statements statements(db);
        while (run.position < importQueue().size() && (entries.isEmpty() || clock.elapsed() < m_stepMilliseconds)) {
            const CardImport::Entry entry = inspectQueued(run.position);
            if (importHasOwnStep(entry) && !entries.isEmpty())
                break; // read and stored in a step of its own
            ++run.position;
            StepEntry &step = entries.emplace_back();
            step.name = entry.displayName;
            step.path = entry.nativePath;
            const QString progress = progressText(run, step.name);
            step.before << UpdateMessage{KeyStatusLine, progress}
                        << UpdateMessage{KeyBanner, entryBanner(run, step.name)};
            const auto refuse = [&](const QString &after, const QString &cause) {
                step.before << UpdateMessage{KeyBanner, entryBanner(run, step.name, after)};
                step.failure.emplace(step.listed(), cause);
            };
            if (entry.cardStore) {
                refuse(QStringLiteral(" is the card store"), CauseCardStore);
                continue;
            }

            QString type;
            CardImport::CardData card;
            switch (entry.kind) {
            case CardImport::Entry::Kind::Missing:
                refuse(QStringLiteral(" not found"), CauseNotFound);
                continue;
            case CardImport::Entry::Kind::Other:
            case CardImport::Entry::Kind::Unreadable:
                refuse(QStringLiteral(" cannot be read"), CauseUnreadable);
                continue;
            case CardImport::Entry::Kind::Folder:
                step.before << UpdateMessage{KeyBanner, entryBanner(run, step.name, QStringLiteral(" not a file"))};
                type = CardImport::TypeFolder;
                break;
            case CardImport::Entry::Kind::File:
                type = CardImport::m_importCardType(statements, entry);
                step.before << UpdateMessage{KeyStatusLine, readingText(run, step.name, type)};
                card = CardImport::m_importCardData(entry, type);
                if (card.cardStore) {
                    refuse(QStringLiteral(" is the card store"), CauseCardStore);
                    continue;
                }
                if (card.readFailed) {
                    refuse(QStringLiteral(" cannot be read"), CauseUnreadable);
                    continue;
                }
                type = card.type;
                break;
            }

            step.before << UpdateMessage{KeyStatusLine, QStringLiteral("Saving ") + step.name};
            try {
                step.rowId = CardImport::m_importCardInsert(statements, entry, type, card.data);
                step.storedName = CardImport::storedName(entry, type);
                step.storedPath = entry.nativePath;
            } catch (const DatabaseError &error) {
                if (importStops(error)) {
                    run.stop(error);
                    step.failure.emplace(step.listed(), CauseNotSaved);
                    break;
                }
                step.failure.emplace(step.listed(), CauseNotSaved, error.message());
                continue;
            }
            step.withoutData = card.overLimit;
        }

        try {
            // A step that stored nothing has nothing to commit (a commit
            // would wait for every reader of the store).
            if (std::any_of(entries.cbegin(), entries.cend(), [](const StepEntry &entry) { return entry.rowId != 0; }))
                transaction->commit();
            else
                transaction->rollback();
        } catch (const DatabaseError &error) {
            // Nothing of this step was stored, and the store cannot be written.
            run.stop(error);
            for (StepEntry &entry : entries) {
                if (entry.rowId != 0) {
                    entry.failure.emplace(entry.listed(), CauseNotSaved);
                    entry.rowId = 0;
                }
            }
        }
    }

    // Committed: the cards count, the last one is the current card, and
    // their messages go out. What gave no card is told in queue order.
    for (const StepEntry &entry : entries) {
        if (entry.rowId != 0) {
            app.setCardCount(app.cardCount() + 1);
            app.cardState().setCurrentRowId(entry.rowId);
            ++run.cardsStored;
            run.outcome.stored.add(entry.listed());
            if (entry.withoutData)
                run.outcome.storedWithoutData << entry.listed();
        }
        if (entry.failure)
            run.outcome.notImported << *entry.failure;
        postEntry(entry, entry.rowId != 0);
    }
}

// A large file: read on a pool thread with no transaction open, its
// "Saving" text shown, then stored in a transaction of its own.
CoTask Importer::storeLargeFile(Run &run, Database &db, const CardImport::Entry &entry)
{
    CooperativeThread *thread = ui.Thread_ImportFiles;
    App &app = App::instance();
    ++run.position;
    StepEntry step;
    step.name = entry.displayName;
    step.path = entry.nativePath;
    const QString progress = progressText(run, step.name);
    post(KeyStatusLine, progress);
    post(KeyBanner, entryBanner(run, step.name));

    QString type;
    {
        CardImport::Statements statements(db);
        type = CardImport::m_importCardType(statements, entry);
    }
    post(KeyStatusLine, readingText(run, step.name, type));
    // The awaiter is a named object: GCC 12 mishandles a temporary one that
    // holds captured strings across the suspension.
    auto reading = thread->inPool([entry, type] { return CardImport::m_importCardData(entry, type); });
    CardImport::CardData card = co_await reading;
    if (card.cardStore) {
        post(KeyBanner, entryBanner(run, step.name, QStringLiteral(" is the card store")));
        run.outcome.notImported << NotImported{step.listed(), CauseCardStore};
        co_return;
    }
    if (card.readFailed) {
        post(KeyBanner, entryBanner(run, step.name, QStringLiteral(" cannot be read")));
        run.outcome.notImported << NotImported{step.listed(), CauseUnreadable};
        co_return;
    }

    post(KeyStatusLine, QStringLiteral("Saving ") + step.name);
    co_await thread->yieldNow(); // the text is painted before the insert

    try {
        // The insert and its commit run on a pool thread over a connection
        // of their own, so that the window keeps answering while a large
        // card is written; their errors come back here.
        if (!run.writer)
            run.writer = db.cloneUnconnected();
        auto storing = thread->inPool([writer = run.writer, entry, type = card.type, data = std::move(card.data)] {
            if (!writer->isConnected()) {
                writer->connectOrThrow();
                // Once open it stays open for the run: its copy of the key
                // goes now.
                writer->forgetKey();
            }
            Transaction transaction(*writer);
            qint64 rowId = 0;
            {
                CardImport::Statements statements(*writer);
                rowId = CardImport::m_importCardInsert(statements, entry, type, data);
            }
            transaction.commit();
            return rowId;
        });
        step.rowId = co_await storing;
        step.storedName = CardImport::storedName(entry, card.type);
        step.storedPath = entry.nativePath;
    } catch (const DatabaseError &error) {
        step.rowId = 0;
        if (importStops(error)) {
            run.stop(error);
            run.outcome.notImported << NotImported{step.listed(), CauseNotSaved};
        } else {
            run.outcome.notImported << NotImported{step.listed(), CauseNotSaved, error.message()};
        }
    }
    card.data = QByteArray();
    if (step.rowId != 0) {
        app.setCardCount(app.cardCount() + 1);
        app.cardState().setCurrentRowId(step.rowId);
        ++run.cardsStored;
        run.outcome.stored.add(step.listed());
        if (card.overLimit)
            run.outcome.storedWithoutData << step.listed();
        postEntry(step, true);
    }
}

CoTask Importer::Thread_ImportFiles_Run()
{
    CooperativeThread *thread = ui.Thread_ImportFiles;
    App &app = App::instance();
    Run run;
    run.start = std::min(m_nextRunStart, importQueue().size());
    run.position = run.start;
    run.outcome.lastBanner = {props.bannerMessage(), QString(), QString()};
    run.statusBefore = ui.Label_statusLine->text();
    m_nextRunStart = 0;
    m_walkEnded = false;

    props.setImportingIsRunning(true);
    // A display during the walk that finds the store busy leaves it to the
    // walk to say, which meets it at its next step.
    props.setImportTellsBusy(true);
    lockCardAreas(true);
    post(KeyFocusRing, false);
    co_await thread->yieldNow();

    try {
        Database &db = StoreConnection::connected();
        // Counted once; each stored card adds one.
        try {
            app.setCardCount(db.selectValue(QStringLiteral("Select count(*) as count from cards;")).toLongLong());
        } catch (const DatabaseError &error) {
            // The count stays as it was. A store another program holds is
            // said busy now, not met again by the first step.
            if (error.kind() == DatabaseErrorKind::Busy)
                run.stop(error);
        }
        while (run.position < importQueue().size() && run.outcome.stoppedBy.isEmpty()) {
            const CardImport::Entry next = inspectQueued(run.position);
            if (importHasOwnStep(next))
                co_await storeLargeFile(run, db, next);
            else
                storeStep(run, db);
            co_await thread->yieldNow();
        }
    } catch (const DatabaseError &error) {
        run.stop(error);
    } catch (const std::exception &error) {
        run.outcome.stoppedBy = QString::fromLocal8Bit(error.what());
    }
    m_walkEnded = true;
    // Past the walk, a display that finds the store busy says so unless the
    // run's outcome says it.
    props.setImportTellsBusy(run.stoppedBusy);
    // What the walk did not reach is not imported, for the stop's reason.
    for (qsizetype i = run.position; !run.outcome.stoppedBy.isEmpty() && i < importQueue().size(); ++i) {
        const CardImport::Entry entry = CardImport::inspect(importQueue().at(i));
        run.outcome.notImported << NotImported{{entry.displayName, entry.nativePath}, QString()};
    }
    run.outcome.entries = importQueue().size() - run.start;
    // A run stopped before it stored a card leaves the list, the card shown
    // and the status line as they were: showing the last card again would
    // meet the store's failure a second time.
    const bool changedNothing = !run.outcome.stoppedBy.isEmpty() && run.cardsStored == 0;

    const QString count = QString::number(app.cardCount());
    post(KeyStatusLine,
         changedNothing ? run.statusBefore : QStringLiteral("Card ") + count + QStringLiteral(" of ") + count);
    co_await thread->yieldNow();

    // The summary, as much of it as the banner holds whole; where that
    // leaves out what was not imported, a message says the whole. While the
    // banner shows the summary, no notice takes its place.
    const ImportSummary::Told told =
        ImportSummary::tell(run.outcome, [this](const QString &text) { return win.bannerHoldsWhole(text); });
    props.setOutcomeBanner(told.banner);
    post(KeyBanner, told.banner);
    if (!told.message.isEmpty())
        post(KeyOutcomeMessage, QVariant::fromValue(told));
    co_await thread->yieldNow();
    if (!changedNothing) {
        post(KeyGotoLastLine);
        co_await thread->yieldNow();
    }
    post(KeyFocusRing, true);
    co_await thread->yieldNow();

    props.setImportingIsRunning(false);
    lockCardAreas(false);
    m_walkEnded = false;
}

QString Importer::wholeStoreRefusalText(const QString &command)
{
    return StoreConnection::refusalText(QStringLiteral("Files cannot be imported"), command, QStringLiteral("it"));
}

// ---- The window's handling of the import's messages ----

// Appends the card to the result list, numbered on.
void Importer::appendCard(const AddedCard &card)
{
    ResultListModel *rows = win.searchResultsModel();
    rows->appendRow(card.rowId, rows->rowCount() + 1, card.fileName, card.path);
}

void Importer::Thread_ImportFiles_UserInterfaceUpdate(const QList<UpdateMessage> &messages)
{
    // The messages are applied in order; what only the delivery's end state
    // shows (selection, scrolling, focus, slider, status line, display) is
    // drawn once, as applying them one by one would leave it.
    App &app = App::instance();
    ResultListModel *rows = win.searchResultsModel();
    std::optional<QString> status;
    std::optional<int> select;
    std::optional<int> scrollTo;
    std::optional<int> sliderValue;
    std::optional<ImportSummary::Told> outcome; // its message
    bool banner = false;
    bool focusList = false;
    enum class Display { None, IfIdle, Rerun } display = Display::None;

    for (const UpdateMessage &message : messages) {
        if (message.is(KeyFocusRing)) {
            ui.ListboxSearchResults->setAttribute(Qt::WA_MacShowFocusRect, message.value.toBool());
        } else if (message.is(KeyBanner)) {
            const QString text = message.value.toString();
            if (!text.trimmed().isEmpty()) {
                props.setBannerMessage(text);
                ui.CanvasBanner->setVisible(true);
            }
            banner = true;
        } else if (message.is(KeyStatusLine)) {
            status = message.value.toString();
        } else if (message.is(KeyDisplayCard)) {
            if (display == Display::None)
                display = Display::IfIdle;
        } else if (message.is(KeyAddCard)) {
            appendCard(message.value.value<AddedCard>());
            focusList = true;
            select = rows->rowCount() - 1;
            scrollTo = select;
        } else if (message.is(KeyGotoLastLine)) {
            // On an empty list there is no last card: nothing changes.
            const int count = rows->rowCount();
            if (count > 0) {
                select = count - 1;
                app.cardState().setCurrentRowId(rows->rowId(count - 1));
                sliderValue = count;
                status = QStringLiteral("Card %1 of %2").arg(count).arg(count);
                display = Display::Rerun;
            }
        } else if (message.is(KeySliderValues)) {
            sliderValue = rows->rowCount();
        } else if (message.is(KeyOutcomeMessage)) {
            outcome = message.value.value<ImportSummary::Told>();
        }
    }

    if (focusList)
        ui.ListboxSearchResults->setFocus();
    if (select)
        ui.ListboxSearchResults->setListIndex(*select);
    if (scrollTo)
        ui.ListboxSearchResults->scrollRowIntoView(*scrollTo);
    if (sliderValue) {
        ui.sliderCardNumber->setMaximum(*sliderValue);
        ui.sliderCardNumber->setValue(*sliderValue);
    }
    if (status) {
        // Painted now: a large file's "Saving" text is seen before its insert.
        ui.Label_statusLine->setText(*status);
        ui.Label_statusLine->repaint();
    }
    if (banner)
        ui.CanvasBanner->update();
    if (display == Display::Rerun) {
        // The last card is shown, also when a display run is under way.
        win.m_cardDisplaySelectedRowID();
    } else if (display == Display::IfIdle && !ui.Thread_CardDisplayRequestedID->isRunning()) {
        ui.Thread_CardDisplayRequestedID->start();
    }
    if (outcome) {
        // Said once the delivery has been applied, with the banner on screen.
        QTimer::singleShot(0, this, [this, told = *outcome] {
            Dialogs::message(win.windowWidget(), told.message, told.details, told.shorter);
        });
    }
}
