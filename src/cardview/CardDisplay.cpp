// The card display: the thread that loads the current card and the main
// window's handling of what it posts, and the empty view.

#include "cardview/CardDisplay.h"

#include "app/App.h"
#include "app/StoreConnection.h"
#include "cardview/CardAreaText.h"
#include "cardview/CardEdits.h"
#include "cardview/CardText.h"
#include "platform/DataView.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Keys.h"
#include "platform/ModeTimer.h"
#include "platform/PictureCanvas.h"
#include "platform/WindowSplitter.h"
#include "shared/CardAreaLook.h"
#include "shared/ResultListModel.h"
#include "shared/WindowServices.h"
#include "shared/winMainProperties.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSlider>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>
#include <array>

namespace {

// The card's file information, then its text (never its hex data): a text
// that cannot be read leaves the information to show.
const QString CardInfoSql = QStringLiteral(
    "Select p_fileName, p_size, p_path, p_creationDate, p_modificationDate, p_timeZone, p_secondsFromGMT, "
    "p_fileType from cards where rowID = ?;");
const QString CardTextSql = QStringLiteral("Select cardDataText from cards where rowID = ?;");

enum class CardKind { Text, Locked, Other, Missing };

CardKind kindOf(const QString &fileType)
{
    if (fileType.compare(QStringLiteral("Text"), Qt::CaseInsensitive) == 0)
        return CardKind::Text;
    if (fileType.compare(QStringLiteral("Binary"), Qt::CaseInsensitive) == 0
        || fileType.compare(QStringLiteral("Folder"), Qt::CaseInsensitive) == 0)
        return CardKind::Locked;
    return CardKind::Other;
}

void setLook(QPlainTextEdit *area, bool editable, bool writable)
{
    CardAreaLook::setTextColour(area, editable ? CardAreaLook::systemTextColour()
                                               : CardAreaLook::systemDisabledTextColour());
    CardAreaLook::setBackground(area, writable ? CardAreaLook::EditableBackground : CardAreaLook::LockedBackground);
    area->setEnabled(editable);
}

} // namespace

Q_DECLARE_METATYPE(CardDisplay::ReadCard)

namespace {

// A card message carries the run's view count and, for the areas, what the
// run read.
QVariant cardMessage(const CardDisplay::ReadCard &read)
{
    return QVariant::fromValue(read);
}

CardDisplay::ReadCard readOf(const QVariant &value)
{
    return value.value<CardDisplay::ReadCard>();
}

QString readErrorText(const DatabaseError &error)
{
    return StoreConnection::readFailureText(QStringLiteral("This card could not be read from the store"), error);
}

} // namespace

CardDisplay::CardDisplay(const Controls &controls, winMainProperties &properties, WindowServices &window)
    : QObject(window.windowWidget())
    , ui(controls)
    , props(properties)
    , win(window)
{
}

void CardDisplay::m_cardDisplaySelectedRowID()
{
    // A run under way finishes first; one more run then shows the card that
    // the current card is at that moment.
    ui.Thread_CardDisplayRequestedID->requestRun();
}

CoTask CardDisplay::Thread_CardDisplayRequestedID_Run()
{
    CooperativeThread *const thread = ui.Thread_CardDisplayRequestedID;
    App &app = App::instance();
    // The card messages carry this run's view count; once a search has
    // emptied the view, they are not applied.
    const quint64 view = m_cardViewReplaced;

    thread->postUpdate(QStringLiteral("ListboxSearchResultsFocusRing"), false);
    co_await thread->yieldNow();

    // A password change holds the store: the card is read once it has
    // given the store back, as it would have been read before.
    while (app.rekeyUnderway())
        co_await thread->untilSignal(&app, &App::rekeyEnded);

    // The card is read at once, so that no statement stays open while the
    // thread gives way. The card shown is the one this run read, by the id
    // it read, whatever the current card is when its messages arrive.
    ReadCard read;
    read.view = view;
    read.readRowId = app.cardState().currentRowId();
    CardKind kind = CardKind::Other;
    bool rows = false;
    bool infoRead = false;
    QString readError;
    try {
        Database &db = StoreConnection::connected();
        bool found = false;
        {
            Query info = db.select(CardInfoSql, {read.readRowId});
            found = info.next();
            auto column = [&](int index) { return found ? info.text(index) : QString(); };
            props.setShownFileName(column(0));
            props.setShownSize(column(1));
            props.setShownPath(column(2));
            props.setShownCreationDate(column(3));
            props.setShownModificationDate(column(4));
            props.setShownTimeZone(column(5));
            props.setShownSecondsFromGMT(column(6));
            props.setShownFileType(column(7));
        }
        infoRead = true;
        // A card of the store is the card on screen whatever its type, so
        // that a command on the shown card (delete, export) can name it. One
        // of no known type shows its information only, its areas empty and
        // locked: nothing can be typed or saved over its text.
        if (found)
            read.shownRowId = read.readRowId;
        kind = found ? kindOf(props.shownFileType()) : CardKind::Missing;
        if (kind == CardKind::Other)
            kind = CardKind::Missing;
        const bool binary = props.shownFileType().compare(QStringLiteral("Binary"), Qt::CaseInsensitive) == 0;
        if (kind == CardKind::Locked && binary) {
            read.card = {read.readRowId, props.shownFileType(), {}};
            read.text = QStringLiteral("Binary Data");
        } else if (kind == CardKind::Text || kind == CardKind::Locked) {
            Query content = db.select(CardTextSql, {read.readRowId});
            QByteArray bytes;
            if (content.next()) {
                const QByteArrayView stored = content.view(0);
                bytes = QByteArray::fromRawData(stored.data(), stored.size());
            }
            CardText::Decoded decoded = CardText::decodeCard(bytes, kind == CardKind::Text);
            read.card = {read.readRowId, props.shownFileType(), std::move(decoded.form)};
            read.text = std::move(decoded.text);
        }
        rows = CardText::needsRows(read.text);
    } catch (const DatabaseError &error) {
        // A card that cannot be read is shown as its file information when
        // that was read, its areas empty and locked, never with the text of
        // the card shown before; the person is told. It is still the card on
        // screen: a command on the shown card acts on it or says why not.
        // A store held elsewhere that an import says itself is busy is not
        // said twice.
        const bool importTells = error.kind() == DatabaseErrorKind::Busy && props.importTellsBusy()
            && (props.importingIsRunning() || props.bannerMessage() == props.outcomeBanner());
        if (!importTells)
            readError = readErrorText(error);
        if (!infoRead)
            props.clearShownFileInfo();
        read.shownRowId = read.readRowId;
        kind = CardKind::Missing;
        read.card = {};
        read.text.clear();
        rows = false;
    }

    if (view == m_cardViewReplaced) {
        ReadCard header;
        header.view = view;
        thread->postUpdate(QStringLiteral("LoadHeader"), cardMessage(header));
        co_await thread->yieldNow();
    }
    // Replaced meanwhile: the view stays as other code left it. The card's
    // texts and its clean state are set as the message is applied, so that
    // what is typed before then is weighed against the card read.
    if (view == m_cardViewReplaced) {
        // A card deleted since it was asked for shows as an empty, locked card.
        thread->postUpdate(kind == CardKind::Text ? QStringLiteral("DisplayAsText") : QStringLiteral("DisplayAsBinary"),
                           cardMessage(read));
        co_await thread->yieldNow();
    } else {
        rows = false;
    }

    if (!readError.isEmpty()) {
        // Told once the empty card is on screen, outside this run's steps,
        // while the window is shown; one message at a time.
        QTimer::singleShot(0, this, [this, readError] {
            if (m_cardReadErrorShowing || !win.windowWidget()->isVisible())
                return;
            m_cardReadErrorShowing = true;
            Dialogs::message(win.windowWidget(), readError);
            m_cardReadErrorShowing = false;
        });
    }

    // A card shown in rows says so; otherwise the banner stays as it is.
    thread->postUpdate(QStringLiteral("BannerMessage"), rows ? CardText::rowsBanner() : QString());
    co_await thread->yieldNow();
    if (!props.importingIsRunning() && ui.Timer_callThread_cardSliderRealTime->mode() == ModeTimer::Mode::Off) {
        thread->postUpdate(QStringLiteral("ListboxSearchResultsFocusRing"), true);
        co_await thread->yieldNow();
    }
    thread->postUpdate(QStringLiteral("ListboxSearchResultsReselectRow"), true);
    co_await thread->yieldNow();
}

void CardDisplay::Thread_CardDisplayRequestedID_UserInterfaceUpdate(const QList<UpdateMessage> &messages)
{
    const App &app = App::instance();
    for (const UpdateMessage &message : messages) {
        // A card message of a run begun before the view was emptied is dropped.
        const bool cardMessage = message.is(QStringLiteral("LoadHeader")) || message.is(QStringLiteral("DisplayAsText"))
            || message.is(QStringLiteral("DisplayAsBinary"));
        if (cardMessage && readOf(message.value).view != m_cardViewReplaced)
            continue;
        if (message.is(QStringLiteral("ListboxSearchResultsFocusRing")))
            ui.ListboxSearchResults->setAttribute(Qt::WA_MacShowFocusRect, message.value.toBool());

        if (message.is(QStringLiteral("LoadHeader")))
            setInformationLabels();

        // The size label's design text is never shown as a size.
        if (ui.LabelSizeData->text().compare(QStringLiteral("size"), Qt::CaseInsensitive) == 0)
            ui.LabelSizeData->setText(QString());

        if (message.is(QStringLiteral("BannerMessage"))) {
            // The notice of a card shown in rows never takes the place of an
            // outcome the banner shows.
            const QString text = message.value.toString();
            const bool outcomeShown = ui.CanvasBanner->isVisibleTo(win.windowWidget())
                && props.bannerMessage() == props.outcomeBanner();
            if (!text.trimmed().isEmpty() && !outcomeShown) {
                props.setBannerMessage(text);
                ui.CanvasBanner->setVisible(true);
            }
            ui.CanvasBanner->update();
        }

        if (message.is(QStringLiteral("DisplayAsBinary")))
            showCardInAreas(false, readOf(message.value));

        if (message.is(QStringLiteral("DisplayAsText")))
            showCardInAreas(true, readOf(message.value));

        if (message.is(QStringLiteral("ListboxSearchResultsReselectRow"))) {
            // The run's last message: the hidden twin area takes the card now.
            if (m_cardAreaText)
                m_cardAreaText->catchUp();
            // The row asked for is usually the selected one already.
            const int row = win.searchResultsModel()->findRowId(app.cardState().currentRowId(),
                                                              ui.ListboxSearchResults->ListIndex());
            if (row >= 0) {
                ui.ListboxSearchResults->setListIndex(row);
                QPalette palette = ui.ListboxSearchResults->palette();
                palette.setColor(QPalette::Active, QPalette::Highlight, app.p_colorSkyBlueLight);
                palette.setColor(QPalette::Inactive, QPalette::Highlight, app.p_colorSkyBlueLight);
                ui.ListboxSearchResults->setPalette(palette);
                ui.ListboxSearchResults->viewport()->update();
                ui.ListboxSearchResults->scrollRowIntoView(row);
            }
        }
    }
}

CardAreaText *CardDisplay::cardAreaText()
{
    if (!m_cardAreaText)
        m_cardAreaText = new CardAreaText(ui.cardDataTextAreaWrap, ui.cardDataTextAreaWrapNoWrap, this);
    return m_cardAreaText;
}

void CardDisplay::copyCardText(QPlainTextEdit *from, QPlainTextEdit *to)
{
    cardAreaText()->copy(from, to);
}

void CardDisplay::setInformationLabels()
{
    // A click below the rows disabled the caption; a card is shown again.
    ui.LabelFilename->setEnabled(true);
    ui.LabelFilenameData->setText(props.shownFileName());
    ui.LabelSizeData->setText(props.shownSize());
    ui.LabelNativepathData->setText(props.shownPath());
    ui.LabelCreationDateData->setText(props.shownCreationDate());
    ui.LabelModificationDateData->setText(props.shownModificationDate());
    ui.LabelTimeZoneData->setText(props.shownTimeZone());
    ui.LabelSecondsFromGMTData->setText(props.shownSecondsFromGMT());
}

bool CardDisplay::cardShownInRows() const
{
    return App::exists() && App::instance().cardState().shownInRows();
}

void CardDisplay::showCardInAreas(bool editable, const ReadCard &read)
{
    const ShownCard &card = read.card;
    const QString &text = read.text;
    m_displayedRowId = read.readRowId;
    // A line too long to lay out at every key makes the card read-only, its
    // long lines cut into display rows; the card's own text stays in
    // props.cardOriginalText() and props.cardNewText(), as loaded.
    const bool rows = CardText::needsRows(text);
    const bool again = card.rowId != 0 && card.rowId == m_shownCard.rowId;

    CardState &state = App::instance().cardState();
    if (again && !rows && !state.shownInRows()) {
        // The card on screen, read again (after a save, a discard): what was
        // typed since it was asked for stays, and leaves the card unsaved
        // against the text read; a clean card whose text is the one read
        // changes nothing on screen.
        const bool edited = CardEdits::textsDiffer(props.cardOriginalText(), props.cardNewText());
        if (edited || !CardEdits::textsDiffer(text, props.cardNewText())) {
            m_shownCard = card;
            state.setShown(read.shownRowId, false);
            props.setCardOriginalText(text);
            if (!edited)
                setAreasLook(editable, false);
            win.mCardShowDirtyOrClean();
            return;
        }
    }

    // The same card shown again with another text keeps the place of the
    // cursor and the scrolling of an area that takes its text now.
    struct Place
    {
        int anchor = 0;
        int position = 0;
        int vertical = 0;
        int horizontal = 0;
    };
    std::array<Place, 2> places;
    const std::array<QPlainTextEdit *, 2> areas = {ui.cardDataTextAreaWrap, ui.cardDataTextAreaWrapNoWrap};
    for (size_t i = 0; i < areas.size(); ++i) {
        const QTextCursor cursor = areas[i]->textCursor();
        places[i] = {cursor.anchor(), cursor.position(), areas[i]->verticalScrollBar()->value(),
                     areas[i]->horizontalScrollBar()->value()};
    }
    m_shownCard = card;
    state.setShown(read.shownRowId, rows);
    props.setCardOriginalText(text);
    props.setCardNewText(text);
    setAreasLook(editable, rows);
    cardAreaText()->setText(rows ? CardText::cutIntoRows(text) : text);
    if (again) {
        for (size_t i = 0; i < areas.size(); ++i) {
            QPlainTextEdit *area = areas[i];
            if (cardAreaText()->isWaiting(area))
                continue;
            const int end = area->document()->characterCount() - 1;
            QTextCursor cursor = area->textCursor();
            cursor.setPosition(std::clamp(places[i].anchor, 0, end));
            cursor.setPosition(std::clamp(places[i].position, 0, end), QTextCursor::KeepAnchor);
            area->setTextCursor(cursor);
            area->verticalScrollBar()->setValue(places[i].vertical);
            area->horizontalScrollBar()->setValue(places[i].horizontal);
        }
    }
    // The areas' text-change handling has set the state, where it ran: not
    // for rows, nor for an area that waits, hidden, for its text.
    win.mCardShowDirtyOrClean();
    if (!rows && ui.CanvasBanner->isVisibleTo(win.windowWidget()) && props.bannerMessage() == CardText::rowsBanner()) {
        // The note of a card shown in rows before does not belong to this one.
        ui.CanvasBanner->setVisible(false);
        ui.CanvasBanner->update();
    }
}

void CardDisplay::setAreasLook(bool editable, bool rows)
{
    for (QPlainTextEdit *area : {ui.cardDataTextAreaWrap, ui.cardDataTextAreaWrapNoWrap}) {
        setLook(area, editable, editable && !rows);
        area->setReadOnly(rows || props.importingIsRunning()); // an import replaces the card again
        if (rows) // read, scrolled and copied by keys and pointer
            area->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
}

void CardDisplay::showNewCard(const NewCardValues &card)
{
    // Messages of a display run begun before are not applied.
    ++m_cardViewReplaced;
    props.setShownFileName(card.fileName);
    props.setShownSize(card.size);
    props.setShownPath(card.path);
    props.setShownCreationDate(card.creationDate);
    props.setShownModificationDate(card.modificationDate);
    props.setShownTimeZone(card.timeZone);
    props.setShownSecondsFromGMT(card.secondsFromGMT);
    props.setShownFileType(QStringLiteral("Text"));
    setInformationLabels();
    ReadCard read;
    read.view = m_cardViewReplaced;
    read.readRowId = card.rowId;
    read.shownRowId = card.rowId;
    read.card = {card.rowId, QStringLiteral("Text"), {}};
    showCardInAreas(true, read);
}

void CardDisplay::clearCardView()
{
    ++m_cardViewReplaced;
    m_displayedRowId = 0;
    props.clearShownFileInfo();
    props.setShownCardData({});
    for (QLabel *label : {ui.LabelFilenameData, ui.LabelSizeData, ui.LabelNativepathData, ui.LabelCreationDateData,
                          ui.LabelModificationDateData, ui.LabelTimeZoneData, ui.LabelSecondsFromGMTData})
        label->setText(QString());
    // The texts go first: emptying the areas is a text change, which must
    // find nothing edited.
    m_shownCard = {};
    props.setCardOriginalText({});
    props.setCardNewText({});
    if (App::exists()) {
        App::instance().cardState().setShown(0, false);
        App::instance().cardState().setDirty(false);
    }
    const QString none;
    for (QPlainTextEdit *area : {ui.cardDataTextAreaWrap, ui.cardDataTextAreaWrapNoWrap}) {
        area->setReadOnly(false);
        setAreaTextFromProgram(area, none);
        setLook(area, false, false);
    }
    win.applyCardsListed(false);
}

// ---- The card slider ----
//
// Moving the slider shows no card by itself: while the pointer is over it,
// or after an arrow key has moved it, its timer starts the slider thread
// every 200 ms, and the thread's message fits the slider to the list, writes
// the read-out and the status line, and makes the card at the slider's
// position the current card, shown by the display thread.

void CardDisplay::sliderCardNumber_Open()
{
    ui.sliderCardNumber->setMinimum(1);
    ui.sliderCardNumber->setMaximum(int(App::exists() ? App::instance().cardCount() : 0));
    ui.sliderCardNumber->setValue(1);
    // The read-out covers the slider's upper half: the pointer goes through
    // it to the slider, which keeps its hover.
    ui.sliderCardNumberValueTextField->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CardDisplay::sliderCardNumber_ValueChanged()
{
    // A new value reaches the card only through the timer and the thread.
}

void CardDisplay::sliderCardNumber_MouseEnter()
{
    props.setControlNameWithFocus(QStringLiteral("sliderCardNumber"));
    if (!ui.sliderCardNumber->isEnabled())
        return;
    if (props.showScrubbingIndicator())
        ui.sliderCardNumberValueTextField->setVisible(true);
    ui.Timer_callThread_cardSliderRealTime->setMode(ModeTimer::Mode::Multiple);
}

void CardDisplay::sliderCardNumber_MouseExit()
{
    // Qt tells a slider disabled meanwhile that the pointer left, too: a
    // repeating timer then ends as well, after one more run.
    ui.sliderCardNumberValueTextField->setVisible(false);
    ModeTimer *timer = ui.Timer_callThread_cardSliderRealTime;
    if (ui.sliderCardNumber->isEnabled() || timer->mode() == ModeTimer::Mode::Multiple)
        timer->setMode(ModeTimer::Mode::Single);
}

void CardDisplay::sliderCardNumber_GotFocus()
{
    props.setControlNameWithFocus(QStringLiteral("sliderCardNumber"));
}

void CardDisplay::sliderCardNumber_LostFocus()
{
    // The read-out and the timer keep their state.
}

bool CardDisplay::sliderCardNumber_KeyDown(const QString &key)
{
    QSlider *slider = ui.sliderCardNumber;
    ModeTimer *timer = ui.Timer_callThread_cardSliderRealTime;
    const int code = keyCodeOfText(key);
    auto lastRun = [&] {
        ui.sliderCardNumberValueTextField->setVisible(false);
        timer->setMode(ModeTimer::Mode::Single);
    };
    auto step = [&](int by) {
        slider->setValue(slider->value() + by);
        ui.sliderCardNumberValueTextField->setVisible(true);
        timer->setMode(ModeTimer::Mode::Multiple);
    };

    if (code == KeyCode::Esc) {
        lastRun();
        ui.CanBtnCardAdd->setFocus();
    } else if (Keyboard::shiftKey() && code == KeyCode::Tab) {
        lastRun();
        // Back to the shown card area while it takes text, else to the list
        // when its pane is open, else to the font-size slider.
        const bool areasEnabled = ui.cardDataTextAreaWrap->isEnabled();
        const bool listPane = ui.WindowSplitterWest->Position() > props.westSplitterClosedPosition();
        if (QPlainTextEdit *area = win.visibleCardTextArea()) {
            if (areasEnabled)
                area->setFocus();
            else if (listPane)
                ui.ListboxSearchResults->setFocus();
            else
                ui.sliderFontSize->setFocus();
        }
    } else if (Keyboard::asyncKeyDown(VirtualKey::Left)) {
        if (slider->minimum() < slider->value())
            step(-1);
    } else if (Keyboard::asyncKeyDown(VirtualKey::Right)) {
        if (slider->value() < slider->maximum())
            step(+1);
    } else if (code == KeyCode::Tab) {
        lastRun();
        ui.cardTextFieldFind->setFocus();
    } else if (code == KeyCode::Home) {
        slider->setValue(1);
    } else if (code == KeyCode::End) {
        // The last listed row (the card count can be below the row count).
        slider->setValue(slider->maximum());
    } else if (code == KeyCode::Up) {
        win.focusCardTextArea();
    } else if (code == KeyCode::Down) {
        ui.cardTextFieldFind->setFocus();
    }
    // The slider's own keys never run.
    return true;
}

void CardDisplay::Timer_callThread_cardSliderRealTime_Action()
{
    // A run that finds the thread busy is neither queued nor waited for.
    if (!ui.Thread_cardSliderRealTime->isRunning())
        ui.Thread_cardSliderRealTime->start();
}

CoTask CardDisplay::Thread_cardSliderRealTime_Run()
{
    // The window applies the message; whether a card is shown is decided
    // there, with the state of that moment.
    ui.Thread_cardSliderRealTime->postUpdate(QStringLiteral("UpdateCardSliderValues"), true);
    co_return;
}

void CardDisplay::Thread_cardSliderRealTime_UserInterfaceUpdate(const QList<UpdateMessage> &messages)
{
    App &app = App::instance();
    QSlider *slider = ui.sliderCardNumber;
    for (const UpdateMessage &message : messages) {
        if (!message.is(QStringLiteral("UpdateCardSliderValues")))
            continue;
        const int rows = win.searchResultsModel()->rowCount();
        if (rows <= 0) {
            slider->setRange(0, 0);
            slider->setValue(0);
            ui.sliderCardNumberValueTextField->setText(QStringLiteral("No Cards Found"));
            slider->update();
            continue;
        }
        slider->setMinimum(1); // a value of 0 becomes 1
        slider->setMaximum(rows);
        slider->update();
        const QString text = QStringLiteral("Card ") + QString::number(slider->value()) + QStringLiteral(" of ")
            + QString::number(rows);
        ui.sliderCardNumberValueTextField->setText(text);
        ui.Label_statusLine->setText(text);
        ui.Label_statusLine->update();
        // The card at the slider's position becomes the current card, and is
        // shown, only while the shown card has no unsaved edits and the
        // focus is not in the find field or a card area; otherwise the
        // current card stays the one on screen.
        if (app.cardState().dirty()
            || props.controlNameWithFocus().left(4).compare(QStringLiteral("card"), Qt::CaseInsensitive) == 0)
            continue;
        // A card is asked for only when the slider names another card than
        // the one shown or on its way: the card resting under the pointer is
        // not read again (and put back over what is typed) every 200 ms.
        const qint64 named = win.searchResultsModel()->rowId(slider->value() - 1);
        if (named == app.cardState().currentRowId()
            && (named == m_displayedRowId || ui.Thread_CardDisplayRequestedID->isRunning()))
            continue;
        app.cardState().setCurrentRowId(named);
        m_cardDisplaySelectedRowID();
    }
}
