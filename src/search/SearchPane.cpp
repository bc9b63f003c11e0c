// The search of the main window: the find field and Find Exact, the
// any-word and exact-phrase searches with the refill of the result list, the
// result list's keys, clicks, headings and paging, the search settings that
// the window keeps, and the search's menu commands.

#include "search/SearchPane.h"

#include "app/App.h"
#include "app/Parameters.h"
#include "app/StoreConnection.h"
#include "platform/ControlEvents.h"
#include "platform/DataView.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/EdgeLocks.h"
#include "platform/Keys.h"
#include "platform/ModeTimer.h"
#include "platform/PictureCanvas.h"
#include "platform/WindowSplitter.h"
#include "search/ParallelSearch.h"
#include "search/ResultListSteps.h"
#include "search/SearchSettings.h"
#include "search/WordSearch.h"
#include "search/winPreferences.h"
#include "shared/CardAreaLook.h"
#include "shared/ResultListModel.h"
#include "shared/WindowServices.h"
#include "shared/winMainProperties.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <algorithm>

SearchPane::SearchPane(const Controls &controls, winMainProperties &properties, WindowServices &window)
    : QObject(window.windowWidget())
    , ui(controls)
    , props(properties)
    , win(window)
{
    // No search runs past the program's end, nor on its worker connections.
    if (App::exists())
        connect(&App::instance(), &App::ending, this, &ParallelSearch::end);
}

void SearchPane::setSortOrder(qint64 column, const QString &direction)
{
    p_searchResultsSortWhichColumn = column;
    p_searchResultsSortDirection = direction;
}

bool SearchPane::cardIsDirty() const
{
    return App::exists() && App::instance().cardState().dirty();
}

// ---- The find field and Find Exact ----

bool SearchPane::cardTextFieldFind_KeyDown(const QString &key)
{
    const int code = keyCodeOfText(key);
    if (Keyboard::shiftKey() && code == KeyCode::Tab) {
        ui.sliderCardNumber->setFocus();
        return true;
    }
    if (code == KeyCode::Tab) {
        ui.BevelButtonFindExact->setFocus();
        return true;
    }
    if (code == KeyCode::Return || code == KeyCode::Enter) {
        // A search replaces the shown card: not while it has unsaved edits.
        if (!cardIsDirty()) {
            mFindWords();
            ui.cardTextFieldFind->setFocus();
        }
        return true;
    }
    // Up and Down do nothing, and what is typed while one is held is swallowed.
    if (Keyboard::asyncKeyDown(VirtualKey::Up) || Keyboard::asyncKeyDown(VirtualKey::Down))
        return true;
    if (code == KeyCode::Esc) {
        // To the list when it has rows and its pane is not closed, else to
        // the New Card button.
        WindowSplitter *west = ui.WindowSplitterWest;
        if (west->Position() < props.westSplitterOpenPosition())
            ui.CanBtnCardAdd->setFocus();
        if (win.searchResultsModel()->rowCount() > 0) {
            if (west->Position() > props.westSplitterClosedPosition())
                ui.ListboxSearchResults->setFocus();
        } else {
            ui.CanBtnCardAdd->setFocus();
        }
        return true;
    }
    return false;
}

void SearchPane::cardTextFieldFind_GotFocus()
{
    // Only the name: an answer of the save sheet belongs to the command
    // that showed it, never to a later focus.
    props.setControlNameWithFocus(QStringLiteral("cardTextFieldFind"));
}

void SearchPane::BevelButtonFindExact_Action()
{
    ui.BevelButtonFindExact->setFocus();
    if (cardIsDirty())
        return;
    mFindWordsExactPhrase();
}

bool SearchPane::BevelButtonFindExact_KeyDown(const QString &key)
{
    const int code = keyCodeOfText(key);
    if (code == KeyCode::Return || code == KeyCode::Enter) {
        BevelButtonFindExact_Action();
        return true;
    }
    if (Keyboard::asyncKeyDown(VirtualKey::Up)) {
        ui.sliderCardNumber->setFocus();
        return true;
    }
    if (Keyboard::asyncKeyDown(VirtualKey::Down))
        return true;
    if (Keyboard::asyncKeyDown(VirtualKey::Left)) {
        ui.cardTextFieldFind->setFocus();
        return true;
    }
    if (Keyboard::asyncKeyDown(VirtualKey::Right))
        return true;
    if (code == KeyCode::Esc) {
        ui.CanBtnCardAdd->setFocus();
        return true;
    }
    return false; // Tab moves on in tab order
}

void SearchPane::BevelButtonFindExact_GotFocus()
{
    props.setControlNameWithFocus(QStringLiteral("BevelButtonFindExact"));
}

// ---- The searches ----

void SearchPane::mFindWords()
{
    findWords();
}

bool SearchPane::findWords()
{
    App &app = App::instance();
    const bool ascending = p_searchResultsSortDirection != QStringLiteral("Descending");
    const QStringList words = WordSearch::words(ui.cardTextFieldFind->text());
    // The search rules are read only for words: listing every card needs
    // none, so it still runs when the rules cannot be read. Listing every
    // card, the last count gives the room it needs.
    const WordSearch::Sort sort{int(p_searchResultsSortWhichColumn), ascending};
    return listCards(
        [words, sort, this](Database &db) {
            const QStringList columns = words.isEmpty() ? QStringList() : searchColumns(db);
            return WordSearch::build(words, columns, sort);
        },
        sort, words.isEmpty() ? app.cardCount() : 0, [this](int listed) { showWordsFound(listed); });
}

void SearchPane::showWordsFound(int listed)
{
    App &app = App::instance();
    const int found = qMax(0, listed);
    tellDamagedRules();

    if (found == 0) {
        showNothingFound();
        win.markStep("");
        return;
    }

    if (!app.firstRun())
        openListPane();

    ui.ListboxSearchResults->setListIndex(0);
    ui.ListboxSearchResults->viewport()->update();
    ui.ListboxSearchResults->scrollRowIntoView(0);

    app.cardState().setCurrentRowId(win.searchResultsModel()->rowId(0));
    win.m_cardDisplaySelectedRowID();

    ui.Label_statusLine->setText(QStringLiteral("Card 1 of ") + QString::number(found));
    // Save, Delete Card and Export come back from a nothing-found state.
    win.applyCardsListed(true);

    ui.sliderCardNumber->setRange(1, found);
    ui.sliderCardNumber->setValue(1);
    ui.sliderCardNumber->setEnabled(true);
    ui.sliderCardNumberValueTextField->setText(QStringLiteral("Card ") + QString::number(ui.sliderCardNumber->value())
                                              + QStringLiteral(" of ")
                                              + QString::number(ui.sliderCardNumber->maximum()));
    win.markStep("");
}

void SearchPane::showNothingFound()
{
    win.clearCardView();
    ui.sliderCardNumber->setRange(0, 0);
    ui.sliderCardNumber->setValue(0);
    ui.sliderCardNumber->setEnabled(false);
    ui.cardTextFieldFind->setEnabled(true);
    ui.Label_statusLine->setText(QStringLiteral("No Cards Founds"));
}

qint64 SearchPane::storeWriteCount()
{
    try {
        return StoreConnection::connected().writeCount();
    } catch (const DatabaseError &) {
        return -1; // read again: the search tells what fails
    }
}

void SearchPane::cancelSearch()
{
    ParallelSearch::stop();
    disconnect(m_waitForStore);
    m_heldSearch = nullptr;
    if (m_searching) {
        m_searching = false;
        emit searchEnded();
    }
}

void SearchPane::holdUntilClean(std::function<void()> finish)
{
    m_heldSearch = std::move(finish);
    m_heldForRowId = App::instance().cardState().currentRowId();
    CardState *state = &App::instance().cardState();
    if (m_watchedState == state)
        return;
    m_watchedState = state;
    connect(state, &CardState::dirtyChanged, this, [this](bool dirty) {
        if (dirty || !m_heldSearch)
            return;
        // After the save or the discard has done all it does.
        QTimer::singleShot(0, this, [this] {
            if (!m_heldSearch || cardIsDirty())
                return;
            const std::function<void()> finish = std::move(m_heldSearch);
            m_heldSearch = nullptr;
            // The save or discard was the way to another card (a new one,
            // say): that card stays, and the search is said to be set aside.
            if (App::instance().cardState().currentRowId() != m_heldForRowId) {
                ui.Label_statusLine->setText(
                    QStringLiteral("The search was set aside; Return in the find field runs it again."));
                return;
            }
            finish();
        });
    });
}

bool SearchPane::listCards(const std::function<WordSearch::Statement(Database &db)> &build,
                           const WordSearch::Sort &sort, qsizetype expectedRows, const std::function<void(int)> &show,
                           int attempt)
{
    // The newest search wins.
    ParallelSearch::stop();
    disconnect(m_waitForStore);
    m_searching = false;
    m_heldSearch = nullptr;
    App &app = App::instance();
    if (app.rekeyUnderway()) {
        // A password change holds the store: the search runs as it would
        // have once the store is back, and is under way meanwhile.
        m_searching = true;
        m_waitForStore = connect(
            &app, &App::rekeyEnded, this,
            [this, build, sort, expectedRows, show, attempt] { listCards(build, sort, expectedRows, show, attempt); },
            Qt::SingleShotConnection);
        return true;
    }
    ResultListModel *rows = win.searchResultsModel();
    const auto failed = [this, rows, show](const DatabaseError &error) {
        win.reportStoreError(error);
        win.tellStoreErrors();
        rows->clear();
        show(-1);
        emit searchEnded();
    };
    // The rows read, shown in one reset.
    const auto showRead = [this, rows, show, sort] {
        win.markStep("fill");
        rows->showRead(sort.byRowId || sort.ascending);
        show(rows->rowCount());
        emit searchEnded();
    };
    try {
        Database &db = StoreConnection::connected();
        const WordSearch::Statement statement = build(db);
        if (statement.sql.isEmpty()) {
            // Words but no column to look in: nothing can be found.
            rows->clear();
            show(0);
            emit searchEnded();
            return true;
        }
        win.markStep("list");
        if (statement.condition.isEmpty()) {
            // Every card: read here, in the time of a paint.
            ParallelSearch::readAll(db, statement, *rows, expectedRows);
            showRead();
            return true;
        }
        // Words: read off this thread while the window goes on; the rows
        // are shown when they come. When the card has had unsaved edits
        // since the search began (a search never replaces them), they are
        // held until the edits are saved or discarded.
        m_searching = true;
        const bool editedBefore = cardIsDirty();
        const qint64 writesBefore = db.writeCount();
        // The last attempt no longer yields: the writers wait for it.
        const bool yields = attempt < LastAttempt;
        ParallelSearch::start(
            db, statement, sort, expectedRows, this,
            [this, build, sort, expectedRows, show, failed, showRead, rows, editedBefore, writesBefore,
             attempt](ParallelSearch::Outcome &found) {
                m_searching = false;
                auto outcome = std::make_shared<ParallelSearch::Outcome>(std::move(found));
                const auto finish = [this, build, sort, expectedRows, show, failed, showRead, rows, writesBefore,
                                     attempt, outcome] {
                    // A write came first (it stopped the search, or came
                    // after the rows were read; a save of the held edits,
                    // say): the same search again, after it. Rows of the
                    // last attempt are shown as read.
                    if (outcome->stoppedByLockWait
                        || (attempt < LastAttempt && writesBefore != storeWriteCount())) {
                        listCards(build, sort, expectedRows, show, std::min(attempt + 1, LastAttempt));
                        return;
                    }
                    if (outcome->error) {
                        failed(*outcome->error);
                        return;
                    }
                    rows->take(std::move(outcome->rows));
                    showRead();
                };
                if (!editedBefore && cardIsDirty()) {
                    holdUntilClean(finish);
                    emit searchEnded();
                    return;
                }
                finish();
            },
            yields);
        return true;
    } catch (const DatabaseError &error) {
        m_searching = false;
        failed(error);
        return false;
    }
}

QStringList SearchPane::searchColumns(Database &db)
{
    m_damagedRules.clear();
    QStringList columns = WordSearch::enabledColumns(db, &m_damagedRules);
    m_defaultsSearched = columns.isEmpty() && !m_damagedRules.isEmpty();
    if (m_defaultsSearched)
        columns = WordSearch::defaultColumns();
    return columns;
}

void SearchPane::tellDamagedRules()
{
    if (m_damagedRules.isEmpty())
        return;
    const QString text = WordSearch::damagedRulesText(m_damagedRules, m_defaultsSearched);
    if (text == m_damagedRulesTold)
        return;
    m_damagedRulesTold = text;
    Dialogs::message(win.windowWidget(), text);
}

void SearchPane::openListPane()
{
    if (ui.WindowSplitterWest->Position() < props.westSplitterClosedPosition() + 10) {
        ui.WindowSplitterWest->setPosition(350);
    }
}

void SearchPane::mFindWordsExactPhrase()
{
    // The whole phrase, bound once as one word: one term per enabled column.
    const QString phrase = WordSearch::phrase(ui.cardTextFieldFind->text());
    if (phrase.isEmpty())
        return;
    listCards(
        [phrase, this](Database &db) {
            return WordSearch::build({phrase}, searchColumns(db), WordSearch::Sort::rowIdOrder());
        },
        WordSearch::Sort::rowIdOrder(), 0, [this](int listed) { showPhraseFound(listed); });
}

void SearchPane::showPhraseFound(int found)
{
    tellDamagedRules();
    if (found > 0) {
        openListPane();
        // The card shown is a card of the new list: the one at the slider's
        // place, shown now, whatever control has the focus (the slider's run
        // shows no card while the find field has it).
        App &app = App::instance();
        const int place = std::clamp(ui.sliderCardNumber->value(), 1, found);
        app.cardState().setCurrentRowId(win.searchResultsModel()->rowId(place - 1));
        win.m_cardDisplaySelectedRowID();
    }
    // Nothing found: the card on screen stays, with its buttons and the
    // status line; the slider's run sets the slider to 0 and its read-out
    // to "No Cards Found".
    win.markStep("");
    // The slider's next run fits it to the new list and writes the card's
    // place into the status line.
    ui.Timer_callThread_cardSliderRealTime->setMode(ModeTimer::Mode::Single);
}

void SearchPane::m_loadParameters()
{
    // The rules are read into a fresh set: a rule without a row is not
    // searched, so its flag reads as clear.
    SearchFieldFlags read;
    const std::pair<QString, bool *> flags[] = {
        {QStringLiteral("searchFieldFileNameTF"), &read.p_searchFieldFileNameTF},
        {QStringLiteral("searchFieldCardDataTextTF"), &read.p_searchFieldCardDataTextTF},
        {QStringLiteral("searchFieldPathTF"), &read.p_searchFieldPathTF},
        {QStringLiteral("searchFieldCreationDateTF"), &read.p_searchFieldCreationDateTF},
        {QStringLiteral("searchFieldModificationDateTF"), &read.p_searchFieldModificationDateTF},
        {QStringLiteral("searchFieldTimeZoneTF"), &read.p_searchFieldTimeZoneTF},
        {QStringLiteral("searchFieldSecondsFromGMTTF"), &read.p_searchFieldSecondsFromGMTTF},
        {QStringLiteral("searchFieldCardDataHexTF"), &read.p_searchFieldCardDataHexTF},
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
                    *flag = Parameters::isTrueExactly(setting.value);
        });
        m_searchFieldFlags = read;
        // A missing row reads as its first-run value.
        props.setShowScrubbingIndicator(
            settings.isTrue(QStringLiteral("showScrubbingIndicatorTF"), Parameters::Compare::Exactly).value_or(true));
    } catch (const DatabaseError &error) {
        // Rules that could not all be read keep their old flags.
        win.reportStoreError(error);
    }
}

// ---- Menu commands ----

bool SearchPane::_CardFind_Action(int)
{
    if (ui.WindowSplitterWest->Position() < props.westSplitterOpenPosition()) {
        ui.ListboxSearchResults->viewport()->update();
        ui.WindowSplitterWest->setPosition(350);
    } else {
        ui.WindowSplitterWest->setPosition(props.westSplitterClosedPosition());
    }
    ui.cardTextFieldFind->setFocus();
    return true;
}

bool SearchPane::_CardFindExact_Action(int)
{
    // The item is disabled while the card has unsaved edits; a search never
    // replaces them.
    if (!cardIsDirty())
        mFindWordsExactPhrase();
    return true;
}

bool SearchPane::_EditPreferences_Action()
{
    // Modal; the window ends when it closes.
    QPointer<winPreferences> window = winPreferences::instance(*this);
    Dialogs::execSheet(window);
    delete window.data();
    return true;
}


// ---- The result list ----

void SearchPane::ListboxSearchResults_Open()
{
    DataView *list = ui.ListboxSearchResults;
    // Files and folders dropped on the list are imported (its drop handler);
    // data of any type and pictures are taken too, which leads to the same.
    ControlEvents::of(list)->acceptDrops(ControlEvents::DropRawData | ControlEvents::DropFiles
                                         | ControlEvents::DropPictures);
    list->resize(list->width(), ui.sliderFontSize->height());
    EdgeLocks::add(list, EdgeLocks::Bottom);
    // A long file name or path keeps its start and its end in view.
    list->setTextElideMode(Qt::ElideMiddle);
    // Only the handlers move the selection: a typed letter or a drag would
    // highlight a row without showing its card.
    list->setOwnSelectionMoves(false);
    QPalette palette = list->palette();
    palette.setColor(QPalette::WindowText, QColor(0x44, 0x44, 0x44)); // the border
    list->setPalette(palette);
    list->setBordered(false);
}

void SearchPane::ListboxSearchResults_GotFocus()
{
    props.setControlNameWithFocus(QStringLiteral("ListboxSearchResults"));
    ui.ListboxSearchResults->setBordered(true);
}

void SearchPane::ListboxSearchResults_LostFocus()
{
    props.setControlNameWithFocus({});
    ui.ListboxSearchResults->setBordered(false);
}

void SearchPane::showCardOfRow(int row)
{
    App::instance().cardState().setCurrentRowId(win.searchResultsModel()->rowId(row));
    win.m_cardDisplaySelectedRowID();
}

bool SearchPane::ListboxSearchResults_KeyDown(const QString &key)
{
    const int code = keyCodeOfText(key);
    const bool dirty = cardIsDirty();
    if (code == KeyCode::Enter || code == KeyCode::Return) {
        // Renames the selected row's card, the current card.
        if (!dirty && ui.ListboxSearchResults->ListIndex() >= 0)
            emit renameAsked();
        return true;
    }
    if (Keyboard::shiftKey()) {
        if (code == KeyCode::Tab)
            ui.sliderFontSize->setFocus();
        return true;
    }
    if (code == KeyCode::Home || code == KeyCode::End) {
        if (!dirty)
            homeOrEnd(code == KeyCode::End);
        return true;
    }
    if (code == KeyCode::Esc) {
        ui.cardTextFieldFind->setFocus();
        return true;
    }
    // Control+Tab: the Control key (Qt's Meta) or, as on this system the key
    // so named, Qt's Control; Option+Tab too.
    if ((Keyboard::controlKey() || Keyboard::commandKey() || Keyboard::optionKey()) && code == KeyCode::Tab) {
        ui.sliderCardNumber->setFocus();
        return true;
    }
    if (Keyboard::asyncKeyDown(VirtualKey::Left))
        ui.sliderFontSize->setFocus();
    if (Keyboard::asyncKeyDown(VirtualKey::Right))
        win.focusCardTextArea();
    if (Keyboard::asyncKeyDown(VirtualKey::Down) || Keyboard::asyncKeyDown(VirtualKey::Up)) {
        if (!dirty)
            stepUpOrDown(Keyboard::asyncKeyDown(VirtualKey::Down));
        return true;
    }
    return false;
}

void SearchPane::homeOrEnd(bool end)
{
    const int rows = win.searchResultsModel()->rowCount();
    if (rows <= 0)
        return;
    const int row = end ? rows - 1 : 0;
    ui.ListboxSearchResults->setListIndex(row);
    showCardOfRow(row);
    ui.sliderCardNumber->setValue(row + 1);
    // The slider's run brings its read-out and the status line up to date.
    ui.Timer_callThread_cardSliderRealTime->setMode(ModeTimer::Mode::Single);
}

void SearchPane::stepUpOrDown(bool down)
{
    const ResultListModel *model = win.searchResultsModel();
    const int rows = model->rowCount();
    if (rows <= 0)
        return;
    const int from = ui.ListboxSearchResults->ListIndex();
    const int row = down ? ResultListSteps::nextRow(from, rows) : ResultListSteps::previousRow(from, rows);
    ui.ListboxSearchResults->setListIndex(row);
    App::instance().setSearchResultsListIndex(row);
    ui.ListboxSearchResults->scrollRowIntoView(row);
    // The slider counts rows from the top, as a click sets it; the status
    // line shows the row's slot among the listed rows.
    ui.sliderCardNumber->setValue(row + 1);
    ui.Label_statusLine->setText(QStringLiteral("Card ") + model->cell(row, ResultListModel::SlotColumn)
                                + QStringLiteral(" of ") + QString::number(rows));
    showCardOfRow(row);
}

bool SearchPane::ListboxSearchResults_HeaderPressed(int column)
{
    if (column == 0)
        return true;
    if (column < 1 || column > 3)
        return false;
    // The search would drop unsaved edits.
    if (cardIsDirty())
        return true;
    p_searchResultsSortWhichColumn = column;
    if (p_searchResultsSortDirection.compare(QStringLiteral("Ascending"), Qt::CaseInsensitive) == 0)
        p_searchResultsSortDirection = QStringLiteral("Descending");
    else if (p_searchResultsSortDirection.compare(QStringLiteral("Descending"), Qt::CaseInsensitive) == 0)
        p_searchResultsSortDirection = QStringLiteral("Ascending");
    mFindWords();
    return true;
}

bool SearchPane::ListboxSearchResults_CellClick(int row, int, int, int)
{
    DataView *list = ui.ListboxSearchResults;
    // The list takes the focus before the click is told; a list without the
    // focus was not clicked by the user.
    if (!list->hasFocus() || cardIsDirty())
        return false;
    App &app = App::instance();
    const ResultListModel *model = win.searchResultsModel();
    const int rows = model->rowCount();
    if (row >= rows)
        row = -1;
    list->setListIndex(row);
    app.setSearchResultsListIndex(row);
    if (row >= 0) {
        ui.sliderCardNumber->setValue(row + 1);
        ui.Label_statusLine->setText(QStringLiteral("Card ") + model->cell(row, ResultListModel::SlotColumn)
                                    + QStringLiteral(" of ") + QString::number(rows));
        showCardOfRow(row);
        return false;
    }

    // No row: no card. The texts are emptied before the areas, so the card
    // counts as unchanged; a display run begun before shows nothing.
    // The current card keeps its row id and no card is loaded.
    win.clearCardView();
    for (QPlainTextEdit *area : {ui.cardDataTextAreaWrap, ui.cardDataTextAreaWrapNoWrap})
        CardAreaLook::setBackground(area, app.p_colorTextDisabled);
    ui.LabelFilename->setEnabled(false);
    ui.sliderCardNumber->setValue(0);
    ui.Label_statusLine->setText(QStringLiteral("No Card Selected of ") + QString::number(rows));
    return false;
}

void SearchPane::pageTo(int row)
{
    DataView *list = ui.ListboxSearchResults;
    list->setListIndex(row);
    ui.sliderCardNumber->setValue(row + 1);
    ui.Timer_callThread_cardSliderRealTime->setMode(ModeTimer::Mode::Single);
    list->scrollRowIntoView(row);
    // The card follows 100 ms after the last page key.
    ui.TimerSearchRowSelected->setPeriod(100);
    ui.TimerSearchRowSelected->reset();
}

bool SearchPane::ListboxSearchResults_PageUp()
{
    const int rows = win.searchResultsModel()->rowCount();
    if (rows > 0 && !cardIsDirty()) {
        const int page = ResultListSteps::pageSize(ui.ListboxSearchResults->height(), ui.cardTextFieldFind->height());
        pageTo(ResultListSteps::pageUp(ui.ListboxSearchResults->ListIndex(), page));
    }
    return true; // the list never pages by itself
}

bool SearchPane::ListboxSearchResults_PageDown()
{
    const int rows = win.searchResultsModel()->rowCount();
    if (rows > 0 && !cardIsDirty()) {
        const int page = ResultListSteps::pageSize(ui.ListboxSearchResults->height(), ui.cardTextFieldFind->height());
        pageTo(ResultListSteps::pageDown(ui.ListboxSearchResults->ListIndex(), page, rows));
    }
    return true;
}

void SearchPane::TimerSearchRowSelected_Action()
{
    const int row = ui.ListboxSearchResults->ListIndex();
    if (cardIsDirty() || row < 0 || row >= win.searchResultsModel()->rowCount())
        return;
    // Shown now, or once more after the card being shown.
    showCardOfRow(row);
}

void SearchPane::ListboxSearchResults_ColumnResize(int)
{
    // A cosmetic setting: a refused write keeps the old widths, unsaid.
    try {
        SearchSettings::storeColumnWidths(StoreConnection::connected(), ui.ListboxSearchResults->columnWidths());
    } catch (const DatabaseError &) {
    }
}

// Timer_highlightRow is never armed (its mode stays Off), so this handler
// never runs; it does nothing.
void SearchPane::Timer_highlightRow_Action() {}
