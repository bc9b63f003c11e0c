// The card display: the thread that loads the current card and the main
// window's handling of what it posts.

#include "mainwindow/winMain.h"

#include "app/App.h"
#include "app/StoreConnection.h"
#include "cardview/CardAreaLook.h"
#include "cardview/CardAreaText.h"
#include "cardview/CardText.h"
#include "platform/DataView.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/ModeTimer.h"
#include "platform/PictureCanvas.h"
#include "search/ResultListModel.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>

namespace {

// The card's file information and text; never its hex data.
const QString CardSql = QStringLiteral(
    "Select p_fileName, p_size, p_path, p_creationDate, p_modificationDate, p_timeZone, p_secondsFromGMT, "
    "p_fileType, cardDataText from cards where rowID = ?;");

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

QString readErrorText(const DatabaseError &error)
{
    QString cause = error.message().trimmed();
    if (!cause.endsWith(QLatin1Char('.')))
        cause += QLatin1Char('.');
    return QStringLiteral("This card could not be read from the store: %1 The store may be damaged.").arg(cause);
}

} // namespace

void winMain::m_cardDisplaySelectedRowID()
{
    // A run under way finishes first; one more run then shows the card that
    // App.p_cardRowID names at that moment.
    Thread_CardDisplayRequestedID->requestRun();
}

CoTask winMain::Thread_CardDisplayRequestedID_Run()
{
    CooperativeThread *const thread = Thread_CardDisplayRequestedID;
    App &app = App::instance();
    // The card messages carry this run's view count; once a search has
    // emptied the view, they are not applied.
    const quint64 view = m_cardViewEmptied;

    thread->postUpdate(QStringLiteral("ListboxSearchResultsFocusRing"), false);
    co_await thread->yieldNow();

    // The whole row is read at once, so that no statement stays open while
    // the thread gives way.
    const qint64 loadedRowID = app.p_cardRowID;
    CardKind kind = CardKind::Other;
    QString cardText;
    bool rows = false;
    QString readError;
    try {
        Database &db = StoreConnection::connected();
        Query q = db.select(CardSql, {loadedRowID});
        const bool found = q.next();
        auto column = [&](int index) { return found ? q.text(index) : QString(); };
        p_UI_fileName = column(0);
        p_UI_size = column(1);
        p_UI_path = column(2);
        p_UI_creationDate = column(3);
        p_UI_modificationDate = column(4);
        p_UI_timeZone = column(5);
        p_UI_secondsfromGMT = column(6);
        p_UI_fileType = column(7);
        kind = found ? kindOf(p_UI_fileType) : CardKind::Missing;
        if (kind == CardKind::Text) {
            const QByteArrayView stored = q.view(8);
            cardText = CardText::forDisplay(QByteArray::fromRawData(stored.data(), stored.size()));
        } else if (kind == CardKind::Locked) {
            if (p_UI_fileType.compare(QStringLiteral("Binary"), Qt::CaseInsensitive) == 0)
                cardText = QStringLiteral("Binary Data");
            else
                cardText = CardText::decode(q.bytes(8));
        }
        rows = CardText::needsRows(cardText);
    } catch (const DatabaseError &error) {
        // A card that cannot be read is shown as no card, empty and locked,
        // never with the text of the card shown before; the person is told.
        readError = readErrorText(error);
        for (QString *property : {&p_UI_fileName, &p_UI_size, &p_UI_path, &p_UI_creationDate, &p_UI_modificationDate,
                                  &p_UI_timeZone, &p_UI_secondsfromGMT, &p_UI_fileType})
            property->clear();
        kind = CardKind::Missing;
        cardText.clear();
        rows = false;
    }

    if (view == m_cardViewEmptied) {
        thread->postUpdate(QStringLiteral("LoadHeader"), view);
        co_await thread->yieldNow();

        if (view != m_cardViewEmptied)
            kind = CardKind::Other; // emptied meanwhile: leave the empty view alone
        else
            p_cardShownRowID = loadedRowID;
        p_cardOriginalText.clear();
        p_cardNewText.clear();
        switch (kind) {
        case CardKind::Text:
            p_cardOriginalText = cardText;
            p_cardNewText = cardText;
            app.p_cardDirtyTF = false;
            thread->postUpdate(QStringLiteral("DisplayAsText"), view);
            co_await thread->yieldNow();
            break;
        case CardKind::Locked:
        case CardKind::Missing:
            // A card deleted since it was asked for shows as an empty, locked card.
            p_cardOriginalText = cardText;
            p_cardNewText = cardText;
            app.p_cardDirtyTF = false;
            thread->postUpdate(QStringLiteral("DisplayAsBinary"), view);
            co_await thread->yieldNow();
            break;
        case CardKind::Other:
            rows = false;
            break;
        }
    } else {
        rows = false;
    }

    if (!readError.isEmpty()) {
        // Told once the empty card is on screen, outside this run's steps,
        // while the window is shown; one message at a time.
        QTimer::singleShot(0, this, [this, readError] {
            if (m_cardReadErrorShowing || !isVisible())
                return;
            m_cardReadErrorShowing = true;
            Dialogs::message(this, readError);
            m_cardReadErrorShowing = false;
        });
    }

    // A card shown in rows says so; otherwise the banner stays as it is.
    thread->postUpdate(QStringLiteral("BannerMessage"), rows ? CardText::rowsBanner() : QString());
    co_await thread->yieldNow();
    if (!p_importingIsRunning && Timer_callThread_cardSliderRealTime->mode() == ModeTimer::Mode::Off) {
        thread->postUpdate(QStringLiteral("ListboxSearchResultsFocusRing"), true);
        co_await thread->yieldNow();
    }
    thread->postUpdate(QStringLiteral("ListboxSearchResultsReselectRow"), true);
    co_await thread->yieldNow();
}

void winMain::Thread_CardDisplayRequestedID_UserInterfaceUpdate(const QList<UpdateMessage> &messages)
{
    const App &app = App::instance();
    for (const UpdateMessage &message : messages) {
        // A card message of a run begun before the view was emptied is dropped.
        const bool cardMessage = message.is(QStringLiteral("LoadHeader")) || message.is(QStringLiteral("DisplayAsText"))
            || message.is(QStringLiteral("DisplayAsBinary"));
        if (cardMessage && message.value.toULongLong() != m_cardViewEmptied)
            continue;
        if (message.is(QStringLiteral("ListboxSearchResultsFocusRing")))
            ListboxSearchResults->setAttribute(Qt::WA_MacShowFocusRect, message.value.toBool());

        if (message.is(QStringLiteral("LoadHeader"))) {
            LabelFilenameData->setText(p_UI_fileName);
            LabelSizeData->setText(p_UI_size);
            LabelNativepathData->setText(p_UI_path);
            LabelCreationDateData->setText(p_UI_creationDate);
            LabelModificationDateData->setText(p_UI_modificationDate);
            LabelTimeZoneData->setText(p_UI_timeZone);
            LabelSecondsFromGMTData->setText(p_UI_secondsfromGMT);
            // A card of no known type gets no text of its own: the areas keep
            // what they show, locked, so that no text of the card shown
            // before can be edited under this card's id.
            if (kindOf(p_UI_fileType) == CardKind::Other) {
                for (QPlainTextEdit *area : {cardDataTextAreaWrap, cardDataTextAreaWrapNoWrap})
                    setLook(area, false, false);
            }
        }

        // The size label's design text is never shown as a size.
        if (LabelSizeData->text().compare(QStringLiteral("size"), Qt::CaseInsensitive) == 0)
            LabelSizeData->setText(QString());

        if (message.is(QStringLiteral("BannerMessage"))) {
            const QString text = message.value.toString();
            if (!text.trimmed().isEmpty()) {
                p_BannerMessage = text;
                CanvasBanner->setVisible(true);
            }
            CanvasBanner->update();
        }

        if (message.is(QStringLiteral("DisplayAsBinary")))
            showCardInAreas(false);

        if (message.is(QStringLiteral("DisplayAsText")))
            showCardInAreas(true);

        if (message.is(QStringLiteral("ListboxSearchResultsReselectRow"))) {
            // The run's last message: the hidden twin area takes the card now.
            if (m_cardAreaText)
                m_cardAreaText->catchUp();
            const int row = searchResultsModel()->findRowId(app.p_cardRowID);
            if (row >= 0) {
                ListboxSearchResults->setListIndex(row);
                QPalette palette = ListboxSearchResults->palette();
                palette.setColor(QPalette::Active, QPalette::Highlight, app.p_colorSkyBlueLight);
                palette.setColor(QPalette::Inactive, QPalette::Highlight, app.p_colorSkyBlueLight);
                ListboxSearchResults->setPalette(palette);
                ListboxSearchResults->viewport()->update();
                ListboxSearchResults->scrollRowIntoView(row);
            }
        }
    }
}

CardAreaText *winMain::cardAreaText()
{
    if (!m_cardAreaText)
        m_cardAreaText = new CardAreaText(cardDataTextAreaWrap, cardDataTextAreaWrapNoWrap, this);
    return m_cardAreaText;
}

void winMain::showCardInAreas(bool editable)
{
    // A line too long to lay out at every key makes the card read-only, its
    // long lines cut into display rows; the card's own text stays in
    // p_cardOriginalText and p_cardNewText, as loaded.
    const bool rows = CardText::needsRows(p_cardOriginalText);
    m_cardShownInRows = rows;
    const bool writable = editable && !rows;
    for (QPlainTextEdit *area : {cardDataTextAreaWrap, cardDataTextAreaWrapNoWrap}) {
        setLook(area, editable, writable);
        area->setReadOnly(rows);
        if (rows) // read, scrolled and copied by keys and pointer
            area->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
    cardAreaText()->setText(rows ? CardText::cutIntoRows(p_cardOriginalText) : p_cardOriginalText);
    if (rows) {
        // The areas' text-change handling did not run: the state follows the
        // card's text, which is unchanged.
        mCardShowDirtyOrClean();
    } else if (CanvasBanner->isVisibleTo(this) && p_BannerMessage == CardText::rowsBanner()) {
        // The note of a card shown in rows before does not belong to this one.
        CanvasBanner->setVisible(false);
        CanvasBanner->update();
    }
}
