#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class CardState;
class DataView;
class Database;
class ModeTimer;
class PictureCanvas;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class WindowServices;
class WindowSplitter;
class winMainProperties;
namespace WordSearch {
struct Sort;
struct Statement;
} // namespace WordSearch

// The search of the main window: the find field, Find Exact, the result
// list's keys, clicks, headings and paging, and the search settings that the
// window keeps.
//
// The current card is always the card on screen: the card state's current
// card is set only together with a request to show it
// (m_cardDisplaySelectedRowID), and nothing here replaces the shown card
// while it has unsaved edits (CardState::dirty()).
class SearchPane : public QObject
{
    Q_OBJECT

public:
    // The search-field rules as m_loadParameters read them last: whether
    // each field is searched.
    struct SearchFieldFlags
    {
        bool p_searchFieldFileNameTF = false;
        bool p_searchFieldCardDataTextTF = false;
        bool p_searchFieldPathTF = false;
        bool p_searchFieldCreationDateTF = false;
        bool p_searchFieldModificationDateTF = false;
        bool p_searchFieldTimeZoneTF = false;
        bool p_searchFieldSecondsFromGMTTF = false;
        bool p_searchFieldCardDataHexTF = false;
    };

    // The window's controls it uses. They are references to the window's
    // own, which it fills in once it has made its parts.
    struct Controls
    {
        QSlider *const &sliderFontSize;
        QLabel *const &Label_statusLine;
        QPushButton *const &BevelButtonFindExact;
        QLineEdit *const &cardTextFieldFind;
        PictureCanvas *const &CanBtnCardAdd;
        QPlainTextEdit *const &cardDataTextAreaWrapNoWrap;
        DataView *const &ListboxSearchResults;
        QPlainTextEdit *const &cardDataTextAreaWrap;
        ModeTimer *const &TimerSearchRowSelected;
        QLabel *const &LabelFilename;
        WindowSplitter *const &WindowSplitterWest;
        ModeTimer *const &Timer_callThread_cardSliderRealTime;
        QSlider *const &sliderCardNumber;
        QLineEdit *const &sliderCardNumberValueTextField;
    };

    // QObject parent: the window.
    SearchPane(const Controls &controls, winMainProperties &properties, WindowServices &window);

    // What its sheets use.
    winMainProperties &properties() const { return props; }
    WindowServices &window() const { return win; }

    // ---- Control event handlers ----
    void BevelButtonFindExact_Action();
    bool BevelButtonFindExact_KeyDown(const QString &key);
    void BevelButtonFindExact_GotFocus();
    bool cardTextFieldFind_KeyDown(const QString &key);
    void cardTextFieldFind_GotFocus();
    bool ListboxSearchResults_KeyDown(const QString &key);
    void ListboxSearchResults_GotFocus();
    void ListboxSearchResults_Open();
    bool ListboxSearchResults_HeaderPressed(int column);
    void ListboxSearchResults_LostFocus();
    bool ListboxSearchResults_CellClick(int row, int column, int x, int y);
    bool ListboxSearchResults_PageUp();
    bool ListboxSearchResults_PageDown();
    void ListboxSearchResults_ColumnResize(int column);
    void TimerSearchRowSelected_Action();
    void Timer_highlightRow_Action();

    // ---- Menu commands (winMain's items forward here) ----
    bool _CardFind_Action(int index);
    bool _CardFindExact_Action(int index);
    bool _EditPreferences_Action();

    // ---- Methods ----
    void mFindWords();
    void mFindWordsExactPhrase();
    void m_loadParameters();
    // mFindWords; false when a store error stopped it at once. A search
    // with words runs off the GUI thread: its rows are shown when it ends
    // (searchEnded), unless a newer search came first. When the card has
    // had unsaved edits since the search began, its rows are held and shown
    // once the edits are saved or discarded (searchHeld() meanwhile); a
    // save that wrote the store runs the search again first. When the save
    // or discard led to another card, that card stays and the status line
    // says the search was set aside. Listing every card ends before the
    // return.
    bool findWords();
    // A search with words is under way.
    bool searching() const { return m_searching; }
    // A search's rows wait for the card's unsaved edits to be saved or
    // discarded.
    bool searchHeld() const { return bool(m_heldSearch); }
    // Ends the search under way, or the held one, unseen (before work that
    // uses the store's connection off the GUI thread).
    void cancelSearch();
    // What a search that finds nothing shows: the empty card view, the card
    // slider at 0 and disabled, "No Cards Founds". Also after a deletion
    // that leaves the list empty while cards remain.
    void showNothingFound();

    // The list's sort: the column (0 to 3) and "Ascending" or "Descending".
    qint64 sortColumn() const { return p_searchResultsSortWhichColumn; }
    QString sortDirection() const { return p_searchResultsSortDirection; }
    void setSortOrder(qint64 column, const QString &direction);

    const SearchFieldFlags &searchFieldFlags() const { return m_searchFieldFlags; }

signals:
    // A search has ended: its rows are shown, or it found nothing, or it
    // failed, or the card had unsaved edits when its rows came (they are
    // held: searchHeld()).
    void searchEnded();
    // Return in the list asks to rename the current card (the export's
    // change-file-name sheet, which the window opens).
    void renameAsked();

private:
    // Lists the cards of a statement in one reset, slots counting up or
    // down, then calls show() with their number (-1 after a store error,
    // which is told and leaves no rows). The statement is built on the
    // connected store; an empty one finds nothing. Listing every card ends
    // before the return; a search with words ends later, and so does any
    // search while a password change holds the store (it runs once the
    // change has ended). False when a store error stopped it at once.
    // A search stopped by writes runs again, yielding to them up to its
    // last attempt, which they wait for.
    static constexpr int LastAttempt = 3;
    bool listCards(const std::function<WordSearch::Statement(Database &db)> &build, const WordSearch::Sort &sort,
                   qsizetype expectedRows, const std::function<void(int)> &show, int attempt = 0);
    // The store connection's Database::writeCount(), -1 when it fails.
    static qint64 storeWriteCount();
    // Keeps what shows a search's rows until the card is clean again.
    void holdUntilClean(std::function<void()> finish);
    // What the any-word search and the phrase show of what they found.
    void showWordsFound(int listed);
    void showPhraseFound(int found);
    // The columns a search with words looks in: the enabled rules', or the
    // built-in ones when the enabled rules name no column of the cards
    // (damaged settings, told by tellDamagedRules() once until they change).
    QStringList searchColumns(Database &db);
    void tellDamagedRules();
    // Opens a nearly closed list pane after a search that found cards.
    void openListPane();
    bool cardIsDirty() const;
    // Makes a row's card the current card and has it shown.
    void showCardOfRow(int row);
    // The list's Home, End, Down and Up.
    void homeOrEnd(bool end);
    void stepUpOrDown(bool down);
    // The page keys: select the row, move the slider, show the card later.
    void pageTo(int row);

    const Controls ui;
    winMainProperties &props;
    WindowServices &win;
    qint64 p_searchResultsSortWhichColumn = 0;
    QString p_searchResultsSortDirection = QStringLiteral("Ascending");
    SearchFieldFlags m_searchFieldFlags;
    QStringList m_damagedRules;
    bool m_defaultsSearched = false;
    QString m_damagedRulesTold; // said once, until the damage changes
    bool m_searching = false;
    std::function<void()> m_heldSearch;
    QMetaObject::Connection m_waitForStore; // a search waiting for a password change's end
    qint64 m_heldForRowId = 0; // the card edited when it was held
    QPointer<CardState> m_watchedState; // whose dirtyChanged shows a held search
};
