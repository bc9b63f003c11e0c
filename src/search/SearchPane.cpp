// The search of the main window: the find field's Return, the any-word
// search with the refill of the result list, the search settings that the
// window keeps, and the search's menu commands.

#include "search/SearchPane.h"

#include "app/App.h"
#include "app/Parameters.h"
#include "app/StoreConnection.h"
#include "mainwindow/Pictures.h"
#include "mainwindow/winMain.h"
#include "platform/ControlEvents.h"
#include "platform/DataView.h"
#include "platform/Database.h"
#include "platform/Keys.h"
#include "platform/PictureCanvas.h"
#include "platform/WindowSplitter.h"
#include "search/ResultListModel.h"
#include "search/WordSearch.h"

#include <QLabel>
#include <QLineEdit>
#include <QSlider>

SearchPane::SearchPane(winMain &window)
    : QObject(&window)
    , w(window)
{
}

void SearchPane::setSortOrder(qint64 column, const QString &direction)
{
    p_searchResultsSortWhichColumn = column;
    p_searchResultsSortDirection = direction;
}

bool SearchPane::cardTextFieldFind_KeyDown(const QString &key)
{
    const int code = keyCodeOfText(key);
    if (code == KeyCode::Return || code == KeyCode::Enter) {
        mFindWords();
        w.cardTextFieldFind->setFocus();
        return true;
    }
    return false;
}

void SearchPane::mFindWords()
{
    findWords();
}

bool SearchPane::findWords()
{
    App &app = App::instance();
    const bool ascending = p_searchResultsSortDirection != QStringLiteral("Descending");
    ResultListModel *rows = w.searchResultsModel();

    // Words, enabled columns and the statement. The search rules are read
    // only for words: listing every card needs none, so it still runs when
    // the rules cannot be read. A store error is told, then the search ends
    // in the nothing-found state.
    int found = 0;
    bool failed = false;
    try {
        Database &db = StoreConnection::connected();
        const QStringList words = WordSearch::words(w.cardTextFieldFind->text());
        const QStringList columns = words.isEmpty() ? QStringList() : WordSearch::enabledColumns(db);
        const WordSearch::Statement statement =
            WordSearch::build(words, columns, {int(p_searchResultsSortWhichColumn), ascending});
        if (statement.sql.isEmpty()) {
            // Words but no column to look in: nothing can be found.
            rows->clear();
        } else {
            WordSearch::prepareWords(db, statement);
            w.markStep("list");
            Query query = db.select(statement.sql, statement.values);
            // Listing every card: the last count gives the room it needs.
            found = rows->read(query, words.isEmpty() ? app.p_cardCount : 0);
            w.markStep("fill");
            rows->showRead(ascending);
        }
    } catch (const DatabaseError &error) {
        failed = true;
        w.reportStoreError(error);
        w.tellStoreErrors();
        rows->clear();
        found = 0;
    }

    if (found == 0) {
        w.clearCardView();
        w.sliderCardNumber->setRange(0, 0);
        w.sliderCardNumber->setValue(0);
        w.sliderCardNumber->setEnabled(false);
        w.cardTextFieldFind->setEnabled(true);
        w.Label_statusLine->setText(QStringLiteral("No Cards Founds"));
        w.markStep("");
        return !failed;
    }

    if (!app.p_firstRun && w.WindowSplitterWest->Position() < w.p_WindowSplitterWestClosedPosition + 10) {
        w.WindowSplitterWest->setPosition(350);
        // The open pane shows the font-size slider beside the list, as after a drag.
        w.sliderFontSize->setVisible(true);
    }

    w.ListboxSearchResults->setListIndex(0);
    w.ListboxSearchResults->viewport()->update();
    w.ListboxSearchResults->scrollRowIntoView(0);

    app.p_cardRowID = rows->rowId(0);
    w.m_cardDisplaySelectedRowID();

    w.Label_statusLine->setText(QStringLiteral("Card 1 of ") + QString::number(found));
    // Save, Delete Card and Export come back from a nothing-found state:
    // enabled, and with their normal pictures in place of the disabled ones
    // (the card shown next has no unsaved edits). A picture the pointer or
    // the focus gave stays.
    const struct
    {
        PictureCanvas *button;
        const QPixmap *disabled;
        const QPixmap *normal;
    } buttons[] = {
        {w.CanBtnSave, Pictures::bmpSaveToHardDiskBorderG3_DISABLED(), Pictures::bmpSaveToHardDiskBorderG3()},
        {w.CanBtnCardDelete, Pictures::bmpTrashCanLargerGreyBorderG3_DISABLED(),
         Pictures::bmpTrashCanLargerGreyBorderG3()},
        {w.CanBtnExport, Pictures::bmpTavrelExportBorderG3_DISABLED(), Pictures::bmpTavrelExportG3()},
    };
    for (const auto &[button, disabled, normal] : buttons) {
        button->setEnabled(true);
        if (button->backdrop() == disabled)
            button->setBackdrop(normal);
        button->update();
    }

    w.sliderCardNumber->setRange(1, found);
    w.sliderCardNumber->setValue(1);
    w.sliderCardNumber->setEnabled(true);
    w.sliderCardNumberValueTextField->setText(QStringLiteral("Card ") + QString::number(w.sliderCardNumber->value())
                                              + QStringLiteral(" of ")
                                              + QString::number(w.sliderCardNumber->maximum()));
    w.markStep("");
    return true;
}

void SearchPane::m_loadParameters()
{
    const std::pair<QString, bool *> flags[] = {
        {QStringLiteral("searchFieldFileNameTF"), &m_searchFieldFlags.p_searchFieldFileNameTF},
        {QStringLiteral("searchFieldCardDataTextTF"), &m_searchFieldFlags.p_searchFieldCardDataTextTF},
        {QStringLiteral("searchFieldPathTF"), &m_searchFieldFlags.p_searchFieldPathTF},
        {QStringLiteral("searchFieldCreationDateTF"), &m_searchFieldFlags.p_searchFieldCreationDateTF},
        {QStringLiteral("searchFieldModificationDateTF"), &m_searchFieldFlags.p_searchFieldModificationDateTF},
        {QStringLiteral("searchFieldTimeZoneTF"), &m_searchFieldFlags.p_searchFieldTimeZoneTF},
        {QStringLiteral("searchFieldSecondsFromGMTTF"), &m_searchFieldFlags.p_searchFieldSecondsFromGMTTF},
        {QStringLiteral("searchFieldCardDataHexTF"), &m_searchFieldFlags.p_searchFieldCardDataHexTF},
    };
    if (!App::exists())
        return; // no store: the flags keep their values
    try {
        const Parameters settings(StoreConnection::connected());
        settings.forEach([&flags](const Parameters::Setting &setting) {
            if (setting.name.left(11).compare(QStringLiteral("searchField"), Qt::CaseInsensitive) != 0)
                return;
            for (const auto &[flagName, flag] : flags)
                if (setting.name.compare(flagName, Qt::CaseInsensitive) == 0)
                    *flag = Parameters::isTrueIgnoringCase(setting.value);
        });
        const auto scrubbing =
            settings.isTrue(QStringLiteral("showScrubbingIndicatorTF"), Parameters::Compare::IgnoringCase);
        if (scrubbing)
            w.p_showScrubbingIndicatorTF = *scrubbing;
    } catch (const DatabaseError &error) {
        // The flags read so far keep their new values, the rest their old ones.
        w.reportStoreError(error);
    }
}

// ---- Menu commands ----

bool SearchPane::_CardFind_Action(int)
{
    if (w.WindowSplitterWest->Position() < w.p_WindowSplitterWestIsOpenPosition) {
        w.ListboxSearchResults->viewport()->update();
        w.WindowSplitterWest->setPosition(350);
    } else {
        w.WindowSplitterWest->setPosition(w.p_WindowSplitterWestClosedPosition);
    }
    w.cardTextFieldFind->setFocus();
    return true;
}

bool SearchPane::_CardFindExact_Action(int)
{
    mFindWordsExactPhrase();
    return true;
}

bool SearchPane::_EditPreferences_Action()
{
    // The preferences window comes with the search settings.
    return true;
}

// ---- Handlers whose behaviour comes with the result list's keys and
// clicks and the exact-phrase search; until then they do nothing and leave
// every event to its control. ----

void SearchPane::BevelButtonFindExact_Action() {}
bool SearchPane::BevelButtonFindExact_KeyDown(const QString &) { return false; }
void SearchPane::BevelButtonFindExact_GotFocus() {}
void SearchPane::cardTextFieldFind_GotFocus() {}
bool SearchPane::ListboxSearchResults_KeyDown(const QString &) { return false; }
void SearchPane::ListboxSearchResults_GotFocus() {}
void SearchPane::ListboxSearchResults_Open()
{
    // Files and folders dropped on the list are imported (its drop handler);
    // data of any type and pictures are taken too, which leads to the same.
    ControlEvents::of(w.ListboxSearchResults)
        ->acceptDrops(ControlEvents::DropRawData | ControlEvents::DropFiles | ControlEvents::DropPictures);
}
bool SearchPane::ListboxSearchResults_HeaderPressed(int) { return false; }
void SearchPane::ListboxSearchResults_LostFocus() {}
bool SearchPane::ListboxSearchResults_CellClick(int, int, int, int) { return false; }
bool SearchPane::ListboxSearchResults_PageUp() { return false; }
bool SearchPane::ListboxSearchResults_PageDown() { return false; }
void SearchPane::ListboxSearchResults_ColumnResize(int) {}
void SearchPane::TimerSearchRowSelected_Action() {}
void SearchPane::Timer_highlightRow_Action() {}
void SearchPane::mFindWordsExactPhrase() {}
