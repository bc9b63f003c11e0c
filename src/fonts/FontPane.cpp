// The card font, its size and the wrapping of the card text; the layout of
// the main window's middle section for the card font size.

#include "fonts/FontPane.h"

#include "app/App.h"
#include "app/Parameters.h"
#include "app/StoreConnection.h"
#include "fonts/CardFont.h"
#include "fonts/FontListModel.h"
#include "fonts/FontSizeTable.h"
#include "mainwindow/winMain.h"
#include "platform/DataView.h"
#include "platform/Database.h"
#include "platform/EdgeLocks.h"
#include "platform/Keys.h"
#include "platform/ModeTimer.h"
#include "platform/PictureCanvas.h"
#include "platform/WindowSplitter.h"
#include "shared/Pictures.h"
#include "shared/ResultListModel.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>

namespace {

// Sizes in points are used as pixels, like the design geometry.
void setTextSize(QWidget *control, int size)
{
    if (size <= 0)
        return; // no size yet: the design size stays
    QFont font = control->font();
    font.setPixelSize(size);
    control->setFont(font);
}

void setTop(QWidget *control, int top)
{
    control->move(control->x(), top);
}

void setHeight(QWidget *control, int height)
{
    control->resize(control->width(), height);
}

} // namespace

FontPane::FontPane(winMain &window)
    : QObject(&window)
    , w(window)
{
}

void FontPane::mCardTextAreaDisplayWrapNoWrap()
{
    w.Timer_SetFontSize->setMode(ModeTimer::Mode::Single);
}

void FontPane::Timer_SetFontSize_Action()
{
    const int fontSize = App::exists() ? App::instance().p_fontSize : 0;
    const int windowHeight = w.contentHeight();
    int shrink = 0;
    if (const auto row = FontSizeTable::rowFor(fontSize)) {
        setHeight(w.cardTextFieldFind, row->findFieldHeight);
        shrink = row->shrink;
    }
    const int full = FontSizeTable::fullHeight(windowHeight, shrink);
    const int shortened = FontSizeTable::shortHeight(windowHeight, shrink);

    setTextSize(w.cardDataTextAreaWrap, fontSize);
    setTextSize(w.cardDataTextAreaWrapNoWrap, fontSize);
    setTextSize(w.cardTextFieldFind, fontSize);

    if (w.p_WrapTextTF.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) {
        w.cardDataTextAreaWrap->setVisible(true);
        w.cardDataTextAreaWrapNoWrap->setVisible(false);
    } else if (w.p_WrapTextTF.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) {
        w.cardDataTextAreaWrap->setVisible(false);
        w.cardDataTextAreaWrapNoWrap->setVisible(true);
    }
    // A click on Wrap gives the focus to the area of the new mode, which a
    // hidden area cannot take: it takes it now that it is shown, unless
    // the focus has gone elsewhere meanwhile.
    if (QPlainTextEdit *area = m_focusAfterLayout.data()) {
        m_focusAfterLayout.clear();
        if (area == w.visibleCardTextArea() && area->isVisibleTo(&w) && w.focusWidget() == w.CanBtnWrapText)
            area->setFocus();
    }

    w.ListboxSearchResults->setTextSize(fontSize);
    w.ListboxSearchResults->setDefaultRowHeight(w.cardTextFieldFind->height());

    // The first run only: the slider and the west splitter take the window's
    // height and from then on stretch with it.
    if (!(EdgeLocks::of(w.sliderFontSize) & EdgeLocks::Bottom)) {
        setHeight(w.sliderFontSize, w.contentHeight() - 100);
        EdgeLocks::add(w.sliderFontSize, EdgeLocks::Bottom);
    }
    if (!(EdgeLocks::of(w.WindowSplitterWest) & EdgeLocks::Bottom)) {
        EdgeLocks::remove(w.WindowSplitterWest, EdgeLocks::Top);
        setTop(w.WindowSplitterWest, w.sliderFontSize->y());
        setHeight(w.WindowSplitterWest, w.sliderFontSize->height());
        EdgeLocks::add(w.WindowSplitterWest, EdgeLocks::Bottom);
        EdgeLocks::add(w.WindowSplitterWest, EdgeLocks::Top);
    }

    w.ListboxSearchResults->setGeometry(w.sliderFontSize->x() + 25, w.sliderFontSize->y(),
                                        w.ListboxSearchResults->width(), full);
    setTop(w.cardDataGroupBoxFileInfo, w.sliderFontSize->y() - 1);

    QPlainTextEdit *const areas[] = {w.cardDataTextAreaWrap, w.cardDataTextAreaWrapNoWrap};
    if (w.cardDataGroupBoxFileInfo->isVisibleTo(&w)) {
        QGroupBox *panel = w.cardDataGroupBoxFileInfo;
        WindowSplitter *north = w.WindowSplitterNorth;
        panel->move(w.WindowSplitterWest->x() + w.WindowSplitterWest->width(), panel->y());
        north->setGeometry(panel->x(), north->y(), panel->width(), north->height());
        north->setGeometry(north->x(), panel->y() + panel->height(), north->width(), 6);
        north->setPosition(154);
        north->setVisible(true);
        for (QPlainTextEdit *area : areas) {
            setTop(area, north->y() + north->height());
            setHeight(area, shortened);
        }
    } else {
        for (QPlainTextEdit *area : areas)
            setTop(area, w.sliderFontSize->y());
        for (QPlainTextEdit *area : areas)
            setHeight(area, full);
        for (QPlainTextEdit *area : areas)
            area->move(w.WindowSplitterWest->x() + w.WindowSplitterWest->width(), area->y());
    }

    setTop(w.sliderCardNumber, w.cardDataTextAreaWrap->y() + w.cardDataTextAreaWrap->height() + 3);
    setTop(w.cardTextFieldFind, w.sliderCardNumber->y() + w.sliderCardNumber->height());
    setHeight(w.BevelButtonFindExact, w.cardTextFieldFind->height());
    setTop(w.BevelButtonFindExact, w.cardTextFieldFind->y());
    setTop(w.sliderCardNumberValueTextField,
           w.sliderCardNumber->y() - w.sliderCardNumberValueTextField->height() - 2);
}

void FontPane::m_setSliderFontValueUI()
{
    w.sliderFontSize->setValue(App::instance().p_sliderFontValue);
}

// ---- Menu commands ----

bool FontPane::_CardFontSmaller_Action()
{
    if (w.sliderFontSize->value() > 6) {
        App::instance().p_sliderFontValue -= 1;
        m_setSliderFontValueUI();
        w.Timer_SetFontSize->setMode(ModeTimer::Mode::Single);
    }
    return true;
}

bool FontPane::_CardFontLargerEquals_Action()
{
    if (w.sliderFontSize->value() > 71)
        return true;
    App::instance().p_sliderFontValue += 1;
    m_setSliderFontValueUI();
    w.Timer_SetFontSize->setMode(ModeTimer::Mode::Single);
    return true;
}

bool FontPane::_CardFontLargerPlus_Action()
{
    return _CardFontLargerEquals_Action();
}

bool FontPane::_CardFontSelect_Action()
{
    w.TextFieldFontSelected->setFocus();
    w.ListboxFonts->setVisible(true);
    return true;
}

// ---- Font size ----

void FontPane::sliderFontSize_Open()
{
    w.sliderFontSize->setTickPosition(QSlider::NoTicks);
}

void FontPane::sliderFontSize_ValueChanged()
{
    if (!App::exists())
        return;
    App &app = App::instance();
    app.p_sliderFontValue = w.sliderFontSize->value();
    app.p_fontSize = app.p_sliderFontValue;
    w.Timer_SetFontSize->setMode(ModeTimer::Mode::Single);
    storeSetting(QStringLiteral("cardFontSize"), QString::number(app.p_sliderFontValue));
}

bool FontPane::sliderFontSize_KeyDown(const QString &key)
{
    FontKeys::SliderKey in;
    in.code = keyCodeOfText(key);
    in.shift = Keyboard::shiftKey();
    in.leftDown = Keyboard::asyncKeyDown(VirtualKey::Left);
    in.splitterPosition = w.WindowSplitterWest->Position();
    in.closedPosition = w.p_WindowSplitterWestClosedPosition;
    in.isOpenPosition = w.p_WindowSplitterWestIsOpenPosition;
    in.cardTextKnown = w.visibleCardTextArea() != nullptr;
    const FontKeys::Outcome out = FontKeys::sliderKey(in);
    moveFocus(out.focus);
    return out.consumed;
}

// ---- Text wrapping ----

void FontPane::m_setDBWrapText(bool wrap)
{
    w.p_WrapTextTF = wrap ? QStringLiteral("True") : QStringLiteral("False");
    storeSetting(QStringLiteral("wrapTextTF"), w.p_WrapTextTF);
}

bool FontPane::switchWrapMode()
{
    QPlainTextEdit *from = nullptr;
    QPlainTextEdit *to = nullptr;
    if (Parameters::isTrueIgnoringCase(w.p_WrapTextTF)) {
        m_setDBWrapText(false);
        w.CanBtnWrapText->setBackdrop(Pictures::bmpWrapTextFalseBlackBorder());
        from = w.cardDataTextAreaWrap;
        to = w.cardDataTextAreaWrapNoWrap;
    } else if (Parameters::isFalseIgnoringCase(w.p_WrapTextTF)) {
        m_setDBWrapText(true);
        w.CanBtnWrapText->setBackdrop(Pictures::bmpWrapText2BlackBorder());
        from = w.cardDataTextAreaWrapNoWrap;
        to = w.cardDataTextAreaWrap;
    } else {
        return false;
    }
    // The card as the user sees it, unsaved edits included; its text-change
    // handling finds the card as it was, and nothing is saved.
    emit cardTextCopyAsked(from, to);
    mCardTextAreaDisplayWrapNoWrap();
    return true;
}

bool FontPane::CanBtnWrapText_MouseDown(int, int)
{
    w.CanBtnWrapText->setFocus();
    switchWrapMode();
    if (w.searchResultsModel()->rowCount() > 0) {
        if (QPlainTextEdit *area = w.visibleCardTextArea()) {
            if (area->isVisibleTo(&w))
                area->setFocus();
            else
                m_focusAfterLayout = area; // shown by the layout
        }
    }
    return false;
}

bool FontPane::CanBtnWrapText_KeyDown(const QString &key)
{
    FontKeys::WrapButtonKey in;
    // A key typed with Control names no key by its text (Ctrl+M is a CR).
    in.code = Keyboard::commandKey() || Keyboard::controlKey() ? 0 : keyCodeOfText(key);
    in.upDown = Keyboard::asyncKeyDown(VirtualKey::Up);
    in.downDown = Keyboard::asyncKeyDown(VirtualKey::Down);
    in.leftDown = Keyboard::asyncKeyDown(VirtualKey::Left);
    in.rightDown = Keyboard::asyncKeyDown(VirtualKey::Right);
    const FontKeys::WrapButtonOutcome out = FontKeys::wrapButtonKey(in);
    if (out.switches)
        switchWrapMode();
    moveFocus(out.focus);
    return out.consumed;
}

// ---- Font chooser ----

void FontPane::showFontOnCardText(const QString &name)
{
    CardFont::setFontName(w.cardDataTextAreaWrap, name);
    CardFont::setFontName(w.cardDataTextAreaWrapNoWrap, name);
}

void FontPane::previewFont(int row)
{
    showFontOnCardText(w.fontsModel()->fontName(row));
    w.ListboxFonts->setListIndex(row);
    w.ListboxFonts->scrollRowIntoView(w.ListboxFonts->ListIndex());
}

void FontPane::m_setFont()
{
    const int row = w.ListboxFonts->ListIndex();
    if (row < 0 || row >= w.fontsModel()->rowCount())
        return; // no font highlighted: nothing to commit
    w.p_currentSelectedFont = w.fontsModel()->fontName(row);
    w.TextFieldFontSelected->setText(w.p_currentSelectedFont);
    showFontOnCardText(w.p_currentSelectedFont);
    storeSetting(QStringLiteral("cardFont"), w.p_currentSelectedFont);
    w.ListboxFonts->setVisible(false);
    w.p_ListBoxFontsVisibleTF = false;
    w.CanBtnListboxFontsArrow->setFocus();
}

void FontPane::TextFieldFontSelected_TextChange()
{
    // The opening's own text starts no search.
    if (App::exists() && !App::instance().p_firstRun)
        w.Timer_findFont->setMode(ModeTimer::Mode::Single);
}

bool FontPane::TextFieldFontSelected_KeyDown(const QString &key)
{
    QLineEdit *field = w.TextFieldFontSelected;
    FontKeys::FieldKey in;
    in.code = keyCodeOfText(key);
    in.shift = Keyboard::shiftKey();
    in.control = Keyboard::commandKey() || Keyboard::controlKey();
    in.leftDown = Keyboard::asyncKeyDown(VirtualKey::Left);
    in.rightDown = Keyboard::asyncKeyDown(VirtualKey::Right);
    in.listVisible = w.ListboxFonts->isVisibleTo(&w);
    in.listIndex = w.ListboxFonts->ListIndex();
    in.listCount = w.fontsModel()->rowCount();
    in.fieldEmpty = field->text().isEmpty();
    const FontKeys::FieldOutcome out = FontKeys::fieldKey(in);

    switch (out.action) {
    case FontKeys::FieldAction::PassOn:
    case FontKeys::FieldAction::Nothing:
    case FontKeys::FieldAction::MoveFocus:
        break;
    case FontKeys::FieldAction::ShowList:
        w.ListboxFonts->setVisible(true);
        break;
    case FontKeys::FieldAction::OpenList:
        w.p_ListBoxFontsVisibleTF = true;
        w.ListboxFonts->setVisible(true);
        break;
    case FontKeys::FieldAction::ReplaceText:
        field->setText(key);
        field->setCursorPosition(int(field->text().size()));
        w.ListboxFonts->setVisible(true);
        break;
    case FontKeys::FieldAction::Preview:
        previewFont(out.row);
        break;
    case FontKeys::FieldAction::Revert:
        showFontOnCardText(w.p_currentSelectedFont);
        field->setText(w.p_currentSelectedFont);
        w.ListboxFonts->setVisible(false);
        break;
    case FontKeys::FieldAction::Commit:
        m_setFont();
        break;
    case FontKeys::FieldAction::PutBackCommitted:
        field->setText(w.p_currentSelectedFont);
        w.p_ListBoxFontsVisibleTF = false;
        w.ListboxFonts->setVisible(false);
        break;
    }
    moveFocus(out.focus);
    return out.consumed;
}

bool FontPane::TextFieldFontSelected_MouseDown(int, int)
{
    w.p_ListBoxFontsVisibleTF = true;
    w.ListboxFonts->setVisible(true);
    return false;
}

void FontPane::TextFieldFontSelected_LostFocus()
{
    // A previewed font stays on the card text until the next commit or revert.
    w.ListboxFonts->setVisible(false);
    w.p_ListBoxFontsVisibleTF = false;
}

void FontPane::TextFieldFontSelected_GotFocus()
{
    w.p_controlNameWithFocus = w.TextFieldFontSelected->objectName();
}

bool FontPane::CanBtnListboxFontsArrow_MouseDown(int, int)
{
    // By the flag as it finds it: a click that took the focus from the
    // field has closed the list already and so opens it again.
    if (!w.p_ListBoxFontsVisibleTF) {
        w.ListboxFonts->setVisible(true);
        w.p_ListBoxFontsVisibleTF = true;
        w.TextFieldFontSelected->setFocus();
    } else {
        w.ListboxFonts->setVisible(false);
        w.p_ListBoxFontsVisibleTF = false;
    }
    return false;
}

void FontPane::CanBtnListboxFontsArrow_MouseEnter()
{
    w.CanBtnListboxFontsArrow->setBackdrop(Pictures::bmpDownArrowForComboBoxBorderBlack());
}

void FontPane::CanBtnListboxFontsArrow_MouseExit()
{
    if (w.p_controlNameWithFocus.compare(w.CanBtnListboxFontsArrow->objectName(), Qt::CaseInsensitive) != 0)
        w.CanBtnListboxFontsArrow->setBackdrop(Pictures::bmpDownArrowForComboBoxBorderG3());
}

void FontPane::CanBtnListboxFontsArrow_Opening()
{
    w.CanBtnListboxFontsArrow->update();
}

void FontPane::CanBtnListboxFontsArrow_FocusReceived()
{
    w.p_controlNameWithFocus = w.CanBtnListboxFontsArrow->objectName();
}

void FontPane::CanBtnListboxFontsArrow_FocusLost()
{
    w.p_controlNameWithFocus.clear();
}

void FontPane::Timer_findFont_Action()
{
    // One pass over the names, stopping at the first match.
    const int row = w.fontsModel()->firstRowStartingWith(w.TextFieldFontSelected->text());
    if (row < 0)
        return;
    w.ListboxFonts->setListIndex(row);
    w.ListboxFonts->scrollRowIntoView(row);
}

void FontPane::ListboxFonts_LostFocus()
{
    // The committed font's row, the last one where several share its name.
    const int row = w.fontsModel()->lastRowNamed(w.p_currentSelectedFont);
    if (row >= 0) {
        w.ListboxFonts->setListIndex(row);
        w.ListboxFonts->scrollRowIntoView(row);
        w.ListboxFonts->setVisible(false);
    }
    w.TextFieldFontSelected->setText(w.p_currentSelectedFont);
    showFontOnCardText(w.p_currentSelectedFont);
}

bool FontPane::ListboxFonts_CellDoubleClick(int, int)
{
    if (w.ListboxFonts->ListIndex() < 0)
        return false;
    m_setFont();
    return false;
}

void FontPane::ListboxFonts_SelectionChanged()
{
    // A single click only highlights a row.
}

bool FontPane::ListboxFonts_KeyDown(const QString &key)
{
    if (keyCodeOfText(key) != KeyCode::Tab)
        return false;
    moveFocus(Keyboard::shiftKey() ? FontKeys::Focus::FileInfo : FontKeys::Focus::CardDelete);
    return true;
}

// ---- Shared ----

void FontPane::moveFocus(FontKeys::Focus focus)
{
    QWidget *target = nullptr;
    switch (focus) {
    case FontKeys::Focus::Stays: return;
    case FontKeys::Focus::CardAdd: target = w.CanBtnCardAdd; break;
    case FontKeys::Focus::CardDelete: target = w.CanBtnCardDelete; break;
    case FontKeys::Focus::Export: target = w.CanBtnExport; break;
    case FontKeys::Focus::FileInfo: target = w.CanBtnFileInfo; break;
    case FontKeys::Focus::ResultList: target = w.ListboxSearchResults; break;
    case FontKeys::Focus::CardText: target = w.visibleCardTextArea(); break;
    case FontKeys::Focus::FontField: target = w.TextFieldFontSelected; break;
    }
    if (target)
        target->setFocus();
}

void FontPane::storeSetting(const QString &name, const QString &value)
{
    // One statement, its values bound. A store that refuses it (locked by
    // another connection, read-only, full) keeps the value it had; the
    // choice stays in force and the next change stores again.
    try {
        Parameters(StoreConnection::connected()).setValue(name, value);
    } catch (const DatabaseError &) {
    }
}
