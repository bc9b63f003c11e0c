#pragma once

#include "platform/CooperativeThread.h"

#include <QList>
#include <QObject>
#include <QString>

class CardAreaText;
class QPlainTextEdit;
class winMain;

// The shown card: the display thread that loads the current card and the
// handling of what it posts, the card slider and its thread, the card text
// areas, the file-information panel, the card commands and the empty view.
class CardDisplay : public QObject
{
    Q_OBJECT

public:
    explicit CardDisplay(winMain &window); // QObject parent: the window

    // ---- Control event handlers ----
    bool CanBtnCardAdd_MouseDown(int x, int y);
    bool CanBtnCardAdd_KeyDown(const QString &key);
    bool CanBtnSave_MouseDown(int x, int y);
    bool CanBtnSave_KeyDown(const QString &key);
    bool CanBtnFileInfo_MouseDown(int x, int y);
    bool CanBtnFileInfo_KeyDown(const QString &key);
    void cardDataTextAreaWrapNoWrap_TextChange();
    bool cardDataTextAreaWrapNoWrap_KeyDown(const QString &key);
    void cardDataTextAreaWrapNoWrap_GotFocus();
    CoTask Thread_CardDisplayRequestedID_Run();
    void Thread_CardDisplayRequestedID_UserInterfaceUpdate(const QList<UpdateMessage> &messages);
    void cardDataTextAreaWrap_TextChange();
    bool cardDataTextAreaWrap_KeyDown(const QString &key);
    void cardDataTextAreaWrap_GotFocus();
    bool cardDataGroupBoxFileInfo_MouseDown(int x, int y);
    CoTask Thread_cardSliderRealTime_Run();
    void Thread_cardSliderRealTime_UserInterfaceUpdate(const QList<UpdateMessage> &messages);
    void Timer_callThread_cardSliderRealTime_Action();
    void sliderCardNumber_Open();
    void sliderCardNumber_ValueChanged();
    bool sliderCardNumber_KeyDown(const QString &key);
    void sliderCardNumber_MouseEnter();
    void sliderCardNumber_MouseExit();
    void sliderCardNumber_GotFocus();
    void sliderCardNumber_LostFocus();

    // ---- Menu commands (winMain's items forward here) ----
    bool _CardAddNew_Action();
    bool _FileSave_Action();
    bool _CardEdit_Action(int index);
    bool _CardInfo_Action();

    // ---- Methods ----
    void m_cardDisplaySelectedRowID();
    void m_cardAddNew();
    void mCardShowDirtyOrClean();
    void m_cardFileInfoShow();
    void m_cardFileInfoHide();
    void m_cardDataUpdate(const QString &text);
    // No card: the file information, the card's texts and both areas are
    // emptied, the areas locked, the card counts as saved, and Save, Export
    // and Delete Card are disabled. A display run begun before does not
    // show its card.
    void clearCardView();

    // True while the card areas show the card's text cut into display rows
    // (it has a line too long to edit): they are read-only and their text is
    // not the card's text, so their text-change handling does not run and
    // nothing may save or take their text; p_cardOriginalText and
    // p_cardNewText keep the card's text as loaded.
    bool cardShownInRows() const { return m_cardShownInRows; }

    // The wrap switch: the text of the card area shown until now into the
    // area about to be shown, unsaved edits and display rows included.
    void copyCardText(QPlainTextEdit *from, QPlainTextEdit *to);

private:
    // Fills the card areas: the shown one at once, the hidden twin later.
    CardAreaText *cardAreaText();
    void showCardInAreas(bool editable);

    winMain &w;
    // Counts the times the card view was emptied; a display run begun
    // before that must not show its card.
    quint64 m_cardViewEmptied = 0;
    bool m_cardShownInRows = false;
    CardAreaText *m_cardAreaText = nullptr;
    bool m_cardReadErrorShowing = false;
};
