#pragma once

#include <QObject>
#include <QString>

#include <array>

class CardDisplay;
class CooperativeThread;
class DataView;
class ModeTimer;
class PictureCanvas;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSlider;
class WindowServices;
class WindowSplitter;
class winMainProperties;
namespace NewCard { struct Row; }

// Editing the shown card: the card text areas' text changes, keys and focus,
// the unsaved-changes state, saving, the save/discard/cancel sheet's answer,
// new empty cards and the file-information panel. The card whose text is
// edited and saved is the one the display put in the areas
// (CardDisplay::shownCard).
class CardEditor : public QObject
{
    Q_OBJECT

public:
    // The window's controls it uses. They are references to the window's
    // own, which it fills in once it has made its parts.
    struct Controls
    {
        QSlider *const &sliderFontSize;
        QLabel *const &Label_statusLine;
        QLineEdit *const &cardTextFieldFind;
        ModeTimer *const &Timer_SetFontSize;
        QLineEdit *const &TextFieldFontSelected;
        PictureCanvas *const &CanBtnCardAdd;
        PictureCanvas *const &CanBtnCardDelete;
        PictureCanvas *const &CanBtnSave;
        PictureCanvas *const &CanBtnImport;
        PictureCanvas *const &CanBtnWrapText;
        QPlainTextEdit *const &cardDataTextAreaWrapNoWrap;
        CooperativeThread *const &Thread_CardDisplayRequestedID;
        PictureCanvas *const &CanBtnFileInfo;
        DataView *const &ListboxSearchResults;
        QPlainTextEdit *const &cardDataTextAreaWrap;
        QGroupBox *const &cardDataGroupBoxFileInfo;
        WindowSplitter *const &WindowSplitterNorth;
        WindowSplitter *const &WindowSplitterWest;
        PictureCanvas *const &CanvasBanner;
        QSlider *const &sliderCardNumber;
    };

    // The display is the one that shows the card it edits.
    CardEditor(const Controls &controls, winMainProperties &properties, WindowServices &window,
               CardDisplay &display); // QObject parent: the window

    // ---- Control event handlers ----
    void cardDataTextAreaWrapNoWrap_TextChange();
    bool cardDataTextAreaWrapNoWrap_KeyDown(const QString &key);
    void cardDataTextAreaWrapNoWrap_GotFocus();
    void cardDataTextAreaWrap_TextChange();
    bool cardDataTextAreaWrap_KeyDown(const QString &key);
    void cardDataTextAreaWrap_GotFocus();
    // The areas' documents tell where each change lies, so that a key does
    // not read the whole text back (wired once the areas exist).
    void cardArea_ContentsChange(QPlainTextEdit *area, int from, int removed, int added);
    bool CanBtnSave_MouseDown(int x, int y);
    bool CanBtnSave_KeyDown(const QString &key);
    bool CanBtnCardAdd_MouseDown(int x, int y);
    bool CanBtnCardAdd_KeyDown(const QString &key);
    bool CanBtnFileInfo_MouseDown(int x, int y);
    bool CanBtnFileInfo_KeyDown(const QString &key);
    bool cardDataGroupBoxFileInfo_MouseDown(int x, int y);

    // ---- Menu commands (winMain's items forward here) ----
    bool _FileSave_Action();
    bool _CardAddNew_Action();
    bool _CardEdit_Action(int index);
    bool _CardInfo_Action();

    // ---- Methods ----
    // Sets the unsaved-changes state or the clean state from the two texts.
    void mCardShowDirtyOrClean();
    // Writes the text into the card shown. True when it was written; on any
    // failure the person is told why and nothing changes (texts, state,
    // locks; no redisplay).
    bool m_cardDataUpdate(const QString &text);
    // Carries out a fresh answer of the save/discard/cancel sheet; without
    // one (the asker has read and cleared it) it does nothing.
    void m_saveRevertOrCancelAction();
    QString m_cardGenNewName();
    void m_cardAddNew();
    // Shows a new card just stored (m_cardAddNew's, or one stored with
    // another change) as the list's last row, its text area taking what is typed.
    void m_cardShowAdded(const NewCard::Row &card);
    void m_cardFileInfoShow();
    void m_cardFileInfoHide();

private:
    struct Change
    {
        int from = 0;
        int removed = 0;
        int added = 0;
    };

    int indexOf(const QPlainTextEdit *area) const;
    void textChange(QPlainTextEdit *area);
    QString editedText(const QPlainTextEdit *area, qsizetype length, const Change &change, int changes);
    // Whether one change of the area, applied to the last accepted text,
    // gives a text of the area's length.
    bool changeFits(qsizetype length, const Change &change, int changes) const;
    void refuseOverLimit(QPlainTextEdit *area, int at);
    // Takes back one change that went over the limit, in place.
    void refuseChange(QPlainTextEdit *area, const Change &change);
    bool areaKeyDown(QPlainTextEdit *area, const QString &key);
    void backwardFocusMove();
    // Shows the sheet and gives its answer ("save", "revert", "cancel" or
    // none), read once and cleared.
    QString askSaveRevertOrCancel();
    // The save steps of Save, Return or Enter on it and File > Save: false
    // when there was nothing to save.
    bool saveSteps(bool *saved = nullptr);
    void newCardRequest(bool *cancelled);
    void cardInfoToggle();
    void startDisplayIfIdle();
    bool storedTextHoldsCr();

    const Controls ui;
    winMainProperties &props;
    WindowServices &win;
    CardDisplay &m_display;
    // Changes told by each area's document since its last text change.
    std::array<Change, 2> m_change{};
    std::array<int, 2> m_changes{0, 0};
    // Whether the stored text holds a CR, kept per stored text.
    QString m_crCheckedText;
    bool m_crCheckedHoldsCr = false;
};
