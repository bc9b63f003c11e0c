#include "fonts/FontKeys.h"

#include "platform/Keys.h"

#include <QChar>

namespace FontKeys {

Outcome sliderKey(const SliderKey &key)
{
    if (key.shift) {
        // Shift+Tab goes back to the Delete Card button; with any other key
        // the slider does not step.
        return {key.code == KeyCode::Tab ? Focus::CardDelete : Focus::Stays, true};
    }
    switch (key.code) {
    case KeyCode::Tab:
        // The pane closed or nearly closed: on to the card text.
        return {key.splitterPosition < key.closedPosition + 10 ? Focus::CardText : Focus::ResultList, true};
    case KeyCode::Esc:
        return {Focus::CardAdd, true};
    case KeyCode::Left:
        if (key.leftDown)
            return {Focus::CardDelete, true};
        return {};
    case KeyCode::Right:
        if (key.splitterPosition > key.isOpenPosition)
            return {Focus::ResultList, true};
        return {Focus::CardText, key.cardTextKnown};
    default:
        return {};
    }
}

WrapButtonOutcome wrapButtonKey(const WrapButtonKey &key)
{
    if (key.code == KeyCode::Return || key.code == KeyCode::Enter)
        return {true, Focus::Stays, true};
    if (key.upDown)
        return {false, Focus::Stays, true};
    if (key.downDown)
        return {false, Focus::CardText, true};
    if (key.leftDown)
        return {false, Focus::Export, true};
    if (key.rightDown)
        return {false, Focus::FileInfo, true};
    if (key.code == KeyCode::Esc)
        return {false, Focus::CardAdd, true};
    return {};
}

bool typesCharacter(int code)
{
    // The key handlers receive one UTF-16 unit: half of a pair is left to
    // the field, which inserts the whole character.
    return code >= 32 && code != KeyCode::Delete && !(code >= 0x80 && code < 0xA0)
        && !QChar::isSurrogate(char32_t(code));
}

int previewRow(int code, int listIndex, int listCount)
{
    int row = -1;
    switch (code) {
    case KeyCode::Home:
        row = 0;
        break;
    case KeyCode::End:
        row = listCount - 1;
        break;
    case KeyCode::Down:
        row = listIndex < listCount - 1 ? listIndex + 1 : -1;
        break;
    case KeyCode::Up:
        row = listIndex > 0 ? listIndex - 1 : -1;
        break;
    case KeyCode::PageDown:
        row = listIndex < listCount - 12 ? listIndex + 12 : listCount - 1;
        break;
    case KeyCode::PageUp:
        row = listIndex > 15 ? listIndex - 15 : 0;
        break;
    default:
        return -1;
    }
    return row >= 0 && row < listCount ? row : -1;
}

FieldOutcome fieldKey(const FieldKey &key)
{
    // Along the tool bar, whether the list is open or not.
    if (key.shift && key.code == KeyCode::Tab)
        return {FieldAction::MoveFocus, Focus::FileInfo, -1, true};
    if (key.code == KeyCode::Tab)
        return {FieldAction::MoveFocus, Focus::CardDelete, -1, true};
    if (key.leftDown)
        return {FieldAction::MoveFocus, Focus::FileInfo, -1, true};
    if (key.rightDown)
        return {FieldAction::MoveFocus, Focus::CardDelete, -1, true};
    // A key typed with Control is the field's own (select all, copy,
    // paste ...): its text is a control character, not the key named by it.
    if (key.control)
        return {};

    if (!key.listVisible) {
        switch (key.code) {
        case KeyCode::Esc:
            return {FieldAction::MoveFocus, Focus::CardAdd, -1, true};
        case KeyCode::Up:
        case KeyCode::Down:
            return {FieldAction::ShowList, Focus::Stays, -1, true};
        case KeyCode::Return:
        case KeyCode::Enter:
            return {FieldAction::OpenList, Focus::FontField, -1, true};
        default:
            // Backspace, Delete, Home, End, the page keys: the field's own.
            if (typesCharacter(key.code))
                return {FieldAction::ReplaceText, Focus::Stays, -1, true};
            return {};
        }
    }

    switch (key.code) {
    case KeyCode::Home:
    case KeyCode::End:
    case KeyCode::Down:
    case KeyCode::Up:
    case KeyCode::PageDown:
    case KeyCode::PageUp: {
        const int row = previewRow(key.code, key.listIndex, key.listCount);
        if (row < 0)
            return {FieldAction::Nothing, Focus::Stays, -1, true};
        return {FieldAction::Preview, Focus::Stays, row, true};
    }
    case KeyCode::Esc:
        return {FieldAction::Revert, Focus::FontField, -1, true};
    case KeyCode::Return:
    case KeyCode::Enter:
        if (key.fieldEmpty)
            return {FieldAction::PutBackCommitted, Focus::FontField, -1, true};
        return {FieldAction::Commit, Focus::FontField, -1, true};
    default:
        return {};
    }
}

} // namespace FontKeys
