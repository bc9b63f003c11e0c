#include "DesktopFonts.h"
#include "WindowFixture.h"

#include "app/App.h"
#include "cardview/CardSave.h"
#include "cardview/CardText.h"
#include "mainwindow/WindowPlacement.h"
#include "platform/BannerText.h"
#include "platform/DataView.h"
#include "platform/Dialogs.h"
#include "platform/EdgeLocks.h"
#include "platform/LabelFit.h"
#include "platform/PictureCanvas.h"
#include "shared/Pictures.h"
#include "shared/ResultListModel.h"
#include "upkeep/CardDeletionStore.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSlider>
#include <QAccessible>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// A control's place in window coordinates (its content area).
QRect windowRect(const QWidget *control)
{
    const QWidget *content = winMain::instance()->centralWidget();
    return QRect(control->mapTo(content, QPoint(0, 0)), control->size());
}

QString lockText(const QWidget *control)
{
    const EdgeLocks::Locks locks = EdgeLocks::of(control);
    QString text;
    if (locks & EdgeLocks::Left)
        text += QLatin1Char('L');
    if (locks & EdgeLocks::Top)
        text += QLatin1Char('T');
    if (locks & EdgeLocks::Right)
        text += QLatin1Char('R');
    if (locks & EdgeLocks::Bottom)
        text += QLatin1Char('B');
    return text;
}

// Stacking: the later sibling lies above the earlier one.
bool liesAbove(const QWidget *upper, const QWidget *lower)
{
    const QObjectList &siblings = upper->parentWidget()->children();
    return siblings.indexOf(upper) > siblings.indexOf(lower);
}

} // namespace

// The main window's frame with an application object but no store: the
// window must open and lay out with its defaults.
class TestWinMain : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<App> m_app;
    QStringList m_messages;
    QList<int> m_quits;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void controlsHaveTheirDesignValues_data();
    void controlsHaveTheirDesignValues();
    void workersAreCreatedIdle();
    void startState();
    void tabOrder();
    void locksHoldWhenResized();
    void layoutFollowsFontSize_data();
    void layoutFollowsFontSize();
    void layoutWithPanelShown();
    void layoutKeepsFindFieldOutsideTheTable();
    void layoutShowsTheAreaOfTheWrapMode();
    void westSplitterDrops_data();
    void westSplitterDrops();
    void theFontSliderStandsBesideTheOpenPaneOnly();
    void resultListEndsAtTheWestBar();
    void narrowingKeepsWestSplitterInside();
    void northSplitterDrops_data();
    void northSplitterDrops();
    void bannerShowsAndHidesOnClick();
    void bannerClosesAfterOneSecond();
    void bannerTextWrapsInsideItsWidth();
    void aBannerShrinksBeforeItLeavesOut_data();
    void aBannerShrinksBeforeItLeavesOut();
    void theWindowsBannerKeepsWhatMatters_data();
    void theWindowsBannerKeepsWhatMatters();
    void closeRefusedWithUnsavedChanges();
    void findFieldKeepsLongText();
    void findFieldReadsWithItsName();
};

void TestWinMain::initTestCase()
{
    WindowPlacement::setAvailableAreaOverride(QRect(0, 25, 1920, 1055));
    m_app = std::make_unique<App>();
    m_app->setDb(std::make_unique<Database>()); // not connected
    m_app->setQuitHandler([this](int code) { m_quits << code; });
    Dialogs::setAnswerer({[this](const QString &text) { m_messages << text; }, {}, {}});
}

void TestWinMain::cleanupTestCase()
{
    finishWindowTests(m_app);
}

void TestWinMain::init()
{
    m_messages.clear();
    m_quits.clear();
    m_app->cardState().setDirty(false);
    m_app->setFontSize(0);
}

void TestWinMain::cleanup()
{
    closeMainWindow();
}

void TestWinMain::controlsHaveTheirDesignValues_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("design");
    QTest::addColumn<QString>("locks");

    const struct
    {
        const char *name;
        int left, top, width, height;
        const char *locks;
    } controls[] = {
        {"sliderFontSize", 2, 35, 24, 200, "LT"},
        {"Label_statusLine", 20, 382, 600, 15, "LRB"},
        {"BevelButtonFindExact", 548, 357, 73, 22, "RB"},
        {"cardTextFieldFind", 20, 357, 516, 22, "LRB"},
        {"TextFieldFontSelected", 253, 6, 295, 22, "LTR"},
        {"CanBtnListboxFontsArrow", 529, 6, 19, 22, "TR"},
        {"CanBtnCardAdd", 28, 6, 33, 22, "LT"},
        {"CanBtnCardDelete", 587, 6, 33, 22, "TR"},
        {"CanBtnSave", 66, 6, 33, 22, "LT"},
        {"CanBtnExport", 140, 6, 33, 22, "LT"},
        {"CanBtnImport", 103, 6, 33, 22, "LT"},
        {"CanBtnWrapText", 177, 6, 33, 22, "LT"},
        {"cardDataTextAreaWrapNoWrap", 48, 270, 1, 50, "LTB"},
        {"LabelHiddenCardDataTextAreaWrap", 55, 64, 139, 55, "LT"},
        {"LabelHiddenCardDataTextAreaWrapNoWrap", 63, 270, 162, 59, "LT"},
        {"LabelHiddenBanner", 664, 154, 128, 47, "LT"},
        {"CanBtnFileInfo", 214, 6, 33, 22, "LT"},
        // Its opening gives it the font-size slider's height and locks its bottom.
        {"ListboxSearchResults", 24, 33, 21, 200, "LTB"},
        {"LabelHiddenListboxSearchResults", -124, 36, 147, 19, "LT"},
        {"cardDataTextAreaWrap", 48, 64, 1, 15, "LTB"},
        {"LabelHiddenFontListbox", 474, 53, 146, 40, "LT"},
        {"LabelHiddenTopSplitterSetToSixPixels", 119, 43, 122, 39, "LT"},
        {"cardDataGroupBoxFileInfo", 73, -148, 511, 120, "LTR"},
        {"LabelSecondsFromGMTData", 234, -50, 343, 20, "LTR"},
        {"LabelTimeZoneData", 234, -65, 343, 20, "LTR"},
        {"LabelModificationDateData", 234, -81, 343, 20, "LTR"},
        {"LabelCreationDateData", 234, -97, 343, 20, "LTR"},
        {"LabelNativepathData", 234, -113, 343, 20, "LTR"},
        {"LabelFilenameData", 234, -145, 297, 20, "LTR"},
        {"LabelSecondsFromGMT", 93, -50, 129, 20, "LT"},
        {"LabelTimeZone", 150, -65, 72, 20, "LT"},
        {"LabelModificationDate", 101, -81, 121, 20, "LT"},
        {"LabelNativePath", 127, -113, 95, 20, "LT"},
        {"LabelFilename", 150, -146, 72, 20, "LT"},
        {"LabelCreationDate", 127, -97, 95, 20, "LT"},
        {"LabelSize", 126, -128, 95, 20, "LT"},
        {"LabelSizeData", 234, -128, 343, 20, "LTR"},
        {"WindowSplitterNorth", 103, 35, 350, 20, "LT"},
        {"LabelHiddenWindowSplitterNorth", 652, 35, 161, 42, "LT"},
        {"LabelHiddenWindowSpliiterWest", -213, 192, 214, 105, "LT"},
        // The west splitter's open handler gives it the slider's top and height.
        {"WindowSplitterWest", 13, 35, 14, 200, "LT"},
        {"CanvasBanner", 48, 105, 539, 180, "LTRB"},
        {"sliderCardNumber", 25, 333, 595, 24, "LRB"},
        {"sliderCardNumberValueTextField", 251, 323, 139, 22, "LRB"},
        {"ListboxFonts", 254, 27, 294, 258, "LTRB"},
    };
    for (const auto &c : controls)
        QTest::newRow(c.name) << QString::fromLatin1(c.name) << QRect(c.left, c.top, c.width, c.height)
                              << QString::fromLatin1(c.locks);
}

void TestWinMain::controlsHaveTheirDesignValues()
{
    QFETCH(QString, name);
    QFETCH(QRect, design);
    QFETCH(QString, locks);
    winMain *window = winMain::instance();
    QCOMPARE(QSize(window->contentWidth(), window->contentHeight()), QSize(640, 400));
    auto *control = window->findChild<QWidget *>(name);
    QVERIFY2(control, qPrintable(name));
    QCOMPARE(windowRect(control), design);
    QCOMPARE(lockText(control), locks);
}

void TestWinMain::workersAreCreatedIdle()
{
    winMain *window = winMain::instance();
    const QList<std::pair<QString, int>> timers = {
        {QStringLiteral("TimerVacuum"), 100},
        {QStringLiteral("Timer_SetFontSize"), 150},
        {QStringLiteral("Timer_findFont"), 150},
        {QStringLiteral("TimerSearchRowSelected"), 100},
        {QStringLiteral("Timer_winMainOpenSetWindowSize"), 1000},
        {QStringLiteral("Timer_highlightRow"), 1000},
        {QStringLiteral("Timer_callThread_cardSliderRealTime"), 200},
        {QStringLiteral("Timer_closeBannerDelay"), 1000},
    };
    for (const auto &[name, period] : timers) {
        auto *timer = window->findChild<ModeTimer *>(name);
        QVERIFY2(timer, qPrintable(name));
        QCOMPARE(timer->period(), period);
        QCOMPARE(timer->mode(), ModeTimer::Mode::Off);
    }
    for (const char *name : {"Thread_ImportFiles", "Thread_CardDisplayRequestedID", "Thread_cardSliderRealTime",
                             "Thread_vacuum"}) {
        auto *thread = window->findChild<CooperativeThread *>(QString::fromLatin1(name));
        QVERIFY2(thread, name);
        QVERIFY(!thread->isRunning());
    }
}

void TestWinMain::startState()
{
    winMain *window = winMain::instance();
    QCOMPARE(window->windowTitle(), QStringLiteral("Tavrel"));
    // The content area under the menu bar stops at 640 x 400.
    QCOMPARE(window->minimumSize(), QSize(640, 400 + window->menuBar()->sizeHint().height()));
    QCOMPARE(window->maximumSize(), QSize(32000, 32000));
    QCOMPARE(window->Label_statusLine->text(), QStringLiteral("Card 0 of 0"));
    QCOMPARE(window->bannerMessage(), QStringLiteral("OOPS . . ."));
    QCOMPARE(window->controlNameWithFocus(), QStringLiteral("booger"));
    QVERIFY(window->wrapText().isEmpty());
    QCOMPARE(window->westSplitterOpenPosition(), 31);
    QCOMPARE(window->westSplitterClosedPosition(), 13);
    QCOMPARE(window->westSplitterSnapClosedPosition(), 13);
    for (QWidget *hidden : std::initializer_list<QWidget *>{window->cardDataGroupBoxFileInfo, window->WindowSplitterNorth,
                                                             window->CanvasBanner, window->sliderCardNumberValueTextField,
                                                             window->ListboxFonts})
        QVERIFY2(!hidden->isVisibleTo(window), qPrintable(hidden->objectName()));
    QVERIFY(!window->sliderCardNumber->isEnabled());
    QCOMPARE(window->CanBtnSave->backdrop(), Pictures::bmpSaveToHardDiskBorderG3());
    QCOMPARE(window->CanBtnImport->backdrop(), Pictures::bmpTavrelImportPlain());
    QCOMPARE(window->ListboxSearchResults->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Path"));
    QCOMPARE(window->ListboxSearchResults->defaultRowHeight(), 22);
    QCOMPARE(window->ListboxFonts->defaultRowHeight(), 50);

    // The banner covers the card area; the font list covers the banner.
    QVERIFY(liesAbove(window->CanvasBanner, window->cardDataTextAreaWrap));
    QVERIFY(liesAbove(window->CanvasBanner, window->cardDataTextAreaWrapNoWrap));
    QVERIFY(liesAbove(window->CanvasBanner, window->cardDataGroupBoxFileInfo));
    QVERIFY(liesAbove(window->CanvasBanner, window->ListboxSearchResults));
    QVERIFY(liesAbove(window->CanvasBanner, window->WindowSplitterWest));
    QVERIFY(liesAbove(window->ListboxFonts, window->CanvasBanner));
}

void TestWinMain::tabOrder()
{
    winMain *window = winMain::instance();
    const QStringList expected = {"CanBtnCardAdd",        "CanBtnSave",           "CanBtnImport",
                                  "CanBtnExport",         "CanBtnWrapText",       "CanBtnFileInfo",
                                  "TextFieldFontSelected", "CanBtnCardDelete",    "sliderFontSize",
                                  "ListboxSearchResults", "cardDataTextAreaWrap", "cardDataTextAreaWrapNoWrap",
                                  "sliderCardNumber",     "cardTextFieldFind",    "BevelButtonFindExact"};
    QStringList chain;
    QWidget *w = window->CanBtnCardAdd;
    do {
        if ((w->focusPolicy() & Qt::TabFocus) && window->isAncestorOf(w))
            chain << w->objectName();
        w = w->nextInFocusChain();
    } while (w != window->CanBtnCardAdd && chain.size() < 100);
    QCOMPARE(chain, expected);
}

void TestWinMain::locksHoldWhenResized()
{
    winMain *window = openMainWindow();
    QVERIFY(window);
    const QList<std::pair<QWidget *, QRect>> at640 = {
        {window->Label_statusLine, QRect(20, 382, 600, 15)},
        {window->BevelButtonFindExact, QRect(548, 357, 73, 22)},
        {window->cardTextFieldFind, QRect(20, 357, 516, 22)},
        {window->sliderCardNumber, QRect(25, 333, 595, 24)},
        {window->CanBtnCardAdd, QRect(28, 6, 33, 22)},
        {window->CanBtnFileInfo, QRect(214, 6, 33, 22)},
        {window->CanBtnCardDelete, QRect(587, 6, 33, 22)},
        {window->TextFieldFontSelected, QRect(253, 6, 295, 22)},
        {window->CanBtnListboxFontsArrow, QRect(529, 6, 19, 22)},
        {window->sliderFontSize, QRect(2, 35, 24, 300)},
        {window->WindowSplitterWest, QRect(13, 35, 14, 300)},
        {window->ListboxSearchResults, QRect(27, 35, 0, 295)},
        {window->cardDataTextAreaWrap, QRect(27, 35, 595, 295)},
        {window->cardDataTextAreaWrapNoWrap, QRect(27, 35, 595, 295)},
        {window->CanvasBanner, QRect(48, 105, 539, 180)},
        {window->ListboxFonts, QRect(254, 27, 294, 258)},
        {window->sliderCardNumberValueTextField, QRect(251, 309, 139, 22)},
    };
    // 260 wider and 200 taller: the bottom rows follow the bottom edge, the
    // stretching controls take the difference, the right-hand ones move.
    const QList<QRect> at900 = {
        QRect(20, 582, 860, 15),  QRect(808, 557, 73, 22),  QRect(20, 557, 776, 22),  QRect(25, 533, 855, 24),
        QRect(28, 6, 33, 22),     QRect(214, 6, 33, 22),    QRect(847, 6, 33, 22),    QRect(253, 6, 555, 22),
        QRect(789, 6, 19, 22),    QRect(2, 35, 24, 500),    QRect(13, 35, 14, 500),   QRect(27, 35, 0, 495),
        QRect(27, 35, 855, 495),  QRect(27, 35, 855, 495),  QRect(48, 105, 799, 380), QRect(254, 27, 554, 458),
        QRect(251, 509, 399, 22),
    };
    for (const auto &[control, rect] : at640)
        QCOMPARE(windowRect(control), rect);

    window->resizeContent(900, 600);
    QTRY_COMPARE(window->centralWidget()->size(), QSize(900, 600));
    for (qsizetype i = 0; i < at640.size(); ++i) {
        QVERIFY2(windowRect(at640.at(i).first) == at900.at(i), qPrintable(at640.at(i).first->objectName()));
    }

    window->resizeContent(640, 400);
    QTRY_COMPARE(window->centralWidget()->size(), QSize(640, 400));
    for (const auto &[control, rect] : at640)
        QVERIFY2(windowRect(control) == rect, qPrintable(control->objectName()));

    // Never smaller than the design size.
    window->resizeContent(500, 300);
    QTRY_COMPARE(window->centralWidget()->size(), QSize(640, 400));
}

void TestWinMain::layoutFollowsFontSize_data()
{
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<int>("findHeight");
    QTest::addColumn<int>("listHeight");
    QTest::addColumn<int>("cardSliderTop");
    QTest::addColumn<int>("findTop");
    QTest::addColumn<int>("readOutTop");

    // A 640 x 400 window, as the layout's worked example gives it.
    QTest::newRow("4") << 4 << 22 << 295 << 333 << 357 << 309;
    QTest::newRow("12") << 12 << 22 << 295 << 333 << 357 << 309;
    QTest::newRow("14") << 14 << 24 << 293 << 331 << 355 << 307;
    QTest::newRow("40") << 40 << 55 << 262 << 300 << 324 << 276;
    QTest::newRow("57") << 57 << 72 << 245 << 283 << 307 << 259;
    QTest::newRow("58") << 58 << 74 << 244 << 282 << 306 << 258;
    QTest::newRow("72") << 72 << 88 << 230 << 268 << 292 << 244;
}

void TestWinMain::layoutFollowsFontSize()
{
    QFETCH(int, fontSize);
    QFETCH(int, findHeight);
    QFETCH(int, listHeight);
    QFETCH(int, cardSliderTop);
    QFETCH(int, findTop);
    QFETCH(int, readOutTop);
    winMain *window = openMainWindow();
    QVERIFY(window);
    m_app->setFontSize(fontSize);
    window->fontPane()->Timer_SetFontSize_Action();

    QCOMPARE(window->cardTextFieldFind->height(), findHeight);
    QCOMPARE(window->cardTextFieldFind->y(), findTop);
    QCOMPARE(window->ListboxSearchResults->height(), listHeight);
    QCOMPARE(window->ListboxSearchResults->y(), 35);
    QCOMPARE(window->ListboxSearchResults->defaultRowHeight(), findHeight);
    QCOMPARE(window->cardDataTextAreaWrap->geometry(), QRect(27, 35, 595, listHeight));
    QCOMPARE(window->cardDataTextAreaWrapNoWrap->geometry(), QRect(27, 35, 595, listHeight));
    QCOMPARE(window->sliderCardNumber->y(), cardSliderTop);
    QCOMPARE(window->BevelButtonFindExact->geometry(), QRect(548, findTop, 73, findHeight));
    QCOMPARE(window->sliderCardNumberValueTextField->y(), readOutTop);
    // The find row's bottom stays put: 379 up to size 57, 380 above.
    QCOMPARE(findTop + findHeight, fontSize > 57 ? 380 : 379);
    QCOMPARE(window->cardDataTextAreaWrap->font().pixelSize(), fontSize);
    QCOMPARE(LabelFit::givenFont(window->cardTextFieldFind).pixelSize(), fontSize);
}

void TestWinMain::layoutWithPanelShown()
{
    winMain *window = openMainWindow();
    QVERIFY(window);
    m_app->setFontSize(14);
    window->cardDataGroupBoxFileInfo->setVisible(true);
    window->fontPane()->Timer_SetFontSize_Action();

    QCOMPARE(window->cardDataGroupBoxFileInfo->geometry(), QRect(27, 34, 595, 120));
    QVERIFY(window->WindowSplitterNorth->isVisible());
    QCOMPARE(window->WindowSplitterNorth->geometry(), QRect(27, 154, 595, 6));
    QCOMPARE(window->WindowSplitterNorth->Position(), 154);
    // The card text starts under the north splitter and is S = 400 - 230 - 2 high.
    QCOMPARE(window->cardDataTextAreaWrap->geometry(), QRect(27, 160, 595, 168));
    QCOMPARE(window->cardDataTextAreaWrapNoWrap->geometry(), QRect(27, 160, 595, 168));
    QCOMPARE(window->sliderCardNumber->y(), 331);

    // The slider took the window's height on the first run only; later runs
    // leave it to its bottom lock.
    window->sliderFontSize->resize(24, 123);
    window->fontPane()->Timer_SetFontSize_Action();
    QCOMPARE(window->sliderFontSize->height(), 123);
}

void TestWinMain::layoutKeepsFindFieldOutsideTheTable()
{
    winMain *window = openMainWindow();
    QVERIFY(window);
    m_app->setFontSize(40);
    window->fontPane()->Timer_SetFontSize_Action();
    m_app->setFontSize(73);
    window->fontPane()->Timer_SetFontSize_Action();
    // The find field keeps its height; nothing shrinks.
    QCOMPARE(window->cardTextFieldFind->height(), 55);
    QCOMPARE(window->ListboxSearchResults->defaultRowHeight(), 55);
    QCOMPARE(window->ListboxSearchResults->height(), 295);
    QCOMPARE(window->sliderCardNumber->y(), 333);
    QCOMPARE(window->cardTextFieldFind->y(), 357);
}

void TestWinMain::layoutShowsTheAreaOfTheWrapMode()
{
    winMain *window = openMainWindow();
    QVERIFY(window);
    const struct
    {
        const char *flag;
        bool wrapShown, noWrapShown;
    } cases[] = {{"True", true, false}, {"False", false, true}, {"", false, true}, {"true", true, false},
                 {"maybe", true, false}};
    // An empty or other flag leaves both as the run before left them.
    for (const auto &c : cases) {
        window->setWrapText(QString::fromLatin1(c.flag));
        window->fontPane()->Timer_SetFontSize_Action();
        QVERIFY2(window->cardDataTextAreaWrap->isVisible() == c.wrapShown, c.flag);
        QVERIFY2(window->cardDataTextAreaWrapNoWrap->isVisible() == c.noWrapShown, c.flag);
    }
}

void TestWinMain::westSplitterDrops_data()
{
    QTest::addColumn<int>("drop");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("sliderShown");
    QTest::addColumn<int>("listWidth");
    QTest::addColumn<int>("windowWidth");

    // From the closed pane (13, snap 14) with a list 50 wide. The list
    // starts at 27 (25 right of the font-size slider at 2) and ends where
    // the bar begins; left of 27 it has no width, and the font-size slider
    // shows exactly while it has width.
    QTest::newRow("snap at 14") << 14 << 13 << false << 0 << 640;
    QTest::newRow("closed at 13") << 13 << 13 << false << 0 << 640;
    QTest::newRow("just past the snap, 15") << 15 << 15 << false << 0 << 640;
    QTest::newRow("20") << 20 << 20 << false << 0 << 640;
    QTest::newRow("at the list's left edge, 27") << 27 << 27 << false << 0 << 640;
    QTest::newRow("one past it, 28") << 28 << 28 << true << 1 << 640;
    QTest::newRow("open at 300") << 300 << 300 << true << 273 << 640;
    QTest::newRow("540 fits") << 540 << 540 << true << 513 << 640;
    QTest::newRow("560 widens the window") << 560 << 560 << true << 533 << 660;
}

void TestWinMain::westSplitterDrops()
{
    QFETCH(int, drop);
    QFETCH(int, position);
    QFETCH(bool, sliderShown);
    QFETCH(int, listWidth);
    QFETCH(int, windowWidth);
    winMain *window = openMainWindow();
    QVERIFY(window);
    QCOMPARE(window->WindowSplitterWest->Position(), 13);
    QCOMPARE(window->westSplitterClosedPosition(), 13);
    QCOMPARE(window->westSplitterSnapClosedPosition(), 14);
    QVERIFY(!window->sliderFontSize->isVisible());
    window->ListboxSearchResults->resize(50, window->ListboxSearchResults->height());

    dragSplitter(window->WindowSplitterWest, drop);

    QCOMPARE(window->WindowSplitterWest->Position(), position);
    QCOMPARE(window->sliderFontSize->isVisible(), sliderShown);
    QCOMPARE(window->ListboxSearchResults->x(), 27);
    QCOMPARE(window->ListboxSearchResults->width(), listWidth);
    QTRY_COMPARE(window->contentWidth(), windowWidth);
    // The card area starts right of the bar and keeps its right edge.
    QCOMPARE(window->cardDataTextAreaWrap->x(), position + 14);
    QCOMPARE(window->cardDataTextAreaWrap->geometry().right(), 621 + windowWidth - 640);
    QCOMPARE(window->CanvasBanner->x(), 48 + position - 13);
}

// However the pane opens, the list ends where the bar begins, so that its
// vertical scroll bar lies clear of the bar and can be clicked.
void TestWinMain::resultListEndsAtTheWestBar()
{
    winMain *window = openMainWindow();
    QVERIFY(window);
    DataView *list = window->ListboxSearchResults;
    WindowSplitter *west = window->WindowSplitterWest;
    for (int row = 0; row < 100; ++row)
        window->searchResultsModel()->appendRow(row + 1, row + 1, QStringLiteral("card.txt"), QStringLiteral("/x"));
    window->cardTextFieldFind->setEnabled(true);

    auto listEndsAtTheBar = [&](const char *move) {
        const QRect bar = windowRect(west);
        if (windowRect(list).right() + 1 != bar.left())
            return QStringLiteral("%1: list ends at %2, bar at %3").arg(move).arg(windowRect(list).right()).arg(bar.left());
        // The scroll bar is what a click in its middle reaches.
        QScrollBar *scroll = list->verticalScrollBar();
        const QPoint middle = scroll->mapTo(window->centralWidget(), scroll->rect().center());
        QWidget *hit = window->centralWidget()->childAt(middle);
        if (hit != scroll && !scroll->isAncestorOf(hit))
            return QStringLiteral("%1: a click on the scroll bar reaches %2").arg(move, hit ? hit->objectName() : "nothing");
        return QString();
    };

    // From code: a search opening the pane, Find Open & Close, the window
    // narrowed under the bar.
    west->setPosition(350);
    QCOMPARE(listEndsAtTheBar("opened from code"), QString());
    window->CardFind(1)->trigger();
    QCOMPARE(west->Position(), 13);
    QCOMPARE(list->width(), 0);
    window->CardFind(1)->trigger();
    QCOMPARE(west->Position(), 350);
    QCOMPARE(listEndsAtTheBar("Find Open & Close"), QString());
    window->resizeContent(900, 400);
    QTRY_COMPARE(window->contentWidth(), 900);
    west->setPosition(750);
    window->resizeContent(700, 400);
    QTRY_COMPARE(window->contentWidth(), 700);
    QCOMPARE(west->Position(), 600);
    QCOMPARE(listEndsAtTheBar("window narrowed"), QString());

    // By drag, also straight after a move from code.
    dragSplitter(west, 200);
    QCOMPARE(listEndsAtTheBar("dragged"), QString());
    west->setPosition(250);
    dragSplitter(west, 120);
    QCOMPARE(listEndsAtTheBar("dragged after code"), QString());
}

void TestWinMain::narrowingKeepsWestSplitterInside()
{
    winMain *window = openMainWindow();
    QVERIFY(window);
    window->resizeContent(900, 400);
    QTRY_COMPARE(window->contentWidth(), 900);
    window->WindowSplitterWest->setPosition(700);
    window->resizeContent(700, 400);
    QTRY_COMPARE(window->contentWidth(), 700);
    QCOMPARE(window->WindowSplitterWest->Position(), 600);
    window->resizeContent(900, 400);
    QTRY_COMPARE(window->contentWidth(), 900);
    QCOMPARE(window->WindowSplitterWest->Position(), 600);
}

void TestWinMain::northSplitterDrops_data()
{
    QTest::addColumn<int>("drop");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("panelShown");
    QTest::addColumn<bool>("layoutRequested");

    QTest::newRow("39 closes the panel") << 39 << 40 << false << true;
    QTest::newRow("40 changes nothing") << 40 << 40 << true << false;
    QTest::newRow("below the slider's height") << 320 << 300 << true << false;
}

void TestWinMain::northSplitterDrops()
{
    QFETCH(int, drop);
    QFETCH(int, position);
    QFETCH(bool, panelShown);
    QFETCH(bool, layoutRequested);
    winMain *window = openMainWindow();
    QVERIFY(window);
    window->cardDataGroupBoxFileInfo->setVisible(true);
    window->fontPane()->Timer_SetFontSize_Action();
    QCOMPARE(window->WindowSplitterNorth->Position(), 154);

    dragSplitter(window->WindowSplitterNorth, drop);

    QCOMPARE(window->WindowSplitterNorth->Position(), position);
    QCOMPARE(window->cardDataGroupBoxFileInfo->isVisible(), panelShown);
    QCOMPARE(window->WindowSplitterNorth->isVisible(), panelShown);
    QCOMPARE(window->Timer_SetFontSize->mode() == ModeTimer::Mode::Single, layoutRequested);
    // The card text follows the bar: it starts right under it.
    if (panelShown)
        QCOMPARE(window->cardDataTextAreaWrap->y(), position + 6);
    if (layoutRequested) {
        // The requested run gives the freed room to the card text.
        QTRY_COMPARE(window->cardDataTextAreaWrap->geometry(), QRect(27, 35, 595, 295));
    }
}

// However the list pane opens or closes, the font-size slider is shown
// exactly while the list has width: Find opened it without the slider and
// left the slider beside the card when it closed the pane, and a drag that
// stopped between the snap and the list's left edge showed it beside no list.
void TestWinMain::theFontSliderStandsBesideTheOpenPaneOnly()
{
    winMain *window = openMainWindow();
    QVERIFY(window);
    QSlider *slider = window->sliderFontSize;
    WindowSplitter *west = window->WindowSplitterWest;
    QVERIFY(!slider->isVisible());

    window->CardFind(1)->trigger();
    QVERIFY(west->Position() > window->westSplitterSnapClosedPosition());
    QVERIFY(slider->isVisible());
    window->CardFind(1)->trigger();
    QCOMPARE(west->Position(), window->westSplitterClosedPosition());
    QVERIFY(!slider->isVisible());

    dragSplitter(west, 200);
    QVERIFY(slider->isVisible());
    dragSplitter(west, 14); // the snap: closed
    QVERIFY(!slider->isVisible());
    dragSplitter(west, 200);
    dragSplitter(west, 20); // past the snap, short of the list
    QCOMPARE(window->ListboxSearchResults->width(), 0);
    QVERIFY(!slider->isVisible());

    dragSplitter(west, 200);
    window->resizeContent(900, 600);
    QTRY_COMPARE(window->centralWidget()->size(), QSize(900, 600));
    QVERIFY(window->_DefaultWindowSize_Action());
    QCOMPARE(west->Position(), window->westSplitterClosedPosition());
    QVERIFY(!slider->isVisible());
}

void TestWinMain::bannerShowsAndHidesOnClick()
{
    // Where the letters' ink lies is the font's: Arial drawn as DejaVu Sans,
    // from its file.
    TAVREL_DESKTOP_FONT(dejaVuSans());
    QFont::insertSubstitution(QStringLiteral("Arial"), dejaVuSans().family);
    const auto substitutionGone = qScopeGuard([] { QFont::removeSubstitutions(QStringLiteral("Arial")); });
    winMain *window = openMainWindow();
    QVERIFY(window);
    PictureCanvas *banner = window->CanvasBanner;
    window->setBannerMessage(QStringLiteral("Import complete. Click me to close."));
    banner->setVisible(true);
    banner->refreshNow();

    const QImage shot = window->centralWidget()->grab().toImage();
    const QRect r = banner->geometry();
    // The panel fills the banner; outside its rounded corner the card text
    // area shows through, locked grey (without a store nothing is found).
    QCOMPARE(QColor(shot.pixel(r.center().x(), r.bottom() - 4)), QColor(0x0A, 0x3C, 0x14));
    QCOMPARE(QColor(shot.pixel(r.left() + 3, r.center().y())), QColor(0x0A, 0x3C, 0x14));
    QCOMPARE(QColor(shot.pixel(r.topLeft())), QColor(0xEC, 0xEC, 0xEC));
    // The text is drawn in white, somewhere along its first line.
    bool white = false;
    const int baseline = r.top() + int(0.33 * r.height());
    for (int x = r.left() + 15; x < r.left() + 200 && !white; ++x)
        white = QColor(shot.pixel(x, baseline - 5)) == QColor(Qt::white);
    QVERIFY(white);

    QTest::mouseClick(banner, Qt::LeftButton, {}, QPoint(300, 150));
    QVERIFY(!banner->isVisible());
    // The text stays for the next showing.
    QCOMPARE(window->bannerMessage(), QStringLiteral("Import complete. Click me to close."));
}

void TestWinMain::bannerClosesAfterOneSecond()
{
    winMain *window = openMainWindow();
    QVERIFY(window);
    window->CanvasBanner->setVisible(true);
    window->Timer_closeBannerDelay->setPeriod(1000);
    QElapsedTimer clock;
    clock.start();
    window->Timer_closeBannerDelay->setMode(ModeTimer::Mode::Single);
    // Shown while its second runs (looked at only while it does: a busy
    // machine may wake this test late), gone after it; Qt's coarse timers
    // may fire 5 % early.
    QTest::qWait(600);
    if (clock.elapsed() < 950)
        QVERIFY(window->CanvasBanner->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!window->CanvasBanner->isVisible(), 10000);
    QVERIFY(clock.elapsed() >= 950);
    QCOMPARE(window->Timer_closeBannerDelay->mode(), ModeTimer::Mode::Off);
}

void TestWinMain::bannerTextWrapsInsideItsWidth()
{
    // How the lines wrap is the font's: DejaVu Sans, from its file.
    TAVREL_DESKTOP_FONT(dejaVuSans());
    QFont font(dejaVuSans().family);
    font.setPixelSize(22);
    const QSizeF canvas(539, 400); // tall enough for the whole message
    const QString message = QStringLiteral("Importing file 12 of 40: a rather long file name that runs on and on.txt\r\n"
                                           "/Users/somebody/Documents/AVeryLongFolderNameWithoutAnyBlanksInItAtAll/x\r"
                                           "last line");
    const QList<QRectF> lines = BannerText(message, font, canvas).lineRects();
    QVERIFY(lines.size() >= 5);
    for (const QRectF &line : lines) {
        QCOMPARE(line.left(), BannerText::Margin);
        QVERIFY2(line.right() <= canvas.width() - BannerText::Margin + 0.5, qPrintable(QString::number(line.right())));
    }
    // The first baseline lies at a third of the height; lines follow downwards.
    const QFontMetricsF metrics(font);
    QVERIFY(qAbs(lines.first().top() + metrics.ascent() - 0.33 * canvas.height()) < 1.0);
    for (qsizetype i = 1; i < lines.size(); ++i)
        QVERIFY(lines.at(i).top() > lines.at(i - 1).top());
    // A line break always starts a new line, even when the text would fit.
    const QList<QRectF> two = BannerText(QStringLiteral("a\nb"), font, canvas).lineRects();
    QCOMPARE(two.size(), 2);
}

// The parts of a banner's message between its ellipsis lines, each as its
// drawn lines read together.
QStringList drawnRuns(const BannerText &banner)
{
    QStringList runs;
    QString run;
    for (const QString &line : banner.lineTexts()) {
        if (line == QString(QChar(0x2026))) {
            if (!run.isEmpty())
                runs << run;
            run.clear();
            continue;
        }
        run += line;
    }
    if (!run.isEmpty())
        runs << run;
    return runs;
}

// Whether a run is whole sentences of the message, one after another; one
// may be cut at its end, marked by an ellipsis, where that is allowed.
bool wholeSentences(const QString &run, const QStringList &parts, bool cutEndAllowed)
{
    const QStringList sentences = parts.filter(QRegularExpression(QStringLiteral(".")));
    for (qsizetype first = 0; first < sentences.size(); ++first) {
        QString rest = run;
        for (qsizetype i = first; i < sentences.size(); ++i) {
            const qsizetype ellipsis = rest.indexOf(QChar(0x2026));
            if (rest.startsWith(sentences.at(i)))
                rest.remove(0, sentences.at(i).size());
            else if (cutEndAllowed && ellipsis > 0 && sentences.at(i).startsWith(rest.left(ellipsis).trimmed()))
                rest.remove(0, ellipsis + 1);
            else
                break;
            if (rest.isEmpty())
                return true;
        }
    }
    return false;
}

// What the banner draws: each line inside the canvas, below the one before,
// and every run between ellipsis lines whole sentences (but where a kept
// sentence may be cut at its end); and whether it holds each sentence whole.
void checkDrawn(const BannerText &banner, const QSizeF &canvas, const QStringList &parts, const QStringList &whole,
                bool cutEndAllowed)
{
    const QStringList runs = drawnRuns(banner);
    const QString drawn = banner.lineTexts().join(QLatin1Char('|'));
    for (const QRectF &line : banner.lineRects()) {
        QVERIFY2(line.top() >= 0 && line.bottom() <= canvas.height() + 0.01, qPrintable(drawn));
        QVERIFY2(line.left() >= 0 && line.right() <= canvas.width() + 0.01, qPrintable(drawn));
    }
    const QList<qreal> baselines = banner.baselines();
    for (qsizetype i = 1; i < baselines.size(); ++i)
        QVERIFY(baselines.at(i) > baselines.at(i - 1));
    for (const QString &run : runs)
        QVERIFY2(wholeSentences(run, parts, cutEndAllowed), qPrintable(run + QStringLiteral(" of ") + drawn));
    for (const QString &sentence : whole)
        QVERIFY2(runs.join(QString()).contains(sentence),
                 qPrintable(QStringLiteral("\"%1\" is not whole in %2").arg(sentence, drawn)));
}

QStringList deletionSummaryParts()
{
    return longCardSummary().split(QStringLiteral("\r\n"));
}

// A message too tall for its banner is drawn smaller, down to a readable
// size, before anything is left out; then the sentences it keeps first (its
// first and last unless it names others) are drawn whole, the others left out
// whole, an ellipsis line standing for each run of them; a kept sentence too
// long for the room is cut at its end. In each desktop font.
void TestWinMain::aBannerShrinksBeforeItLeavesOut_data()
{
    QTest::addColumn<DesktopFont>("font");
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QList<int>>("keep");
    QTest::addColumn<QSizeF>("canvas");
    QTest::addColumn<bool>("shrunk");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QStringList>("whole");

    const QString done = QStringLiteral("Import complete. Click me to close.");
    QStringList twelve;
    for (int i = 1; i <= 12; ++i)
        twelve << QStringLiteral("not imported: file %1.txt").arg(i);
    const QString longSentence = QStringLiteral("Saved as UTF-8: ") + QStringLiteral("a character typed ").repeated(30);
    const QStringList summary = deletionSummaryParts();
    for (const DesktopFont &font : desktopFonts()) {
        const auto row = [&](const char *name) {
            return &(QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(font.family, QLatin1String(name))))
                     << font);
        };
        *row("fits") << QStringList{done} << QList<int>() << QSizeF(539, 180) << false << false << QStringList{done};
        *row("blank lines go first") << QStringList{QStringLiteral("first"), QString(), QString(), QString(), done}
                                     << QList<int>() << QSizeF(539, 90) << false << false
                                     << QStringList{QStringLiteral("first"), done};
        *row("smaller, all shown") << summary << QList<int>() << QSizeF(539, 180) << true << false << summary;
        *row("first and last kept") << (twelve + QStringList{done}) << QList<int>() << QSizeF(539, 75) << true
                                    << true << QStringList{twelve.first(), done};
        *row("the lines named kept") << summary << QList<int>{0, 1, 3} << QSizeF(539, 75) << true << true
                                     << QStringList{summary.at(0), summary.at(1)};
        *row("a kept sentence cut at its end") << QStringList{longSentence, QString(), QStringLiteral("Click me to close.")}
                                               << QList<int>() << QSizeF(300, 75) << true << true
                                               << QStringList{QStringLiteral("Click me to close.")};
    }
}

void TestWinMain::aBannerShrinksBeforeItLeavesOut()
{
    QFETCH(DesktopFont, font);
    QFETCH(QStringList, parts);
    QFETCH(QList<int>, keep);
    QFETCH(QSizeF, canvas);
    QFETCH(bool, shrunk);
    QFETCH(bool, cut);
    QFETCH(QStringList, whole);
    TAVREL_DESKTOP_FONT(font);
    QFont drawn(font.family);
    drawn.setPixelSize(22);
    BannerText::Placement placement;
    placement.keep = keep;
    const BannerText banner(parts.join(QStringLiteral("\r\n")), drawn, canvas, placement);
    QCOMPARE(banner.cut(), cut);
    QCOMPARE(banner.drawnFont().pixelSize() < 22, shrunk);
    QVERIFY(banner.drawnFont().pixelSize() >= BannerText::ReadablePixels);
    checkDrawn(banner, canvas, parts, whole, true);
    if (!cut) {
        QCOMPARE(banner.lineTexts().join(QString()), parts.join(QString()));
    } else {
        // Nothing is left out at a larger size than the floor.
        QCOMPARE(banner.drawnFont().pixelSize(), BannerText::ReadablePixels);
        QVERIFY(banner.lineTexts().join(QString()).contains(QChar(0x2026)));
    }
}

// The window's banner, with the list pane closed or open, at the design size
// and on a screen of 800 x 600, in each desktop font that Arial may resolve
// to: the single-card deletion's summary keeps the card's slot and file name
// whole and its path (cut at its end at the most); the notices keep their
// reason and how to close them.
void TestWinMain::theWindowsBannerKeepsWhatMatters_data()
{
    QTest::addColumn<DesktopFont>("font");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("paneOpen");
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QList<int>>("keep");
    QTest::addColumn<QStringList>("whole");
    QTest::addColumn<QString>("begun");

    const QStringList summary = deletionSummaryParts();
    const QStringList utf8 = CardSave::becameUtf8Banner().split(QStringLiteral("\r\n"));
    const QStringList rows = CardText::rowsBanner().split(QStringLiteral("\r\n"));
    for (const DesktopFont &font : desktopFonts()) {
        for (const QSize &size : {QSize(640, 400), QSize(800, 560)}) {
            for (const bool open : {false, true}) {
                const auto row = [&](const char *name) {
                    return &(QTest::newRow(qPrintable(QStringLiteral("%1, %2x%3, %4, %5")
                                                         .arg(font.family)
                                                         .arg(size.width())
                                                         .arg(size.height())
                                                         .arg(open ? QStringLiteral("pane open")
                                                                   : QStringLiteral("pane closed"),
                                                              QLatin1String(name))))
                             << font << size << open);
                };
                *row("deletion summary") << summary << CardDeletionStore::SummaryKeeps
                                         << QStringList{summary.at(0), summary.at(1)} << QStringLiteral("Path:");
                *row("saved as UTF-8") << utf8 << QList<int>() << QStringList{utf8.first(), utf8.last()} << QString();
                *row("read-only") << rows << QList<int>() << QStringList{rows.first(), rows.last()} << QString();
            }
        }
    }
}

void TestWinMain::theWindowsBannerKeepsWhatMatters()
{
    QFETCH(DesktopFont, font);
    QFETCH(QSize, size);
    QFETCH(bool, paneOpen);
    QFETCH(QStringList, parts);
    QFETCH(QList<int>, keep);
    QFETCH(QStringList, whole);
    QFETCH(QString, begun);
    TAVREL_DESKTOP_FONT(font);
    QFont::insertSubstitution(QStringLiteral("Arial"), font.family);
    const auto substitutionGone = qScopeGuard([] { QFont::removeSubstitutions(QStringLiteral("Arial")); });
    if (QFontInfo(winMain::bannerFont()).family() != font.family)
        QSKIP("Arial is a font of its own on this machine");

    winMain *window = openMainWindow();
    QVERIFY(window);
    window->resizeContent(size.width(), size.height());
    QTRY_COMPARE(window->centralWidget()->size(), size);
    // Find opens the pane to 350.
    window->WindowSplitterWest->setPosition(paneOpen ? 350 : window->westSplitterClosedPosition());
    window->setBannerMessage(parts.join(QStringLiteral("\r\n")), keep);
    const BannerText banner = window->bannerText();
    checkDrawn(banner, window->CanvasBanner->size(), parts, whole, true);
    if (!begun.isEmpty())
        QVERIFY2(drawnRuns(banner).join(QString()).contains(begun), qPrintable(banner.lineTexts().join(QLatin1Char('|'))));
}

void TestWinMain::closeRefusedWithUnsavedChanges()
{
    winMain *window = openMainWindow();
    QVERIFY(window);
    m_app->cardState().setDirty(true);
    QVERIFY(!window->close());
    QVERIFY(window->isVisible());
    QCOMPARE(m_messages, QStringList{QStringLiteral("ESC (Escape) to save or discard changes first.")});
    QVERIFY(m_quits.isEmpty());

    m_app->cardState().setDirty(false);
    QVERIFY(window->close());
    QCOMPARE(m_quits, QList<int>{0});
    QCOMPARE(m_messages.size(), 1);
}

// Qt cuts a line edit at 32,767 characters by default; the find field
// keeps a long pasted query whole.
void TestWinMain::findFieldKeepsLongText()
{
    winMain *window = openMainWindow();
    QVERIFY(window);
    QLineEdit *field = window->cardTextFieldFind;
    field->setEnabled(true);
    field->setFocus();
    QString words;
    for (int i = 0; words.size() < 40000; ++i)
        words += QStringLiteral("word%1 ").arg(i, 5, 10, QLatin1Char('0'));
    words.truncate(40000);
    field->setText(words);
    QCOMPARE(field->text(), words);
    field->clear();
    QGuiApplication::clipboard()->setText(words);
    field->paste();
    QCOMPARE(field->text().size(), 40000);
    QCOMPARE(field->text(), words);
}

// No label stands beside the find field: assistive technology reads it by
// its own name, with its hint as the description.
void TestWinMain::findFieldReadsWithItsName()
{
    winMain *window = openMainWindow();
    QVERIFY(window);
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(window->cardTextFieldFind);
    QVERIFY(face);
    QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Find"));
    QCOMPARE(face->text(QAccessible::Description), window->cardTextFieldFind->placeholderText());
}

QObject *makeWinMainTest()
{
    return new TestWinMain;
}

#include "tst_winmain.moc"
