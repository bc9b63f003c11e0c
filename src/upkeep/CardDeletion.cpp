/*
 * Routes the main window's Delete tool button, its keys and the Card menu's two delete commands to
 * one of two modal sheets. If Shift, Command or Option is held, the delete-all sheet is chosen;
 * otherwise the single-card sheet is. Before either sheet runs, any edit of the shown card's text
 * is dropped. Each sheet is run through Dialogs::execSheet and then deleted here through a
 * QPointer. The delete-all path first checks whether an import or an export holds the store, and
 * reports that refusal instead of showing the sheet.
 */
#include "upkeep/CardDeletion.h"

#include "app/App.h"
#include "app/StoreConnection.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Keys.h"
#include "platform/ModeTimer.h"
#include "platform/PictureCanvas.h"
#include "platform/WindowSplitter.h"
#include "shared/WindowServices.h"
#include "shared/winMainProperties.h"
#include "upkeep/winConfirmDeleteAllCards_MACOS_sheet.h"
#include "upkeep/winConfirmDeleteCardSingle_MACOS_sheet.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSlider>

// Parented to the window's widget, so the window's teardown deletes it. The controls struct holds
// references to the window's pointers, so it sees them once the window fills them in.
CardDeletion::CardDeletion(const Controls &controls, winMainProperties &properties, WindowServices &window)
    : QObject(window.windowWidget())
    , ui(controls)
    , props(properties)
    , win(window)
{
}

void CardDeletion::dropEdits()
{
    // An edit is discarded by setting the new text back to the original text. Nothing is written
    // to the store.
    props.setCardNewText(props.cardOriginalText());
}

bool CardDeletion::deleteAllAsked()
{
    // Any one of the three modifiers is enough. They are read when the click or key arrives.
    return Keyboard::shiftKey() || Keyboard::commandKey() || Keyboard::optionKey();
}

void CardDeletion::m_cardDeleteSingleCard()
{
    QPointer<winConfirmDeleteCardSingle_MACOS_sheet> sheet = winConfirmDeleteCardSingle_MACOS_sheet::instance(*this);
    Dialogs::execSheet(sheet);
    // The QPointer is null if the sheet destroyed itself while it was open, and deleting null does
    // nothing.
    delete sheet.data();
}

QString CardDeletion::runRefusalText(const QString &run)
{
    return StoreConnection::runRefusalText(QStringLiteral("The cards cannot be deleted"), run);
}

QString CardDeletion::failureText(const QString &what, const DatabaseError &error)
{
    // A busy store is reported in App's write-failure wording, prefixed with what failed. Every
    // other error goes through StoreConnection::withCause.
    if (error.kind() == DatabaseErrorKind::Busy)
        return what + QStringLiteral(": ") + App::instance().writeFailureText(&error);
    return StoreConnection::withCause(what, error);
}

bool CardDeletion::deletingAllCards() const
{
    const winConfirmDeleteAllCards_MACOS_sheet *sheet = winConfirmDeleteAllCards_MACOS_sheet::openSheet();
    // With no delete-all sheet open, this is false.
    return sheet && sheet->isDeleting();
}

void CardDeletion::endDeletingAllCards()
{
    if (winConfirmDeleteAllCards_MACOS_sheet *sheet = winConfirmDeleteAllCards_MACOS_sheet::openSheet())
        sheet->endNow();
}

bool CardDeletion::m_cardDeleteAllCards()
{
    // Returns false before any sheet is made. The refusal has already been shown against the
    // window.
    if (StoreConnection::refused(win.windowWidget(), runRefusalText(win.storeRunUnderway())))
        return false;
    QPointer<winConfirmDeleteAllCards_MACOS_sheet> sheet = winConfirmDeleteAllCards_MACOS_sheet::instance(*this);
    Dialogs::execSheet(sheet);
    // The deletion counts as failed if the sheet's deletion failed or the program's end stopped
    // it.
    const bool failed = sheet && (sheet->failed() || sheet->ended());
    delete sheet.data();
    return !failed;
}

bool CardDeletion::CanBtnCardDelete_MouseDown(int, int)
{
    // The button takes the focus before the sheet runs, and takes it again once the sheet has
    // closed.
    ui.CanBtnCardDelete->setFocus(Qt::MouseFocusReason);
    dropEdits();
    if (deleteAllAsked())
        m_cardDeleteAllCards();
    else
        m_cardDeleteSingleCard();
    ui.CanBtnCardDelete->setFocus(Qt::OtherFocusReason);
    return false;
}

bool CardDeletion::CanBtnCardDelete_KeyDown(const QString &key)
{
    const int code = keyCodeOfText(key);
    // The slider shows beside a list that has width; Tab goes on past it
    // while it is hidden, also with the bar short of the list's left edge.
    const bool sliderShown = ui.sliderFontSize->isVisibleTo(win.windowWidget());
    // Shift-Tab is checked before every plain Tab case, so it always goes back to the font field.
    if (code == KeyCode::Tab && Keyboard::shiftKey()) {
        ui.TextFieldFontSelected->setFocus(Qt::BacktabFocusReason);
        return true;
    }
    if (code == KeyCode::Tab && sliderShown) {
        ui.sliderFontSize->setFocus(Qt::TabFocusReason);
        return true;
    }
    // Only the visible text area takes the focus, the wrapping one first. If neither is visible,
    // Tab falls through to toolButtonFocusKey.
    if (code == KeyCode::Tab && ui.cardDataTextAreaWrap->isVisible()) {
        ui.cardDataTextAreaWrap->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (code == KeyCode::Tab && ui.cardDataTextAreaWrapNoWrap->isVisible()) {
        ui.cardDataTextAreaWrapNoWrap->setFocus(Qt::TabFocusReason);
        return true;
    }
    // Only a delete-all that succeeded refreshes the search results through mFindWords. The
    // single-card path does no refresh here.
    if (code == KeyCode::Return || code == KeyCode::Enter) {
        dropEdits();
        if (deleteAllAsked()) {
            // A failure has been said, and the list stays as it was.
            if (m_cardDeleteAllCards())
                win.mFindWords();
        } else {
            m_cardDeleteSingleCard();
        }
        return true;
    }
    // The arrows by the keys held down now, whatever key was pressed; Left
    // and Right lead to the font field and New Card.
    return win.toolButtonFocusKey(code, ui.TextFieldFontSelected, ui.CanBtnCardAdd);
}

bool CardDeletion::_CardDeleteSingleCard_Action(int)
{
    // No control keeps the focus.
    win.windowWidget()->activateWindow();
    // A card with unsaved changes stops the command before anything is dropped or shown. True
    // still marks the command as handled.
    if (App::instance().cardState().dirty())
        return true;
    dropEdits();
    m_cardDeleteSingleCard();
    // The slider follows the list and shows the selected card.
    ui.Timer_callThread_cardSliderRealTime->setMode(ModeTimer::Mode::Single);
    return true;
}

bool CardDeletion::_CardDeleteAllCards_Action()
{
    if (App::instance().cardState().dirty())
        return true;
    dropEdits();
    m_cardDeleteAllCards();
    ui.Timer_callThread_cardSliderRealTime->setMode(ModeTimer::Mode::Single);
    return true;
}
