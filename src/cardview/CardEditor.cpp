// Editing the shown card: its text areas, the unsaved-changes state, saving,
// the save/discard/cancel answer, new empty cards and the file-information
// panel.

#include "cardview/CardEditor.h"

#include "app/App.h"
#include "app/StoreConnection.h"
#include "cardview/CardAreaText.h"
#include "cardview/CardDisplay.h"
#include "cardview/CardEdits.h"
#include "cardview/CardSave.h"
#include "cardview/winSaveRevertOrCancel_MACOS_sheet.h"
#include "platform/CooperativeThread.h"
#include "platform/DataView.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/EdgeLocks.h"
#include "platform/Keys.h"
#include "platform/ModeTimer.h"
#include "platform/Paths.h"
#include "platform/PictureCanvas.h"
#include "platform/WindowSplitter.h"
#include "shared/CardAreaLook.h"
#include "shared/NewCard.h"
#include "shared/ResultListModel.h"
#include "shared/WindowServices.h"
#include "shared/winMainProperties.h"

#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTextCursor>
#include <QTextDocument>

#include <utility>

namespace {

bool isType(const QString &type, const char *name)
{
    return type.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace

CardEditor::CardEditor(const Controls &controls, winMainProperties &properties, WindowServices &window,
                       CardDisplay &display)
    : QObject(window.windowWidget())
    , ui(controls)
    , props(properties)
    , win(window)
    , m_display(display)
{
}

int CardEditor::indexOf(const QPlainTextEdit *area) const
{
    return area == ui.cardDataTextAreaWrap ? 0 : 1;
}

// ---- Card text editing ----

void CardEditor::cardDataTextAreaWrapNoWrap_TextChange()
{
    textChange(ui.cardDataTextAreaWrapNoWrap);
}

void CardEditor::cardDataTextAreaWrap_TextChange()
{
    textChange(ui.cardDataTextAreaWrap);
}

void CardEditor::cardDataTextAreaWrapNoWrap_GotFocus()
{
    props.setControlNameWithFocus(QStringLiteral("cardDataTextAreaWrapNoWrap"));
}

void CardEditor::cardDataTextAreaWrap_GotFocus()
{
    props.setControlNameWithFocus(QStringLiteral("cardDataTextAreaWrap"));
}

void CardEditor::cardArea_ContentsChange(QPlainTextEdit *area, int from, int removed, int added)
{
    if (textSetByProgram(area))
        return;
    const int index = indexOf(area);
    m_change[index] = {from, removed, added};
    ++m_changes[index];
}

void CardEditor::textChange(QPlainTextEdit *area)
{
    const int index = indexOf(area);
    const Change change = std::exchange(m_change[index], Change{});
    const int changes = std::exchange(m_changes[index], 0);
    // Rows of a card too long to edit are not its text.
    if (App::instance().cardState().shownInRows())
        return;

    if (const QString *given = textSetByProgram(area)) {
        // Text the program puts in is taken as given, never read back. The
        // stored text as loaded is not tested: a card stored over the limit
        // loads quietly.
        if (given->size() > CardEdits::Limit && *given != props.cardOriginalText() && CardEdits::overLimit(*given)) {
            refuseOverLimit(area, 0);
            return;
        }
        props.setCardNewText(*given);
        mCardShowDirtyOrClean();
        return;
    }

    // An edit. The length in UTF-16 units costs nothing; the characters are
    // counted only past the limit in units.
    const qsizetype length = area->document()->characterCount() - 1;
    if (length > CardEdits::Limit && changeFits(length, change, changes)) {
        // Counted from the accepted text and the change: a refused key
        // reads and puts back only its own span.
        const QString added = CardEdits::textOf(area->document(), change.from, change.added);
        const QStringView accepted(props.cardNewText());
        const qsizetype count = CardEdits::characterCount(accepted)
            - CardEdits::characterCount(accepted.mid(change.from, change.removed)) + CardEdits::characterCount(added);
        if (count > CardEdits::Limit) {
            refuseChange(area, change);
            return;
        }
        props.replaceInCardNewText(change.from, change.removed, added);
    } else if (length > CardEdits::Limit) {
        QString text = CardEdits::textOf(area->document());
        if (CardEdits::overLimit(text)) {
            refuseOverLimit(area, change.from);
            return;
        }
        props.setCardNewText(std::move(text));
    } else {
        props.setCardNewText(editedText(area, length, change, changes));
    }
    mCardShowDirtyOrClean();
}

QString CardEditor::editedText(const QPlainTextEdit *area, qsizetype length, const Change &change, int changes)
{
    // The text before the change is the last accepted one: only the changed
    // range is read from the area. Anything that does not add up reads the
    // whole text.
    if (!changeFits(length, change, changes))
        return CardEdits::textOf(area->document());
    QString text = std::move(props.cardNewText());
    text.replace(change.from, change.removed, CardEdits::textOf(area->document(), change.from, change.added));
    return text;
}

bool CardEditor::changeFits(qsizetype length, const Change &change, int changes) const
{
    const QString &text = props.cardNewText();
    return changes == 1 && change.from >= 0 && change.removed >= 0 && change.added >= 0
        && change.from + qsizetype(change.removed) <= text.size() && change.from + qsizetype(change.added) <= length
        && text.size() - change.removed + change.added == length;
}

// The refused change is taken back before the message box shows, so that
// the card behind the box never shows it.
void CardEditor::refuseChange(QPlainTextEdit *area, const Change &change)
{
    // The change's span takes back what it replaced; the accepted text
    // stands, with the earlier edits.
    const QString accepted = props.cardNewText();
    replaceAreaSpanFromProgram(area, change.from, change.added, accepted.mid(change.from, change.removed), accepted);
    QTextCursor cursor = area->textCursor();
    cursor.setPosition(std::clamp(change.from, 0, int(accepted.size())));
    area->setTextCursor(cursor);
    Dialogs::message(win.windowWidget(), QStringLiteral("Cannot exceed 1 million characters in a single card."));
}

void CardEditor::refuseOverLimit(QPlainTextEdit *area, int at)
{
    // Only the refused change goes: the area takes the last accepted text
    // back, with the earlier edits.
    const QString accepted = props.cardNewText();
    setAreaTextFromProgram(area, accepted);
    QTextCursor cursor = area->textCursor();
    cursor.setPosition(std::clamp(at, 0, int(accepted.size())));
    area->setTextCursor(cursor);
    Dialogs::message(win.windowWidget(), QStringLiteral("Cannot exceed 1 million characters in a single card."));
}

bool CardEditor::_CardEdit_Action(int)
{
    win.focusCardTextArea();
    return true;
}

// ---- Unsaved-changes state ----

bool CardEditor::storedTextHoldsCr()
{
    // Kept per stored text: holding a copy of it keeps its data from being
    // reused, so equal data means the same text.
    if (m_crCheckedText.constData() != props.cardOriginalText().constData()
        || m_crCheckedText.size() != props.cardOriginalText().size()) {
        m_crCheckedText = props.cardOriginalText();
        m_crCheckedHoldsCr = m_crCheckedText.contains(QLatin1Char('\r'));
    }
    return m_crCheckedHoldsCr;
}

void CardEditor::mCardShowDirtyOrClean()
{
    CardState &state = App::instance().cardState();
    const bool dirty = CardEdits::textsDiffer(props.cardOriginalText(), props.cardNewText(), storedTextHoldsCr());
    // A change of the state sets the controls through its signal; the same
    // state sets them again, as the card's text was checked again.
    if (dirty != state.dirty())
        state.setDirty(dirty);
    else
        win.applyCardControls();
}

// ---- Saving ----

bool CardEditor::m_cardDataUpdate(const QString &text)
{
    // The card saved is the card shown: the one whose text the display put
    // in the areas, by the id it read.
    const CardDisplay::ShownCard &card = m_display.shownCard();
    auto refuse = [this](const QString &why) {
        Dialogs::message(win.windowWidget(), why);
        return false;
    };
    if (card.rowId == 0 || App::instance().cardState().shownInRows())
        return refuse(QStringLiteral("The card was not saved: no card's text is shown for editing."));
    // A binary card's data is its hex; text written beside it would become
    // part of its data.
    if (isType(card.fileType, "Binary"))
        return refuse(QStringLiteral("The card was not saved: a binary card's data cannot be replaced by text."));

    // Every character not edited goes back as the bytes it was read from.
    const CardSave::Encoded encoded = CardSave::encode(text, card.form);
    const QDateTime now = QDateTime::currentDateTime();
    int changed = 0;
    try {
        changed = CardSave::writeText(StoreConnection::connected(), card.rowId, text, encoded.bytes, now);
    } catch (const DatabaseError &error) {
        return refuse(CardSave::failureText(error));
    }
    if (changed != 1)
        return refuse(CardSave::missingRowText());
    m_display.cardSaved(encoded.form);
    if (encoded.becameUtf8) {
        props.setBannerMessage(CardSave::becameUtf8Banner());
        ui.CanvasBanner->setVisible(true);
        ui.CanvasBanner->update();
    }

    ui.sliderCardNumber->setEnabled(true);
    ui.sliderCardNumber->update();
    ui.cardTextFieldFind->setEnabled(true);
    ui.cardTextFieldFind->update();
    ui.ListboxSearchResults->setEnabled(true);
    ui.ListboxSearchResults->viewport()->update();
    win.m_cardDisplaySelectedRowID();
    return true;
}

bool CardEditor::saveSteps(bool *saved)
{
    App &app = App::instance();
    if (saved)
        *saved = false;
    if (!app.cardState().dirty())
        return false;
    // Nothing changes when the text was not written: the edit, the "*" and
    // the locks stay.
    if (!m_cardDataUpdate(props.cardNewText()))
        return true;
    props.setCardOriginalText(props.cardNewText());
    mCardShowDirtyOrClean();
    if (saved)
        *saved = true;
    return true;
}

bool CardEditor::CanBtnSave_MouseDown(int, int)
{
    saveSteps();
    return false;
}

bool CardEditor::CanBtnSave_KeyDown(const QString &key)
{
    const int code = keyCodeOfText(key);
    if (code == KeyCode::Return || code == KeyCode::Enter)
        return saveSteps();
    return win.toolButtonFocusKey(code, ui.CanBtnCardAdd, ui.CanBtnImport);
}

bool CardEditor::_FileSave_Action()
{
    return saveSteps();
}

// ---- The save/discard/cancel answer ----

QString CardEditor::askSaveRevertOrCancel()
{
    winSaveRevertOrCancel_MACOS_sheet::Show(*this, win.windowWidget());
    // The answer is this asker's: read once, then cleared, so that no later
    // call carries it out again.
    App &app = App::instance();
    const QString answer = app.saveRevertOrCancel().toLower();
    app.setSaveRevertOrCancel(QString());
    return answer;
}

void CardEditor::startDisplayIfIdle()
{
    if (!ui.Thread_CardDisplayRequestedID->isRunning())
        ui.Thread_CardDisplayRequestedID->start();
}

void CardEditor::m_saveRevertOrCancelAction()
{
    App &app = App::instance();
    const QString answer = app.saveRevertOrCancel().toLower();
    if (answer == QLatin1String("save")) {
        // Saved, the card is clean at once; a save that failed has told
        // why and keeps the edit, and counts as "cancel".
        bool saved = false;
        saveSteps(&saved);
        if (!saved && app.cardState().dirty()) {
            app.setSaveRevertOrCancel(QStringLiteral("cancel"));
            return;
        }
        startDisplayIfIdle();
    } else if (answer == QLatin1String("revert")) {
        // The stored text goes back at once, so the card is clean before
        // the asker moves on; the display reads the card again.
        props.setCardNewText(props.cardOriginalText());
        m_display.cardAreaText()->setText(props.cardOriginalText());
        mCardShowDirtyOrClean();
        startDisplayIfIdle();
    }
}

// ---- Leaving the card text by keys ----

bool CardEditor::cardDataTextAreaWrapNoWrap_KeyDown(const QString &key)
{
    return areaKeyDown(ui.cardDataTextAreaWrapNoWrap, key);
}

bool CardEditor::cardDataTextAreaWrap_KeyDown(const QString &key)
{
    return areaKeyDown(ui.cardDataTextAreaWrap, key);
}

bool CardEditor::areaKeyDown(QPlainTextEdit *area, const QString &key)
{
    const App &app = App::instance();
    const int code = keyCodeOfText(key);
    // Leaving for target: at once while the card is clean, else after the
    // sheet's save or discard; its cancel keeps the focus in the area. No
    // answer leaves the key to the next rule.
    auto leaveTo = [&](QWidget *target) {
        if (app.cardState().dirty()) {
            const QString answer = askSaveRevertOrCancel();
            if (answer == QLatin1String("cancel")) {
                area->setFocus();
                return true;
            }
            if (answer != QLatin1String("save") && answer != QLatin1String("revert"))
                return false;
        }
        target->setFocus();
        return true;
    };
    // The modifiers held as the key came: a sheet shown by one rule changes
    // what is held before the next rule is tried. Control+Tab takes the
    // Control key (Qt's Meta) or, as on this system the key so named, Qt's
    // Control.
    const bool control = Keyboard::controlKey() || Keyboard::commandKey();
    const bool shift = Keyboard::shiftKey();
    if (code == KeyCode::Tab && control && leaveTo(ui.sliderCardNumber))
        return true;
    if (code == KeyCode::Tab && shift) {
        if (app.cardState().dirty()) {
            const QString answer = askSaveRevertOrCancel();
            if (answer == QLatin1String("cancel")) {
                area->setFocus();
                return true;
            }
        }
        backwardFocusMove();
        return true;
    }
    if (code == KeyCode::Esc && leaveTo(ui.CanBtnCardAdd))
        return true;
    return false;
}

void CardEditor::backwardFocusMove()
{
    // The list is the way back only while it may be used: with unsaved
    // changes it stays locked (a click on it would drop the edits).
    if (ui.WindowSplitterWest->Position() > props.westSplitterOpenPosition()
        && !App::instance().cardState().dirty()) {
        ui.ListboxSearchResults->setEnabled(true);
        ui.ListboxSearchResults->setFocus();
    } else if (ui.sliderFontSize->isVisibleTo(win.windowWidget())) {
        ui.sliderFontSize->setFocus();
    } else {
        ui.CanBtnCardDelete->setFocus();
    }
}

// ---- New empty cards ----

QString CardEditor::m_cardGenNewName()
{
    return NewCard::generatedName(StoreConnection::connected());
}

void CardEditor::m_cardAddNew()
{
    const QDateTime now = QDateTime::currentDateTime();
    NewCard::Row card;
    try {
        card = NewCard::insert(StoreConnection::connected(), m_cardGenNewName(), Paths::exportsFolder(), now);
    } catch (const DatabaseError &error) {
        // No card was made: the list, the slider, the status line, the focus
        // and the texts stay as they were.
        Dialogs::message(win.windowWidget(), QStringLiteral("No new card was made. %1").arg(CardSave::causeOf(error)));
        return;
    }
    m_cardShowAdded(card);
}

void CardEditor::m_cardShowAdded(const NewCard::Row &card)
{
    App &app = App::instance();
    props.setCardOriginalText({});
    app.cardState().setCurrentRowId(card.rowId);

    ResultListModel *rows = win.searchResultsModel();
    const int count = rows->rowCount();
    // The row shows the name and path as stored.
    QString fileName = card.fileName;
    QString path = card.path;
    try {
        Query q = StoreConnection::connected().select(
            QStringLiteral("Select p_fileName, p_path from cards where rowID = ?;"), {card.rowId});
        if (q.next()) {
            fileName = q.text(0);
            path = q.text(1);
        }
    } catch (const DatabaseError &) {
        // The values inserted are shown.
    }
    rows->appendRow(card.rowId, count + 1, fileName, path);
    // From now on the areas hold the new card: what is typed goes into it and
    // a save writes it. The display that follows reads it back.
    m_display.showNewCard({card.rowId, fileName, QStringLiteral("0"), path, card.stamp, card.stamp,
                                  card.timeZone, card.secondsFromGmt});
    win.m_cardDisplaySelectedRowID();

    DataView *list = ui.ListboxSearchResults;
    const int last = rows->rowCount() - 1;
    list->setFocus();
    list->setListIndex(last);
    app.setSearchResultsListIndex(list->ListIndex());
    list->viewport()->update();
    ui.sliderCardNumber->setMaximum(rows->rowCount());
    ui.sliderCardNumber->setValue(rows->rowCount());
    ui.Label_statusLine->setText(QStringLiteral("Card %1 of %2")
                                    .arg(ui.sliderCardNumber->value())
                                    .arg(ui.sliderCardNumber->maximum()));
    win.focusCardTextArea();
}

void CardEditor::newCardRequest(bool *cancelled)
{
    App &app = App::instance();
    if (cancelled)
        *cancelled = false;
    if (!app.cardState().dirty()) {
        m_cardAddNew();
        return;
    }
    const QString answer = askSaveRevertOrCancel();
    if (answer == QLatin1String("cancel")) {
        win.focusCardTextArea();
        if (cancelled)
            *cancelled = true;
    } else if (answer == QLatin1String("revert")) {
        props.setCardNewText(props.cardOriginalText());
        app.cardState().setDirty(false);
        m_cardAddNew();
    } else if (answer == QLatin1String("save")) {
        // The sheet's Save has written the text and the card is clean: it
        // is not written a second time. Its row shows the stored name.
        const qint64 saved = m_display.shownCard().rowId;
        try {
            Query q = StoreConnection::connected().select(
                QStringLiteral("Select p_fileName, p_path from cards where rowID = ?;"), {saved});
            const int row = ui.ListboxSearchResults->ListIndex();
            ResultListModel *rows = win.searchResultsModel();
            if (q.next() && row >= 0 && rows->rowId(row) == saved) {
                rows->setCell(row, 2, q.text(0));
                rows->setCell(row, 3, q.text(1));
            }
        } catch (const DatabaseError &) {
            // The row keeps the cells it has.
        }
        m_cardAddNew();
    }
}

bool CardEditor::_CardAddNew_Action()
{
    win.windowWidget()->activateWindow();
    newCardRequest(nullptr);
    return false;
}

bool CardEditor::CanBtnCardAdd_MouseDown(int, int)
{
    ui.CanBtnCardAdd->setFocus();
    newCardRequest(nullptr);
    return false;
}

bool CardEditor::CanBtnCardAdd_KeyDown(const QString &key)
{
    switch (keyCodeOfText(key)) {
    case KeyCode::Return:
    case KeyCode::Enter: {
        ui.CanBtnCardAdd->setFocus();
        bool cancelled = false;
        newCardRequest(&cancelled);
        return !cancelled;
    }
    case KeyCode::Esc:
        if (win.searchResultsModel()->rowCount() > 0
            && ui.WindowSplitterWest->Position() > props.westSplitterClosedPosition())
            ui.ListboxSearchResults->setFocus();
        else
            ui.cardTextFieldFind->setFocus();
        return true;
    case KeyCode::Left:
        ui.CanBtnCardDelete->setFocus();
        return true;
    case KeyCode::Right:
        ui.CanBtnSave->setFocus();
        return true;
    case KeyCode::Up:
        return true;
    case KeyCode::Down:
        if (ui.WindowSplitterWest->Position() > 150)
            ui.ListboxSearchResults->setFocus();
        else
            win.focusCardTextArea();
        return true;
    default:
        return false;
    }
}

// ---- The file-information panel ----

void CardEditor::m_cardFileInfoShow()
{
    QGroupBox *panel = ui.cardDataGroupBoxFileInfo;
    WindowSplitter *north = ui.WindowSplitterNorth;
    panel->setVisible(true);
    north->move(north->x(), panel->y() + panel->height() + 10);
    north->move(panel->x(), north->y());
    EdgeLocks::add(north, EdgeLocks::Left);
    north->resize(panel->width(), north->height());
    EdgeLocks::add(north, EdgeLocks::Right);
    ui.Timer_SetFontSize->setMode(ModeTimer::Mode::Single);
}

void CardEditor::m_cardFileInfoHide()
{
    ui.cardDataGroupBoxFileInfo->setVisible(false);
    ui.WindowSplitterNorth->setVisible(false);
}

void CardEditor::cardInfoToggle()
{
    if (ui.cardDataGroupBoxFileInfo->isVisibleTo(win.windowWidget()))
        m_cardFileInfoHide();
    else
        m_cardFileInfoShow();
    ui.Timer_SetFontSize->setMode(ModeTimer::Mode::Single);
}

bool CardEditor::_CardInfo_Action()
{
    cardInfoToggle();
    return false;
}

bool CardEditor::CanBtnFileInfo_MouseDown(int, int)
{
    ui.CanBtnFileInfo->setFocus();
    cardInfoToggle();
    return false;
}

bool CardEditor::CanBtnFileInfo_KeyDown(const QString &key)
{
    const int code = keyCodeOfText(key);
    if (code == KeyCode::Return || code == KeyCode::Enter) {
        ui.CanBtnFileInfo->setFocus();
        cardInfoToggle();
        return true;
    }
    return win.toolButtonFocusKey(code, ui.CanBtnWrapText, ui.TextFieldFontSelected);
}

bool CardEditor::cardDataGroupBoxFileInfo_MouseDown(int, int)
{
    if (!Keyboard::controlKey() && !Keyboard::commandKey())
        return false;
    // Only a card the display shows can be unlocked. A binary card opens
    // read-only: it can be selected, copied and scrolled, never typed into.
    const CardDisplay::ShownCard &card = m_display.shownCard();
    if (card.rowId == 0)
        return false;
    const bool binary = isType(card.fileType, "Binary");
    for (QPlainTextEdit *area : {ui.cardDataTextAreaWrap, ui.cardDataTextAreaWrapNoWrap}) {
        if (area->isEnabled())
            continue;
        CardAreaLook::setBackground(area, QColor(0xFF, 0xFF, 0xFF));
        CardAreaLook::setTextColour(area, QColor(0x00, 0x00, 0x00));
        area->setEnabled(true);
        if (binary) {
            area->setReadOnly(true);
            area->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        }
    }
    return false;
}
