#pragma once

#include "platform/CooperativeThread.h"
#include "platform/Sheet.h"
#include "upkeep/CardDeletion.h"

#include <QList>
#include <QString>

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
// failure deletes nothing and says why. During the run nothing closes the
// sheet and every key is consumed. The shower waits (Dialogs::execSheet);
// the sheet is the shower's to delete afterwards.
class winConfirmDeleteAllCards_MACOS_sheet : public Sheet
{
    Q_OBJECT

public:
    static constexpr int Width = 366;
    static constexpr int Height = 234;

    // The open sheet, or a new one over the window; not shown yet.
    static winConfirmDeleteAllCards_MACOS_sheet *instance(CardDeletion &owner);
    static winConfirmDeleteAllCards_MACOS_sheet *openSheet();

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
    bool isDeleting() const { return m_started && !m_closing; }
    // The run ended without deleting (it has said why).
    bool failed() const { return !m_failure.isEmpty(); }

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
    QString m_failure;
};
