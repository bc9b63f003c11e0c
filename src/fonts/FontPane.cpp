// The card font, its size and the wrapping of the card text; the layout of
// the main window's middle section for the card font size.

#include "fonts/FontPane.h"

#include "app/App.h"
#include "fonts/FontSizeTable.h"
#include "mainwindow/winMain.h"
#include "platform/DataView.h"
#include "platform/EdgeLocks.h"
#include "platform/ModeTimer.h"
#include "platform/WindowSplitter.h"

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

// ---- Handlers whose behaviour comes with the font chooser and the font
// size controls; until then they do nothing and leave every event to its
// control. ----

void FontPane::sliderFontSize_ValueChanged() {}
bool FontPane::sliderFontSize_KeyDown(const QString &) { return false; }
void FontPane::sliderFontSize_Open() {}
void FontPane::TextFieldFontSelected_TextChange() {}
bool FontPane::TextFieldFontSelected_KeyDown(const QString &) { return false; }
bool FontPane::TextFieldFontSelected_MouseDown(int, int) { return false; }
void FontPane::TextFieldFontSelected_LostFocus() {}
void FontPane::TextFieldFontSelected_GotFocus() {}
bool FontPane::CanBtnListboxFontsArrow_MouseDown(int, int) { return false; }
void FontPane::CanBtnListboxFontsArrow_MouseEnter() {}
void FontPane::CanBtnListboxFontsArrow_MouseExit() {}
void FontPane::CanBtnListboxFontsArrow_Opening() {}
void FontPane::CanBtnListboxFontsArrow_FocusReceived() {}
void FontPane::CanBtnListboxFontsArrow_FocusLost() {}
void FontPane::Timer_findFont_Action() {}
bool FontPane::CanBtnWrapText_MouseDown(int, int) { return false; }
bool FontPane::CanBtnWrapText_KeyDown(const QString &) { return false; }
void FontPane::ListboxFonts_LostFocus() {}
bool FontPane::ListboxFonts_CellDoubleClick(int, int) { return false; }
void FontPane::ListboxFonts_SelectionChanged() {}
bool FontPane::ListboxFonts_KeyDown(const QString &) { return false; }
