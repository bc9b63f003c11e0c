// The card display: the thread that loads the current card and the main
// window's handling of what it posts.

#include "mainwindow/winMain.h"

#include "app/App.h"
#include "app/StoreConnection.h"
#include "cardview/CardAreaLook.h"
#include "cardview/CardText.h"
#include "platform/DataView.h"
#include "platform/Database.h"
#include "platform/ModeTimer.h"
#include "platform/PictureCanvas.h"
#include "search/ResultListModel.h"

#include <QLabel>
#include <QPlainTextEdit>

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

void showInArea(QPlainTextEdit *area, bool editable, const QString &text)
{
    CardAreaLook::setTextColour(area, editable ? CardAreaLook::systemTextColour()
                                               : CardAreaLook::systemDisabledTextColour());
    CardAreaLook::setBackground(area, editable ? CardAreaLook::EditableBackground : CardAreaLook::LockedBackground);
    area->setEnabled(editable);
    area->setPlainText(text);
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
    bool loaded = false;
    CardKind kind = CardKind::Other;
    QString cardText;
    try {
        Database &db = StoreConnection::connected();
        Query q = db.select(CardSql, {app.p_cardRowID});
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
        loaded = true;
    } catch (const DatabaseError &) {
        // The labels, the texts and the areas stay as they were.
    }

    if (loaded && view == m_cardViewEmptied) {
        thread->postUpdate(QStringLiteral("LoadHeader"), view);
        co_await thread->yieldNow();

        if (view != m_cardViewEmptied)
            kind = CardKind::Other; // emptied meanwhile: leave the empty view alone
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
            break;
        }
    }

    thread->postUpdate(QStringLiteral("BannerMessage"), QString());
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

        if (message.is(QStringLiteral("DisplayAsBinary"))) {
            showInArea(cardDataTextAreaWrap, false, p_cardOriginalText);
            showInArea(cardDataTextAreaWrapNoWrap, false, p_cardOriginalText);
        }

        if (message.is(QStringLiteral("DisplayAsText"))) {
            showInArea(cardDataTextAreaWrap, true, p_cardOriginalText);
            showInArea(cardDataTextAreaWrapNoWrap, true, p_cardOriginalText);
        }

        if (message.is(QStringLiteral("ListboxSearchResultsReselectRow"))) {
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
