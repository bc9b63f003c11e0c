#pragma once

#include "platform/CooperativeThread.h"
#include "platform/Sheet.h"
#include "shared/NewCard.h"
#include "upkeep/CardDeletion.h"

#include <QList>
#include <QString>

#include <memory>

class EveryCardDeletion;
class QLabel;
class QLineEdit;
class QPushButton;
class SheetBanner;
class SheetTitleStrip;
class WindowServices;

// Delete ALL Cards?: DELETE is enabled only while the field holds the phrase
// "DELETE ALL CARDS" exactly. The sheet's thread then deletes every card in
// one transaction, naming each card on the banner; one new empty card
// follows, the result list is refilled over an empty find field, and the
// sheet closes once the run has ended and its messages are applied. A
// failure deletes nothing and says why. The new card is stored in the
// transaction that deletes the others: the store holds every card or that
// one alone. During the run nothing closes the sheet and every key is
// consumed. The program's end (App::ending, the main window's close) ends
// the run first (endNow). The shower waits (Dialogs::execSheet); the sheet
// is the shower's to delete afterwards.
class winConfirmDeleteAllCards_MACOS_sheet : public Sheet
{
    Q_OBJECT

public:
    static constexpr int Width = 366;
    static constexpr int Height = 234;

    // The open sheet, or a new one over the window; not shown yet.
    static winConfirmDeleteAllCards_MACOS_sheet *instance(CardDeletion &owner);
    static winConfirmDeleteAllCards_MACOS_sheet *openSheet();
    // Ends the run (endNow) if it has not ended.
    ~winConfirmDeleteAllCards_MACOS_sheet() override;

    // Controls, in creation order.
    QPushButton *PushButtonDelete = nullptr;
    QPushButton *PushButtonCancel = nullptr;
    QLabel *LabelInstructions = nullptr;
    SheetTitleStrip *WndowTitleRectangleBackground = nullptr;
    QLabel *WindowTitleLabel = nullptr;
    CooperativeThread *Thread_DeleteAllCards = nullptr;
    QLineEdit *TextFieldConfirm = nullptr;
    SheetBanner *CanvasBanner = nullptr;

    // The banner's text, written by the thread before each banner message.
    QString p_bannerMessage;

    // Handlers.
    void PushButtonDelete_Action();
    bool PushButtonDelete_KeyDown(const QString &key);
    void PushButtonCancel_Action();
    bool PushButtonCancel_KeyDown(const QString &key);
    CoTask Thread_DeleteAllCards_Run();
    void Thread_DeleteAllCards_UserInterfaceUpdate(const QList<UpdateMessage> &messages);
    void TextFieldConfirm_TextChange();
    bool TextFieldConfirm_KeyDown(const QString &key);
    void TextFieldConfirm_GotFocus();
    void TextFieldConfirm_LostFocus();
    bool Event_KeyDown(const QString &key) override;

    // True from DELETE until the run has ended.
    bool isDeleting() const { return busy(); }
    // The run ended without deleting (it has said why).
    bool failed() const { return !m_failure.isEmpty(); }
    // Ends the run at once, where its body may not run again (a quit): the
    // pool's work under way ends, then what was not committed is rolled
    // back and the run's connection closes, so no lock of it holds up the
    // window's connection. A commit under way ends first, the new card with
    // it. Blocks until then; tells nothing, touches no window.
    void endNow();
    // The run was ended by endNow.
    bool ended() const { return m_ended; }

    // Closing is refused during the deletion.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    explicit winConfirmDeleteAllCards_MACOS_sheet(CardDeletion &owner);
    void runEnded();
    // A key while the thread runs: consumed, nothing happens.
    bool busy() const;

    const CardDeletion::Controls &ui;
    WindowServices &win;
    bool m_started = false;
    bool m_closing = false;
    bool m_ended = false;
    QString m_failure;
    // The run's deletion, whose end endNow asks for.
    std::unique_ptr<EveryCardDeletion> m_deletion;
    // The card stored with the deletions, shown once the run has ended.
    NewCard::Row m_newCard;
};
