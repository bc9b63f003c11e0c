// The main window's opening: the stored size and column widths, placement on
// the main screen, the card area with the result-list pane closed, the stored
// wrap mode and card font, the font list, the search settings, and every card
// listed with the first one shown.

#include "mainwindow/winMain.h"

#include "app/App.h"
#include "app/DefaultSettings.h"
#include "app/Parameters.h"
#include "app/StoreConnection.h"
#include "fonts/CardFont.h"
#include "fonts/FontListModel.h"
#include "fonts/FontPane.h"
#include "platform/DataView.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/EdgeLocks.h"
#include "platform/ModeTimer.h"
#include "platform/PictureCanvas.h"
#include "platform/WindowSplitter.h"
#include "search/SearchPane.h"
#include "shared/Pictures.h"
#include "shared/ResultListModel.h"

#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>

#include <optional>

void winMain::Event_Open()
{
    App *const app = App::exists() ? &App::instance() : nullptr;
    // The store errors of the steps below are told once, at the end.
    ++m_storeErrorsHeld;

    // The stored size and the result list's column widths.
    try {
        if (app && StoreConnection::connect()) {
            QSize size(contentWidth(), contentHeight());
            readStoredSize(size);
            resizeContent(size.width(), size.height());
            if (const auto widths = Parameters(*app->db()).value(QStringLiteral("columnWidths")))
                ListboxSearchResults->setColumnWidths(*widths);
        }
    } catch (const DatabaseError &error) {
        // The rest of the stored size is left; the window keeps what it has.
        reportStoreError(error);
    }

    // Centred on the main screen and kept on it, at the size it now has.
    centreAndClampOnScreen();

    // The card area with the result-list pane closed.
    ListboxSearchResults->resize(0, ListboxSearchResults->height());
    cardDataGroupBoxFileInfo->resize(sliderCardNumber->width(), cardDataGroupBoxFileInfo->height());
    for (QPlainTextEdit *area : {cardDataTextAreaWrap, cardDataTextAreaWrapNoWrap}) {
        area->resize(sliderCardNumber->width(), area->height());
        EdgeLocks::add(area, EdgeLocks::Right);
    }

    // The current card: the lowest row id.
    if (app) {
        try {
            Query q = StoreConnection::connected().select(QStringLiteral("Select min(rowID) rowID From cards;"));
            if (q.next())
                app->cardState().setCurrentRowId(q.integer(QStringLiteral("rowID")));
        } catch (const DatabaseError &error) {
            // The row id keeps its value.
            reportStoreError(error);
        }
        // A store made before the list-order indexes existed gains them here.
        try {
            Database &db = StoreConnection::connected();
            for (const QString &sql : CreateCardIndexesSql)
                db.execute(sql);
        } catch (const DatabaseError &error) {
            // Listing still works without them, only slower. A store that
            // cannot be written to is not a damaged one.
            if (error.kind() != DatabaseErrorKind::WriteFailed && error.kind() != DatabaseErrorKind::Busy)
                reportStoreError(error);
        }
    }

    // The pane stays closed whatever follows: closed position 13, snap 14.
    setWestSplitterClosedPosition(13);
    setWestSplitterSnapClosedPosition(14);
    sliderFontSize->setVisible(false);
    WindowSplitterWest->setPosition(westSplitterClosedPosition());

    // Wrap mode, card font and its size, and the font list. The card count
    // is taken from the listing of every card below, which reads the same
    // rows: counting them first would read the store twice. (The status
    // line and the card slider take the count from that search as well.)
    if (app) {
        try {
            const Parameters settings(StoreConnection::connected());
            app->setFontSize(settings.integer(QStringLiteral("cardFontSize")).value_or(app->fontSize()));
            // Any value but "False" is the first run's "True": a mode that is
            // neither would leave the Wrap button without effect for good.
            const QString wrap = settings.value(QStringLiteral("wrapTextTF")).value_or(QString());
            if (Parameters::isFalseIgnoringCase(wrap)) {
                setWrapText(QStringLiteral("False"));
                CanBtnWrapText->setBackdrop(Pictures::bmpWrapTextFalse2());
            } else {
                setWrapText(QStringLiteral("True"));
                CanBtnWrapText->setBackdrop(Pictures::bmpWrapText2());
            }
            m_fontPane->mCardTextAreaDisplayWrapNoWrap();

            app->setSliderFontValue(
                settings.integer(QStringLiteral("cardFontSize")).value_or(app->sliderFontValue()));
            sliderFontSize->setValue(app->sliderFontValue());

            if (const auto font = settings.value(QStringLiteral("cardFont"))) {
                TextFieldFontSelected->setText(*font);
                CardFont::setFontName(cardDataTextAreaWrap, *font);
                CardFont::setFontName(cardDataTextAreaWrapNoWrap, *font);
            }

            // The system's fonts, in the system's order, each row drawn in its font;
            // the row of the card font is selected (the last one when several match).
            app->setFonts(app->fonts() + QFontDatabase::families());
            fontsModel()->deleteAllRows();
            int selected = -1;
            for (qsizetype i = 0; i < app->fonts().size(); ++i) {
                fontsModel()->addRow(app->fonts().at(i));
                if (app->fonts().at(i).compare(TextFieldFontSelected->text(), Qt::CaseInsensitive) == 0)
                    selected = int(i);
            }
            if (selected >= 0) {
                ListboxFonts->setListIndex(selected);
                ListboxFonts->scrollRowIntoView(selected);
            }
            // The stored font is the committed one also where this system
            // lacks it (no row): a revert brings it back, drawn with the
            // fixed-pitch fallback, never an empty name.
            m_fontPane->setCurrentSelectedFont(TextFieldFontSelected->text());
        } catch (const DatabaseError &error) {
            // The rest of these settings keep their defaults; the opening goes on.
            reportStoreError(error);
        }
    }

    if (app)
        app->cardState().setDirty(false);
    m_searchPane->m_loadParameters();

    for (QPlainTextEdit *area : {cardDataTextAreaWrap, cardDataTextAreaWrapNoWrap})
        area->move(area->x(), sliderFontSize->y());
    for (QPlainTextEdit *area : {cardDataTextAreaWrap, cardDataTextAreaWrapNoWrap})
        area->move(WindowSplitterWest->x() + WindowSplitterWest->width(), area->y());
    for (QPlainTextEdit *area : {cardDataTextAreaWrap, cardDataTextAreaWrapNoWrap})
        area->resize(area->width(), sliderFontSize->height());

    Timer_SetFontSize->setMode(ModeTimer::Mode::Single);

    // Every card, in the list's order, with the first one shown. The pane
    // stays closed: this is still the first run of the search. The find
    // field is empty, so the rows listed are the cards counted.
    if (app) {
        if (m_searchPane->findWords())
            app->setCardCount(searchResultsModel()->rowCount());
        app->setFirstRun(false);
    }

    cardTextFieldFind->setFocus();
    Timer_winMainOpenSetWindowSize->reset();
    setWindowTitle(app ? app->p_title : QStringLiteral("Tavrel"));

    --m_storeErrorsHeld;
    tellStoreErrors();
}

void winMain::reportStoreError(const DatabaseError &error)
{
    // No store at all (none opened, or its file gone before it was opened)
    // is not a damaged one; only the login opens a store.
    if (error.kind() == DatabaseErrorKind::Missing)
        return;
    const QString text = error.message().trimmed();
    if (!m_storeErrors.contains(text))
        m_storeErrors << text;
    // A store that was only busy (another connection held its lock past the
    // wait) is not called damaged.
    if (error.kind() != DatabaseErrorKind::Busy)
        m_storeErrorsOnlyBusy = false;
    if (m_storeErrorsHeld == 0)
        tellStoreErrors();
}

void winMain::tellStoreErrors()
{
    if (m_storeErrors.isEmpty())
        return;
    // SQLite's texts, each once.
    const QString text = QStringLiteral("The card store could not be read (%1). %2")
                             .arg(m_storeErrors.join(QStringLiteral("; ")),
                                  StoreConnection::busyOrDamagedText(m_storeErrorsOnlyBusy));
    m_storeErrors.clear();
    m_storeErrorsOnlyBusy = true;
    Dialogs::message(this, text);
}
