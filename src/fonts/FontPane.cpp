// The card font, its size and the wrapping of the card text; the layout of
// the main window's middle section for the card font size.

#include "fonts/FontPane.h"

#include "app/App.h"
#include "app/Parameters.h"
#include "app/StoreConnection.h"
#include "fonts/CardFont.h"
#include "fonts/FontListModel.h"
#include "fonts/FontSizeTable.h"
#include "platform/DataView.h"
#include "platform/Database.h"
#include "platform/EdgeLocks.h"
#include "platform/Keys.h"
#include "platform/ModeTimer.h"
#include "platform/PictureCanvas.h"
#include "platform/WindowSplitter.h"
#include "shared/Pictures.h"
#include "shared/ResultListModel.h"
#include "shared/WindowServices.h"
#include "shared/winMainProperties.h"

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

FontPane::FontPane(const Controls &controls, winMainProperties &properties, WindowServices &window)
    : QObject(window.windowWidget())
    , ui(controls)
    , props(properties)
    , win(window)
{
}

// Does no layout itself: it arms the font-size timer for one run, and Timer_SetFontSize_Action
// then shows the area of the current wrap mode and places it.
void FontPane::mCardTextAreaDisplayWrapNoWrap()
{
    ui.Timer_SetFontSize->setMode(ModeTimer::Mode::Single);
}

// Lays out the middle section for the current font size and wrap mode. The size table gives the
// find field's height and a shrink, and the full and shortened area heights follow from these;
// then the controls are placed from the slider down, each from the one placed before it.
void FontPane::Timer_SetFontSize_Action()
{
    // With no App the size is 0, which setTextSize ignores, so the design sizes stay.
    const int fontSize = App::exists() ? App::instance().fontSize() : 0;
    const int windowHeight = win.contentHeight();
    int shrink = 0;
    // A size with no table row keeps the find field's height and a shrink of 0.
    if (const auto row = FontSizeTable::rowFor(fontSize)) {
        setHeight(ui.cardTextFieldFind, row->findFieldHeight);
        shrink = row->shrink;
    }
    const int full = FontSizeTable::fullHeight(windowHeight, shrink);
    const int shortened = FontSizeTable::shortHeight(windowHeight, shrink);

    setTextSize(ui.cardDataTextAreaWrap, fontSize);
    setTextSize(ui.cardDataTextAreaWrapNoWrap, fontSize);
    setTextSize(ui.cardTextFieldFind, fontSize);

    // A wrap value that is neither True nor False, in any letter case, leaves both areas shown or
    // hidden as they were.
    if (props.wrapText().compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) {
        ui.cardDataTextAreaWrap->setVisible(true);
        ui.cardDataTextAreaWrapNoWrap->setVisible(false);
    } else if (props.wrapText().compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) {
        ui.cardDataTextAreaWrap->setVisible(false);
        ui.cardDataTextAreaWrapNoWrap->setVisible(true);
    }
    // A click on Wrap gives the focus to the area of the new mode, which a
    // hidden area cannot take: it takes it now that it is shown, unless
    // the focus has gone elsewhere meanwhile.
    if (QPlainTextEdit *area = m_focusAfterLayout.data()) {
        // Cleared before the checks, so the deferred focus is tried at most once, even when it is
        // not given.
        m_focusAfterLayout.clear();
        QWidget *window = win.windowWidget();
        // The area must still be the one the wrap mode names, and the Wrap button must still hold
        // the focus, as the click left it.
        if (area == win.visibleCardTextArea() && area->isVisibleTo(window)
            && window->focusWidget() == ui.CanBtnWrapText)
            area->setFocus();
    }

    // The result rows take the find field's height, which the size table set above, so this comes
    // after the lookup.
    ui.ListboxSearchResults->setTextSize(fontSize);
    ui.ListboxSearchResults->setDefaultRowHeight(ui.cardTextFieldFind->height());

    // The first run only: the slider and the west splitter take the window's
    // height and from then on stretch with it.
    if (!(EdgeLocks::of(ui.sliderFontSize) & EdgeLocks::Bottom)) {
        // For example, a content height of 700 gives a 600-pixel slider; the Bottom lock then
        // marks the first run done.
        setHeight(ui.sliderFontSize, win.contentHeight() - 100);
        EdgeLocks::add(ui.sliderFontSize, EdgeLocks::Bottom);
    }
    if (!(EdgeLocks::of(ui.WindowSplitterWest) & EdgeLocks::Bottom)) {
        // Top comes off before the move and resize and goes back with Bottom, so from then on the
        // splitter is locked to both edges.
        EdgeLocks::remove(ui.WindowSplitterWest, EdgeLocks::Top);
        setTop(ui.WindowSplitterWest, ui.sliderFontSize->y());
        setHeight(ui.WindowSplitterWest, ui.sliderFontSize->height());
        EdgeLocks::add(ui.WindowSplitterWest, EdgeLocks::Bottom);
        EdgeLocks::add(ui.WindowSplitterWest, EdgeLocks::Top);
    }

    // The result list sits 25 pixels right of the slider, level with its top, at the full height.
    ui.ListboxSearchResults->setGeometry(ui.sliderFontSize->x() + 25, ui.sliderFontSize->y(),
                                        ui.ListboxSearchResults->width(), full);
    setTop(ui.cardDataGroupBoxFileInfo, ui.sliderFontSize->y() - 1);

    QPlainTextEdit *const areas[] = {ui.cardDataTextAreaWrap, ui.cardDataTextAreaWrapNoWrap};
    // With the file-info panel shown, the areas go under it and the north splitter at the
    // shortened height; otherwise they start at the slider's top at the full height.
    if (ui.cardDataGroupBoxFileInfo->isVisibleTo(win.windowWidget())) {
        QGroupBox *panel = ui.cardDataGroupBoxFileInfo;
        WindowSplitter *north = ui.WindowSplitterNorth;
        panel->move(ui.WindowSplitterWest->x() + ui.WindowSplitterWest->width(), panel->y());
        north->setGeometry(panel->x(), north->y(), panel->width(), north->height());
        // Two calls: the first copies the panel's x and width, the second puts the splitter under
        // the panel, 6 pixels high.
        north->setGeometry(north->x(), panel->y() + panel->height(), north->width(), 6);
        north->setPosition(154);
        north->setVisible(true);
        for (QPlainTextEdit *area : areas) {
            setTop(area, north->y() + north->height());
            setHeight(area, shortened);
        }
    } else {
        for (QPlainTextEdit *area : areas)
            setTop(area, ui.sliderFontSize->y());
        for (QPlainTextEdit *area : areas)
            setHeight(area, full);
        for (QPlainTextEdit *area : areas)
            area->move(ui.WindowSplitterWest->x() + ui.WindowSplitterWest->width(), area->y());
    }

    // The wrap area stands for both areas, as they share top and height; the card-number slider
    // starts 3 pixels below it, and the find field right under that slider.
    setTop(ui.sliderCardNumber, ui.cardDataTextAreaWrap->y() + ui.cardDataTextAreaWrap->height() + 3);
    setTop(ui.cardTextFieldFind, ui.sliderCardNumber->y() + ui.sliderCardNumber->height());
    setHeight(ui.BevelButtonFindExact, ui.cardTextFieldFind->height());
    setTop(ui.BevelButtonFindExact, ui.cardTextFieldFind->y());
    setTop(ui.sliderCardNumberValueTextField,
           ui.sliderCardNumber->y() - ui.sliderCardNumberValueTextField->height() - 2);
}

void FontPane::m_setSliderFontValueUI()
{
    ui.sliderFontSize->setValue(App::instance().sliderFontValue());
}

// ---- Menu commands ----

bool FontPane::_CardFontSmaller_Action()
{
    // Tests the slider but steps the App's value: from 7 it goes to 6, and at 6 or below the
    // command changes nothing, though it still returns true.
    if (ui.sliderFontSize->value() > 6) {
        App::instance().setSliderFontValue(App::instance().sliderFontValue() - 1);
        m_setSliderFontValueUI();
        ui.Timer_SetFontSize->setMode(ModeTimer::Mode::Single);
    }
    return true;
}

bool FontPane::_CardFontLargerEquals_Action()
{
    // At a slider value of 72 or more nothing changes; at 71 one more step reaches 72.
    if (ui.sliderFontSize->value() > 71)
        return true;
    App::instance().setSliderFontValue(App::instance().sliderFontValue() + 1);
    m_setSliderFontValueUI();
    ui.Timer_SetFontSize->setMode(ModeTimer::Mode::Single);
    return true;
}

bool FontPane::_CardFontLargerPlus_Action()
{
    return _CardFontLargerEquals_Action();
}

bool FontPane::_CardFontSelect_Action()
{
    // The field takes the focus and the list shows, but p_ListBoxFontsVisibleTF stays as it was,
    // unlike a click on the field.
    ui.TextFieldFontSelected->setFocus();
    ui.ListboxFonts->setVisible(true);
    return true;
}

// ---- Font size ----

void FontPane::sliderFontSize_Open()
{
    ui.sliderFontSize->setTickPosition(QSlider::NoTicks);
}

void FontPane::sliderFontSize_ValueChanged()
{
    if (!App::exists())
        return;
    App &app = App::instance();
    app.setSliderFontValue(ui.sliderFontSize->value());
    // The font size follows the slider value one to one; the layout runs once on the timer, and
    // the value is stored under cardFontSize.
    app.setFontSize(app.sliderFontValue());
    ui.Timer_SetFontSize->setMode(ModeTimer::Mode::Single);
    storeSetting(QStringLiteral("cardFontSize"), QString::number(app.sliderFontValue()));
}

bool FontPane::sliderFontSize_KeyDown(const QString &key)
{
    // Gathers the key and keyboard state for FontKeys::sliderKey, then moves the focus as it
    // answers.
    FontKeys::SliderKey in;
    in.code = keyCodeOfText(key);
    in.shift = Keyboard::shiftKey();
    in.leftDown = Keyboard::asyncKeyDown(VirtualKey::Left);
    in.splitterPosition = ui.WindowSplitterWest->Position();
    in.closedPosition = props.westSplitterClosedPosition();
    in.isOpenPosition = props.westSplitterOpenPosition();
    // With no card text area, Right with the splitter not past its open position moves nothing and
    // is not consumed, so the slider steps.
    in.cardTextKnown = win.visibleCardTextArea() != nullptr;
    const FontKeys::Outcome out = FontKeys::sliderKey(in);
    moveFocus(out.focus);
    return out.consumed;
}

// ---- Text wrapping ----

void FontPane::m_setDBWrapText(bool wrap)
{
    // Stored as the text True or False, the two values the layout and switchWrapMode test for.
    props.setWrapText(wrap ? QStringLiteral("True") : QStringLiteral("False"));
    storeSetting(QStringLiteral("wrapTextTF"), props.wrapText());
}

bool FontPane::switchWrapMode()
{
    // Flips the mode and the button picture, copies the text across and arms the layout; any other
    // stored value changes nothing and returns false.
    QPlainTextEdit *from = nullptr;
    QPlainTextEdit *to = nullptr;
    if (Parameters::isTrueIgnoringCase(props.wrapText())) {
        m_setDBWrapText(false);
        ui.CanBtnWrapText->setBackdrop(Pictures::bmpWrapTextFalseBlackBorder());
        from = ui.cardDataTextAreaWrap;
        to = ui.cardDataTextAreaWrapNoWrap;
    } else if (Parameters::isFalseIgnoringCase(props.wrapText())) {
        m_setDBWrapText(true);
        ui.CanBtnWrapText->setBackdrop(Pictures::bmpWrapText2BlackBorder());
        from = ui.cardDataTextAreaWrapNoWrap;
        to = ui.cardDataTextAreaWrap;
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
    // The button takes the focus first, so that when the new area is not yet shown, the layout
    // finds the focus still here and hands it over.
    ui.CanBtnWrapText->setFocus();
    switchWrapMode();
    if (win.searchResultsModel()->rowCount() > 0) {
        if (QPlainTextEdit *area = win.visibleCardTextArea()) {
            if (area->isVisibleTo(win.windowWidget()))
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
    // Return and Enter switch the mode and keep the focus; a held arrow key or Esc moves it, while
    // a held Up only swallows the key.
    const FontKeys::WrapButtonOutcome out = FontKeys::wrapButtonKey(in);
    if (out.switches)
        switchWrapMode();
    moveFocus(out.focus);
    return out.consumed;
}

// ---- Font chooser ----

void FontPane::showFontOnCardText(const QString &name)
{
    // Both areas get the font, so a later wrap switch shows it too.
    CardFont::setFontName(ui.cardDataTextAreaWrap, name);
    CardFont::setFontName(ui.cardDataTextAreaWrapNoWrap, name);
}

void FontPane::previewFont(int row)
{
    // A preview changes only the card text and the highlight; p_currentSelectedFont and the stored
    // setting stay, so Esc or leaving the list can put them back.
    showFontOnCardText(ui.fonts->fontName(row));
    ui.ListboxFonts->setListIndex(row);
    ui.ListboxFonts->scrollRowIntoView(ui.ListboxFonts->ListIndex());
}

void FontPane::m_setFont()
{
    // Commits the highlighted row: field, card text and the cardFont setting take its name, the
    // list closes and the focus goes to the arrow button.
    const int row = ui.ListboxFonts->ListIndex();
    if (row < 0 || row >= ui.fonts->rowCount())
        return; // no font highlighted: nothing to commit
    p_currentSelectedFont = ui.fonts->fontName(row);
    ui.TextFieldFontSelected->setText(p_currentSelectedFont);
    showFontOnCardText(p_currentSelectedFont);
    storeSetting(QStringLiteral("cardFont"), p_currentSelectedFont);
    ui.ListboxFonts->setVisible(false);
    p_ListBoxFontsVisibleTF = false;
    ui.CanBtnListboxFontsArrow->setFocus();
}

void FontPane::TextFieldFontSelected_TextChange()
{
    // The opening's own text starts no search.
    if (App::exists() && !App::instance().firstRun())
        ui.Timer_findFont->setMode(ModeTimer::Mode::Single);
}

bool FontPane::TextFieldFontSelected_KeyDown(const QString &key)
{
    // Feeds the key and state to FontKeys::fieldKey and carries out its action; the list counts as
    // visible by its widget, not by p_ListBoxFontsVisibleTF.
    QLineEdit *field = ui.TextFieldFontSelected;
    FontKeys::FieldKey in;
    in.code = keyCodeOfText(key);
    in.shift = Keyboard::shiftKey();
    in.control = Keyboard::commandKey() || Keyboard::controlKey();
    in.leftDown = Keyboard::asyncKeyDown(VirtualKey::Left);
    in.rightDown = Keyboard::asyncKeyDown(VirtualKey::Right);
    in.listVisible = ui.ListboxFonts->isVisibleTo(win.windowWidget());
    in.listIndex = ui.ListboxFonts->ListIndex();
    in.listCount = ui.fonts->rowCount();
    in.fieldEmpty = field->text().isEmpty();
    const FontKeys::FieldOutcome out = FontKeys::fieldKey(in);

    switch (out.action) {
    case FontKeys::FieldAction::PassOn:
    case FontKeys::FieldAction::Nothing:
    case FontKeys::FieldAction::MoveFocus:
        break;
    case FontKeys::FieldAction::ShowList:
        ui.ListboxFonts->setVisible(true);
        break;
    case FontKeys::FieldAction::OpenList:
        // Unlike ShowList, Return marks the list open, so the next arrow-button click closes it
        // rather than opening it.
        p_ListBoxFontsVisibleTF = true;
        ui.ListboxFonts->setVisible(true);
        break;
    case FontKeys::FieldAction::ReplaceText:
        // The typed character becomes the whole text, e.g. C typed over Arial leaves C, and the
        // cursor goes after it.
        field->setText(key);
        field->setCursorPosition(int(field->text().size()));
        ui.ListboxFonts->setVisible(true);
        break;
    case FontKeys::FieldAction::Preview:
        previewFont(out.row);
        break;
    case FontKeys::FieldAction::Revert:
        showFontOnCardText(p_currentSelectedFont);
        field->setText(p_currentSelectedFont);
        ui.ListboxFonts->setVisible(false);
        break;
    case FontKeys::FieldAction::Commit:
        m_setFont();
        break;
    case FontKeys::FieldAction::PutBackCommitted:
        field->setText(p_currentSelectedFont);
        p_ListBoxFontsVisibleTF = false;
        ui.ListboxFonts->setVisible(false);
        break;
    }
    moveFocus(out.focus);
    return out.consumed;
}

bool FontPane::TextFieldFontSelected_MouseDown(int, int)
{
    // A click on the field opens the list and marks it open.
    p_ListBoxFontsVisibleTF = true;
    ui.ListboxFonts->setVisible(true);
    return false;
}

void FontPane::TextFieldFontSelected_LostFocus()
{
    // A previewed font stays on the card text until the next commit or revert.
    ui.ListboxFonts->setVisible(false);
    p_ListBoxFontsVisibleTF = false;
}

void FontPane::TextFieldFontSelected_GotFocus()
{
    props.setControlNameWithFocus(ui.TextFieldFontSelected->objectName());
}

bool FontPane::CanBtnListboxFontsArrow_MouseDown(int, int)
{
    // By the flag as it finds it: a click that took the focus from the
    // field has closed the list already and so opens it again.
    if (!p_ListBoxFontsVisibleTF) {
        ui.ListboxFonts->setVisible(true);
        p_ListBoxFontsVisibleTF = true;
        ui.TextFieldFontSelected->setFocus();
    } else {
        ui.ListboxFonts->setVisible(false);
        p_ListBoxFontsVisibleTF = false;
    }
    return false;
}

void FontPane::CanBtnListboxFontsArrow_MouseEnter()
{
    ui.CanBtnListboxFontsArrow->setBackdrop(Pictures::bmpDownArrowForComboBoxBorderBlack());
}

void FontPane::CanBtnListboxFontsArrow_MouseExit()
{
    // The grey border comes back unless the arrow button is the recorded focus holder, so a
    // focused button keeps its black border.
    if (props.controlNameWithFocus().compare(ui.CanBtnListboxFontsArrow->objectName(), Qt::CaseInsensitive) != 0)
        ui.CanBtnListboxFontsArrow->setBackdrop(Pictures::bmpDownArrowForComboBoxBorderG3());
}

void FontPane::CanBtnListboxFontsArrow_Opening()
{
    ui.CanBtnListboxFontsArrow->update();
}

void FontPane::CanBtnListboxFontsArrow_FocusReceived()
{
    props.setControlNameWithFocus(ui.CanBtnListboxFontsArrow->objectName());
}

void FontPane::CanBtnListboxFontsArrow_FocusLost()
{
    props.setControlNameWithFocus({});
}

void FontPane::Timer_findFont_Action()
{
    // One pass over the names, stopping at the first match.
    const int row = ui.fonts->firstRowStartingWith(ui.TextFieldFontSelected->text());
    // An empty text matches row 0; no match leaves the highlight where it was.
    if (row < 0)
        return;
    // Only highlights: the card text changes on a preview key or a commit.
    ui.ListboxFonts->setListIndex(row);
    ui.ListboxFonts->scrollRowIntoView(row);
}

// Puts the field and the card text back to the committed font. The list closes only when the
// committed name has a row; without one, the highlight and the list stay as they were.
void FontPane::ListboxFonts_LostFocus()
{
    // The committed font's row, the last one where several share its name.
    const int row = ui.fonts->lastRowNamed(p_currentSelectedFont);
    if (row >= 0) {
        ui.ListboxFonts->setListIndex(row);
        ui.ListboxFonts->scrollRowIntoView(row);
        ui.ListboxFonts->setVisible(false);
    }
    ui.TextFieldFontSelected->setText(p_currentSelectedFont);
    showFontOnCardText(p_currentSelectedFont);
}

bool FontPane::ListboxFonts_CellDoubleClick(int, int)
{
    if (ui.ListboxFonts->ListIndex() < 0)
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
    // Only Tab is taken: Shift+Tab goes to the file-info button and Tab to Delete Card, as from
    // the field.
    if (keyCodeOfText(key) != KeyCode::Tab)
        return false;
    moveFocus(Keyboard::shiftKey() ? FontKeys::Focus::FileInfo : FontKeys::Focus::CardDelete);
    return true;
}

// ---- Shared ----

void FontPane::moveFocus(FontKeys::Focus focus)
{
    // Stays returns at once; CardText may name no area, and then nothing takes the focus.
    QWidget *target = nullptr;
    switch (focus) {
    case FontKeys::Focus::Stays: return;
    case FontKeys::Focus::CardAdd: target = ui.CanBtnCardAdd; break;
    case FontKeys::Focus::CardDelete: target = ui.CanBtnCardDelete; break;
    case FontKeys::Focus::Export: target = ui.CanBtnExport; break;
    case FontKeys::Focus::FileInfo: target = ui.CanBtnFileInfo; break;
    case FontKeys::Focus::ResultList: target = ui.ListboxSearchResults; break;
    case FontKeys::Focus::CardText: target = win.visibleCardTextArea(); break;
    case FontKeys::Focus::FontField: target = ui.TextFieldFontSelected; break;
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
        // A Parameters object is made for each call on the connected store.
        Parameters(StoreConnection::connected()).setValue(name, value);
    } catch (const DatabaseError &) {
    }
}
