#pragma once

#include <QObject>
#include <QString>

class winMain;

// The card font and its size, and the wrapping of the card text: the font
// size slider, the font field with its arrow and list, the Wrap button and
// the layout of the window's middle section that follows the font size.
class FontPane : public QObject
{
    Q_OBJECT

public:
    explicit FontPane(winMain &window); // QObject parent: the window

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

private:
    winMain &w;
};
