#include "upkeep/CardDeletion.h"

#include "app/App.h"
#include "mainwindow/winMain.h"
#include "platform/Dialogs.h"
#include "platform/Keys.h"
#include "platform/ModeTimer.h"
#include "platform/PictureCanvas.h"
#include "platform/WindowSplitter.h"
#include "upkeep/winConfirmDeleteAllCards_MACOS_sheet.h"
#include "upkeep/winConfirmDeleteCardSingle_MACOS_sheet.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSlider>

CardDeletion::CardDeletion(winMain &window)
    : QObject(&window)
    , w(window)
{
}

void CardDeletion::dropEdits()
{
    w.p_cardNewText = w.p_cardOriginalText;
}

bool CardDeletion::deleteAllAsked()
{
    return Keyboard::shiftKey() || Keyboard::commandKey() || Keyboard::optionKey();
}

void CardDeletion::m_cardDeleteSingleCard()
{
    QPointer<winConfirmDeleteCardSingle_MACOS_sheet> sheet = winConfirmDeleteCardSingle_MACOS_sheet::instance(&w);
    Dialogs::execSheet(sheet);
    delete sheet.data();
}

void CardDeletion::m_cardDeleteAllCards()
{
    QPointer<winConfirmDeleteAllCards_MACOS_sheet> sheet = winConfirmDeleteAllCards_MACOS_sheet::instance(&w);
    Dialogs::execSheet(sheet);
    delete sheet.data();
}

bool CardDeletion::CanBtnCardDelete_MouseDown(int, int)
{
    w.CanBtnCardDelete->setFocus(Qt::MouseFocusReason);
    dropEdits();
    if (deleteAllAsked())
        m_cardDeleteAllCards();
    else
        m_cardDeleteSingleCard();
    w.CanBtnCardDelete->setFocus(Qt::OtherFocusReason);
    return false;
}

bool CardDeletion::CanBtnCardDelete_KeyDown(const QString &key)
{
    const int code = keyCodeOfText(key);
    const bool listPaneOpen = w.WindowSplitterWest->Position() >= w.p_WindowSplitterWestClosingSnapClosed;
    if (code == KeyCode::Tab && Keyboard::shiftKey()) {
        w.TextFieldFontSelected->setFocus(Qt::BacktabFocusReason);
        return true;
    }
    if (code == KeyCode::Tab && listPaneOpen) {
        w.sliderFontSize->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (code == KeyCode::Tab && w.cardDataTextAreaWrap->isVisible()) {
        w.cardDataTextAreaWrap->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (code == KeyCode::Tab && w.cardDataTextAreaWrapNoWrap->isVisible()) {
        w.cardDataTextAreaWrapNoWrap->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (code == KeyCode::Return || code == KeyCode::Enter) {
        dropEdits();
        if (deleteAllAsked()) {
            m_cardDeleteAllCards();
            w.mFindWords();
        } else {
            m_cardDeleteSingleCard();
        }
        return true;
    }
    // The arrows by the keys held down now, whatever key was pressed; Left
    // and Right lead to the font field and New Card.
    return w.toolButtonFocusKey(code, w.TextFieldFontSelected, w.CanBtnCardAdd);
}

bool CardDeletion::_CardDeleteSingleCard_Action(int)
{
    // No control keeps the focus.
    w.activateWindow();
    if (App::instance().cardState().dirty())
        return true;
    dropEdits();
    m_cardDeleteSingleCard();
    // The slider follows the list and shows the selected card.
    w.Timer_callThread_cardSliderRealTime->setMode(ModeTimer::Mode::Single);
    return true;
}

bool CardDeletion::_CardDeleteAllCards_Action()
{
    if (App::instance().cardState().dirty())
        return true;
    dropEdits();
    m_cardDeleteAllCards();
    w.Timer_callThread_cardSliderRealTime->setMode(ModeTimer::Mode::Single);
    return true;
}
