/*
 * Builds the Delete This Card? sheet, fills its value labels with the selected card's details, and
 * deletes that card on request through a cooperative thread. The card is read only when the list's
 * selected row id matches the row id of the card on screen; otherwise the sheet says why and may
 * wait for the display thread to finish. Delete sets m_requested, and the thread body deletes by
 * m_rowId and posts named messages. Thread_DeleteCard_UserInterfaceUpdate applies those messages
 * to the result list in order, using the shared m_removedAt, m_cardsRemain, m_failure and
 * m_countError. When the thread finishes, runEnded reports errors, handles an emptied store and
 * closes the sheet through done.
 */
#include "upkeep/winConfirmDeleteCardSingle_MACOS_sheet.h"

#include "app/App.h"
#include "app/StoreConnection.h"
#include "platform/ControlEvents.h"
#include "platform/ControlPlacement.h"
#include "platform/DataView.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Keys.h"
#include "platform/ModeTimer.h"
#include "platform/PictureCanvas.h"
#include "platform/SheetBanner.h"
#include "shared/ResultListModel.h"
#include "shared/WindowServices.h"
#include "shared/winMainProperties.h"
#include "upkeep/UpkeepSheets.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>

namespace {

// The single holder behind instance and openSheet: instance hands out the sheet it holds, building
// one with the factory only when needed, and openSheet reads the same holder.
LiveSheet<winConfirmDeleteCardSingle_MACOS_sheet> g_deleteCardSheet;

} // namespace

winConfirmDeleteCardSingle_MACOS_sheet *winConfirmDeleteCardSingle_MACOS_sheet::instance(CardDeletion &owner)
{
    return g_deleteCardSheet.get([&owner] { return new winConfirmDeleteCardSingle_MACOS_sheet(owner); });
}

winConfirmDeleteCardSingle_MACOS_sheet *winConfirmDeleteCardSingle_MACOS_sheet::openSheet()
{
    return g_deleteCardSheet.live();
}

// The sheet is parented to the main window's widget; CustomizeWindowHint with WindowTitleHint
// gives it a title bar without close or other window buttons.
winConfirmDeleteCardSingle_MACOS_sheet::winConfirmDeleteCardSingle_MACOS_sheet(CardDeletion &owner)
    : Sheet(owner.window().windowWidget(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , ui(owner.controls())
    , props(owner.properties())
    , win(owner.window())
{
    setObjectName(QStringLiteral("winConfirmDeleteCardSingle_MACOS_sheet"));
    setWindowTitle(QStringLiteral("Delete This Card?"));
    setSizeGripEnabled(false);
    // The height is fixed, but the width may grow up to 32000, so only the columns locked on the
    // right stretch.
    resize(Width, Height);
    setMinimumSize(Width, Height);
    setMaximumSize(32000, Height);

    // Captions sit in a right-aligned column at x 20, 129 wide. Values start at x 161 and are also
    // locked right, so 161 + 337 leaves the 20-pixel margin of the 518-wide design and widens with
    // the sheet.
    const EdgeLocks::Locks captionLocks = EdgeLocks::Left | EdgeLocks::Top;
    const EdgeLocks::Locks valueLocks = captionLocks | EdgeLocks::Right;
    auto caption = [&](const QString &name, const QString &text, int top) {
        return UpkeepSheets::makeLabel(this, name, text, QRect(20, top, 129, 20), Qt::AlignRight, captionLocks);
    };
    auto value = [&](const QString &name, const QString &text, int top) {
        return UpkeepSheets::makeLabel(this, name, text, QRect(161, top, 337, 20), Qt::AlignLeft, valueLocks);
    };

    // 1 to 4
    PushButtonCancel = UpkeepSheets::makeButton(this, QStringLiteral("PushButtonCancel"), QStringLiteral("Cancel"),
                                                QRect(265, 252, 80, 20), EdgeLocks::Left | EdgeLocks::Bottom);
    // The title strip makes its own label, which is exposed as WindowTitleLabel.
    WndowTitleRectangleBackground = new SheetTitleStrip(this, QStringLiteral("Delete This Card?"));
    WindowTitleLabel = WndowTitleRectangleBackground->label();
    PushButtonDelete = UpkeepSheets::makeButton(this, QStringLiteral("PushButtonDelete"), QStringLiteral("Delete"),
                                                QRect(173, 252, 80, 20), EdgeLocks::Left | EdgeLocks::Bottom);
    // 5 to 22
    LabelFilename = caption(QStringLiteral("LabelFilename"), QStringLiteral("Filename: "), 60);
    LabelNativePath = caption(QStringLiteral("LabelNativePath"), QStringLiteral("Path: "), 104);
    LabelCreationDate = caption(QStringLiteral("LabelCreationDate"), QStringLiteral("Creation Date:"), 126);
    LabelCreationDateData = value(QStringLiteral("LabelCreationDateData"), QStringLiteral("creationDateData"), 126);
    LabelModificationDate = caption(QStringLiteral("LabelModificationDate"), QStringLiteral("Modification Date:"), 148);
    LabelModificationDateData = value(QStringLiteral("LabelModificationDateData"),
                                      QStringLiteral("modificationDateData"), 148);
    LabelTimeZone = caption(QStringLiteral("LabelTimeZone"), QStringLiteral("Time Zone:"), 192);
    LabelTimeZoneData = value(QStringLiteral("LabelTimeZoneData"), QStringLiteral("timeZoneData"), 192);
    LabelSecondsFromGMT = caption(QStringLiteral("LabelSecondsFromGMT"), QStringLiteral("Seconds from GMT:"), 213);
    LabelSecondsFromGMTData = value(QStringLiteral("LabelSecondsFromGMTData"), QStringLiteral("secondsFromGMTData"),
                                    213);
    LabelNativePathData = value(QStringLiteral("LabelNativePathData"), QStringLiteral("nativePath"), 104);
    LabelFilenameData = value(QStringLiteral("LabelFilenameData"), QStringLiteral("fileName"), 60);
    LabelCard = caption(QStringLiteral("LabelCard"), QStringLiteral("Card Slot: "), 38);
    LabelCardData = value(QStringLiteral("LabelCardData"), QStringLiteral("Card Slot"), 38);
    LabelFileType = caption(QStringLiteral("LabelFileType"), QStringLiteral("File Type:"), 170);
    LabelFileTypeData = value(QStringLiteral("LabelFileTypeData"), QStringLiteral("fileTypeData"), 170);
    LabelSize = caption(QStringLiteral("LabelSize"), QStringLiteral("Size: "), 82);
    LabelSizeData = value(QStringLiteral("LabelSizeData"), QStringLiteral("size"), 82);

    // 23: over the rows from Size to File Type.
    CanvasBanner = new SheetBanner(this);
    placeControl(CanvasBanner, QStringLiteral("CanvasBanner"), QRect(32, 82, 466, 121), valueLocks);
    CanvasBanner->setTextSize(28);
    // Without an App instance the banner text falls back to plain white.
    CanvasBanner->setTextColor(App::exists() ? App::instance().p_colorWhite : QColor(Qt::white));
    // The text is read from p_bannerMessage each time the banner draws, not copied here.
    CanvasBanner->setTextSource([this] { return p_bannerMessage; });
    CanvasBanner->setHidesWhenClicked();

    // 24
    Thread_DeleteCard = new CooperativeThread(QStringLiteral("Thread_DeleteCard"), this);
    // The body is a coroutine started by requestRun. Its posted messages reach the handler below
    // on the sheet, and its end reaches runEnded.
    Thread_DeleteCard->setBody([this] { return Thread_DeleteCard_Run(); });
    connect(Thread_DeleteCard, &CooperativeThread::userInterfaceUpdate, this,
            &winConfirmDeleteCardSingle_MACOS_sheet::Thread_DeleteCard_UserInterfaceUpdate);
    connect(Thread_DeleteCard, &CooperativeThread::finished, this, &winConfirmDeleteCardSingle_MACOS_sheet::runEnded);

    connect(PushButtonCancel, &QPushButton::clicked, this, &winConfirmDeleteCardSingle_MACOS_sheet::PushButtonCancel_Action);
    connect(PushButtonDelete, &QPushButton::clicked, this, &winConfirmDeleteCardSingle_MACOS_sheet::PushButtonDelete_Action);
    // These hooks return true, so the buttons consume every key themselves.
    ControlEvents::of(PushButtonCancel)->keyDown = [this](const QString &k) { return PushButtonCancel_KeyDown(k); };
    ControlEvents::of(PushButtonDelete)->keyDown = [this](const QString &k) { return PushButtonDelete_KeyDown(k); };
    setTabOrder(PushButtonCancel, PushButtonDelete);
    // A sheet opened while the display catches up with the selection reads
    // the card again once the display has shown it.
    connect(ui.Thread_CardDisplayRequestedID, &CooperativeThread::finished, this, [this] {
        // The m_requested guard keeps a late re-read from clearing m_rowId and m_card while a
        // deletion run is using them.
        if (m_waitingForDisplay && !m_requested && !isClosed())
            m_readCardMetaDataIncudeFullData();
    });

    // Called in the constructor so the labels and the Delete state are set before the sheet is
    // first shown.
    Event_Open();
}

winConfirmDeleteCardSingle_MACOS_sheet::~winConfirmDeleteCardSingle_MACOS_sheet() = default;

void winConfirmDeleteCardSingle_MACOS_sheet::showEvent(QShowEvent *event)
{
    Sheet::showEvent(event);
    // Cancel gets the first focus only while it is enabled; after Delete it is off.
    if (PushButtonCancel->isEnabled())
        PushButtonCancel->setFocus(Qt::OtherFocusReason);
}

void winConfirmDeleteCardSingle_MACOS_sheet::Event_Open()
{
    m_readCardMetaDataIncudeFullData();
}

void winConfirmDeleteCardSingle_MACOS_sheet::m_readCardMetaDataIncudeFullData()
{
    // The card of the selected row, by the row id the sheet keeps from now
    // on, and only while it is the card on screen (the display records the
    // id of the card it shows): the card shown is the card deleted. While
    // the display is still catching up with the selection the sheet waits
    // for it; with no card to delete, Delete is off and the sheet says why.
    const ResultListModel *rows = win.searchResultsModel();
    const int row = ui.ListboxSearchResults->ListIndex();
    // A row index below 0, or a row id of 0, both count as no selection.
    const qint64 selected = row >= 0 ? rows->rowId(row) : 0;
    const CooperativeThread *display = ui.Thread_CardDisplayRequestedID;
    // Cleared first so that every branch below leaves Delete off unless a card is actually read.
    m_rowId = 0;
    m_card.reset();
    m_waitingForDisplay = false;
    QString why;
    if (selected == 0) {
        why = QStringLiteral("No card is selected in the list.");
    } else if (selected != App::instance().cardState().shownRowId()) {
        // The sheet waits only if the display thread is running or due to run again. Its finished
        // signal then triggers the re-read connected in the constructor.
        m_waitingForDisplay = display->isRunning() || display->rerunPending();
        why = m_waitingForDisplay ? QStringLiteral("Waiting for the selected card to be shown…")
                                  : QStringLiteral("The selected card is not the card shown.");
    } else {
        try {
            // An empty result means the row id is no longer stored, which is different from a read
            // error.
            m_card = CardDeletionStore::readCard(StoreConnection::connected(), selected);
            if (m_card)
                m_rowId = selected;
            else
                why = QStringLiteral("This card is no longer in the store.");
        } catch (const DatabaseError &error) {
            // A read error is both shown in a dialog and written into the card's label.
            Dialogs::message(win.windowWidget(),
                             StoreConnection::readFailureText(
                                 QStringLiteral("This card could not be read from the store"), error));
            why = QStringLiteral("This card could not be read from the store.");
        }
    }
    // The slot text comes from the list's slot column of the same row, and only when a card was
    // read.
    m_cardSlot = m_card ? rows->cell(row, ResultListModel::SlotColumn) : QString();

    // With no card to show, the values are empty and the first says why.
    const CardDeletionStore::CardDetails card = m_card.value_or(CardDeletionStore::CardDetails{});
    LabelCardData->setText(m_card ? m_cardSlot : why);
    LabelFilenameData->setText(card.fileName);
    LabelSizeData->setText(card.size);
    LabelNativePathData->setText(card.path);
    LabelCreationDateData->setText(card.creationDate);
    LabelModificationDateData->setText(card.modificationDate);
    LabelFileTypeData->setText(card.fileType);
    LabelTimeZoneData->setText(card.timeZone);
    LabelSecondsFromGMTData->setText(card.secondsFromGMT);
    // Delete stays off once a request is under way, even if the card is read again.
    PushButtonDelete->setEnabled(m_card.has_value() && !m_requested);
}

void winConfirmDeleteCardSingle_MACOS_sheet::resizeEvent(QResizeEvent *event)
{
    Sheet::resizeEvent(event);
    // The design places hold until the width first changes.
    if (width() != Width || m_buttonsPlaced) {
        m_buttonsPlaced = true;
        m_resizing();
    }
}

void winConfirmDeleteCardSingle_MACOS_sheet::m_resizing()
{
    // Centres the pair as one block. For example, at width 600 with two 80-wide buttons, x = (600
    // − 160) / 2 = 220, so Delete goes at 220 and Cancel at 220 + 80 + 15 = 315.
    const int x = (width() - PushButtonDelete->width() - PushButtonCancel->width()) / 2;
    PushButtonDelete->move(x, PushButtonDelete->y());
    PushButtonCancel->move(x + PushButtonDelete->width() + 15, PushButtonCancel->y());
}

// ---- Keys and closing ----

bool winConfirmDeleteCardSingle_MACOS_sheet::Event_KeyDown(const QString &key)
{
    if (m_requested)
        return false; // nothing closes the sheet during a deletion
    // Outside a deletion, only Esc is handled here; every other key returns false and is not
    // consumed.
    if (keyCodeOfText(key) == KeyCode::Esc) {
        reject();
        return true;
    }
    return false;
}

void winConfirmDeleteCardSingle_MACOS_sheet::PushButtonCancel_Action()
{
    reject();
}

bool winConfirmDeleteCardSingle_MACOS_sheet::PushButtonCancel_KeyDown(const QString &key)
{
    switch (keyCodeOfText(key)) {
    case KeyCode::Tab:
    case KeyCode::Left:
        // Tab and Left both move focus to Delete, which is the only other button.
        PushButtonDelete->setFocus(Qt::TabFocusReason);
        break;
    case KeyCode::Enter:
    case KeyCode::Return:
    case KeyCode::Esc:
        reject();
        break;
    default:
        break; // Space and every other key press nothing
    }
    return true;
}

bool winConfirmDeleteCardSingle_MACOS_sheet::PushButtonDelete_KeyDown(const QString &key)
{
    switch (keyCodeOfText(key)) {
    case KeyCode::Return:
    case KeyCode::Enter:
        // The action runs its own checks, so Return on a disabled or already requested Delete does
        // nothing.
        PushButtonDelete_Action();
        break;
    case KeyCode::Tab:
    case KeyCode::Right:
        PushButtonCancel->setFocus(Qt::TabFocusReason);
        break;
    case KeyCode::Esc:
        reject();
        break;
    default:
        break;
    }
    return true;
}

void winConfirmDeleteCardSingle_MACOS_sheet::done(int result)
{
    // A second close is ignored. During a request only runEnded, by setting m_closing, gets past
    // this check.
    if (isClosed() || (m_requested && !m_closing))
        return;
    Sheet::done(result);
}

// ---- The deletion ----

void winConfirmDeleteCardSingle_MACOS_sheet::PushButtonDelete_Action()
{
    // One request per sheet: a second Delete, by click or key, finds it
    // under way. With no card, Delete is off and nothing happens.
    if (m_requested || !m_card)
        return;
    // The flag and the disabled buttons are set before the run starts, so a repeated Delete or a
    // Cancel finds nothing to act on.
    m_requested = true;
    PushButtonDelete->setEnabled(false);
    PushButtonCancel->setEnabled(false);
    // The card's summary on the main window's banner, on screen before the run.
    props.setBannerMessage(CardDeletionStore::cardSummary(m_cardSlot, *m_card), CardDeletionStore::SummaryKeeps);
    ui.CanvasBanner->setVisible(true);
    // The main window's banner is painted at once, so the summary is on screen before the thread
    // runs.
    ui.CanvasBanner->refreshNow();
    Thread_DeleteCard->requestRun();
}

CoTask winConfirmDeleteCardSingle_MACOS_sheet::Thread_DeleteCard_Run()
{
    CooperativeThread *const thread = Thread_DeleteCard;
    // Despite its name, the ButtonsEnabled message disables both buttons. Each yield lets the
    // user-interface handler apply the message before the next step.
    thread->postUpdate(QStringLiteral("ButtonsEnabled"), false);
    co_await thread->yieldNow();
    thread->postUpdate(QStringLiteral("BannerMessage"), p_bannerMessage);
    co_await thread->yieldNow();
    // An empty list ends the run with nothing deleted and no failure. m_cardsRemain stays unset,
    // so runEnded only closes the sheet.
    if (win.searchResultsModel()->rowCount() == 0)
        co_return;
    // Finds the row by id before the deletion, so the removal step acts on that card's current
    // row.
    thread->postUpdate(QStringLiteral("getListboxSearchResultsListIndex"), true);

    bool deleted = false;
    try {
        Database &db = StoreConnection::connected();
        CardDeletionStore::deleteCard(db, m_rowId);
        // deleted is set between the two store calls, so the catch block can tell whether
        // deleteCard or hasCards threw.
        deleted = true;
        m_cardsRemain = CardDeletionStore::hasCards(db);
    } catch (const DatabaseError &error) {
        if (!deleted) {
            // The card and its row stay; the person is told why.
            m_failure = CardDeletion::failureText(QStringLiteral("The card could not be deleted"), error)
                + QStringLiteral(" It is still in the store.");
        } else {
            // The card is gone; its row goes as well. Whether cards remain
            // is unknown, and the error is told at the end.
            m_countError = error;
        }
    }
    // The row goes once its card has gone (or was gone already); with no
    // card left, the request's end empties the list and adds a new card.
    if (deleted && m_cardsRemain.value_or(true)) {
        thread->postUpdate(QStringLiteral("listboxSearchResultsRemoveRow"), true);
        thread->postUpdate(QStringLiteral("renumberRows"), true);
        thread->postUpdate(QStringLiteral("update_App.p_cardRowID"), true);
    }
}

void winConfirmDeleteCardSingle_MACOS_sheet::Thread_DeleteCard_UserInterfaceUpdate(const QList<UpdateMessage> &messages)
{
    App &app = App::instance();
    ResultListModel *rows = win.searchResultsModel();
    for (const UpdateMessage &message : messages) {
        if (message.is(QStringLiteral("ButtonsEnabled"))) {
            PushButtonDelete->setEnabled(false);
            PushButtonCancel->setEnabled(false);
        }
        if (message.is(QStringLiteral("BannerMessage")))
            CanvasBanner->showNow();
        if (message.is(QStringLiteral("getListboxSearchResultsListIndex")))
            app.setSearchResultsListIndex(rows->findRowId(m_rowId));
        if (message.is(QStringLiteral("listboxSearchResultsRemoveRow"))) {
            const int removed = app.searchResultsListIndex();
            if (removed >= 0) {
                rows->removeRowAt(removed);
                m_removedAt = removed;
                // The deleted card's text stays on screen until the next card
                // is shown: locked, it cannot be edited under that card's id.
                UpkeepSheets::lockCardAreas(ui.cardDataTextAreaWrap, ui.cardDataTextAreaWrapNoWrap);
                const int count = rows->rowCount();
                // The row that moved up into the removed place is selected, clamped to the last
                // row. For example, removing index 4 of 5 rows leaves 4 rows and selects index 3;
                // removing index 2 selects the new index 2.
                int selected = removed;
                if (count > 0 && selected >= count)
                    selected = count - 1;
                app.setSearchResultsListIndex(selected);
                ui.ListboxSearchResults->setListIndex(count > 0 ? selected : -1);
                if (count > 0) {
                    ui.ListboxSearchResults->scrollRowIntoView(selected);
                    // The slider counts rows from the top: its run after the
                    // sheet shows this row's card.
                    ui.sliderCardNumber->setValue(selected + 1);
                }
            }
        }
        if (message.is(QStringLiteral("renumberRows")) && m_removedAt >= 0)
            rows->renumberAfterRemoval(m_removedAt, !win.sortsDescending());
        if (message.is(QStringLiteral("update_App.p_cardRowID")))
            showCardAfterRemoval();
    }
}

void winConfirmDeleteCardSingle_MACOS_sheet::showCardAfterRemoval()
{
    App &app = App::instance();
    const ResultListModel *rows = win.searchResultsModel();
    // Reached when the list held only this card but the store still has others.
    if (rows->rowCount() == 0) {
        // The list showed only this card while others remain.
        app.cardState().setCurrentRowId(0);
        win.showNothingFound();
        return;
    }
    const int selected = ui.ListboxSearchResults->ListIndex();
    // With no selected row, the first row becomes the current card.
    app.cardState().setCurrentRowId(rows->rowId(selected >= 0 ? selected : 0));
    win.m_cardDisplaySelectedRowID();
}

void winConfirmDeleteCardSingle_MACOS_sheet::runEnded()
{
    App &app = App::instance();
    ResultListModel *rows = win.searchResultsModel();
    // The main window's banner goes a second after the run.
    ui.Timer_closeBannerDelay->setPeriod(1000);
    ui.Timer_closeBannerDelay->setMode(ModeTimer::Mode::Single);
    // m_failure is shown over the sheet. A hasCards error, which comes after a successful
    // deletion, goes through the window's store-error report instead.
    if (!m_failure.isEmpty())
        Dialogs::message(this, m_failure);
    if (m_countError)
        win.reportStoreError(*m_countError);
    // This holds only when hasCards ran and returned false; an unset optional does not compare
    // equal to false.
    if (m_failure.isEmpty() && m_cardsRemain == false) {
        // The store is empty: one new empty card takes the list's place.
        rows->clear();
        UpkeepSheets::lockCardAreas(ui.cardDataTextAreaWrap, ui.cardDataTextAreaWrapNoWrap);
        win.m_cardAddNew();
        // If adding the new card left the list empty, the nothing-found state is shown with no
        // current card.
        if (rows->rowCount() == 0) {
            app.cardState().setCurrentRowId(0);
            win.showNothingFound();
        }
        ui.ListboxSearchResults->viewport()->update();
    }
    // Makes the slider timer single-shot so it shows the card whose number was set during the
    // removal.
    ui.Timer_callThread_cardSliderRealTime->setMode(ModeTimer::Mode::Single);
    // m_closing lets this one call to done get past the guard that refuses closing during a
    // request.
    m_closing = true;
    done(QDialog::Accepted);
}
