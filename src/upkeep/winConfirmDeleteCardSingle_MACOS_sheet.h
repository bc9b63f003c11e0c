#pragma once

#include "platform/CooperativeThread.h"
#include "platform/Database.h"
#include "platform/Sheet.h"
#include "upkeep/CardDeletion.h"
#include "upkeep/CardDeletionStore.h"

#include <QList>
#include <QString>
#include <optional>

class QLabel;
class QPushButton;
class SheetBanner;
class SheetTitleStrip;
class WindowServices;
class winMainProperties;

// Delete This Card?: shows the card of the result list's selected row, read
// from the store by its row id once it is the card on screen (a sheet opened
// while the display catches up waits for it), whatever its type or content,
// and deletes that card when asked; with no such card Delete is off and the
// sheet says why. Delete runs the sheet's thread; once the run has
// ended and its messages are applied, the card's row (found by its id) has
// left the list, the row that took its place is selected and shown, and the
// sheet closes. The shower waits (Dialogs::execSheet); the sheet is the
// shower's to delete afterwards.
class winConfirmDeleteCardSingle_MACOS_sheet : public Sheet
{
    Q_OBJECT

public:
    static constexpr int Width = 518;
    static constexpr int Height = 292;

    // The open sheet, or a new one over the window; not shown yet.
    static winConfirmDeleteCardSingle_MACOS_sheet *instance(CardDeletion &owner);
    static winConfirmDeleteCardSingle_MACOS_sheet *openSheet();
    ~winConfirmDeleteCardSingle_MACOS_sheet() override;

    // Controls, in creation order.
    QPushButton *PushButtonCancel = nullptr;
    SheetTitleStrip *WndowTitleRectangleBackground = nullptr;
    QLabel *WindowTitleLabel = nullptr;
    QPushButton *PushButtonDelete = nullptr;
    QLabel *LabelFilename = nullptr;
    QLabel *LabelNativePath = nullptr;
    QLabel *LabelCreationDate = nullptr;
    QLabel *LabelCreationDateData = nullptr;
    QLabel *LabelModificationDate = nullptr;
    QLabel *LabelModificationDateData = nullptr;
    QLabel *LabelTimeZone = nullptr;
    QLabel *LabelTimeZoneData = nullptr;
    QLabel *LabelSecondsFromGMT = nullptr;
    QLabel *LabelSecondsFromGMTData = nullptr;
    QLabel *LabelNativePathData = nullptr;
    QLabel *LabelFilenameData = nullptr;
    QLabel *LabelCard = nullptr;
    QLabel *LabelCardData = nullptr;
    QLabel *LabelFileType = nullptr;
    QLabel *LabelFileTypeData = nullptr;
    QLabel *LabelSize = nullptr;
    QLabel *LabelSizeData = nullptr;
    SheetBanner *CanvasBanner = nullptr;
    CooperativeThread *Thread_DeleteCard = nullptr;

    // The banner's text: nothing sets it, so the banner shows an empty panel.
    QString p_bannerMessage;

    // The row id the sheet shows and deletes; 0 when there is no card.
    qint64 cardRowId() const { return m_rowId; }

    // Handlers.
    void Event_Open();
    void m_readCardMetaDataIncudeFullData();
    void m_resizing();
    bool Event_KeyDown(const QString &key) override;
    void PushButtonCancel_Action();
    bool PushButtonCancel_KeyDown(const QString &key);
    void PushButtonDelete_Action();
    bool PushButtonDelete_KeyDown(const QString &key);
    CoTask Thread_DeleteCard_Run();
    void Thread_DeleteCard_UserInterfaceUpdate(const QList<UpdateMessage> &messages);

    // Closing is refused from the deletion request until the run's end.
    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    explicit winConfirmDeleteCardSingle_MACOS_sheet(CardDeletion &owner);
    // The request's steps after the run: the banner's delay, an emptied
    // store, the slider; then the sheet closes, once.
    void runEnded();
    // The removed card's row is gone: the row that took its place becomes
    // the current card and is shown; a list left empty while cards remain
    // shows the nothing-found state.
    void showCardAfterRemoval();

    const CardDeletion::Controls &ui;
    winMainProperties &props;
    WindowServices &win;
    qint64 m_rowId = 0;
    QString m_cardSlot;
    std::optional<CardDeletionStore::CardDetails> m_card;
    bool m_requested = false;
    bool m_waitingForDisplay = false;
    bool m_closing = false;
    bool m_buttonsPlaced = false;
    // What the run found.
    int m_removedAt = -1;
    std::optional<bool> m_cardsRemain;
    QString m_failure;
    std::optional<DatabaseError> m_countError;
};
