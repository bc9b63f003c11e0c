#pragma once

// What the keys of the font controls do: the font-size slider, the Wrap
// button and the font field. Each function takes the key's code (see
// KeyCode), the keyboard state and what the control needs to know, and
// answers where the focus goes, what else happens and whether the key is
// consumed (the control does not see it). The handlers carry it out.
namespace FontKeys {

// The control a key sends the focus to. CardText is the visible card text
// area, the one the wrap mode names.
enum class Focus { Stays, CardAdd, CardDelete, Export, FileInfo, ResultList, CardText, FontField };

struct Outcome
{
    Focus focus = Focus::Stays;
    bool consumed = false;
};

// ---- The font-size slider ----

struct SliderKey
{
    int code = 0;
    bool shift = false;
    bool leftDown = false; // the Left Arrow key is down now
    int splitterPosition = 0; // the west splitter's
    int closedPosition = 13;  // winMainProperties::westSplitterClosedPosition()
    int isOpenPosition = 31;  // winMainProperties::westSplitterOpenPosition()
    bool cardTextKnown = true; // the wrap mode names a card text area
};

// Left and Right move the focus; once it has moved they are consumed, so
// that the slider does not also step its value (and store it).
Outcome sliderKey(const SliderKey &key);

// ---- The Wrap button ----

struct WrapButtonKey
{
    int code = 0; // 0 for a key typed with Control: its text is no named key
    bool upDown = false;
    bool downDown = false;
    bool leftDown = false;
    bool rightDown = false;
};

struct WrapButtonOutcome
{
    bool switches = false; // the wrap mode switches (before any focus move)
    Focus focus = Focus::Stays;
    bool consumed = false;
};

WrapButtonOutcome wrapButtonKey(const WrapButtonKey &key);

// ---- The font field ----

struct FieldKey
{
    int code = 0;
    bool shift = false;
    bool control = false; // Control (or Meta) held: the field's own editing keys
    bool leftDown = false;
    bool rightDown = false;
    bool listVisible = false;
    int listIndex = -1; // the highlighted row, -1 for none
    int listCount = 0;
    bool fieldEmpty = false;
};

enum class FieldAction {
    PassOn,          // the field handles the key as usual
    Nothing,         // consumed, nothing happens
    MoveFocus,       // see Outcome::focus
    ShowList,        // the list is shown; nothing else changes
    OpenList,        // the list is shown and counts as open; the field keeps the focus
    ReplaceText,     // the typed character becomes the field's whole text; the list is shown
    Preview,         // the row's font is shown on the card text, the row highlighted
    Revert,          // the committed font back on the card text and in the field; the list closes
    Commit,          // the highlighted row's font is committed and stored
    PutBackCommitted // the committed name back in the field; the list closes
};

struct FieldOutcome
{
    FieldAction action = FieldAction::PassOn;
    Focus focus = Focus::Stays;
    int row = -1; // the row a preview shows
    bool consumed = false;
};

FieldOutcome fieldKey(const FieldKey &key);

// The row a navigation key of the open list previews (Home, End, Up, Down,
// Page Down by 12, Page Up by 15), or -1 when it previews none.
int previewRow(int code, int listIndex, int listCount);

// A key whose text is a character to type (not a control character).
bool typesCharacter(int code);

} // namespace FontKeys
