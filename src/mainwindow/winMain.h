#pragma once

#include "platform/CooperativeThread.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <functional>

class CardAreaText;
class DataView;
class Database;
class DatabaseError;
class Exporter;
class FontListModel;
class ModeTimer;
class PictureCanvas;
class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class ResultListModel;
class WindowSplitter;

// The main window: one instance for the run, created and built on first use.
// Its controls are public members named as the controls (each with the same
// objectName); they are created in their stacking order and keep their
// design geometry in window pixels, with edge locks for resizing. "Width" and
// "Height" of the window are those of its content area, under any menu bar.
class winMain : public QMainWindow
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
    int contentHeight() const;
    void resizeContent(int width, int height);

    // ---- Controls, in their creation (stacking) order ----
    QSlider *sliderFontSize = nullptr;
    QLabel *Label_statusLine = nullptr;
    QPushButton *BevelButtonFindExact = nullptr;
    QLineEdit *cardTextFieldFind = nullptr;
    CooperativeThread *Thread_ImportFiles = nullptr;
    ModeTimer *TimerVacuum = nullptr;
    ModeTimer *Timer_SetFontSize = nullptr;
    QLineEdit *TextFieldFontSelected = nullptr;
    PictureCanvas *CanBtnListboxFontsArrow = nullptr;
    ModeTimer *Timer_findFont = nullptr;
    PictureCanvas *CanBtnCardAdd = nullptr;
    PictureCanvas *CanBtnCardDelete = nullptr;
    PictureCanvas *CanBtnSave = nullptr;
    PictureCanvas *CanBtnExport = nullptr;
    PictureCanvas *CanBtnImport = nullptr;
    PictureCanvas *CanBtnWrapText = nullptr;
    QPlainTextEdit *cardDataTextAreaWrapNoWrap = nullptr;
    QLabel *LabelHiddenCardDataTextAreaWrap = nullptr;
    QLabel *LabelHiddenCardDataTextAreaWrapNoWrap = nullptr;
    CooperativeThread *Thread_CardDisplayRequestedID = nullptr;
    QLabel *LabelHiddenBanner = nullptr;
    PictureCanvas *CanBtnFileInfo = nullptr;
    DataView *ListboxSearchResults = nullptr;
    QLabel *LabelHiddenListboxSearchResults = nullptr;
    QPlainTextEdit *cardDataTextAreaWrap = nullptr;
    QLabel *LabelHiddenFontListbox = nullptr;
    ModeTimer *TimerSearchRowSelected = nullptr;
    QLabel *LabelHiddenTopSplitterSetToSixPixels = nullptr;
    QGroupBox *cardDataGroupBoxFileInfo = nullptr;
    QLabel *LabelSecondsFromGMTData = nullptr;
    QLabel *LabelTimeZoneData = nullptr;
    QLabel *LabelModificationDateData = nullptr;
    QLabel *LabelCreationDateData = nullptr;
    QLabel *LabelNativepathData = nullptr;
    QLabel *LabelFilenameData = nullptr;
    QLabel *LabelSecondsFromGMT = nullptr;
    QLabel *LabelTimeZone = nullptr;
    QLabel *LabelModificationDate = nullptr;
    QLabel *LabelNativePath = nullptr;
    QLabel *LabelFilename = nullptr;
    QLabel *LabelCreationDate = nullptr;
    QLabel *LabelSize = nullptr;
    QLabel *LabelSizeData = nullptr;
    WindowSplitter *WindowSplitterNorth = nullptr;
    QLabel *LabelHiddenWindowSplitterNorth = nullptr;
    QLabel *LabelHiddenWindowSpliiterWest = nullptr;
    WindowSplitter *WindowSplitterWest = nullptr;
    PictureCanvas *CanvasBanner = nullptr;
    ModeTimer *Timer_winMainOpenSetWindowSize = nullptr;
    ModeTimer *Timer_highlightRow = nullptr;
    CooperativeThread *Thread_cardSliderRealTime = nullptr;
    ModeTimer *Timer_callThread_cardSliderRealTime = nullptr;
    ModeTimer *Timer_closeBannerDelay = nullptr;
    QSlider *sliderCardNumber = nullptr;
    QLineEdit *sliderCardNumberValueTextField = nullptr;
    DataView *ListboxFonts = nullptr;
    CooperativeThread *Thread_vacuum = nullptr;

    // Subsystem controllers.
    Exporter *exporter() const { return m_exporter; }

    // The rows of the two lists.
    ResultListModel *searchResultsModel() const { return m_searchResults; }
    FontListModel *fontsModel() const { return m_fonts; }

    // ---- Control event handlers, by control in creation order ----
    void sliderFontSize_ValueChanged();
    bool sliderFontSize_KeyDown(const QString &key);
    void sliderFontSize_Open();
    void BevelButtonFindExact_Action();
    bool BevelButtonFindExact_KeyDown(const QString &key);
    void BevelButtonFindExact_GotFocus();
    bool cardTextFieldFind_KeyDown(const QString &key);
    void cardTextFieldFind_GotFocus();
    CoTask Thread_ImportFiles_Run();
    void Thread_ImportFiles_UserInterfaceUpdate(const QList<UpdateMessage> &messages);
    void TimerVacuum_Action();
    void Timer_SetFontSize_Action();
    void TextFieldFontSelected_TextChange();
    bool TextFieldFontSelected_KeyDown(const QString &key);
    bool TextFieldFontSelected_MouseDown(int x, int y);
    void TextFieldFontSelected_LostFocus();
    void TextFieldFontSelected_GotFocus();
    bool CanBtnListboxFontsArrow_MouseDown(int x, int y);
    void CanBtnListboxFontsArrow_MouseEnter();
    void CanBtnListboxFontsArrow_MouseExit();
    void CanBtnListboxFontsArrow_Opening();
    void CanBtnListboxFontsArrow_FocusReceived();
    void CanBtnListboxFontsArrow_FocusLost();
    void Timer_findFont_Action();
    bool CanBtnCardAdd_MouseDown(int x, int y);
    void CanBtnCardAdd_MouseExit();
    void CanBtnCardAdd_MouseEnter();
    bool CanBtnCardAdd_KeyDown(const QString &key);
    void CanBtnCardAdd_FocusReceived();
    void CanBtnCardAdd_FocusLost();
    bool CanBtnCardDelete_MouseDown(int x, int y);
    void CanBtnCardDelete_MouseExit();
    void CanBtnCardDelete_MouseEnter();
    bool CanBtnCardDelete_KeyDown(const QString &key);
    void CanBtnCardDelete_FocusReceived();
    void CanBtnCardDelete_FocusLost();
    bool CanBtnSave_MouseDown(int x, int y);
    void CanBtnSave_MouseEnter();
    void CanBtnSave_MouseExit();
    bool CanBtnSave_KeyDown(const QString &key);
    void CanBtnSave_FocusReceived();
    void CanBtnSave_FocusLost();
    void CanBtnExport_MouseEnter();
    void CanBtnExport_MouseExit();
    void CanBtnExport_FocusReceived();
    void CanBtnExport_FocusLost();
    void CanBtnImport_MouseEnter();
    void CanBtnImport_MouseExit();
    bool CanBtnImport_MouseDown(int x, int y);
    bool CanBtnImport_KeyDown(const QString &key);
    void CanBtnImport_FocusReceived();
    void CanBtnImport_FocusLost();
    void CanBtnWrapText_MouseEnter();
    bool CanBtnWrapText_MouseDown(int x, int y);
    void CanBtnWrapText_MouseExit();
    bool CanBtnWrapText_KeyDown(const QString &key);
    void CanBtnWrapText_FocusReceived();
    void CanBtnWrapText_FocusLost();
    void cardDataTextAreaWrapNoWrap_TextChange();
    bool cardDataTextAreaWrapNoWrap_KeyDown(const QString &key);
    void cardDataTextAreaWrapNoWrap_DropObject(const QStringList &paths);
    void cardDataTextAreaWrapNoWrap_Open();
    void cardDataTextAreaWrapNoWrap_GotFocus();
    CoTask Thread_CardDisplayRequestedID_Run();
    void Thread_CardDisplayRequestedID_UserInterfaceUpdate(const QList<UpdateMessage> &messages);
    bool CanBtnFileInfo_MouseDown(int x, int y);
    void CanBtnFileInfo_MouseExit();
    void CanBtnFileInfo_MouseEnter();
    bool CanBtnFileInfo_KeyDown(const QString &key);
    void CanBtnFileInfo_FocusReceived();
    void CanBtnFileInfo_FocusLost();
    bool ListboxSearchResults_KeyDown(const QString &key);
    void ListboxSearchResults_GotFocus();
    void ListboxSearchResults_Open();
    bool ListboxSearchResults_HeaderPressed(int column);
    void ListboxSearchResults_DropObject(const QStringList &paths);
    void ListboxSearchResults_LostFocus();
    bool ListboxSearchResults_CellClick(int row, int column, int x, int y);
    bool ListboxSearchResults_PageUp();
    bool ListboxSearchResults_PageDown();
    void ListboxSearchResults_ColumnResize(int column);
    void cardDataTextAreaWrap_TextChange();
    bool cardDataTextAreaWrap_KeyDown(const QString &key);
    void cardDataTextAreaWrap_DropObject(const QStringList &paths);
    void cardDataTextAreaWrap_Open();
    void cardDataTextAreaWrap_GotFocus();
    void TimerSearchRowSelected_Action();
    void cardDataGroupBoxFileInfo_DropObject(const QStringList &paths);
    bool cardDataGroupBoxFileInfo_MouseDown(int x, int y);
    void cardDataGroupBoxFileInfo_Open();
    void WindowSplitterNorth_Open();
    void WindowSplitterNorth_SplitterMoved(int x, int y);
    void WindowSplitterWest_Open();
    void WindowSplitterWest_SplitterMoved(int x, int y);
    void CanvasBanner_Paint(QPainter &g);
    void CanvasBanner_Open();
    bool CanvasBanner_MouseDown(int x, int y);
    void Timer_winMainOpenSetWindowSize_Action();
    void Timer_highlightRow_Action();
    CoTask Thread_cardSliderRealTime_Run();
    void Thread_cardSliderRealTime_UserInterfaceUpdate(const QList<UpdateMessage> &messages);
    void Timer_callThread_cardSliderRealTime_Action();
    void Timer_closeBannerDelay_Action();
    void sliderCardNumber_Open();
    void sliderCardNumber_ValueChanged();
    bool sliderCardNumber_KeyDown(const QString &key);
    void sliderCardNumber_MouseEnter();
    void sliderCardNumber_MouseExit();
    void sliderCardNumber_GotFocus();
    void sliderCardNumber_LostFocus();
    void ListboxFonts_LostFocus();
    bool ListboxFonts_CellDoubleClick(int row, int column);
    void ListboxFonts_SelectionChanged();
    bool ListboxFonts_KeyDown(const QString &key);
    CoTask Thread_vacuum_Run();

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

    // ---- Menu commands ----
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

    // The items that would replace the shown card (import, export, Find
    // Exact, delete) are disabled while it has unsaved changes. Runs when a
    // menu is about to show and when those tool buttons change their enabled
    // state, so that their keys are blocked too.
    void updateMenuItemsEnabled();
    // Test seam: told each menu handler's name as the handler is called.
    std::function<void(const QString &handler)> menuHandlerCalled;
    // Bench seam: called as each timed step of the search (and so of the
    // opening) begins, with its name ("list", "fill"), and with "" as the
    // last one ends.
    std::function<void(const char *step)> stepBegins;

    // ---- Methods ----
    void mFindWords();
    void m_loadParameters();
    void m_cardDisplaySelectedRowID();
    void mResizing();
    void mCardTextAreaDisplayWrapNoWrap();
    void m_cardFileInfoHide();
    void m_cardAddNew();
    void mFindWordsExactPhrase();
    void mCardShowDirtyOrClean();
    void m_cardDeleteSingleCard();
    void m_cardFileInfoShow();
    void m_filesImport();
    void m_cardDataUpdate(const QString &text);
    void m_setSliderFontValueUI();
    void m_filesExportToOriginalLocation();

    // ---- Properties ----
    // The shown card.
    QString p_cardOriginalText;
    QString p_cardNewText;
    // Counts the times the card view was emptied by a search that found
    // nothing; a display run begun before that must not show its card.
    quint64 m_cardViewEmptied = 0;
    // True while the card areas show the card's text cut into display rows
    // (it has a line too long to edit): they are read-only and their text is
    // not the card's text, so their text-change handling does not run and
    // nothing may save or take their text; p_cardOriginalText and
    // p_cardNewText keep the card's text as loaded.
    bool m_cardShownInRows = false;
    // The row id of the card whose text the display put in the areas, 0 when
    // none is shown: the card that writes on "the current card" act on.
    qint64 p_cardShownRowID = 0;
    QString p_UI_fileName;
    QString p_UI_size;
    QString p_UI_path;
    QString p_UI_creationDate;
    QString p_UI_modificationDate;
    QString p_UI_timeZone;
    QString p_UI_secondsfromGMT;
    QString p_UI_fileType;
    QString p_UI_cardData;
    // Layout and looks.
    QString p_WrapTextTF;
    int p_WindowSplitterWestIsOpenPosition = 31;
    int p_WindowSplitterWestClosedPosition = 13;
    int p_WindowSplitterWestClosingSnapClosed = 13;
    QString p_BannerMessage = QStringLiteral("OOPS . . .");
    QString p_controlNameWithFocus = QStringLiteral("booger");
    QString p_currentSelectedFont;
    bool p_ListBoxFontsVisibleTF = false;
    qint64 pHideIconToolbar = 0;
    qint64 p_middleSectionTop = 30;
    qint64 p_middleSectionHeight = 303;
    qint64 p_middleSectionLeft = 0;
    // Search and result list.
    qint64 p_searchResultsSortWhichColumn = 0;
    QString p_searchResultsSortDirection = QStringLiteral("Ascending");
    bool p_searchFieldFileNameTF = false;
    bool p_searchFieldCardDataTextTF = false;
    bool p_searchFieldPathTF = false;
    bool p_searchFieldCreationDateTF = false;
    bool p_searchFieldModificationDateTF = false;
    bool p_searchFieldTimeZoneTF = false;
    bool p_searchFieldSecondsFromGMTTF = false;
    bool p_searchFieldCardDataHexTF = false;
    bool p_showScrubbingIndicatorTF = false;
    qint64 p_listBoxSearchResultsListIndex = 0;
    qint64 p_listboxSearchResultsListCount = 0;
    // Import, export and upkeep.
    bool p_importingIsRunning = false;
    QString p_statusLine;
    bool p_duplicatesFoundTF = false;
    // Written and never read.
    QString p_fileName;
    bool p_importActive = false;
    bool p_WrapNoWrapButtonPressed = false;
    qint64 p_listBoxSearchResultsRowPtr = 0;
    qint64 pThreadDatabaseVacuumRunning = 0;

protected:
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
    void markStep(const char *step)
    {
        if (stepBegins)
            stepBegins(step);
    }

    // mFindWords; false when a store error stopped it.
    bool findWords();
    // A store error is told to the user with SQLite's text, once per
    // operation: while the opening runs its errors are held, and the
    // opening tells them in one message (or the search does, before its
    // nothing-found state).
    void reportStoreError(const DatabaseError &error);
    void tellStoreErrors();
    int m_storeErrorsHeld = 0;
    QStringList m_storeErrors;

    QWidget *m_content = nullptr;
    Exporter *m_exporter = nullptr;
    // Fills the card areas: the shown one at once, the hidden twin later.
    CardAreaText *cardAreaText();
    CardAreaText *m_cardAreaText = nullptr;
    void showCardInAreas(bool editable);
    bool m_cardReadErrorShowing = false;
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
    // Whether a menu command other than the standard Edit items owns the keys.
    bool menuCommandTakesKeys(QKeyCombination keys);
};
