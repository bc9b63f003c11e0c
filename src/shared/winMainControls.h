/*
 * Holds one pointer per main-window control in a plain struct, each defaulting to null. The struct
 * creates and frees nothing itself, so copying it copies only the pointers.
 */
#pragma once

// Forward declarations are enough because the struct holds only pointers. Code that calls into a
// control must include that control's own header.
class CooperativeThread;
class DataView;
class ModeTimer;
class PictureCanvas;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class WindowSplitter;

// The main window's controls, named as the controls (each with the same
// objectName), in their creation (stacking) order. winMain creates them in
// CreateControls; until then every one is null.
struct winMainControls
{
    // Each member stays null until CreateControls assigns it. Code that can run earlier must check
    // a pointer before using it.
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
};
