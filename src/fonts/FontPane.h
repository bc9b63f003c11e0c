#pragma once

#include "fonts/FontKeys.h"

#include <QObject>
#include <QPointer>
#include <QString>

class DataView;
class FontListModel;
class ModeTimer;
class PictureCanvas;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class WindowServices;
class WindowSplitter;
class winMainProperties;

// The card font and its size, and the wrapping of the card text: the font
// size slider, the font field with its arrow and list, the Wrap button and
// the layout of the window's middle section that follows the font size.
class FontPane : public QObject
{
    Q_OBJECT

public:
    // The window's controls it uses. They are references to the window's
    // own, which it fills in once it has made its parts.
    struct Controls
    {
        QSlider *const &sliderFontSize;
        QPushButton *const &BevelButtonFindExact;
        QLineEdit *const &cardTextFieldFind;
        ModeTimer *const &Timer_SetFontSize;
        QLineEdit *const &TextFieldFontSelected;
        PictureCanvas *const &CanBtnListboxFontsArrow;
        ModeTimer *const &Timer_findFont;
        PictureCanvas *const &CanBtnCardAdd;
        PictureCanvas *const &CanBtnCardDelete;
        PictureCanvas *const &CanBtnExport;
        PictureCanvas *const &CanBtnWrapText;
        QPlainTextEdit *const &cardDataTextAreaWrapNoWrap;
        PictureCanvas *const &CanBtnFileInfo;
        DataView *const &ListboxSearchResults;
        QPlainTextEdit *const &cardDataTextAreaWrap;
        QGroupBox *const &cardDataGroupBoxFileInfo;
        WindowSplitter *const &WindowSplitterNorth;
        WindowSplitter *const &WindowSplitterWest;
        QSlider *const &sliderCardNumber;
        QLineEdit *const &sliderCardNumberValueTextField;
        DataView *const &ListboxFonts;
        // The font list's rows.
        FontListModel *const &fonts;
    };

    // QObject parent: the window.
    FontPane(const Controls &controls, winMainProperties &properties, WindowServices &window);

    // ---- Control event handlers ----
    void sliderFontSize_ValueChanged();
    bool sliderFontSize_KeyDown(const QString &key);
    void sliderFontSize_Open();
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
    bool CanBtnWrapText_MouseDown(int x, int y);
    bool CanBtnWrapText_KeyDown(const QString &key);
    void ListboxFonts_LostFocus();
    bool ListboxFonts_CellDoubleClick(int row, int column);
    void ListboxFonts_SelectionChanged();
    bool ListboxFonts_KeyDown(const QString &key);

    // ---- Menu commands (winMain's items forward here) ----
    bool _CardFontSmaller_Action();
    bool _CardFontLargerEquals_Action();
    bool _CardFontLargerPlus_Action();
    bool _CardFontSelect_Action();

    // ---- Methods ----
    void mCardTextAreaDisplayWrapNoWrap();
    void m_setSliderFontValueUI();
    // Sets the wrap mode (True: wrap) and stores it.
    void m_setDBWrapText(bool wrap);
    // Commits the font of the font list's highlighted row: on the card text
    // and in the field, and stored.
    void m_setFont();

    // Whether the font list is open.
    bool fontListVisible() const { return p_ListBoxFontsVisibleTF; }
    // The card font as chosen (the field may hold a partial name meanwhile).
    const QString &currentSelectedFont() const { return p_currentSelectedFont; }
    void setCurrentSelectedFont(const QString &font) { p_currentSelectedFont = font; }

signals:
    // The wrap switch asks for the card as the user sees it, unsaved edits
    // included, in the area it shows next (the card display copies it).
    void cardTextCopyAsked(QPlainTextEdit *from, QPlainTextEdit *to);

private:
    // The card text area the wrap mode names; none while it names neither.
    void moveFocus(FontKeys::Focus focus);
    // Switches the wrap mode; false when the mode is neither on nor off.
    bool switchWrapMode();
    // Shows a row's font on both card text areas and highlights the row.
    void previewFont(int row);
    // The font name on both card text areas (the wrapping one first).
    void showFontOnCardText(const QString &name);
    // Writes a setting; a store that refuses the write keeps its value.
    void storeSetting(const QString &name, const QString &value);

    QString p_currentSelectedFont;
    bool p_ListBoxFontsVisibleTF = false;
    const Controls ui;
    winMainProperties &props;
    WindowServices &win;
    // The area of the new wrap mode, focused once the layout shows it.
    QPointer<QPlainTextEdit> m_focusAfterLayout;
};
