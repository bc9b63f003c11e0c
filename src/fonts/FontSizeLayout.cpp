// The layout of the main window's middle section for the card font size.

#include "fonts/FontSizeTable.h"
#include "mainwindow/winMain.h"

#include "app/App.h"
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

// Only starts the font-size timer in single mode, so the layout below runs once, later, from
// Timer_SetFontSize_Action.
void winMain::mCardTextAreaDisplayWrapNoWrap()
{
    Timer_SetFontSize->setMode(ModeTimer::Mode::Single);
}

void winMain::Timer_SetFontSize_Action()
{
    // Without an App the size is 0: rowFor(0) gives a 22-pixel find field and no shrink, and
    // setTextSize leaves every font at its design size.
    const int fontSize = App::exists() ? App::instance().p_fontSize : 0;
    const int windowHeight = contentHeight();
    int shrink = 0;
    // Example: size 20 falls in the range up to 21, so the find field becomes 30 high and shrink
    // is 8; in a 600-pixel window full is 600-105-8 = 487 and shortened is 600-230-8 = 362. A size
    // outside 0 to 72 has no row, so the field keeps its height and shrink stays 0.
    if (const auto row = FontSizeTable::rowFor(fontSize)) {
        setHeight(cardTextFieldFind, row->findFieldHeight);
        shrink = row->shrink;
    }
    const int full = FontSizeTable::fullHeight(windowHeight, shrink);
    const int shortened = FontSizeTable::shortHeight(windowHeight, shrink);

    setTextSize(cardDataTextAreaWrap, fontSize);
    setTextSize(cardDataTextAreaWrapNoWrap, fontSize);
    setTextSize(cardTextFieldFind, fontSize);

    // The comparison ignores letter case; any value but True or False leaves both areas'
    // visibility as it was.
    if (p_WrapTextTF.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) {
        cardDataTextAreaWrap->setVisible(true);
        cardDataTextAreaWrapNoWrap->setVisible(false);
    } else if (p_WrapTextTF.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) {
        cardDataTextAreaWrap->setVisible(false);
        cardDataTextAreaWrapNoWrap->setVisible(true);
    }

    ListboxSearchResults->setTextSize(fontSize);
    // Result rows take the find field's height, which the table has just set.
    ListboxSearchResults->setDefaultRowHeight(cardTextFieldFind->height());

    // The first run only: the slider and the west splitter take the window's
    // height and from then on stretch with it.
    if (!(EdgeLocks::of(sliderFontSize) & EdgeLocks::Bottom)) {
        setHeight(sliderFontSize, contentHeight() - 100);
        EdgeLocks::add(sliderFontSize, EdgeLocks::Bottom);
    }
    if (!(EdgeLocks::of(WindowSplitterWest) & EdgeLocks::Bottom)) {
        // The west splitter takes the slider's top and height before both locks are set, so it
        // stretches with the window alongside the slider.
        EdgeLocks::remove(WindowSplitterWest, EdgeLocks::Top);
        setTop(WindowSplitterWest, sliderFontSize->y());
        setHeight(WindowSplitterWest, sliderFontSize->height());
        EdgeLocks::add(WindowSplitterWest, EdgeLocks::Bottom);
        EdgeLocks::add(WindowSplitterWest, EdgeLocks::Top);
    }

    ListboxSearchResults->setGeometry(sliderFontSize->x() + 25, sliderFontSize->y(), ListboxSearchResults->width(), full);
    setTop(cardDataGroupBoxFileInfo, sliderFontSize->y() - 1);

    QPlainTextEdit *const areas[] = {cardDataTextAreaWrap, cardDataTextAreaWrapNoWrap};
    // With the file-information panel shown, a 6-pixel north splitter goes under it at its x and
    // width, and both text areas start below it at the shortened height.
    if (cardDataGroupBoxFileInfo->isVisibleTo(this)) {
        QGroupBox *panel = cardDataGroupBoxFileInfo;
        WindowSplitter *north = WindowSplitterNorth;
        panel->move(WindowSplitterWest->x() + WindowSplitterWest->width(), panel->y());
        north->setGeometry(panel->x(), north->y(), panel->width(), north->height());
        north->setGeometry(north->x(), panel->y() + panel->height(), north->width(), 6);
        north->setPosition(154);
        north->setVisible(true);
        for (QPlainTextEdit *area : areas) {
            setTop(area, north->y() + north->height());
            setHeight(area, shortened);
        }
    } else {
        // Without the panel, both areas start at the slider's top, at full height, just right of
        // the west splitter.
        for (QPlainTextEdit *area : areas)
            setTop(area, sliderFontSize->y());
        for (QPlainTextEdit *area : areas)
            setHeight(area, full);
        for (QPlainTextEdit *area : areas)
            area->move(WindowSplitterWest->x() + WindowSplitterWest->width(), area->y());
    }

    // Both areas share a top and height, so the wrapping area places the card-number slider 3
    // pixels below the text whichever area shows.
    setTop(sliderCardNumber, cardDataTextAreaWrap->y() + cardDataTextAreaWrap->height() + 3);
    setTop(cardTextFieldFind, sliderCardNumber->y() + sliderCardNumber->height());
    setHeight(BevelButtonFindExact, cardTextFieldFind->height());
    setTop(BevelButtonFindExact, cardTextFieldFind->y());
    setTop(sliderCardNumberValueTextField,
           sliderCardNumber->y() - sliderCardNumberValueTextField->height() - 2);
}
