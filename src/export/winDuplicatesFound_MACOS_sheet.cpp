/*
 * Runs the sheet that lists cards whose stored path another card also holds; instance() hands out
 * a single live sheet through g_duplicatesSheet. The list is filled from a database query just
 * after the first show. It is cleared whenever the sheet becomes active again, and refilled by one
 * 250 ms shot of Timer_refreshList. A click on a row makes that row's card the current card in
 * CardState, and a double click then asks the exporter for the change-file-name sheet. On closing,
 * done() stops the timer and sets the current card back to the card the main window shows, or to
 * the card that was current when the sheet was made.
 */
#include "export/winDuplicatesFound_MACOS_sheet.h"

#include "app/App.h"
#include "app/StoreConnection.h"
#include "export/Exporter.h"
#include "export/StoredNames.h"
#include "platform/ControlEvents.h"
#include "platform/ControlPlacement.h"
#include "platform/DataView.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/EdgeLocks.h"
#include "platform/Keys.h"
#include "platform/ModeTimer.h"
#include "platform/SheetBanner.h"
#include "shared/ResultListModel.h"
#include "shared/WindowServices.h"

#include <QHeaderView>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

// instance() asks this holder for the live sheet and passes it the factory that builds a new one.
LiveSheet<winDuplicatesFound_MACOS_sheet> g_duplicatesSheet;

// The rows of the duplicates list: the result list's rows, with the running
// number headed "Row".
class DuplicateListModel : public ResultListModel
{
public:
    using ResultListModel::ResultListModel;

    // Only the heading of the running-number column changes. Every other heading, and all of the
    // row data, come from ResultListModel.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section == SlotColumn)
            return QStringLiteral("Row");
        return ResultListModel::headerData(section, orientation, role);
    }
};

// Every key handler below uses this test, so each of them treats Esc the same way.
bool isEscKey(const QString &key)
{
    return keyCodeOfText(key) == KeyCode::Esc;
}

} // namespace

winDuplicatesFound_MACOS_sheet *winDuplicatesFound_MACOS_sheet::instance(Exporter &owner)
{
    return g_duplicatesSheet.get([&owner] { return new winDuplicatesFound_MACOS_sheet(owner); });
}

// The current card is recorded at construction, so done() has a card to fall back on when
// shownRowId() is 0.
winDuplicatesFound_MACOS_sheet::winDuplicatesFound_MACOS_sheet(Exporter &owner)
    : Sheet(owner.window().windowWidget(),
            Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                | Qt::WindowMinMaxButtonsHint)
    , m_exporter(owner)
    , m_cardRowIDAtOpening(App::instance().cardState().currentRowId())
{
    Layout();
    CreateControls();
}

void winDuplicatesFound_MACOS_sheet::Layout()
{
    setObjectName(QStringLiteral("winDuplicatesFound_MACOS_sheet"));
    setWindowTitle(QStringLiteral("Duplicate File Names Found"));
    // The sheet starts at 600 by 400, which is also its smallest size. It can grow, and m_resizing
    // keeps Close centred as it does.
    resize(Width, Height);
    setMinimumSize(Width, Height);
    setMaximumSize(32000, 32000);
    setSizeGripEnabled(false);
}

void winDuplicatesFound_MACOS_sheet::CreateControls()
{
    _CreateControls0();
}

void winDuplicatesFound_MACOS_sheet::_CreateControls0()
{
    // 1
    // Two lines (a label breaks lines at a line feed, not at a carriage return).
    LabelInstructions = placeControl(new QLabel(QStringLiteral("Filenames must be unique.") + QChar(10)
                                                    + QStringLiteral("Double click a row to change the filename."),
                                                this),
                                     QStringLiteral("LabelInstructions"), QRect(20, 39, 560, 35));
    LabelInstructions->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    LabelInstructions->setWordWrap(true);
    {
        QPalette palette = LabelInstructions->palette();
        palette.setColor(QPalette::WindowText, QColor(0x04, 0x33, 0xFF));
        LabelInstructions->setPalette(palette);
    }
    EdgeLocks::set(LabelInstructions, EdgeLocks::Left | EdgeLocks::Top | EdgeLocks::Right);

    // 2: the list, filled when the sheet is shown.
    listboxDuplicatePaths = new DataView(this, QStringLiteral("listboxDuplicatePaths"));
    listboxDuplicatePaths->setGeometry(20, 86, 560, 265);
    EdgeLocks::set(listboxDuplicatePaths, EdgeLocks::Left | EdgeLocks::Top | EdgeLocks::Right | EdgeLocks::Bottom);
    m_rows = new DuplicateListModel(listboxDuplicatePaths);
    listboxDuplicatePaths->setModel(m_rows);
    listboxDuplicatePaths->setHasHeading(true);
    listboxDuplicatePaths->setDefaultRowHeight(22);
    listboxDuplicatePaths->setColumnWidths(QStringLiteral("0,50,125,*"));
    listboxDuplicatePaths->setSelectionMode(QAbstractItemView::SingleSelection);
    listboxDuplicatePaths->setSelectionBehavior(QAbstractItemView::SelectRows);
    listboxDuplicatePaths->setAlternatingRowColors(true);
    listboxDuplicatePaths->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    listboxDuplicatePaths->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    listboxDuplicatePaths->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listboxDuplicatePaths->horizontalHeader()->setSectionsMovable(false);
    listboxDuplicatePaths->setAttribute(Qt::WA_MacShowFocusRect, false);
    {
        QPalette palette = listboxDuplicatePaths->palette();
        palette.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xFF));
        // Alternate rows use a light grey with alpha 0xFF − 123 = 132, so that colour is only
        // partly opaque.
        palette.setColor(QPalette::AlternateBase, QColor(0xEB, 0xEB, 0xEB, 0xFF - 123));
        palette.setColor(QPalette::Text, QColor(0x21, 0x21, 0x21));
        palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x60, 0x60, 0x60));
        palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x88, 0x88, 0x88));
        listboxDuplicatePaths->setPalette(palette);
    }
    listboxDuplicatePaths->cellClick = [this](int row, int column, int x, int y) {
        return listboxDuplicatePaths_CellClick(row, column, x, y);
    };
    listboxDuplicatePaths->cellDoubleClick = [this](int row, int column) {
        return listboxDuplicatePaths_CellDoubleClick(row, column);
    };
    ControlEvents::of(listboxDuplicatePaths)->keyDown = [this](const QString &key) {
        return listboxDuplicatePaths_KeyDown(key);
    };

    // 3, 4: the title strip, 27 high, and its title.
    TitleRectangleColor = new SheetTitleStrip(this, QStringLiteral("Duplicates Found"),
                                              QStringLiteral("TitleRectangleColor"),
                                              QStringLiteral("TitileRectangleLabel"));
    TitleRectangleColor->setStripHeight(27);
    TitleRectangleColor->setLabelPlacement(3, 20);
    TitleRectangleColor->setTitleTextSize(0);
    TitileRectangleLabel = TitleRectangleColor->label();

    // 5: Close, the default button.
    PushButtonClose = new QPushButton(QStringLiteral("Close"), this);
    PushButtonClose->setObjectName(QStringLiteral("PushButtonClose"));
    PushButtonClose->setGeometry(260, 363, 80, 20);
    asDefaultButton(PushButtonClose);
    setKeyRule(ReturnPresses::DefaultButton, PushButtonClose);
    EdgeLocks::set(PushButtonClose, EdgeLocks::Left | EdgeLocks::Bottom);
    connect(PushButtonClose, &QPushButton::clicked, this, &winDuplicatesFound_MACOS_sheet::PushButtonClose_Action);
    ControlEvents::of(PushButtonClose)->keyDown = [this](const QString &key) { return PushButtonClose_KeyDown(key); };

    // 6
    Timer_refreshList = new ModeTimer(QStringLiteral("Timer_refreshList"), 250, this);
    connect(Timer_refreshList, &ModeTimer::action, this, &winDuplicatesFound_MACOS_sheet::Timer_refreshList_Action);

    setTabOrder(listboxDuplicatePaths, PushButtonClose);
}

// ---- Filling ----

void winDuplicatesFound_MACOS_sheet::showEvent(QShowEvent *event)
{
    Sheet::showEvent(event);
    // showEvent runs on every show. m_opened keeps the fill to the first one.
    if (m_opened)
        return;
    m_opened = true;
    // Filled once the sheet is up, so that a failed fill closes a shown sheet.
    QTimer::singleShot(0, this, [this] {
        // The sheet can be closed between the show and this zero-delay shot. A sheet that is
        // already closed is not filled.
        if (!isClosed())
            listboxDuplicatePaths_Open();
    });
}

void winDuplicatesFound_MACOS_sheet::listboxDuplicatePaths_Open()
{
    m_duplicateFileNameCheck();
}

void winDuplicatesFound_MACOS_sheet::m_duplicateFileNameCheck()
{
    try {
        // Any DatabaseError from the query or the fill shows a message and closes the sheet. That
        // is why the first fill waits until the sheet is up.
        Query query = StoredNames::duplicateCards(StoreConnection::connected(), Exporter::pathCase());
        m_rows->fill(query, true); // the running number counts 1, 2, 3 ... from the top
    } catch (const DatabaseError &) {
        Dialogs::message(this, QStringLiteral("Error"));
        close();
    }
}

void winDuplicatesFound_MACOS_sheet::Timer_refreshList_Action()
{
    // The rows are cleared before the query is run again, so the list holds only what the new
    // query returns.
    m_rows->clear();
    m_duplicateFileNameCheck();
}

void winDuplicatesFound_MACOS_sheet::Event_Activate()
{
    // Rows are removed at once, and the list is read again on the timer's single shot 250 ms later
    // rather than here.
    m_rows->clear();
    Timer_refreshList->setMode(ModeTimer::Mode::Single);
}

void winDuplicatesFound_MACOS_sheet::changeEvent(QEvent *event)
{
    Sheet::changeEvent(event);
    // ActivationChange arrives both when the sheet gains focus and when it loses it. Only gaining
    // focus, on a sheet still open, refreshes the list, for example on coming back from the
    // change-file-name sheet.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !isClosed())
        Event_Activate();
}

// ---- Clicks ----

bool winDuplicatesFound_MACOS_sheet::listboxDuplicatePaths_CellClick(int row, int, int, int)
{
    // Negative row numbers are refused as well as those at or beyond rowCount(). In either case
    // the selection and the current card stay as they were.
    if (row < 0 || row >= m_rows->rowCount())
        return false; // a click below the rows changes nothing
    listboxDuplicatePaths->setListIndex(row);
    // The clicked row's id becomes CardState's current card, which is the card the
    // change-file-name sheet acts on.
    App::instance().cardState().setCurrentRowId(m_rows->rowId(row));
    return false;
}

bool winDuplicatesFound_MACOS_sheet::listboxDuplicatePaths_CellDoubleClick(int row, int)
{
    if (row < 0 || row >= m_rows->rowCount())
        return false;
    // The first click of the double click made its card the current card.
    m_exporter.showChangeFileNameSheet(this);
    // The timer is set after the change sheet has been asked for. Its single shot then reads the
    // list again, so a renamed card can leave the list.
    Timer_refreshList->setMode(ModeTimer::Mode::Single);
    return false;
}

// ---- Keys and closing ----

bool winDuplicatesFound_MACOS_sheet::listboxDuplicatePaths_KeyDown(const QString &key)
{
    // Only Esc is handled here. It closes the sheet and returns true; every other key returns
    // false and goes on to the list.
    if (!isEscKey(key))
        return false;
    close();
    return true;
}

bool winDuplicatesFound_MACOS_sheet::PushButtonClose_KeyDown(const QString &key)
{
    if (isEscKey(key))
        close();
    // Returns true only for Esc, which marks it as handled. Other keys, such as Space, are left to
    // the button.
    return isEscKey(key);
}

void winDuplicatesFound_MACOS_sheet::PushButtonClose_Action()
{
    close();
}

bool winDuplicatesFound_MACOS_sheet::Event_KeyDown(const QString &key)
{
    // Esc closes the sheet here, but the handler still returns false, unlike the list and button
    // handlers.
    if (isEscKey(key))
        close();
    return false;
}

void winDuplicatesFound_MACOS_sheet::done(int result)
{
    // The timer stop and the card restore run only while the sheet is not yet closed.
    if (!isClosed()) {
        Timer_refreshList->setMode(ModeTimer::Mode::Off);
        // The current card is again the card the main window shows.
        App &app = App::instance();
        CardState &state = app.cardState();
        // For example, if the main window shows card 12, card 12 becomes current again, whichever
        // row was clicked. If shownRowId() is 0, the card recorded at construction is restored.
        state.setCurrentRowId(state.shownRowId() != 0 ? state.shownRowId() : m_cardRowIDAtOpening);
    }
    Sheet::done(result);
}

// ---- Size ----

void winDuplicatesFound_MACOS_sheet::resizeEvent(QResizeEvent *event)
{
    Sheet::resizeEvent(event);
    m_resizing();
}

void winDuplicatesFound_MACOS_sheet::m_resizing()
{
    // The null test covers a resize handled before the button exists. At a width of 600, the
    // 80-wide button goes to x = (600 − 80) / 2 = 260, its place at creation.
    if (PushButtonClose)
        PushButtonClose->move(int((width() - PushButtonClose->width()) / 2.0), PushButtonClose->y());
}
