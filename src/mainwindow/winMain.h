#pragma once

#include "platform/BannerText.h"
#include "platform/CooperativeThread.h"
#include "shared/WindowServices.h"
#include "shared/winMainControls.h"
#include "shared/winMainProperties.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <functional>

class CardDeletion;
class CardDisplay;
class CardEditor;
class Compaction;
class Database;
class DatabaseError;
class Exporter;
class FontListModel;
class FontPane;
class Importer;
class QAction;
class QMenu;
class QPainter;
class ResultListModel;
class SearchPane;
class ToolButtons;
namespace CardControlStates {
struct Button;
struct State;
} // namespace CardControlStates

// The main window: one instance for the run, created and built on first use.
// Its controls (winMainControls) are members named as the controls (each
// with the same objectName); they are created in their stacking order and
// keep their design geometry in window pixels, with edge locks for resizing.
// Its shared properties are those of winMainProperties. "Width" and "Height"
// of the window are those of its content area, under any menu bar.
class winMain : public QMainWindow,
                public winMainControls,
                public winMainProperties,
                public WindowServices
{
    Q_OBJECT

public:
    static constexpr int DesignWidth = 640;
    static constexpr int DesignHeight = 400;

    // The main window, created (with all its controls) on first use.
    static winMain *instance();
    static bool hasInstance();
    ~winMain() override;

    // Building.
    void Layout();
    void CreateControls();

    // The content area's size, and setting it (the window grows by its menu bar).
    int contentWidth() const;
    int contentHeight() const override;
    void resizeContent(int width, int height);

    // The controllers of the window's parts, created with the window.
    SearchPane *searchPane() const { return m_searchPane; }
    CardDisplay *cardDisplay() const { return m_cardDisplay; }
    CardEditor *cardEditor() const { return m_cardEditor; }
    FontPane *fontPane() const { return m_fontPane; }
    ToolButtons *toolButtons() const { return m_toolButtons; }
    CardDeletion *cardDeletion() const { return m_cardDeletion; }
    Compaction *compaction() const { return m_compaction; }
    Importer *importer() const { return m_importer; }
    Exporter *exporter() const { return m_exporter; }

    // The rows of the two lists.
    ResultListModel *searchResultsModel() const override { return m_searchResults; }
    FontListModel *fontsModel() const { return m_fonts; }

    // ---- Control event handlers of the frame (splitters, banner, size, the
    // compaction timer), by control in creation order; the other handlers
    // are on the controllers. ----
    void TimerVacuum_Action();
    void WindowSplitterNorth_Open();
    void WindowSplitterNorth_SplitterMoved(int x, int y);
    void WindowSplitterWest_Open();
    void WindowSplitterWest_SplitterMoved(int x, int y);
    void ListboxSearchResults_Resized();
    void CanvasBanner_Paint(QPainter &g);
    void CanvasBanner_Open();
    bool CanvasBanner_MouseDown(int x, int y);
    void Timer_winMainOpenSetWindowSize_Action();
    void Timer_closeBannerDelay_Action();
    bool bannerHoldsWhole(const QString &text) const override;
    // The banner's text as it is drawn at the banner's size now.
    BannerText bannerText() const;
    // The banner's font, at its design size.
    static QFont bannerFont();

    // ---- Window events ----
    void Event_Resizing();
    void Event_Close();
    void Event_Open();
    void Event_Restore();

    // ---- Menu items, found by name in the window's menu bar (reverse menu order) ----
    QAction *HelpAbout();
    QAction *UntitledSeparator7();
    QAction *HelpHelp();
    QMenu *Help();
    QAction *CardInfo();
    QAction *UntitledSeparator6();
    QAction *CardFontSmaller();
    QAction *CardFontLargerPlus();
    QAction *CardFontLargerEquals();
    QAction *UntitledSeparator9();
    QAction *CardFontSelect();
    QAction *UntitledSeparator5();
    QAction *CardDeleteAllCards();
    QAction *CardDeleteSingleCard(int index);
    QAction *UntitledSeparator();
    QAction *CardFindExact(int index);
    QAction *UntitledSeparator3();
    QAction *CardFind(int index);
    QAction *UntitledSeparator0();
    QAction *CardEdit(int index);
    QAction *UntitledSeparator8();
    QAction *CardAddNew();
    QMenu *CardsMenu();
    QAction *EditPreferences();
    QAction *UntitledSeparator1();
    QAction *EditSelectAll();
    QAction *Separator2();
    QAction *EditPaste();
    QAction *EditCopy();
    QAction *EditCut();
    QAction *Separator1();
    QAction *EditUndo();
    QMenu *EditMenu();
    QAction *FileQuit();
    QAction *UntitledSeparator2();
    QAction *DefaultWindowSize();
    QAction *UntitledSeparator16();
    QAction *FileVacuum();
    QAction *UntitledSeparator14();
    QAction *FilePassword();
    QAction *UntitledSeparator15();
    QAction *FileSave();
    QAction *UntitledSeparator4();
    QAction *ExportToOriginalLocations();
    QAction *FileExport();
    QAction *FileImport();
    QMenu *FileMenu();

    // Binds every command item of the menu bar to its handler on target,
    // which must be this main window (otherwise it throws and binds nothing).
    void AddMenuHandlers(QObject *target);

    // ---- Menu commands; those of a part with a controller pass the call on
    // to it ----
    bool _CardAddNew_Action();
    bool _FileVacuum_Action();
    bool _FileImport_Action();
    bool _HelpAbout_Action();
    bool _HelpHelp_Action();
    bool _FilePassword_Action();
    bool _FileExport_Action();
    bool _CardFind_Action(int index);
    bool _CardFindExact_Action(int index);
    bool _CardFontSmaller_Action();
    bool _FileSave_Action();
    bool _CardEdit_Action(int index);
    bool _CardFontLargerPlus_Action();
    bool _CardInfo_Action();
    bool _EditPreferences_Action();
    bool _CardDeleteSingleCard_Action(int index);
    bool _DefaultWindowSize_Action();
    bool _CardDeleteAllCards_Action();
    bool _CardFontLargerEquals_Action();
    bool _ExportToOriginalLocations_Action();
    bool _CardFontSelect_Action();

    // Sets the controls as the shown card's state asks (CardControlStates):
    // the title's "*", the slider, the find field, the list, Find Exact, and
    // the Save, Import, Export and Delete buttons and their pictures. Runs
    // when the unsaved-changes state changes, and when the card's text is
    // checked again.
    void applyCardControls() override;
    // Sets Save, Export and Delete Card as the table asks when the card view
    // is emptied (false) and when cards are listed again (true).
    void applyCardsListed(bool listed) override;
    // The menu items that would replace the shown card (import, export, Find
    // Exact, delete) are disabled while it has unsaved changes, so that their
    // keys are blocked too. Runs when the unsaved-changes state changes and
    // when a menu is about to show.
    void updateMenuItemsEnabled();
    // Test seam: told each menu handler's name as the handler is called.
    std::function<void(const QString &handler)> menuHandlerCalled;
    // Bench seam: called as each timed step of the search (and so of the
    // opening) begins, with its name ("list", "fill"), and with "" as the
    // last one ends.
    std::function<void(const char *step)> stepBegins;
    void markStep(const char *step) override
    {
        if (stepBegins)
            stepBegins(step);
    }

    // A store error is told to the user with SQLite's text, once per
    // operation: while the opening runs its errors are held, and the
    // opening tells them in one message (or the search does, before its
    // nothing-found state).
    void reportStoreError(const DatabaseError &error) override;
    void tellStoreErrors() override;

    // The import or listed export that holds the store, and the command
    // that changes the whole store while it runs (compaction, deleting every
    // card), as WindowServices says them.
    QString storeRunUnderway() const override;
    QString wholeStoreCommandUnderway() const override;

    // ---- Methods that several parts of the program call; each passes the
    // call on to the controller that owns it ----
    void mFindWords() override;
    void cancelSearch() override;
    bool sortsDescending() const override;
    void showNothingFound() override;
    void m_cardDisplaySelectedRowID() override;
    void m_cardAddNew() override;
    void m_cardShowAdded(const NewCard::Row &card) override;
    void mCardShowDirtyOrClean() override;
    void clearCardView() override;
    QWidget *windowWidget() override { return this; }

    // ---- Methods ----
    void mResizing();
    // The card text area of the wrap mode (none for a mode of no known
    // name), and giving it the focus.
    QPlainTextEdit *visibleCardTextArea() const override;
    void focusCardTextArea(Qt::FocusReason reason = Qt::OtherFocusReason) override;
    // The keys a tool button shares with the others once its own Return and
    // Enter are handled: Up stays, Down goes to the card text, Left and Right
    // to the buttons beside it, Esc to New Card. False for any other key.
    bool toolButtonFocusKey(int code, QWidget *left, QWidget *right) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    explicit winMain(QWidget *parent = nullptr);

    void _CreateControls0();
    void _CreateControls1();
    void raiseControlOpenEvents();
    void setTabOrderByIndex();

    // The connected store of the settings, or none.
    static Database *settingsStore();
    // The stored window size; a dimension that cannot be read keeps its value.
    void readStoredSize(QSize &size) const;
    int menuBarHeight() const;
    QMargins frameAroundContent() const;
    void placeContent(const QRect &content);
    void centreAndClampOnScreen();
    // Hides the banner, or puts the shown card's read-only notice in place
    // of an import's summary.
    void closeBanner();
    int m_storeErrorsHeld = 0;
    QStringList m_storeErrors;
    bool m_storeErrorsOnlyBusy = true; // every error held was a busy store

    SearchPane *m_searchPane = nullptr;
    CardDisplay *m_cardDisplay = nullptr;
    CardEditor *m_cardEditor = nullptr;
    FontPane *m_fontPane = nullptr;
    ToolButtons *m_toolButtons = nullptr;
    CardDeletion *m_cardDeletion = nullptr;
    Compaction *m_compaction = nullptr;
    Importer *m_importer = nullptr;
    Exporter *m_exporter = nullptr;

    QWidget *m_content = nullptr;
    ResultListModel *m_searchResults = nullptr;
    FontListModel *m_fonts = nullptr;
    bool m_opened = false;

    // Menu commands by item name; the index is that of the chosen item.
    struct MenuHandler
    {
        QString name;
        std::function<bool(int index)> run;
    };
    QHash<QString, MenuHandler> m_menuHandlers;
    void menuItemChosen(QAction *item);
    void runStandardEdit(const QString &itemName);
    void showStandardEditItems(bool menuOpen);
    // The shown card's state as the control table takes it.
    CardControlStates::State cardControlState() const;
    static void applyButtonLook(PictureCanvas *button, const CardControlStates::Button &look);
    // Whether a menu command other than the standard Edit items owns the keys.
    bool menuCommandTakesKeys(QKeyCombination keys);
};
