#pragma once

#include <QObject>
#include <QString>

class winMain;

// The search of the main window: the find field, Find Exact, the result
// list's events and the search settings that the window keeps.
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

    explicit SearchPane(winMain &window); // QObject parent: the window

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
    // mFindWords; false when a store error stopped it.
    bool findWords();
    // What a search that finds nothing shows: the empty card view, the card
    // slider at 0 and disabled, "No Cards Founds". Also after a deletion
    // that leaves the list empty while cards remain.
    void showNothingFound();

    // The list's sort: the column (0 to 3) and "Ascending" or "Descending".
    qint64 sortColumn() const { return p_searchResultsSortWhichColumn; }
    QString sortDirection() const { return p_searchResultsSortDirection; }
    void setSortOrder(qint64 column, const QString &direction);

    const SearchFieldFlags &searchFieldFlags() const { return m_searchFieldFlags; }

private:
    winMain &w;
    qint64 p_searchResultsSortWhichColumn = 0;
    QString p_searchResultsSortDirection = QStringLiteral("Ascending");
    SearchFieldFlags m_searchFieldFlags;
};
