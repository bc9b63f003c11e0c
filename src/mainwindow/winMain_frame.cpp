// The main window's frame: showing, closing, size and placement, the two
// splitters and the banner. The opening's content is in winMain_open.cpp.

#include "mainwindow/winMain.h"

#include "app/App.h"
#include "app/Parameters.h"
#include "cardview/CardEditor.h"
#include "cardview/CardText.h"
#include "mainwindow/WindowPlacement.h"
#include "password/winPasswordChange_MACOS_sheet.h"
#include "platform/BannerText.h"
#include "platform/DataView.h"
#include "platform/EdgeLocks.h"
#include "platform/ModeTimer.h"
#include "platform/PictureCanvas.h"
#include "platform/WindowSplitter.h"
#include "upkeep/CardDeletion.h"
#include "upkeep/Compaction.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSlider>

namespace {
const QColor BannerPanel(0x0A, 0x3C, 0x14);
constexpr qreal BannerCornerArc = 15; // width and height of each corner's arc
constexpr int BannerTextSize = 22;
} // namespace

QFont winMain::bannerFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(BannerTextSize);
    return font;
}

// ---- Window events ----

void winMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_opened) {
        m_opened = true;
        Event_Open();
    }
}

bool winMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ListboxSearchResults && event->type() == QEvent::Resize)
        ListboxSearchResults_Resized();
    return QMainWindow::eventFilter(watched, event);
}

void winMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    Event_Resizing();
}

void winMain::Event_Resizing()
{
    mResizing();
}

void winMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        const auto *change = static_cast<QWindowStateChangeEvent *>(event);
        if ((change->oldState() & Qt::WindowMinimized) && !(windowState() & Qt::WindowMinimized))
            Event_Restore();
    }
}

void winMain::Event_Restore()
{
    mResizing();
}

void winMain::mResizing()
{
    // At least 100 pixels of card area stay right of the west splitter.
    if (WindowSplitterWest && contentWidth() - 100 < WindowSplitterWest->Position())
        WindowSplitterWest->setPosition(contentWidth() - 100);
}

void winMain::closeEvent(QCloseEvent *event)
{
    // A password change under way cannot be stopped halfway: the window
    // closes once it has ended, and answers meanwhile.
    if (winPasswordChange_MACOS_sheet::closeOnceChanged(this)) {
        event->ignore();
        return;
    }
    // A card with unsaved changes keeps the window open, and the size is
    // stored only when the window really closes.
    if (App::exists() && App::instance().Event_CancelClose()) {
        event->ignore();
        return;
    }
    // A compaction under way holds the store's whole lock on a connection of
    // its own: it is asked to stop, and the close comes again once it has
    // ended, the window answering meanwhile.
    if (m_compaction && m_compaction->endBeforeClose()) {
        event->ignore();
        return;
    }
    Event_Close();
    event->accept();
}

void winMain::Event_Close()
{
    // A deletion of every card under way holds the store's write lock on a
    // connection of its own: it ends first, so that the size is stored at once.
    if (m_cardDeletion)
        m_cardDeletion->endDeletingAllCards();
    if (Database *db = settingsStore()) {
        try {
            Parameters settings(*db);
            settings.setValue(QStringLiteral("winWidth"), QString::number(contentWidth()));
            settings.setValue(QStringLiteral("winHeight"), QString::number(contentHeight()));
        } catch (const DatabaseError &) {
            // The size is only a convenience; the program still ends.
        }
    }
    if (App::exists())
        App::instance().quit(0);
}

// ---- Size ----

void winMain::Timer_winMainOpenSetWindowSize_Action()
{
    QSize size(contentWidth(), contentHeight());
    readStoredSize(size);
    const int bar = menuBarHeight();
    const QRect content(geometry().topLeft() + QPoint(0, bar), size);
    placeContent(WindowPlacement::keepInside(content, WindowPlacement::availableArea(), frameAroundContent()));
}

bool winMain::_DefaultWindowSize_Action()
{
    if (contentWidth() == DesignWidth && contentHeight() == DesignHeight) {
        QSize size(contentWidth(), contentHeight());
        readStoredSize(size);
        resizeContent(size.width(), size.height());
    } else {
        resizeContent(DesignWidth, DesignHeight);
        WindowSplitterWest->setPosition(13);
        WindowSplitterWest->update();
    }
    centreAndClampOnScreen();
    return true;
}

// ---- Splitters ----

void winMain::WindowSplitterNorth_Open()
{
    WindowSplitterNorth->AddControl(cardDataGroupBoxFileInfo, true);
    WindowSplitterNorth->AddControl(cardDataTextAreaWrap, false);
    WindowSplitterNorth->AddControl(cardDataTextAreaWrapNoWrap, false);
    WindowSplitterNorth->AddControl(CanvasBanner, false);
}

void winMain::WindowSplitterWest_Open()
{
    WindowSplitterWest->move(WindowSplitterWest->x(), sliderFontSize->y());
    WindowSplitterWest->resize(WindowSplitterWest->width(), sliderFontSize->height());
    // The font-size slider stays at the window's left edge, with the list
    // between it and the bar; carried along it would end up under the list.
    WindowSplitterWest->AddControl(ListboxSearchResults, true);
    WindowSplitterWest->AddControl(CanvasBanner, false);
    WindowSplitterWest->AddControl(cardDataTextAreaWrap, false);
    WindowSplitterWest->AddControl(cardDataTextAreaWrapNoWrap, false);
    WindowSplitterWest->AddControl(cardDataGroupBoxFileInfo, false);
    WindowSplitterWest->AddControl(WindowSplitterNorth, false);
}

// The font-size slider stands beside the list exactly while the list has
// width, however it got it or lost it: a drag of the bar (also one that
// stops short of the list's left edge, past the snap), Find, a search that
// opens the pane, Default Window Size, a narrower window.
void winMain::ListboxSearchResults_Resized()
{
    sliderFontSize->setVisible(ListboxSearchResults->width() > 0);
}

void winMain::WindowSplitterNorth_SplitterMoved(int, int)
{
    WindowSplitter *north = WindowSplitterNorth;
    if (north->Position() < 40) {
        // Dropped near the top: the panel goes, and the card text takes its room.
        north->setPosition(40);
        m_cardEditor->m_cardFileInfoHide();
        Timer_SetFontSize->setMode(ModeTimer::Mode::Single);
        return;
    }
    if (sliderFontSize->height() < north->Position())
        north->setPosition(sliderFontSize->height());
}

void winMain::WindowSplitterWest_SplitterMoved(int, int)
{
    WindowSplitter *west = WindowSplitterWest;
    if (west->Position() == westSplitterSnapClosedPosition())
        west->setPosition(westSplitterClosedPosition());
    // The list, 25 pixels right of the font-size slider's left edge, ends
    // where the bar begins, so that its scroll bar stays clear of the bar.
    if (west->Position() > 14)
        ListboxSearchResults->resize(qMax(0, west->x() - ListboxSearchResults->x()), ListboxSearchResults->height());
    if (contentWidth() - 100 < west->Position())
        resizeContent(west->Position() + 100, contentHeight());
}

// ---- Banner ----

void winMain::CanvasBanner_Paint(QPainter &g)
{
    const QSizeF size = CanvasBanner->size();
    g.setRenderHint(QPainter::Antialiasing, true);
    g.setPen(Qt::NoPen);
    g.setBrush(BannerPanel);
    g.drawRoundedRect(QRectF(QPointF(0, 0), size), BannerCornerArc / 2, BannerCornerArc / 2);

    g.setPen(App::exists() ? App::instance().p_colorWhite : QColor(Qt::white));
    bannerText().draw(g);
}

BannerText winMain::bannerText() const
{
    BannerText::Placement placement;
    placement.keep = bannerKeep();
    return BannerText(bannerMessage(), bannerFont(), CanvasBanner->size(), placement);
}

bool winMain::bannerHoldsWhole(const QString &text) const
{
    return !BannerText(text, bannerFont(), CanvasBanner->size()).cut();
}

void winMain::CanvasBanner_Open()
{
    CanvasBanner->update();
}

bool winMain::CanvasBanner_MouseDown(int, int)
{
    closeBanner();
    return false;
}

void winMain::Timer_closeBannerDelay_Action()
{
    closeBanner();
}

void winMain::closeBanner()
{
    // An import's summary kept the read-only notice of a card shown in rows
    // off the banner: the notice takes its place as it goes.
    if (!outcomeBanner().isEmpty() && bannerMessage() == outcomeBanner() && App::exists()
        && App::instance().cardState().shownInRows()) {
        setBannerMessage(CardText::rowsBanner());
        CanvasBanner->update();
        return;
    }
    CanvasBanner->setVisible(false);
    CanvasBanner->update();
}

// The window's compaction timer: the compaction's sheet keeps its own
// timers and nothing arms this one, so its action has nothing to do.
void winMain::TimerVacuum_Action() {}
