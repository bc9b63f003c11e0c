#include "upkeep/winConfirmDeleteAllCards_MACOS_sheet.h"

#include "app/App.h"
#include "app/StoreConnection.h"
#include "platform/ControlEvents.h"
#include "platform/ControlPlacement.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Keys.h"
#include "platform/SheetBanner.h"
#include "shared/ResultListModel.h"
#include "shared/WindowServices.h"
#include "upkeep/CardDeletionStore.h"
#include "upkeep/EveryCardDeletion.h"
#include "upkeep/UpkeepSheets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <limits>
#include <memory>
#include <optional>

namespace {

LiveSheet<winConfirmDeleteAllCards_MACOS_sheet> g_deleteAllSheet;

} // namespace

winConfirmDeleteAllCards_MACOS_sheet *winConfirmDeleteAllCards_MACOS_sheet::instance(CardDeletion &owner)
{
    return g_deleteAllSheet.get([&owner] { return new winConfirmDeleteAllCards_MACOS_sheet(owner); });
}

winConfirmDeleteAllCards_MACOS_sheet *winConfirmDeleteAllCards_MACOS_sheet::openSheet()
{
    return g_deleteAllSheet.live();
}

winConfirmDeleteAllCards_MACOS_sheet::winConfirmDeleteAllCards_MACOS_sheet(CardDeletion &owner)
    : Sheet(owner.window().windowWidget(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , ui(owner.controls())
    , win(owner.window())
{
    setObjectName(QStringLiteral("winConfirmDeleteAllCards_MACOS_sheet"));
    setWindowTitle(QStringLiteral("Delete All Cards"));
    setFixedSize(Width, Height);
    setSizeGripEnabled(false);

    PushButtonDelete = UpkeepSheets::makeButton(this, QStringLiteral("PushButtonDelete"), QStringLiteral("DELETE"),
                                                QRect(92, 194, 80, 20), EdgeLocks::None);
    PushButtonDelete->setEnabled(false);
    PushButtonCancel = UpkeepSheets::makeButton(this, QStringLiteral("PushButtonCancel"), QStringLiteral("Cancel"),
                                                QRect(192, 194, 80, 20), EdgeLocks::None);
    LabelInstructions = placeControl(new QLabel(QStringLiteral("NOTE: Large cards can take minutes to delete.\n\n"
                                                               "To confirm deletion of all cards type the following "
                                                               "phrase:\n\n")
                                                    + CardDeletionStore::ConfirmationPhrase,
                                                this),
                                     QStringLiteral("LabelInstructions"), QRect(38, 36, 289, 106));
    LabelInstructions->setWordWrap(true);
    LabelInstructions->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    WndowTitleRectangleBackground = new SheetTitleStrip(this, QStringLiteral("Delete ALL Cards?"));
    WindowTitleLabel = WndowTitleRectangleBackground->label();
    Thread_DeleteAllCards = new CooperativeThread(QStringLiteral("Thread_DeleteAllCards"), this);
    Thread_DeleteAllCards->setBody([this] { return Thread_DeleteAllCards_Run(); });
    TextFieldConfirm = placeControl(new QLineEdit(this), QStringLiteral("TextFieldConfirm"), QRect(38, 154, 289, 22));
    TextFieldConfirm->setMaxLength(std::numeric_limits<int>::max());
    TextFieldConfirm->setAttribute(Qt::WA_MacShowFocusRect, false);
    // The instructions above it, the phrase included, name it to assistive technology.
    LabelInstructions->setBuddy(TextFieldConfirm);
    {
        QPalette palette = TextFieldConfirm->palette();
        palette.setColor(QPalette::Base, Qt::white);
        TextFieldConfirm->setPalette(palette);
    }
    // Last: it lies over the field and both buttons. A click on it does nothing.
    CanvasBanner = new SheetBanner(this);
    placeControl(CanvasBanner, QStringLiteral("CanvasBanner"), QRect(20, 142, 326, 81));
    CanvasBanner->setTextSize(23);
    CanvasBanner->setTextColor(App::exists() ? App::instance().p_colorWhite : QColor(Qt::white));
    CanvasBanner->setTextSource([this] { return p_bannerMessage; });

    setTabOrder(PushButtonDelete, PushButtonCancel);
    setTabOrder(PushButtonCancel, TextFieldConfirm);

    connect(Thread_DeleteAllCards, &CooperativeThread::userInterfaceUpdate, this,
            &winConfirmDeleteAllCards_MACOS_sheet::Thread_DeleteAllCards_UserInterfaceUpdate);
    connect(Thread_DeleteAllCards, &CooperativeThread::finished, this, &winConfirmDeleteAllCards_MACOS_sheet::runEnded);
    connect(PushButtonDelete, &QPushButton::clicked, this, &winConfirmDeleteAllCards_MACOS_sheet::PushButtonDelete_Action);
    connect(PushButtonCancel, &QPushButton::clicked, this, &winConfirmDeleteAllCards_MACOS_sheet::PushButtonCancel_Action);
    connect(TextFieldConfirm, &QLineEdit::textChanged, this,
            &winConfirmDeleteAllCards_MACOS_sheet::TextFieldConfirm_TextChange);
    // The program's end (a quit, or an exit without one) ends the run.
    if (App::exists())
        connect(&App::instance(), &App::ending, this, &winConfirmDeleteAllCards_MACOS_sheet::endNow);
    // The key handlers see every key first, Tab and Backtab included (Qt
    // would move the focus before the control's own key handling).
    ControlEvents::of(PushButtonDelete)->keyDown = [this](const QString &k) { return PushButtonDelete_KeyDown(k); };
    ControlEvents::of(PushButtonCancel)->keyDown = [this](const QString &k) { return PushButtonCancel_KeyDown(k); };
    {
        ControlEvents *events = ControlEvents::of(TextFieldConfirm);
        events->keyDown = [this](const QString &k) { return TextFieldConfirm_KeyDown(k); };
        events->gotFocus = [this] { TextFieldConfirm_GotFocus(); };
        events->lostFocus = [this] { TextFieldConfirm_LostFocus(); };
    }
}

void winConfirmDeleteAllCards_MACOS_sheet::showEvent(QShowEvent *event)
{
    Sheet::showEvent(event);
    // The phrase is typed at once: the field has the focus when the sheet opens.
    if (!m_started)
        TextFieldConfirm->setFocus(Qt::OtherFocusReason);
}

winConfirmDeleteAllCards_MACOS_sheet::~winConfirmDeleteAllCards_MACOS_sheet()
{
    endNow();
}

bool winConfirmDeleteAllCards_MACOS_sheet::busy() const
{
    return m_started && !m_closing && !m_ended;
}

void winConfirmDeleteAllCards_MACOS_sheet::endNow()
{
    if (!busy())
        return;
    m_ended = true;
    if (m_deletion)
        m_deletion->endNow();
}

// ---- Confirming ----

void winConfirmDeleteAllCards_MACOS_sheet::TextFieldConfirm_TextChange()
{
    PushButtonDelete->setEnabled(!m_started && CardDeletionStore::isConfirmationPhrase(TextFieldConfirm->text()));
}

void winConfirmDeleteAllCards_MACOS_sheet::TextFieldConfirm_GotFocus()
{
    TextFieldConfirm->setAttribute(Qt::WA_MacShowFocusRect, true);
}

void winConfirmDeleteAllCards_MACOS_sheet::TextFieldConfirm_LostFocus()
{
    TextFieldConfirm->setAttribute(Qt::WA_MacShowFocusRect, false);
}

bool winConfirmDeleteAllCards_MACOS_sheet::TextFieldConfirm_KeyDown(const QString &key)
{
    if (busy())
        return true;
    switch (keyCodeOfText(key)) {
    case KeyCode::Tab:
        if (Keyboard::shiftKey())
            PushButtonCancel->setFocus(Qt::BacktabFocusReason);
        else if (PushButtonDelete->isEnabled())
            PushButtonDelete->setFocus(Qt::TabFocusReason);
        else
            PushButtonCancel->setFocus(Qt::TabFocusReason);
        return true;
    case KeyCode::Return:
    case KeyCode::Enter:
        return true; // a typed confirmation is never confirmed by Return
    case KeyCode::Esc:
        reject();
        return true;
    default:
        return false; // the field's own
    }
}

bool winConfirmDeleteAllCards_MACOS_sheet::PushButtonDelete_KeyDown(const QString &key)
{
    if (busy())
        return true;
    switch (keyCodeOfText(key)) {
    case KeyCode::Tab:
        if (Keyboard::shiftKey())
            TextFieldConfirm->setFocus(Qt::BacktabFocusReason);
        else
            PushButtonCancel->setFocus(Qt::TabFocusReason);
        break;
    case KeyCode::Return:
    case KeyCode::Enter:
        PushButtonDelete_Action();
        break;
    case KeyCode::Esc:
        reject();
        break;
    case KeyCode::Right:
        PushButtonCancel->setFocus(Qt::TabFocusReason);
        break;
    default:
        break; // Left, Space and every other key press nothing
    }
    return true;
}

bool winConfirmDeleteAllCards_MACOS_sheet::PushButtonCancel_KeyDown(const QString &key)
{
    if (busy())
        return true;
    switch (keyCodeOfText(key)) {
    case KeyCode::Tab:
        if (!Keyboard::shiftKey())
            TextFieldConfirm->setFocus(Qt::TabFocusReason);
        else if (PushButtonDelete->isEnabled())
            PushButtonDelete->setFocus(Qt::BacktabFocusReason);
        else
            TextFieldConfirm->setFocus(Qt::BacktabFocusReason);
        break;
    case KeyCode::Return:
    case KeyCode::Enter:
    case KeyCode::Esc:
        reject();
        break;
    case KeyCode::Left:
        if (PushButtonDelete->isEnabled())
            PushButtonDelete->setFocus(Qt::BacktabFocusReason);
        break;
    default:
        break; // Right, Space and every other key press nothing
    }
    return true;
}

bool winConfirmDeleteAllCards_MACOS_sheet::Event_KeyDown(const QString &key)
{
    if (busy())
        return true;
    if (keyCodeOfText(key) == KeyCode::Esc) {
        reject();
        return true;
    }
    return false;
}

void winConfirmDeleteAllCards_MACOS_sheet::PushButtonCancel_Action()
{
    reject();
}

void winConfirmDeleteAllCards_MACOS_sheet::done(int result)
{
    if (isClosed() || busy())
        return;
    Sheet::done(result);
}

// ---- Deleting ----

void winConfirmDeleteAllCards_MACOS_sheet::PushButtonDelete_Action()
{
    if (m_started || !CardDeletionStore::isConfirmationPhrase(TextFieldConfirm->text()))
        return;
    // Nothing starts beside an import or an export that holds the store;
    // the phrase stays, for a press once it has ended.
    if (StoreConnection::refused(this, CardDeletion::runRefusalText(win.storeRunUnderway())))
        return;
    m_started = true;
    TextFieldConfirm->setVisible(false);
    update(TextFieldConfirm->geometry());
    PushButtonCancel->setEnabled(false);
    PushButtonDelete->setEnabled(false);
    // The banner shows from the run's first message.
    Thread_DeleteAllCards->requestRun();
}

CoTask winConfirmDeleteAllCards_MACOS_sheet::Thread_DeleteAllCards_Run()
{
    CooperativeThread *const thread = Thread_DeleteAllCards;
    p_bannerMessage = QStringLiteral("Getting a list...");
    thread->postUpdate(QStringLiteral("BannerMessage"), p_bannerMessage);
    co_await thread->yieldNow();
    if (m_ended)
        co_return;

    // A search under way reads the store on connections of its own; the
    // list is made again after the run.
    win.cancelSearch();

    // Every card goes in one transaction, or none does, over a connection
    // of the deletion's own (EveryCardDeletion); the window's connection
    // stays the GUI thread's alone.
    bool deleted = false;
    const auto failed = [this](const DatabaseError &error) {
        m_failure = CardDeletion::failureText(QStringLiteral("The cards could not be deleted"), error);
    };
    std::unique_ptr<Database> own;
    if (const QString underway = win.storeRunUnderway(); !underway.isEmpty()) {
        m_failure = StoreConnection::withCause(QStringLiteral("The cards could not be deleted"),
                                               StoreConnection::runUnderwayError(underway));
    } else {
        try {
            own = StoreConnection::connected().cloneUnconnected();
        } catch (const DatabaseError &error) {
            failed(error);
        }
    }
    if (own) {
        m_deletion = std::make_unique<EveryCardDeletion>();
        // Each card's banner text in the order read.
        auto deleting = m_deletion->run(*thread, std::move(own), [this, thread](qint64 rowId) {
            p_bannerMessage = QStringLiteral("Deleting card ") + QString::number(rowId) + QStringLiteral(" . . .");
            thread->postUpdate(QStringLiteral("BannerMessage"), p_bannerMessage);
        });
        co_await deleting;
        if (m_ended)
            co_return;
        if (const std::optional<DatabaseError> &failure = m_deletion->failure()) {
            failed(*failure);
        } else if (const std::optional<NewCard::Row> &card = m_deletion->newCard()) {
            m_newCard = *card;
            deleted = true;
        }
    }
    if (!m_failure.isEmpty())
        m_failure += QStringLiteral(" No card was deleted.");

    // Nothing was deleted after a failure: the list and the card shown stay
    // as they were, and the failure is said once (a search or a display of
    // a store that another program holds would say it again).
    if (deleted)
        thread->postUpdate(QStringLiteral("m_cardShowAdded"), true);
    if (m_failure.isEmpty()) {
        thread->postUpdate(QStringLiteral("listboxSearchResultsDeleteAllRows"), true);
        win.m_cardDisplaySelectedRowID();
    }
    thread->postUpdate(QStringLiteral("self.Close"), true);
}

void winConfirmDeleteAllCards_MACOS_sheet::Thread_DeleteAllCards_UserInterfaceUpdate(const QList<UpdateMessage> &messages)
{
    for (const UpdateMessage &message : messages) {
        if (message.is(QStringLiteral("BannerMessage"))) {
            CanvasBanner->setVisible(true);
            CanvasBanner->update();
        }
        if (message.is(QStringLiteral("listboxSearchResultsDeleteAllRows"))) {
            win.searchResultsModel()->clear();
            ui.cardTextFieldFind->setText(QString());
            win.mFindWords();
        }
        if (message.is(QStringLiteral("m_cardShowAdded")))
            win.m_cardShowAdded(m_newCard);
        // The sheet closes once the run has ended (runEnded), never in the
        // middle of the run's messages.
    }
}

void winConfirmDeleteAllCards_MACOS_sheet::runEnded()
{
    if (!m_failure.isEmpty())
        Dialogs::message(this, m_failure);
    m_closing = true;
    done(QDialog::Accepted);
}
