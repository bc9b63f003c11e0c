#include "mainwindow/ToolButtonLooks.h"

#include "shared/Pictures.h"

namespace ToolButtonLooks {

namespace {

struct Looks
{
    const QPixmap *normal;
    const QPixmap *highlight;
};

// Normal and highlight pictures of the buttons that have one pair; none for
// the wrap button in a mode that is neither "True" nor "False".
Looks looksOf(Button button, const QString &wrapMode)
{
    using namespace Pictures;
    switch (button) {
    case Button::CardAdd:
        return {bmpNewCardBorderGrayL3(), bmpNewCardMouseEnter()};
    case Button::Save:
        return {bmpSaveToHardDiskBorderG3(), bmpSaveToHardDiskBorderBlack()};
    case Button::Import:
        return {bmpTavrelImportPlain(), bmpTavrelImportBorderBlack()};
    case Button::Export:
        return {bmpTavrelExportG3(), bmpTavrelExportBorderBlack()};
    case Button::WrapText:
        if (wrapMode == QLatin1String("True"))
            return {bmpWrapText2(), bmpWrapText2BlackBorder()};
        if (wrapMode == QLatin1String("False"))
            return {bmpWrapTextFalse2(), bmpWrapTextFalseBlackBorder()};
        return {nullptr, nullptr};
    case Button::FileInfo:
        return {bmpFileInfoBorderGrayL3(), bmpFileInfoBorderBlack()};
    case Button::CardDelete:
        return {bmpTrashCanLargerGreyBorderG3(), bmpTrashCanLargerBlackBorder()};
    }
    return {nullptr, nullptr};
}

// The Save button shows the unsaved-changes state in its pictures.
const QPixmap *savePicture(Event event, const State &state)
{
    using namespace Pictures;
    switch (event) {
    case Event::MouseEnter:
        if (!state.enabled)
            return nullptr;
        return state.cardDirty ? bmpSaveToHardDiskBorderG3Alert2BlackBorder() : bmpSaveToHardDiskBorderBlack();
    case Event::MouseExit:
        if (state.holdsFocus || !state.enabled)
            return nullptr;
        return state.textsDiffer ? bmpSaveToHardDiskBorderG3Alert2() : bmpSaveToHardDiskBorderG3();
    case Event::FocusReceived:
        // With unsaved changes the focus shows the alert without the black border.
        if (!state.enabled)
            return nullptr;
        return state.textsDiffer ? bmpSaveToHardDiskBorderG3Alert2() : bmpSaveToHardDiskBorderBlack();
    case Event::FocusLost:
        return bmpSaveToHardDiskBorderG3();
    }
    return nullptr;
}

} // namespace

const QPixmap *pictureFor(Button button, Event event, const State &state)
{
    if (button == Button::Save)
        return savePicture(event, state);

    // Import, Export and Delete keep a disabled picture; the others ignore
    // the enabled state. Import alone shows its highlight on focus even
    // while disabled.
    const bool followsEnabled = button == Button::Import || button == Button::Export || button == Button::CardDelete;
    const bool mayChange = state.enabled || !followsEnabled;
    const Looks looks = looksOf(button, state.wrapMode);
    switch (event) {
    case Event::MouseEnter:
        return mayChange ? looks.highlight : nullptr;
    case Event::MouseExit:
        // A focused button keeps its highlight when the pointer leaves.
        return !state.holdsFocus && mayChange ? looks.normal : nullptr;
    case Event::FocusReceived:
        return mayChange || button == Button::Import ? looks.highlight : nullptr;
    case Event::FocusLost:
        return mayChange ? looks.normal : nullptr;
    }
    return nullptr;
}

} // namespace ToolButtonLooks
