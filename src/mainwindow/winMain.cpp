/*
 * Builds the main window and routes every control's events to the part of the program that owns
 * its behaviour. The constructor first creates the parts, giving each the control members it
 * names, then lets Layout make the content widget and CreateControls make the controls into those
 * members, and only then raises each part's open handler. Controls call the parts through lambdas
 * that reach them via this window's pointers at the moment an event fires, so a part must exist
 * before its controls can fire. A global pointer makes the window one shared instance. The rest
 * sizes and places the window on screen and relays calls between the parts.
 */
#include "mainwindow/winMain.h"

#include "app/App.h"
#include "app/Parameters.h"
#include "cardview/CardDisplay.h"
#include "cardview/CardEditor.h"
#include "export/Exporter.h"
#include "fonts/FontListModel.h"
#include "fonts/FontPane.h"
#include "import/Importer.h"
#include "mainwindow/MenuBar_winMain.h"
#include "mainwindow/ToolButtons.h"
#include "mainwindow/WindowPlacement.h"
#include "platform/ControlEvents.h"
#include "platform/ControlPlacement.h"
#include "platform/DataView.h"
#include "platform/EdgeLocks.h"
#include "platform/Keys.h"
#include "platform/ModeTimer.h"
#include "platform/PictureCanvas.h"
#include "platform/WindowSplitter.h"
#include "search/SearchPane.h"
#include "shared/Pictures.h"
#include "shared/ResultListModel.h"
#include "upkeep/CardDeletion.h"
#include "upkeep/Compaction.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTextDocument>

#include <algorithm>
#include <limits>

namespace {

// The constructor sets it, so a window made directly, not through instance, also becomes the one
// that instance returns; the destructor clears it only while it still points at that window.
winMain *g_winMain = nullptr;

// Short names for the edge-lock sets passed to design: each letter is one locked edge (L left, T
// top, R right, B bottom).
constexpr EdgeLocks::Locks LT = EdgeLocks::Left | EdgeLocks::Top;
constexpr EdgeLocks::Locks LTR = LT | EdgeLocks::Right;
constexpr EdgeLocks::Locks LTB = LT | EdgeLocks::Bottom;
constexpr EdgeLocks::Locks LTRB = LTR | EdgeLocks::Bottom;
constexpr EdgeLocks::Locks LRB = EdgeLocks::Left | EdgeLocks::Right | EdgeLocks::Bottom;
constexpr EdgeLocks::Locks TR = EdgeLocks::Top | EdgeLocks::Right;
constexpr EdgeLocks::Locks RB = EdgeLocks::Right | EdgeLocks::Bottom;

// Design values are window pixels; a control inside another control is
// placed relative to its parent's design place.
template <typename Control>
Control *design(Control *control, const QString &name, int left, int top, int width, int height,
                EdgeLocks::Locks locks, QPoint parentOrigin = QPoint())
{
    // Subtracting parentOrigin turns a window-pixel design place into one relative to the parent:
    // LabelSecondsFromGMTData at design (234, -50) inside the panel placed at (73, -148) lands at
    // (161, 98).
    return placeControl(control, name, QRect(QPoint(left, top) - parentOrigin, QSize(width, height)), locks);
}

void setPixelSize(QWidget *control, int pixels)
{
    QFont font = control->font();
    // Sets the size in pixels, not points, the same unit as the design geometry.
    font.setPixelSize(pixels);
    control->setFont(font);
}

void setWhiteBackground(QWidget *control)
{
    QPalette palette = control->palette();
    // Only the Base role changes, which is the fill that line edits and text areas use for their
    // editing area.
    palette.setColor(QPalette::Base, Qt::white);
    control->setPalette(palette);
}

// A design note: a hidden label that is never referred to.
QLabel *note(QWidget *parent, const QString &name, const QString &text, int left, int top, int width, int height)
{
    auto *label = design(new QLabel(text, parent), name, left, top, width, height, LT);
    // Hidden at creation and never shown; its text holds a note about the layout, not something
    // for the user.
    label->setVisible(false);
    return label;
}

// A tool button's six handlers: its click and its key go to the part of the
// window that owns its command, the pointer and the focus to its looks.
template <typename Owner>
void setToolButtonHandlers(PictureCanvas *button, Owner *owner, bool (Owner::*mouseDown)(int, int),
                           bool (Owner::*keyDown)(const QString &), ToolButtons *looks,
                           void (ToolButtons::*mouseEnter)(), void (ToolButtons::*mouseExit)(),
                           void (ToolButtons::*focusReceived)(), void (ToolButtons::*focusLost)())
{
    // Each lambda holds a copy of the object pointer and the member pointer, so owner and looks
    // must stay alive as long as the button can raise events; the window makes both before any
    // button.
    button->setMouseDownHandler([owner, mouseDown](int x, int y) { return (owner->*mouseDown)(x, y); });
    button->setKeyDownHandler([owner, keyDown](const QString &key) { return (owner->*keyDown)(key); });
    // The pointer and focus events go only to ToolButtons, which sets the picture; the click and
    // the key go to the part that owns the command.
    button->setMouseEnterHandler([looks, mouseEnter] { (looks->*mouseEnter)(); });
    button->setMouseExitHandler([looks, mouseExit] { (looks->*mouseExit)(); });
    button->setFocusReceivedHandler([looks, focusReceived] { (looks->*focusReceived)(); });
    button->setFocusLostHandler([looks, focusLost] { (looks->*focusLost)(); });
}

// A canvas that takes the focus by click but draws no focus ring.
class RinglessCanvas : public PictureCanvas
{
public:
    using PictureCanvas::PictureCanvas;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Only paintContent draws here; the base paintEvent is not called.
        QPainter painter(this);
        paintContent(painter);
    }
};

} // namespace

winMain *winMain::instance()
{
    // The first call makes the window with no parent; the constructor stores the pointer itself,
    // so this assignment stores the same value.
    if (!g_winMain)
        g_winMain = new winMain;
    return g_winMain;
}

bool winMain::hasInstance()
{
    // Lets callers ask whether the window exists without creating it, as instance would.
    return g_winMain != nullptr;
}

winMain::winMain(QWidget *parent)
    : QMainWindow(parent)
{
    // Set before any part is made, so anything that calls instance while the window is being built
    // gets this window, not a second one.
    g_winMain = this;
    // Each part is given the controls it names (references to this window's
    // control members, which CreateControls fills in below), the shared
    // properties and this window's services; never the window itself.
    m_searchPane = new SearchPane(
        {
            .sliderFontSize = sliderFontSize,
            .Label_statusLine = Label_statusLine,
            .BevelButtonFindExact = BevelButtonFindExact,
            .cardTextFieldFind = cardTextFieldFind,
            .CanBtnCardAdd = CanBtnCardAdd,
            .cardDataTextAreaWrapNoWrap = cardDataTextAreaWrapNoWrap,
            .ListboxSearchResults = ListboxSearchResults,
            .cardDataTextAreaWrap = cardDataTextAreaWrap,
            .TimerSearchRowSelected = TimerSearchRowSelected,
            .LabelFilename = LabelFilename,
            .WindowSplitterWest = WindowSplitterWest,
            .Timer_callThread_cardSliderRealTime = Timer_callThread_cardSliderRealTime,
            .sliderCardNumber = sliderCardNumber,
            .sliderCardNumberValueTextField = sliderCardNumberValueTextField,
        },
        *this, *this);
    // The card display is made before the editor, because the editor takes it as its last
    // argument.
    m_cardDisplay = new CardDisplay(
        {
            .sliderFontSize = sliderFontSize,
            .Label_statusLine = Label_statusLine,
            .cardTextFieldFind = cardTextFieldFind,
            .CanBtnCardAdd = CanBtnCardAdd,
            .cardDataTextAreaWrapNoWrap = cardDataTextAreaWrapNoWrap,
            .Thread_CardDisplayRequestedID = Thread_CardDisplayRequestedID,
            .ListboxSearchResults = ListboxSearchResults,
            .cardDataTextAreaWrap = cardDataTextAreaWrap,
            .LabelSecondsFromGMTData = LabelSecondsFromGMTData,
            .LabelTimeZoneData = LabelTimeZoneData,
            .LabelModificationDateData = LabelModificationDateData,
            .LabelCreationDateData = LabelCreationDateData,
            .LabelNativepathData = LabelNativepathData,
            .LabelFilenameData = LabelFilenameData,
            .LabelFilename = LabelFilename,
            .LabelSizeData = LabelSizeData,
            .WindowSplitterWest = WindowSplitterWest,
            .CanvasBanner = CanvasBanner,
            .Thread_cardSliderRealTime = Thread_cardSliderRealTime,
            .Timer_callThread_cardSliderRealTime = Timer_callThread_cardSliderRealTime,
            .sliderCardNumber = sliderCardNumber,
            .sliderCardNumberValueTextField = sliderCardNumberValueTextField,
        },
        *this, *this);
    // The only part that is given another part: it also gets the card display.
    m_cardEditor = new CardEditor(
        {
            .sliderFontSize = sliderFontSize,
            .Label_statusLine = Label_statusLine,
            .cardTextFieldFind = cardTextFieldFind,
            .Timer_SetFontSize = Timer_SetFontSize,
            .TextFieldFontSelected = TextFieldFontSelected,
            .CanBtnCardAdd = CanBtnCardAdd,
            .CanBtnCardDelete = CanBtnCardDelete,
            .CanBtnSave = CanBtnSave,
            .CanBtnImport = CanBtnImport,
            .CanBtnWrapText = CanBtnWrapText,
            .cardDataTextAreaWrapNoWrap = cardDataTextAreaWrapNoWrap,
            .Thread_CardDisplayRequestedID = Thread_CardDisplayRequestedID,
            .CanBtnFileInfo = CanBtnFileInfo,
            .ListboxSearchResults = ListboxSearchResults,
            .cardDataTextAreaWrap = cardDataTextAreaWrap,
            .cardDataGroupBoxFileInfo = cardDataGroupBoxFileInfo,
            .WindowSplitterNorth = WindowSplitterNorth,
            .WindowSplitterWest = WindowSplitterWest,
            .CanvasBanner = CanvasBanner,
            .sliderCardNumber = sliderCardNumber,
        },
        *this, *this, *m_cardDisplay);
    // Like the controls, m_fonts is given to the font pane here but made only later, in
    // _CreateControls1.
    m_fontPane = new FontPane(
        {
            .sliderFontSize = sliderFontSize,
            .BevelButtonFindExact = BevelButtonFindExact,
            .cardTextFieldFind = cardTextFieldFind,
            .Timer_SetFontSize = Timer_SetFontSize,
            .TextFieldFontSelected = TextFieldFontSelected,
            .CanBtnListboxFontsArrow = CanBtnListboxFontsArrow,
            .Timer_findFont = Timer_findFont,
            .CanBtnCardAdd = CanBtnCardAdd,
            .CanBtnCardDelete = CanBtnCardDelete,
            .CanBtnExport = CanBtnExport,
            .CanBtnWrapText = CanBtnWrapText,
            .cardDataTextAreaWrapNoWrap = cardDataTextAreaWrapNoWrap,
            .CanBtnFileInfo = CanBtnFileInfo,
            .ListboxSearchResults = ListboxSearchResults,
            .cardDataTextAreaWrap = cardDataTextAreaWrap,
            .cardDataGroupBoxFileInfo = cardDataGroupBoxFileInfo,
            .WindowSplitterNorth = WindowSplitterNorth,
            .WindowSplitterWest = WindowSplitterWest,
            .sliderCardNumber = sliderCardNumber,
            .sliderCardNumberValueTextField = sliderCardNumberValueTextField,
            .ListboxFonts = ListboxFonts,
            .fonts = m_fonts,
        },
        *this, *this);
    // Unlike the other parts, it gets the window itself, and reads the buttons, the focus name,
    // the wrap mode and the card texts through it when an event arrives.
    m_toolButtons = new ToolButtons(*this);
    m_cardDeletion = new CardDeletion(
        {
            .sliderFontSize = sliderFontSize,
            .cardTextFieldFind = cardTextFieldFind,
            .TextFieldFontSelected = TextFieldFontSelected,
            .CanBtnCardAdd = CanBtnCardAdd,
            .CanBtnCardDelete = CanBtnCardDelete,
            .cardDataTextAreaWrapNoWrap = cardDataTextAreaWrapNoWrap,
            .Thread_CardDisplayRequestedID = Thread_CardDisplayRequestedID,
            .ListboxSearchResults = ListboxSearchResults,
            .cardDataTextAreaWrap = cardDataTextAreaWrap,
            .WindowSplitterWest = WindowSplitterWest,
            .CanvasBanner = CanvasBanner,
            .Timer_callThread_cardSliderRealTime = Timer_callThread_cardSliderRealTime,
            .Timer_closeBannerDelay = Timer_closeBannerDelay,
            .sliderCardNumber = sliderCardNumber,
        },
        *this, *this);
    // Needs only the compaction thread and this window's services.
    m_compaction = new Compaction(
        {
            .Thread_vacuum = Thread_vacuum,
        },
        *this);
    m_importer = new Importer(
        {
            .Label_statusLine = Label_statusLine,
            .Thread_ImportFiles = Thread_ImportFiles,
            .CanBtnSave = CanBtnSave,
            .CanBtnExport = CanBtnExport,
            .CanBtnImport = CanBtnImport,
            .cardDataTextAreaWrapNoWrap = cardDataTextAreaWrapNoWrap,
            .Thread_CardDisplayRequestedID = Thread_CardDisplayRequestedID,
            .ListboxSearchResults = ListboxSearchResults,
            .cardDataTextAreaWrap = cardDataTextAreaWrap,
            .cardDataGroupBoxFileInfo = cardDataGroupBoxFileInfo,
            .CanvasBanner = CanvasBanner,
            .sliderCardNumber = sliderCardNumber,
        },
        *this, *this);
    m_exporter = new Exporter(
        {
            .CanBtnExport = CanBtnExport,
            .CanBtnImport = CanBtnImport,
            .CanBtnWrapText = CanBtnWrapText,
            .ListboxSearchResults = ListboxSearchResults,
            .LabelNativepathData = LabelNativepathData,
            .LabelFilenameData = LabelFilenameData,
            .WindowSplitterWest = WindowSplitterWest,
        },
        *this, *this);
    // Layout has to come before CreateControls, because it makes m_content, the parent of every
    // control.
    Layout();
    CreateControls();
    AddMenuHandlers(this);
    // What one part asks of another goes through the window.
    connect(m_searchPane, &SearchPane::renameAsked, this, [this] { m_exporter->showChangeFileNameSheet(this); });
    // This request goes straight from the font pane to the card display, with no window method
    // between them.
    connect(m_fontPane, &FontPane::cardTextCopyAsked, m_cardDisplay, &CardDisplay::copyCardText);
    // The controls and the menu items follow the shown card's state from one
    // table; the items change only with the state (not at every key).
    if (App::exists()) {
        // Without an App nothing is connected, and the controls and menu items never follow dirty
        // changes.
        const CardState *state = &App::instance().cardState();
        connect(state, &CardState::dirtyChanged, this, &winMain::applyCardControls);
        connect(state, &CardState::dirtyChanged, this, &winMain::updateMenuItemsEnabled);
    }
    // Runs after the controls exist and the card-state signals are connected, so the open handlers
    // find every control in place.
    raiseControlOpenEvents();
    // Let the window take its limits from the content area now, not at show.
    if (layout())
        layout()->activate();
}

winMain::~winMain()
{
    // The controls go while the window is whole: the focus and the pointer
    // leave them first, so the handlers that this runs find every property
    // and every control still in place.
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    // Deleting m_content destroys every control, since they all descend from it, before
    // QMainWindow's own destructor starts; hiding it first makes the pointer leave the controls.
    m_content->hide();
    delete m_content;
    // Nulled so that nothing run later in the teardown reads the freed content widget.
    m_content = nullptr;
    // Checked so that destroying some other window object leaves the registered instance alone.
    if (g_winMain == this)
        g_winMain = nullptr;
}

void winMain::Layout()
{
    setObjectName(QStringLiteral("winMain"));
    setWindowTitle(QStringLiteral("Tavrel"));
    setWindowFlag(Qt::WindowFullscreenButtonHint, false);
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("winMainContent"));
    // The content can never be smaller than the design size; 32000 is the cap for both the content
    // and the window.
    m_content->setMinimumSize(DesignWidth, DesignHeight);
    m_content->setMaximumSize(32000, 32000);
    setMaximumSize(32000, 32000);
    setCentralWidget(m_content);
    // The menu bar comes from the shared MenuBar_winMain instance; menuBarHeight counts it as zero
    // while it sits in the native menu bar.
    setMenuBar(MenuBar_winMain::instance());
    m_content->resize(DesignWidth, DesignHeight);
    // The first call sizes the content widget on its own; resizeContent sizes the window with the
    // menu bar's height added, so the content area comes out at the design size.
    resizeContent(DesignWidth, DesignHeight);
}

void winMain::CreateControls()
{
    _CreateControls0();
    _CreateControls1();
    // Runs after both halves, because the focus order names controls made in each of them.
    setTabOrderByIndex();
}

void winMain::_CreateControls0()
{
    // Every control is placed on the content widget, not on the window itself.
    QWidget *w = m_content;

    // 1
    sliderFontSize = design(new QSlider(Qt::Vertical, w), QStringLiteral("sliderFontSize"), 2, 35, 24, 200, LT);
    // Sizes 4 to 72, starting at 14; the page step is 1 too, so a page key moves only one size.
    sliderFontSize->setRange(4, 72);
    sliderFontSize->setValue(14);
    sliderFontSize->setSingleStep(1);
    sliderFontSize->setPageStep(1);
    // With tracking on, valueChanged fires during a drag, not only on release.
    sliderFontSize->setTracking(true);
    sliderFontSize->setTickPosition(QSlider::TicksRight);
    connect(sliderFontSize, &QSlider::valueChanged, this, [this] { m_fontPane->sliderFontSize_ValueChanged(); });
    ControlEvents::of(sliderFontSize)->keyDown = [this](const QString &k) {
        return m_fontPane->sliderFontSize_KeyDown(k);
    };

    // 2
    Label_statusLine = design(new QLabel(QStringLiteral("Card 0 of 0"), w), QStringLiteral("Label_statusLine"), 20,
                              382, 600, 15, LRB);
    // The status line is 12 pixels high, smaller than the 14 of the fields and the card text.
    setPixelSize(Label_statusLine, 12);
    Label_statusLine->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label_statusLine->setAutoFillBackground(true);

    // 3
    BevelButtonFindExact = design(new QPushButton(QStringLiteral("Find Exact"), w),
                                  QStringLiteral("BevelButtonFindExact"), 548, 357, 73, 22, RB);
    // Never a default button; Return in the find field is handled by that field's own key handler.
    BevelButtonFindExact->setAutoDefault(false);
    BevelButtonFindExact->setDefault(false);
    // Reachable both by Tab and by a click.
    BevelButtonFindExact->setFocusPolicy(Qt::StrongFocus);
    connect(BevelButtonFindExact, &QPushButton::clicked, m_searchPane, &SearchPane::BevelButtonFindExact_Action);
    {
        ControlEvents *events = ControlEvents::of(BevelButtonFindExact);
        events->keyDown = [this](const QString &k) { return m_searchPane->BevelButtonFindExact_KeyDown(k); };
        events->gotFocus = [this] { m_searchPane->BevelButtonFindExact_GotFocus(); };
    }

    // 4
    cardTextFieldFind = design(new QLineEdit(w), QStringLiteral("cardTextFieldFind"), 20, 357, 516, 22, LRB);
    cardTextFieldFind->setPlaceholderText(
        QStringLiteral(" <Return> finds all words any order.   [Find Exact] button finds exact phrase."));
    setPixelSize(cardTextFieldFind, 14);
    setWhiteBackground(cardTextFieldFind);
    cardTextFieldFind->setMaxLength(std::numeric_limits<int>::max()); // Qt's default cuts at 32,767
    // No label stands beside it: its name for assistive technology (its hint is the description).
    cardTextFieldFind->setAccessibleName(QStringLiteral("Find"));
    {
        ControlEvents *events = ControlEvents::of(cardTextFieldFind);
        events->keyDown = [this](const QString &k) { return m_searchPane->cardTextFieldFind_KeyDown(k); };
        events->gotFocus = [this] { m_searchPane->cardTextFieldFind_GotFocus(); };
    }

    // 5
    Thread_ImportFiles = new CooperativeThread(QStringLiteral("Thread_ImportFiles"), this);
    // The thread runs the importer's body, and its userInterfaceUpdate messages come back through
    // a signal to the importer's update handler.
    Thread_ImportFiles->setBody([this] { return m_importer->Thread_ImportFiles_Run(); });
    connect(Thread_ImportFiles, &CooperativeThread::userInterfaceUpdate, this,
            [this](const QList<UpdateMessage> &m) { m_importer->Thread_ImportFiles_UserInterfaceUpdate(m); });

    // 6, 7
    TimerVacuum = new ModeTimer(QStringLiteral("TimerVacuum"), 100, this);
    // A 100 ms timer whose action the window handles itself; the font-size timer below waits 150
    // ms and calls the font pane.
    connect(TimerVacuum, &ModeTimer::action, this, [this] { TimerVacuum_Action(); });
    Timer_SetFontSize = new ModeTimer(QStringLiteral("Timer_SetFontSize"), 150, this);
    connect(Timer_SetFontSize, &ModeTimer::action, this, [this] { m_fontPane->Timer_SetFontSize_Action(); });

    // 8
    TextFieldFontSelected = design(new QLineEdit(w), QStringLiteral("TextFieldFontSelected"), 253, 6, 295, 22, LTR);
    setWhiteBackground(TextFieldFontSelected);
    TextFieldFontSelected->setTextMargins(0, 0, 19, 0); // room for the arrow inside its right end
    // Each text change in the font field goes straight to the font pane.
    connect(TextFieldFontSelected, &QLineEdit::textChanged, m_fontPane, &FontPane::TextFieldFontSelected_TextChange);
    {
        ControlEvents *events = ControlEvents::of(TextFieldFontSelected);
        events->keyDown = [this](const QString &k) { return m_fontPane->TextFieldFontSelected_KeyDown(k); };
        events->mouseDown = [this](int x, int y) { return m_fontPane->TextFieldFontSelected_MouseDown(x, y); };
        events->lostFocus = [this] { m_fontPane->TextFieldFontSelected_LostFocus(); };
        events->gotFocus = [this] { m_fontPane->TextFieldFontSelected_GotFocus(); };
    }

    // 9: inside the font field's right end.
    CanBtnListboxFontsArrow = design(new RinglessCanvas(TextFieldFontSelected),
                                     QStringLiteral("CanBtnListboxFontsArrow"), 529, 6, 19, 22, TR, QPoint(253, 6));
    CanBtnListboxFontsArrow->setBackdrop(Pictures::bmpDownArrowForComboBoxBorderG3());
    CanBtnListboxFontsArrow->setTakesFocus(true);
    // Set after setTakesFocus, so clicks focus the arrow but Tab never stops on it.
    CanBtnListboxFontsArrow->setFocusPolicy(Qt::ClickFocus); // no tab stop
    CanBtnListboxFontsArrow->setMouseDownHandler(
        [this](int x, int y) { return m_fontPane->CanBtnListboxFontsArrow_MouseDown(x, y); });
    CanBtnListboxFontsArrow->setMouseEnterHandler([this] { m_fontPane->CanBtnListboxFontsArrow_MouseEnter(); });
    CanBtnListboxFontsArrow->setMouseExitHandler([this] { m_fontPane->CanBtnListboxFontsArrow_MouseExit(); });
    CanBtnListboxFontsArrow->setFocusReceivedHandler([this] { m_fontPane->CanBtnListboxFontsArrow_FocusReceived(); });
    CanBtnListboxFontsArrow->setFocusLostHandler([this] { m_fontPane->CanBtnListboxFontsArrow_FocusLost(); });

    // 10
    Timer_findFont = new ModeTimer(QStringLiteral("Timer_findFont"), 150, this);
    connect(Timer_findFont, &ModeTimer::action, this, [this] { m_fontPane->Timer_findFont_Action(); });

    // 11 to 16: tool buttons. The picture comes first, then the design values.
    auto toolButton = [w](const QString &name, const QPixmap *picture, int left, EdgeLocks::Locks locks,
                          const QString &tip) {
        // Every tool button is 33 by 22 at top 6 and takes the focus; its tooltip text is also
        // what setReadAsButton receives.
        auto *button = new PictureCanvas(w);
        button->setBackdrop(picture);
        design(button, name, left, 6, 33, 22, locks);
        button->setToolTip(tip);
        button->setReadAsButton(tip);
        button->setTakesFocus(true);
        return button;
    };
    // The left-locked buttons stand 37 pixels apart (33 wide plus a 4-pixel gap): 28, 66, 103,
    // 140, 177, 214.
    CanBtnCardAdd = toolButton(QStringLiteral("CanBtnCardAdd"), Pictures::bmpNewCardBorderGrayL3(), 28, LT,
                               QStringLiteral("Create New Card"));
    setToolButtonHandlers(CanBtnCardAdd, m_cardEditor, &CardEditor::CanBtnCardAdd_MouseDown,
                          &CardEditor::CanBtnCardAdd_KeyDown, m_toolButtons,
                          &ToolButtons::CanBtnCardAdd_MouseEnter, &ToolButtons::CanBtnCardAdd_MouseExit,
                          &ToolButtons::CanBtnCardAdd_FocusReceived, &ToolButtons::CanBtnCardAdd_FocusLost);
    // The New Card button leaves Tab to the window.
    CanBtnCardAdd->setKeyDownHandler([this](const QString &k) {
        // This replaces the key handler that setToolButtonHandlers has just set: Tab returns false
        // without reaching the card editor, and every other key goes on to it.
        return k != QString(QChar(KeyCode::Tab)) && m_cardEditor->CanBtnCardAdd_KeyDown(k);
    });

    // The only tool button locked to the top and right, so it follows the window's right edge when
    // the window is resized.
    CanBtnCardDelete = toolButton(QStringLiteral("CanBtnCardDelete"), Pictures::bmpTrashCanLargerGreyBorderG3(), 587,
                                  TR, QStringLiteral("Delete Card"));
    setToolButtonHandlers(CanBtnCardDelete, m_cardDeletion, &CardDeletion::CanBtnCardDelete_MouseDown,
                          &CardDeletion::CanBtnCardDelete_KeyDown, m_toolButtons,
                          &ToolButtons::CanBtnCardDelete_MouseEnter, &ToolButtons::CanBtnCardDelete_MouseExit,
                          &ToolButtons::CanBtnCardDelete_FocusReceived, &ToolButtons::CanBtnCardDelete_FocusLost);

    // Made before Export and Import, although it sits to the left of both; the tab order is set
    // later by setTabOrderByIndex, not by this order.
    CanBtnSave = toolButton(QStringLiteral("CanBtnSave"), Pictures::bmpSaveToHardDiskBorderG3(), 66, LT,
                            QStringLiteral("Save"));
    CanBtnSave->setFocusPolicy(Qt::TabFocus); // a click saves and leaves the focus where it was
    setToolButtonHandlers(CanBtnSave, m_cardEditor, &CardEditor::CanBtnSave_MouseDown,
                          &CardEditor::CanBtnSave_KeyDown, m_toolButtons,
                          &ToolButtons::CanBtnSave_MouseEnter, &ToolButtons::CanBtnSave_MouseExit,
                          &ToolButtons::CanBtnSave_FocusReceived, &ToolButtons::CanBtnSave_FocusLost);

    CanBtnExport = toolButton(QStringLiteral("CanBtnExport"), Pictures::bmpTavrelExportG3(), 140, LT,
                              QStringLiteral("Export"));
    setToolButtonHandlers(CanBtnExport, m_exporter, &Exporter::CanBtnExport_MouseDown,
                          &Exporter::CanBtnExport_KeyDown, m_toolButtons,
                          &ToolButtons::CanBtnExport_MouseEnter, &ToolButtons::CanBtnExport_MouseExit,
                          &ToolButtons::CanBtnExport_FocusReceived, &ToolButtons::CanBtnExport_FocusLost);

    CanBtnImport = toolButton(QStringLiteral("CanBtnImport"), Pictures::bmpTavrelImportPlain(), 103, LT,
                              QStringLiteral("Import"));
    setToolButtonHandlers(CanBtnImport, m_importer, &Importer::CanBtnImport_MouseDown,
                          &Importer::CanBtnImport_KeyDown, m_toolButtons,
                          &ToolButtons::CanBtnImport_MouseEnter, &ToolButtons::CanBtnImport_MouseExit,
                          &ToolButtons::CanBtnImport_FocusReceived, &ToolButtons::CanBtnImport_FocusLost);

    CanBtnWrapText = toolButton(QStringLiteral("CanBtnWrapText"), Pictures::bmpWrapText2(), 177, LT,
                                QStringLiteral("Wrap / No Wrap Text"));
    setToolButtonHandlers(CanBtnWrapText, m_fontPane, &FontPane::CanBtnWrapText_MouseDown,
                          &FontPane::CanBtnWrapText_KeyDown, m_toolButtons,
                          &ToolButtons::CanBtnWrapText_MouseEnter, &ToolButtons::CanBtnWrapText_MouseExit,
                          &ToolButtons::CanBtnWrapText_FocusReceived, &ToolButtons::CanBtnWrapText_FocusLost);

    // 17: the card text area that does not wrap.
    auto cardTextArea = [w](const QString &name, int top, int height, bool wraps) {
        // Each area is created one pixel wide at left 48, with the top and height given.
        auto *area = design(new QPlainTextEdit(w), name, 48, top, 1, height, LTB);
        setPixelSize(area, 14);
        QPalette palette = area->palette();
        palette.setColor(QPalette::Base, Qt::white);
        // The selection is not shown while the area has no focus.
        palette.setColor(QPalette::Inactive, QPalette::Highlight, Qt::transparent);
        // Selected text in an unfocused area keeps the normal text colour, so with the transparent
        // highlight it looks unselected.
        palette.setColor(QPalette::Inactive, QPalette::HighlightedText, palette.color(QPalette::Inactive, QPalette::Text));
        area->setPalette(palette);
        // Tab is typed into the card text, not used to move the focus.
        area->setTabChangesFocus(false);
        // A wrapping area breaks lines at its width and never shows a horizontal bar; the other
        // keeps long lines whole and scrolls sideways.
        area->setLineWrapMode(wraps ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        area->setHorizontalScrollBarPolicy(wraps ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        return area;
    };
    // Top 270 and height 50; the wrapping area, made later, is at top 64 with height 15.
    cardDataTextAreaWrapNoWrap = cardTextArea(QStringLiteral("cardDataTextAreaWrapNoWrap"), 270, 50, false);
    // Display rows of a card are not its text: no text change is taken from them.
    connect(cardDataTextAreaWrapNoWrap, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_cardDisplay->cardShownInRows())
            m_cardEditor->cardDataTextAreaWrapNoWrap_TextChange();
    });
    // contentsChange reports where each edit happened and how much it removed and added; the
    // editor is also told which area changed, so one handler serves both areas. With the editor as
    // context, the connection goes away with the editor.
    connect(cardDataTextAreaWrapNoWrap->document(), &QTextDocument::contentsChange, m_cardEditor,
            [this](int from, int removed, int added) {
                m_cardEditor->cardArea_ContentsChange(cardDataTextAreaWrapNoWrap, from, removed, added);
            });
    {
        ControlEvents *events = ControlEvents::of(cardDataTextAreaWrapNoWrap);
        events->keyDown = [this](const QString &k) { return m_cardEditor->cardDataTextAreaWrapNoWrap_KeyDown(k); };
        // A drop on the card text goes to the importer, not the editor.
        events->dropObject = [this](const QStringList &p) { m_importer->cardDataTextAreaWrapNoWrap_DropObject(p); };
        events->gotFocus = [this] { m_cardEditor->cardDataTextAreaWrapNoWrap_GotFocus(); };
    }

    // 18, 19
    LabelHiddenCardDataTextAreaWrap = note(w, QStringLiteral("LabelHiddenCardDataTextAreaWrap"),
                                           QStringLiteral("<-- cardDataTextAreaWrap is left zero width"), 55, 64,
                                           139, 55);
    LabelHiddenCardDataTextAreaWrapNoWrap = note(w, QStringLiteral("LabelHiddenCardDataTextAreaWrapNoWrap"),
                                                 QStringLiteral("<-- cardDataTextAreaWrapNoWrap is left and zero width"),
                                                 63, 270, 162, 59);

    // 20
    Thread_CardDisplayRequestedID = new CooperativeThread(QStringLiteral("Thread_CardDisplayRequestedID"), this);
    // The display thread's updates go straight to a CardDisplay member, with no lambda in between,
    // unlike the import and slider threads.
    Thread_CardDisplayRequestedID->setBody([this] { return m_cardDisplay->Thread_CardDisplayRequestedID_Run(); });
    connect(Thread_CardDisplayRequestedID, &CooperativeThread::userInterfaceUpdate, m_cardDisplay,
            &CardDisplay::Thread_CardDisplayRequestedID_UserInterfaceUpdate);

    // 21
    LabelHiddenBanner = note(w, QStringLiteral("LabelHiddenBanner"), QStringLiteral("<-- BANNER needs to be on top"), 664,
                             154, 128, 47);

    // 22
    CanBtnFileInfo = toolButton(QStringLiteral("CanBtnFileInfo"), Pictures::bmpFileInfoBorderGrayL3(), 214, LT,
                                QStringLiteral("Show Card Info"));
    setToolButtonHandlers(CanBtnFileInfo, m_cardEditor, &CardEditor::CanBtnFileInfo_MouseDown,
                          &CardEditor::CanBtnFileInfo_KeyDown, m_toolButtons,
                          &ToolButtons::CanBtnFileInfo_MouseEnter, &ToolButtons::CanBtnFileInfo_MouseExit,
                          &ToolButtons::CanBtnFileInfo_FocusReceived, &ToolButtons::CanBtnFileInfo_FocusLost);

    // 23: the result list.
    ListboxSearchResults = design(new DataView(w, QStringLiteral("ListboxSearchResults")),
                                  QStringLiteral("ListboxSearchResults"), 24, 33, 21, 19, LT);
    // The result list gets its own model.
    m_searchResults = new ResultListModel(ListboxSearchResults);
    ListboxSearchResults->setModel(m_searchResults);
    ListboxSearchResults->setDefaultColumnWidth(50);
    // Columns can be made as narrow as 4 pixels and as wide as 4096.
    ListboxSearchResults->horizontalHeader()->setMinimumSectionSize(4);
    ListboxSearchResults->horizontalHeader()->setMaximumSectionSize(4096);
    ListboxSearchResults->setHasHeading(true);
    ListboxSearchResults->setDefaultRowHeight(22);
    ListboxSearchResults->setFrameShape(QFrame::NoFrame);
    // Both scroll bars are always shown, even when there is nothing to scroll.
    ListboxSearchResults->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ListboxSearchResults->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ListboxSearchResults->setAlternatingRowColors(true);
    ListboxSearchResults->setFocusPolicy(Qt::StrongFocus);
    {
        QPalette palette = ListboxSearchResults->palette();
        palette.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xFF));
        // Alternate rows are a translucent light grey over the white base.
        palette.setColor(QPalette::AlternateBase, QColor(0xEB, 0xEB, 0xEB, 0x7B));
        palette.setColor(QPalette::Text, QColor(0x21, 0x21, 0x21));
        // The current card's row gets its colour when a card is shown.
        palette.setColor(QPalette::Highlight, QColor(0x00, 0x00, 0x00));
        palette.setColor(QPalette::HighlightedText, QColor(0x00, 0x00, 0x00));
        // While the list is disabled, selected rows and text turn grey.
        palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0xD6, 0xD6, 0xD6));
        palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x60, 0x60, 0x60));
        ListboxSearchResults->setPalette(palette);
    }
    {
        DataView *list = ListboxSearchResults;
        ControlEvents *events = ControlEvents::of(list);
        events->keyDown = [this](const QString &k) { return m_searchPane->ListboxSearchResults_KeyDown(k); };
        events->gotFocus = [this] { m_searchPane->ListboxSearchResults_GotFocus(); };
        // A header press and a cell click go to the search pane, a double click to the exporter
        // and a drop to the importer.
        list->headerPressed = [this](int c) { return m_searchPane->ListboxSearchResults_HeaderPressed(c); };
        list->cellDoubleClick = [this](int r, int c) { return m_exporter->ListboxSearchResults_CellDoubleClick(r, c); };
        events->dropObject = [this](const QStringList &p) { m_importer->ListboxSearchResults_DropObject(p); };
        events->lostFocus = [this] { m_searchPane->ListboxSearchResults_LostFocus(); };
        list->cellClick = [this](int r, int c, int x, int y) {
            return m_searchPane->ListboxSearchResults_CellClick(r, c, x, y);
        };
        list->pageUp = [this] { return m_searchPane->ListboxSearchResults_PageUp(); };
        list->pageDown = [this] { return m_searchPane->ListboxSearchResults_PageDown(); };
        list->columnResize = [this](int c) { m_searchPane->ListboxSearchResults_ColumnResize(c); };
        // The window's own event filter sees this list's events, so it learns when the list is
        // resized.
        list->installEventFilter(this); // its resizes
    }

    // 24
    LabelHiddenListboxSearchResults = note(w, QStringLiteral("LabelHiddenListboxSearchResults"),
                                           QStringLiteral("ListboxSearchResults -->"), -124, 36, 147, 19);

    // 25: the card text area that wraps.
    cardDataTextAreaWrap = cardTextArea(QStringLiteral("cardDataTextAreaWrap"), 64, 15, true);
    connect(cardDataTextAreaWrap, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_cardDisplay->cardShownInRows())
            m_cardEditor->cardDataTextAreaWrap_TextChange();
    });
    connect(cardDataTextAreaWrap->document(), &QTextDocument::contentsChange, m_cardEditor,
            [this](int from, int removed, int added) {
                m_cardEditor->cardArea_ContentsChange(cardDataTextAreaWrap, from, removed, added);
            });
    {
        ControlEvents *events = ControlEvents::of(cardDataTextAreaWrap);
        events->keyDown = [this](const QString &k) { return m_cardEditor->cardDataTextAreaWrap_KeyDown(k); };
        events->dropObject = [this](const QStringList &p) { m_importer->cardDataTextAreaWrap_DropObject(p); };
        events->gotFocus = [this] { m_cardEditor->cardDataTextAreaWrap_GotFocus(); };
    }

    // 26
    LabelHiddenFontListbox = note(w, QStringLiteral("LabelHiddenFontListbox"),
                                  QStringLiteral("<-- font listbox must be second from the top"), 474, 53, 146, 40);

    // 27
    TimerSearchRowSelected = new ModeTimer(QStringLiteral("TimerSearchRowSelected"), 100, this);
    // Its action goes to the search pane, which ends the row selection that the timer waits for.
    connect(TimerSearchRowSelected, &ModeTimer::action, m_searchPane, &SearchPane::TimerSearchRowSelected_Action);

    // 28
    LabelHiddenTopSplitterSetToSixPixels = note(w, QStringLiteral("LabelHiddenTopSplitterSetToSixPixels"),
                                                QStringLiteral("^^^ Top splitter set to six pixels height"), 119, 43,
                                                122, 39);

    // 29: the file-information panel, placed and shown at run time.
    cardDataGroupBoxFileInfo = design(new QGroupBox(w), QStringLiteral("cardDataGroupBoxFileInfo"), 73, -148, 511,
                                      120, LTR);
    cardDataGroupBoxFileInfo->setTitle(QString());
    cardDataGroupBoxFileInfo->setAutoFillBackground(true);
    cardDataGroupBoxFileInfo->setVisible(false);
    {
        ControlEvents *events = ControlEvents::of(cardDataGroupBoxFileInfo);
        events->dropObject = [this](const QStringList &p) { m_importer->cardDataGroupBoxFileInfo_DropObject(p); };
        events->mouseDown = [this](int x, int y) { return m_cardEditor->cardDataGroupBoxFileInfo_MouseDown(x, y); };
    }

    // 30
    LabelSecondsFromGMTData = design(new QLabel(QStringLiteral("secondsFromGMTData"), cardDataGroupBoxFileInfo),
                                     QStringLiteral("LabelSecondsFromGMTData"), 234, -50, 343, 20, LTR,
                                     QPoint(73, -148));
    // The data value can be selected with the mouse, as the other value labels can.
    LabelSecondsFromGMTData->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void winMain::_CreateControls1()
{
    QWidget *w = m_content;
    // Must equal the group box's design place, or every label inside the panel shifts by the
    // difference.
    const QPoint panel(73, -148);

    // 31 to 43: the rest of the panel's labels.
    auto value = [this, panel](const QString &name, const QString &text, int left, int top, int width) {
        // Value labels are locked left, top and right, so they stretch with the panel and are
        // left-aligned.
        auto *label = design(new QLabel(text, cardDataGroupBoxFileInfo), name, left, top, width, 20, LTR, panel);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return label;
    };
    auto caption = [this, panel](const QString &name, const QString &text, int left, int top, int width) {
        auto *label = design(new QLabel(text, cardDataGroupBoxFileInfo), name, left, top, width, 20, LT, panel);
        // Captions keep a fixed width and are right-aligned, so each ends just before the value
        // column at 234.
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    // Design (234, -65) inside the panel at (73, -148) lands at (161, 83).
    LabelTimeZoneData = value(QStringLiteral("LabelTimeZoneData"), QStringLiteral("timeZoneData"), 234, -65, 343);
    LabelModificationDateData = value(QStringLiteral("LabelModificationDateData"),
                                      QStringLiteral("modificationDateData"), 234, -81, 343);
    LabelCreationDateData = value(QStringLiteral("LabelCreationDateData"), QStringLiteral("creationDateData"), 234,
                                  -97, 343);
    LabelNativepathData = value(QStringLiteral("LabelNativepathData"), QStringLiteral("nativePathData"), 234, -113,
                                343);
    // Narrower than the other values: 297 wide, against 343.
    LabelFilenameData = value(QStringLiteral("LabelFilenameData"), QStringLiteral("fileNameData"), 234, -145, 297);
    LabelSecondsFromGMT = caption(QStringLiteral("LabelSecondsFromGMT"), QStringLiteral("Seconds from GMT:"), 93, -50,
                                  129);
    LabelTimeZone = caption(QStringLiteral("LabelTimeZone"), QStringLiteral("Time Zone:"), 150, -65, 72);
    LabelModificationDate = caption(QStringLiteral("LabelModificationDate"), QStringLiteral("Modification Date:"), 101,
                                    -81, 121);
    LabelNativePath = caption(QStringLiteral("LabelNativePath"), QStringLiteral("Path: "), 127, -113, 95);
    LabelFilename = caption(QStringLiteral("LabelFilename"), QStringLiteral("Filename: "), 150, -146, 72);
    {
        QPalette palette = LabelFilename->palette();
        // Blue and underlined, and a mouse-down on it goes to the exporter.
        palette.setColor(QPalette::WindowText, QColor(0x04, 0x33, 0xFF));
        LabelFilename->setPalette(palette);
        QFont font = LabelFilename->font();
        font.setUnderline(true);
        LabelFilename->setFont(font);
        ControlEvents::of(LabelFilename)->mouseDown = [this](int x, int y) { return m_exporter->LabelFilename_MouseDown(x, y); };
    }
    LabelCreationDate = caption(QStringLiteral("LabelCreationDate"), QStringLiteral("Creation Date:"), 127, -97, 95);
    LabelSize = caption(QStringLiteral("LabelSize"), QStringLiteral("Size: "), 126, -128, 95);
    LabelSizeData = value(QStringLiteral("LabelSizeData"), QStringLiteral("size"), 234, -128, 343);

    // 44
    WindowSplitterNorth = design(new WindowSplitter(WindowSplitter::Bar::Horizontal, w,
                                                    QStringLiteral("WindowSplitterNorth")),
                                 QStringLiteral("WindowSplitterNorth"), 103, 35, 350, 20, LT);
    // Hidden from the start, with at least 35 pixels kept on each side of the bar, and live move
    // off, unlike the west splitter.
    WindowSplitterNorth->setVisible(false);
    WindowSplitterNorth->setMinBeforeArea(35);
    WindowSplitterNorth->setMinAfterArea(35);
    WindowSplitterNorth->setLiveMove(false);
    // Splitter moves are handled by the window's own handler, not by a part.
    connect(WindowSplitterNorth, &WindowSplitter::SplitterMoved, this,
            [this](int x, int y) { WindowSplitterNorth_SplitterMoved(x, y); });

    // 45, 46
    LabelHiddenWindowSplitterNorth = note(w, QStringLiteral("LabelHiddenWindowSplitterNorth"),
                                          QStringLiteral("<-- WindowSplitterNorth\n(the gray dot)"), 652, 35, 161, 42);
    LabelHiddenWindowSpliiterWest = note(w, QStringLiteral("LabelHiddenWindowSpliiterWest"),
                                         QStringLiteral("WindowSplitterWest -->\n(the gray dot)\nswitched to tickmarks\n"
                                                        "for windows\nand reset to none\nfor mac"),
                                         -213, 192, 214, 105);

    // 47
    WindowSplitterWest = design(new WindowSplitter(WindowSplitter::Bar::Vertical, w,
                                                   QStringLiteral("WindowSplitterWest")),
                                QStringLiteral("WindowSplitterWest"), 13, 119, 14, 150, LT);
    // The west splitter keeps at least 10 pixels on each side and moves live.
    WindowSplitterWest->setMinBeforeArea(10);
    WindowSplitterWest->setMinAfterArea(10);
    WindowSplitterWest->setLiveMove(true);
    connect(WindowSplitterWest, &WindowSplitter::SplitterMoved, this,
            [this](int x, int y) { WindowSplitterWest_SplitterMoved(x, y); });

    // 48: the banner, above the card area.
    CanvasBanner = design(new PictureCanvas(w), QStringLiteral("CanvasBanner"), 48, 105, 539, 180, LTRB);
    CanvasBanner->setVisible(false);
    CanvasBanner->setTakesFocus(false);
    // The window draws the banner itself, and its text is also what the banner reads out as.
    CanvasBanner->setPaintHandler([this](QPainter &g) { CanvasBanner_Paint(g); });
    CanvasBanner->setReadAsText([this] { return bannerMessage(); });
    // A mouse-down on the banner goes to the window's own handler.
    CanvasBanner->setMouseDownHandler([this](int x, int y) { return CanvasBanner_MouseDown(x, y); });
    // Lying over the card area, it takes the drops the card text takes.
    ControlEvents::of(CanvasBanner)->dropObject = [this](const QStringList &p) {
        // The banner lies over the card area, so a drop on it goes to the importer, as a drop on
        // the card text does.
        m_importer->CanvasBanner_DropObject(p);
    };

    // 49 to 53
    Timer_winMainOpenSetWindowSize = new ModeTimer(QStringLiteral("Timer_winMainOpenSetWindowSize"), 1000, this);
    // The window-size timer and the banner-close timer both wait 1000 ms and call the window's own
    // handlers.
    connect(Timer_winMainOpenSetWindowSize, &ModeTimer::action, this, [this] { Timer_winMainOpenSetWindowSize_Action(); });
    Timer_highlightRow = new ModeTimer(QStringLiteral("Timer_highlightRow"), 1000, this);
    // The row-highlight timer also waits 1000 ms, and its action goes to the search pane.
    connect(Timer_highlightRow, &ModeTimer::action, this, [this] { m_searchPane->Timer_highlightRow_Action(); });
    Thread_cardSliderRealTime = new CooperativeThread(QStringLiteral("Thread_cardSliderRealTime"), this);
    Thread_cardSliderRealTime->setBody([this] { return m_cardDisplay->Thread_cardSliderRealTime_Run(); });
    // The slider thread's updates come back through a signal to the card display.
    connect(Thread_cardSliderRealTime, &CooperativeThread::userInterfaceUpdate, this,
            [this](const QList<UpdateMessage> &m) { m_cardDisplay->Thread_cardSliderRealTime_UserInterfaceUpdate(m); });
    Timer_callThread_cardSliderRealTime = new ModeTimer(QStringLiteral("Timer_callThread_cardSliderRealTime"), 200, this);
    // A held arrow key arms it 30 times a second; it still runs every 200 ms.
    Timer_callThread_cardSliderRealTime->setArmingKeepsWait(true);
    connect(Timer_callThread_cardSliderRealTime, &ModeTimer::action, this,
            [this] { m_cardDisplay->Timer_callThread_cardSliderRealTime_Action(); });
    Timer_closeBannerDelay = new ModeTimer(QStringLiteral("Timer_closeBannerDelay"), 1000, this);
    connect(Timer_closeBannerDelay, &ModeTimer::action, this, [this] { Timer_closeBannerDelay_Action(); });

    // 54: the card slider.
    sliderCardNumber = design(new QSlider(Qt::Horizontal, w), QStringLiteral("sliderCardNumber"), 25, 333, 595, 24, LRB);
    // Starts disabled with a range of 1 to 100 and steps of 1, so every key or page step moves one
    // card.
    sliderCardNumber->setRange(1, 100);
    sliderCardNumber->setValue(1);
    sliderCardNumber->setSingleStep(1);
    sliderCardNumber->setPageStep(1);
    sliderCardNumber->setTracking(true);
    sliderCardNumber->setTickPosition(QSlider::NoTicks);
    sliderCardNumber->setEnabled(false);
    sliderCardNumber->setAutoFillBackground(true);
    // Each value change, including changes during a drag (tracking is on), goes to the card
    // display.
    connect(sliderCardNumber, &QSlider::valueChanged, this, [this] { m_cardDisplay->sliderCardNumber_ValueChanged(); });
    {
        ControlEvents *events = ControlEvents::of(sliderCardNumber);
        events->keyDown = [this](const QString &k) { return m_cardDisplay->sliderCardNumber_KeyDown(k); };
        events->mouseEnter = [this] { m_cardDisplay->sliderCardNumber_MouseEnter(); };
        events->mouseExit = [this] { m_cardDisplay->sliderCardNumber_MouseExit(); };
        events->gotFocus = [this] { m_cardDisplay->sliderCardNumber_GotFocus(); };
        events->lostFocus = [this] { m_cardDisplay->sliderCardNumber_LostFocus(); };
    }

    // 55: the card slider's read-out.
    sliderCardNumberValueTextField = design(new QLineEdit(QStringLiteral("slider card selection"), w),
                                            QStringLiteral("sliderCardNumberValueTextField"), 251, 323, 139, 22, LRB);
    // A hidden, frameless, read-only field that shows white text on blue; it can be focused only
    // by a click.
    sliderCardNumberValueTextField->setReadOnly(true);
    sliderCardNumberValueTextField->setAlignment(Qt::AlignCenter);
    sliderCardNumberValueTextField->setFrame(false);
    sliderCardNumberValueTextField->setFocusPolicy(Qt::ClickFocus);
    {
        QPalette palette = sliderCardNumberValueTextField->palette();
        palette.setColor(QPalette::Base, QColor(0x11, 0x7C, 0xFC));
        palette.setColor(QPalette::Text, QColor(0xFF, 0xFF, 0xFF));
        sliderCardNumberValueTextField->setPalette(palette);
    }
    sliderCardNumberValueTextField->setVisible(false);

    // 56: the font list, above every other control.
    ListboxFonts = design(new DataView(w, QStringLiteral("ListboxFonts")), QStringLiteral("ListboxFonts"), 254, 27, 294,
                          258, LTRB);
    // The font model is made here, after FontPane has already been given m_fonts in the
    // constructor.
    m_fonts = new FontListModel(ListboxFonts);
    ListboxFonts->setModel(m_fonts);
    ListboxFonts->setDefaultColumnWidth(250);
    // The third column is given zero width, so only two columns show.
    ListboxFonts->setColumnWidths(QStringLiteral("200,200,0"));
    ListboxFonts->setHasHeading(false);
    ListboxFonts->setDefaultRowHeight(50);
    ListboxFonts->setFrameShape(QFrame::Box);
    ListboxFonts->setFrameShadow(QFrame::Plain);
    ListboxFonts->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ListboxFonts->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The font list never takes the focus by Tab or by click.
    ListboxFonts->setFocusPolicy(Qt::NoFocus);
    {
        QPalette palette = ListboxFonts->palette();
        // With a plain Box frame, WindowText sets the colour of the border line.
        palette.setColor(QPalette::WindowText, QColor(0x44, 0x44, 0x44)); // the border
        palette.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xFF));
        palette.setColor(QPalette::Highlight, QColor(0x44, 0x44, 0xFF));
        palette.setColor(QPalette::HighlightedText, QColor(0xFF, 0xFF, 0xFF));
        ListboxFonts->setPalette(palette);
    }
    // Hidden until the font pane opens it.
    ListboxFonts->setVisible(false);
    {
        DataView *list = ListboxFonts;
        ControlEvents *events = ControlEvents::of(list);
        events->lostFocus = [this] { m_fontPane->ListboxFonts_LostFocus(); };
        list->cellDoubleClick = [this](int r, int c) { return m_fontPane->ListboxFonts_CellDoubleClick(r, c); };
        list->selectionChanged = [this] { m_fontPane->ListboxFonts_SelectionChanged(); };
        events->keyDown = [this](const QString &k) { return m_fontPane->ListboxFonts_KeyDown(k); };
    }

    // 57
    Thread_vacuum = new CooperativeThread(QStringLiteral("Thread_vacuum"), this);
    // The compaction thread has only a body; no update signal from it is connected.
    Thread_vacuum->setBody([this] { return m_compaction->Thread_vacuum_Run(); });
}

void winMain::setTabOrderByIndex()
{
    // The controls that the keyboard reaches, by their place in the focus order.
    const QList<std::pair<int, QWidget *>> order = {
        {1, CanBtnCardAdd},          {2, CanBtnSave},           {3, CanBtnImport},
        {4, CanBtnExport},           {5, CanBtnWrapText},       {6, CanBtnFileInfo},
        {7, TextFieldFontSelected},  {9, CanBtnCardDelete},     {14, sliderFontSize},
        {15, ListboxSearchResults},  {20, cardDataTextAreaWrap}, {26, cardDataTextAreaWrapNoWrap},
        {29, sliderCardNumber},      {30, cardTextFieldFind},   {31, BevelButtonFindExact},
    };
    // Chains each control after the one before it, so Tab goes from order 7
    // (TextFieldFontSelected) to 9 (CanBtnCardDelete); the gaps in the numbers do not matter, only
    // the sequence does.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1).second, order.at(i).second);
}

void winMain::raiseControlOpenEvents()
{
    // Runs once all the controls exist; the window's own banner opening comes before the
    // importer's.
    m_fontPane->sliderFontSize_Open();
    m_fontPane->CanBtnListboxFontsArrow_Opening();
    m_importer->cardDataTextAreaWrapNoWrap_Open();
    m_searchPane->ListboxSearchResults_Open();
    m_importer->cardDataTextAreaWrap_Open();
    m_importer->cardDataGroupBoxFileInfo_Open();
    WindowSplitterNorth_Open();
    WindowSplitterWest_Open();
    CanvasBanner_Open();
    m_importer->CanvasBanner_Open();
    m_cardDisplay->sliderCardNumber_Open();
}

// ---- The window's size on the screen ----

int winMain::menuBarHeight() const
{
    QWidget *bar = menuWidget();
    // Gives 0 when there is no menu widget or it is hidden within this window.
    if (!bar || !bar->isVisibleTo(this))
        return 0;
    // A bar in the native menu bar takes no room in the window, so it counts as 0.
    if (auto *menus = qobject_cast<QMenuBar *>(bar); menus && menus->isNativeMenuBar())
        return 0;
    // A bar not yet shown has no real height, so its size hint is used instead.
    return bar->isVisible() ? bar->height() : bar->sizeHint().height();
}

int winMain::contentWidth() const
{
    // The menu bar adds only height, so the content is as wide as the window.
    return width();
}

int winMain::contentHeight() const
{
    return height() - menuBarHeight();
}

void winMain::resizeContent(int width, int height)
{
    // Adds the menu bar's height back: content of 640 by 400 under a 22-pixel bar resizes the
    // window to 640 by 422.
    resize(width, height + menuBarHeight());
}

QMargins winMain::frameAroundContent() const
{
    QMargins margins;
    // Frame and inner geometry are compared only while the window is visible; before that the
    // margins start at zero.
    if (isVisible()) {
        const QRect frame = frameGeometry();
        const QRect inner = geometry();
        margins = QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                           frame.bottom() - inner.bottom());
    }
    // The content lies below the menu bar, so the bar is counted in the top margin: a 28-pixel
    // title bar and a 22-pixel menu bar give a top margin of 50.
    margins.setTop(margins.top() + menuBarHeight());
    return margins;
}

void winMain::placeContent(const QRect &content)
{
    const int bar = menuBarHeight();
    // Moves the window up by the bar's height so the content's top lands on content.y(): a content
    // top of 137 under a 22-pixel bar puts the window at 115, 622 high for 600 of content.
    setGeometry(content.x(), content.y() - bar, content.width(), content.height() + bar);
}

void winMain::centreAndClampOnScreen()
{
    // The content size, the screen's area and the frame are measured now, and the rectangle that
    // centreAndClamp returns is applied through placeContent.
    placeContent(WindowPlacement::centreAndClamp(QSize(contentWidth(), contentHeight()),
                                                 WindowPlacement::availableArea(), frameAroundContent()));
}

Database *winMain::settingsStore()
{
    // Gives null when there is no App, no database, or a database that is not connected.
    if (!App::exists())
        return nullptr;
    Database *db = App::instance().db();
    return db && db->isConnected() ? db : nullptr;
}

void winMain::readStoredSize(QSize &size) const
{
    // Without a connected store, size is left as it is.
    Database *db = settingsStore();
    if (!db)
        return;
    try {
        // Reading the store can throw DatabaseError.
        const Parameters settings(*db);
        // Width and height are read on their own, so a store with only winWidth changes only the
        // width.
        if (const std::optional<int> width = settings.integer(QStringLiteral("winWidth")))
            size.setWidth(*width);
        if (const std::optional<int> height = settings.integer(QStringLiteral("winHeight")))
            size.setHeight(*height);
    } catch (const DatabaseError &) {
        // What was read stays; the rest keeps the current size.
    }
}

// ---- Methods that several parts of the program call ----

void winMain::mFindWords()
{
    // The window only relays; the search pane does the work.
    m_searchPane->mFindWords();
}

void winMain::cancelSearch()
{
    m_searchPane->cancelSearch();
}

QString winMain::storeRunUnderway() const
{
    // The import writes its large files over a connection of its own; a
    // listed export keeps a read open on the store between its cards.
    if (Thread_ImportFiles->isRunning() || Thread_ImportFiles->rerunPending())
        return QStringLiteral("import");
    if (m_exporter->exportStillRunning())
        return QStringLiteral("export");
    // An empty string means that no run is underway.
    return QString();
}

QString winMain::wholeStoreCommandUnderway() const
{
    // Checked in a fixed order, so when several run, the first one found is the reason given; an
    // empty string means none.
    if (App::exists() && App::instance().rekeyUnderway())
        return QStringLiteral("the password is being changed");
    if (Thread_vacuum->isRunning())
        return QStringLiteral("the card store is being compacted");
    if (m_cardDeletion->deletingAllCards())
        return QStringLiteral("every card is being deleted");
    return QString();
}

bool winMain::sortsDescending() const
{
    // Exact comparison, case included: "descending" would not match.
    return m_searchPane->sortDirection() == QStringLiteral("Descending");
}

void winMain::showNothingFound()
{
    m_searchPane->showNothingFound();
}

QPlainTextEdit *winMain::visibleCardTextArea() const
{
    // Chooses by wrapText, ignoring case: "true" gives the wrapping area, "false" the other one,
    // and any other value gives null, which callers must check.
    if (Parameters::isTrueIgnoringCase(wrapText()))
        return cardDataTextAreaWrap;
    if (Parameters::isFalseIgnoringCase(wrapText()))
        return cardDataTextAreaWrapNoWrap;
    return nullptr;
}

void winMain::focusCardTextArea(Qt::FocusReason reason)
{
    // With no visible area, nothing gets the focus.
    if (QPlainTextEdit *area = visibleCardTextArea())
        area->setFocus(reason);
}

bool winMain::toolButtonFocusKey(int code, QWidget *left, QWidget *right)
{
    // Reads the live key state, not code, so a held arrow wins over the key that was passed; Up is
    // taken and does nothing.
    if (Keyboard::asyncKeyDown(VirtualKey::Up))
        return true;
    // Down moves to the visible card area; Left and Right move to the neighbours given, which must
    // not be null.
    if (Keyboard::asyncKeyDown(VirtualKey::Down)) {
        focusCardTextArea();
        return true;
    }
    if (Keyboard::asyncKeyDown(VirtualKey::Left)) {
        left->setFocus();
        return true;
    }
    if (Keyboard::asyncKeyDown(VirtualKey::Right)) {
        right->setFocus();
        return true;
    }
    // Only with no arrow held does code count: Esc sends the focus to the New Card button.
    if (code == KeyCode::Esc) {
        CanBtnCardAdd->setFocus();
        return true;
    }
    // False leaves the key to the caller.
    return false;
}

void winMain::m_cardDisplaySelectedRowID()
{
    // These pass straight to the part that owns the card, so parts reach each other through the
    // window and not directly.
    m_cardDisplay->m_cardDisplaySelectedRowID();
}

void winMain::m_cardAddNew()
{
    m_cardEditor->m_cardAddNew();
}

void winMain::m_cardShowAdded(const NewCard::Row &card)
{
    // The added row goes to the card editor as it is.
    m_cardEditor->m_cardShowAdded(card);
}

void winMain::mCardShowDirtyOrClean()
{
    m_cardEditor->mCardShowDirtyOrClean();
}

void winMain::clearCardView()
{
    // The card display clears what is shown; the window does nothing else here.
    m_cardDisplay->clearCardView();
}
