/*
 * A sheet for changing the stored file name of the current card. When it opens, it shows the
 * card's slot from the result list, its stored name and path, and puts that name in the edit
 * field. Change, or Return or Enter in the field or on Change, checks the name against the export
 * name rule and stores it through StoredNames::rename. It then brings the main window's labels and
 * the card's result row up to date. The sheet closes afterwards unless the name was refused, and
 * Esc closes it from any of its controls.
 */
#include "export/winChangeFileName_MACOS_sheet.h"

#include "app/App.h"
#include "app/StoreConnection.h"
#include "export/ExportNames.h"
#include "export/StoredNames.h"
#include "platform/ControlEvents.h"
#include "platform/ControlPlacement.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/EdgeLocks.h"
#include "platform/Keys.h"
#include "platform/SheetBanner.h"
#include "shared/ResultListModel.h"
#include "shared/WindowServices.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// instance() hands its maker to this holder, which builds the sheet over the given window.
LiveSheet<winChangeFileName_MACOS_sheet> g_changeNameSheet;

// Value labels start here and run to 20 short of the sheet's right edge.
constexpr int ChangeValueLeft = 155;

// Value labels are locked left, top and right, so they widen with the sheet; caption labels stay
// put.
QLabel *makeChangeNameLabel(QWidget *sheet, const QString &name, const QString &text, const QRect &geometry,
                            Qt::Alignment alignment, EdgeLocks::Locks locks)
{
    auto *label = placeControl(new QLabel(text, sheet), name, geometry, locks); // it shows stored names
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

// Both buttons share top 144 and an 80 by 20 size. Only the first left differs, and m_resizing
// moves them afterwards.
QPushButton *makeChangeNameButton(QWidget *sheet, const QString &name, const QString &caption, int left)
{
    auto *button = new QPushButton(caption, sheet);
    button->setObjectName(name);
    button->setGeometry(left, 144, 80, 20);
    LabelFit::install(button);
    // Return and Enter are the sheet's keys (its table), not the dialog's.
    Sheet::withoutDefaultHabits(button);
    EdgeLocks::set(button, EdgeLocks::Left | EdgeLocks::Bottom);
    return button;
}

} // namespace

winChangeFileName_MACOS_sheet *winChangeFileName_MACOS_sheet::instance(Exporter &owner, QWidget *over)
{
    return g_changeNameSheet.get([&owner, over] { return new winChangeFileName_MACOS_sheet(owner, over); });
}

// Event_Open fills controls that CreateControls builds, so the three calls must run in this order.
winChangeFileName_MACOS_sheet::winChangeFileName_MACOS_sheet(Exporter &owner, QWidget *over)
    : Sheet(over, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , ui(owner.controls())
    , win(owner.window())
{
    Layout();
    CreateControls();
    Event_Open();
}

void winChangeFileName_MACOS_sheet::Layout()
{
    setObjectName(QStringLiteral("winChangeFileName_MACOS_sheet"));
    setWindowTitle(QStringLiteral("Change File Name"));
    resize(Width, Height);
    setMinimumSize(Width, Height);
    // Height is fixed and width can grow from Width, the sheet's fixed vertical size.
    setMaximumSize(32000, Height);
    setSizeGripEnabled(false);
}

void winChangeFileName_MACOS_sheet::CreateControls()
{
    _CreateControls0();
}

void winChangeFileName_MACOS_sheet::_CreateControls0()
{
    constexpr EdgeLocks::Locks LT = EdgeLocks::Left | EdgeLocks::Top;
    constexpr EdgeLocks::Locks LTR = LT | EdgeLocks::Right;
    const int valueWidth = Width - 20 - ChangeValueLeft;

    // 1
    FileNameTextFieldNew = new QLineEdit(this);
    FileNameTextFieldNew->setObjectName(QStringLiteral("FileNameTextFieldNew"));
    // Locked left, top and right, so this field stretches with the sheet from its 441 width.
    FileNameTextFieldNew->setGeometry(149, 107, 441, 22);
    {
        QPalette palette = FileNameTextFieldNew->palette();
        palette.setColor(QPalette::Base, Qt::white);
        FileNameTextFieldNew->setPalette(palette);
    }
    EdgeLocks::set(FileNameTextFieldNew, LTR);
    // The hook returns true when it handled the key, so that key goes no further.
    ControlEvents::of(FileNameTextFieldNew)->keyDown = [this](const QString &key) {
        return FileNameTextFieldNew_KeyDown(key);
    };

    // 2 to 4
    FileNameLabelCurrentName = makeChangeNameLabel(this, QStringLiteral("FileNameLabelCurrentName"),
                                                   QStringLiteral("Curent File Name"), QRect(20, 60, 120, 20),
                                                   Qt::AlignRight, LT);
    // This design text stays visible only when the card's row cannot be read.
    FileNameLabelCurrentNameData = makeChangeNameLabel(this, QStringLiteral("FileNameLabelCurrentNameData"),
                                                       QStringLiteral("Curent File Name"),
                                                       QRect(ChangeValueLeft, 60, valueWidth, 20), Qt::AlignLeft, LTR);
    FileNameLabelNew = makeChangeNameLabel(this, QStringLiteral("FileNameLabelNew"), QStringLiteral("New File Name"),
                                           QRect(20, 107, 124, 20), Qt::AlignRight, LT);

    // 5, 6: the title strip, 25 high.
    TitleRectangleColor = new SheetTitleStrip(this, QStringLiteral("Change File Name"),
                                              QStringLiteral("TitleRectangleColor"),
                                              QStringLiteral("TitleRectangleText"));
    TitleRectangleColor->setStripHeight(25);
    TitleRectangleColor->setLabelPlacement(1, 20);
    TitleRectangleColor->setTitleTextSize(0);
    TitleRectangleText = TitleRectangleColor->label();

    // 7, 8
    PushButtonCancel = makeChangeNameButton(this, QStringLiteral("PushButtonCancel"), QStringLiteral("Cancel"), 315);
    connect(PushButtonCancel, &QPushButton::clicked, this, &winChangeFileName_MACOS_sheet::PushButtonCancel_Action);
    ControlEvents::of(PushButtonCancel)->keyDown = [this](const QString &key) { return PushButtonCancel_KeyDown(key); };
    PushButtonChange = makeChangeNameButton(this, QStringLiteral("PushButtonChange"), QStringLiteral("Change"), 215);
    connect(PushButtonChange, &QPushButton::clicked, this, &winChangeFileName_MACOS_sheet::PushButtonChange_Action);
    ControlEvents::of(PushButtonChange)->keyDown = [this](const QString &key) { return PushButtonChange_KeyDown(key); };

    // 9 to 12
    CardNumberLabel = makeChangeNameLabel(this, QStringLiteral("CardNumberLabel"), QStringLiteral("Card Slot"),
                                          QRect(20, 37, 120, 20), Qt::AlignRight, LT);
    CardNumberData = makeChangeNameLabel(this, QStringLiteral("CardNumberData"), QStringLiteral("Card Slot"),
                                         QRect(ChangeValueLeft, 37, valueWidth, 20), Qt::AlignLeft, LTR);
    FileNameLabelCurrentPath = makeChangeNameLabel(this, QStringLiteral("FileNameLabelCurrentPath"),
                                                   QStringLiteral("Path"), QRect(20, 82, 120, 20), Qt::AlignRight, LT);
    FileNameLabelCurrentPathData = makeChangeNameLabel(this, QStringLiteral("FileNameLabelCurrentPathData"),
                                                       QStringLiteral("Path"),
                                                       QRect(ChangeValueLeft, 82, valueWidth, 20), Qt::AlignLeft, LTR);

    // Tab goes from the field to Change, then to Cancel.
    setTabOrder(FileNameTextFieldNew, PushButtonChange);
    setTabOrder(PushButtonChange, PushButtonCancel);
}

void winChangeFileName_MACOS_sheet::Event_Open()
{
    const qint64 id = App::instance().cardState().currentRowId();
    // The slot is that of the row holding this card; none when no row does.
    const ResultListModel *rows = win.searchResultsModel();
    // findRowId gives a negative row when the list lacks the card, and the slot is then blank.
    const int row = rows->findRowId(id);
    CardNumberData->setText(row >= 0 ? rows->cell(row, ResultListModel::SlotColumn) : QString());
    try {
        Query q = StoreConnection::connected().select(
            QStringLiteral("select p_fileName, p_path from cards where rowID = ?;"), {id});
        // When no card has the id, m_loadedName stays unset, so whatever is typed is trimmed.
        if (q.next()) {
            // Holding the exact stored text lets m_changeFileName tell an untouched name from a
            // typed one.
            m_loadedName = q.text(0);
            FileNameLabelCurrentNameData->setText(q.text(0));
            FileNameTextFieldNew->setText(q.text(0));
            FileNameLabelCurrentPathData->setText(q.text(1));
        }
    } catch (const DatabaseError &) {
        // The labels keep their design texts; Cancel and Esc still close.
    }
    FileNameTextFieldNew->setFocus();
}

// Returns whether the sheet may close; only a refused name keeps it open for another try.
bool winChangeFileName_MACOS_sheet::m_changeFileName()
{
    // A name left as loaded is stored again as it is ("notes.txt " names its
    // own file); a typed one is trimmed.
    const QString typed = FileNameTextFieldNew->text();
    // Loaded "notes.txt " left untouched is stored unchanged, while a typed " a.txt " becomes
    // "a.txt". Text edited back to the loaded name also counts as untouched.
    const QString name = m_loadedName && typed == *m_loadedName ? typed : typed.trimmed();
    // Blank or all-space input changes nothing, and the sheet closes.
    if (name.isEmpty())
        return true; // nothing to store
    // The stored name becomes a file name in every export.
    const QString refused = ExportNames::refusal(name);
    // The refusal text is shown and the field keeps what was typed.
    if (!refused.isEmpty()) {
        Dialogs::message(this, refused);
        return false;
    }
    // The id is read again at the time of the change, not taken from when the sheet opened.
    const qint64 id = App::instance().cardState().currentRowId();
    std::optional<StoredNames::Renamed> renamed;
    try {
        renamed = StoredNames::rename(StoreConnection::connected(), id, name);
    } catch (const DatabaseError &error) {
        Dialogs::message(this, QStringLiteral("The file name could not be changed: ") + error.message().trimmed());
        return true;
    }
    if (!renamed) {
        Dialogs::message(this, QStringLiteral("The file name could not be changed: the card is no longer in the "
                                              "card store."));
        return true;
    }
    // The window's labels belong to the card it shows.
    if (id == App::instance().cardState().shownRowId()) {
        // The read-back values are used, so the labels match the store.
        ui.LabelFilenameData->setText(renamed->fileName);
        ui.LabelNativepathData->setText(renamed->path);
    }
    ResultListModel *rows = win.searchResultsModel();
    const int row = rows->findRowId(id);
    // A card not in the list leaves the list untouched.
    if (row >= 0) {
        rows->setCell(row, ResultListModel::FileNameColumn, renamed->fileName);
        rows->setCell(row, ResultListModel::PathColumn, renamed->path);
    }
    return true;
}

void winChangeFileName_MACOS_sheet::changeAndClose()
{
    if (m_changeFileName())
        close();
}

// ---- Keys and buttons ----

bool winChangeFileName_MACOS_sheet::FileNameTextFieldNew_KeyDown(const QString &key)
{
    const int code = keyCodeOfText(key);
    // Return and Enter store the name just as the Change button does.
    if (code == KeyCode::Return || code == KeyCode::Enter) {
        changeAndClose();
        return true;
    }
    if (code == KeyCode::Esc) {
        close();
        return true;
    }
    // Other keys go on to the field's own handling.
    return false;
}

bool winChangeFileName_MACOS_sheet::PushButtonChange_KeyDown(const QString &key)
{
    // On Change, the keys act as they do in the field: Return and Enter change, Esc closes.
    return FileNameTextFieldNew_KeyDown(key);
}

bool winChangeFileName_MACOS_sheet::PushButtonCancel_KeyDown(const QString &key)
{
    // Cancel handles only Esc; Return and Enter on it do nothing here.
    if (keyCodeOfText(key) != KeyCode::Esc)
        return false;
    close();
    return true;
}

void winChangeFileName_MACOS_sheet::PushButtonChange_Action()
{
    changeAndClose();
}

void winChangeFileName_MACOS_sheet::PushButtonCancel_Action()
{
    close();
}

bool winChangeFileName_MACOS_sheet::Event_KeyDown(const QString &key)
{
    // Esc closes the sheet, yet false is returned, so the key is never marked handled here.
    if (keyCodeOfText(key) == KeyCode::Esc)
        close();
    return false;
}

// ---- Size ----

void winChangeFileName_MACOS_sheet::resizeEvent(QResizeEvent *event)
{
    Sheet::resizeEvent(event);
    // The buttons are centered again after the base class has handled the new size.
    m_resizing();
}

void winChangeFileName_MACOS_sheet::m_resizing()
{
    // Until both buttons exist there is nothing to center.
    if (!PushButtonChange || !PushButtonCancel)
        return;
    // For example, a sheet 600 wide with two buttons 80 wide gives (600-80-80-20)/2 = 210: Change
    // sits at 210 and Cancel at 310.
    const int left = int((width() - PushButtonChange->width() - PushButtonCancel->width() - 20) / 2.0);
    PushButtonChange->move(left, PushButtonChange->y());
    PushButtonCancel->move(left + PushButtonChange->width() + 20, PushButtonCancel->y());
}
