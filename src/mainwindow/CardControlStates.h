#pragma once

#include <optional>

class QPixmap;

// Which of the main window's controls are enabled, and which pictures its
// tool buttons show, in each state of the shown card. Pure: the window
// gathers the state and applies what this answers (winMain::applyCardControls)
// whenever the state changes.
namespace CardControlStates {

struct State
{
    bool dirty = false;   // the shown card has unsaved changes
    bool hasRows = false; // the result list holds rows
};

struct Button
{
    std::optional<bool> enabled; // none: left as it is
    const QPixmap *picture = nullptr;
    // When set, the picture replaces only this one: a picture the pointer or
    // the focus gave stays.
    const QPixmap *onlyInPlaceOf = nullptr;
};

struct Controls
{
    bool titleMarked = false; // the window's title ends with "*"
    bool slider = true;
    bool findField = true;
    bool resultList = true;
    bool findExact = true;
    Button save;
    Button import;
    Button exportButton;
    Button cardDelete;
    // The menu items that would replace the shown card: Import, Export,
    // Export to Original Locations, Find Exact, Delete Card, Delete All Cards.
    bool replacingItems = true;
};

Controls forState(const State &state);

// Save, Export and Delete Card when the card view is emptied (no card to act
// on: disabled) and when cards are listed again (the card shown next has no
// unsaved edits: enabled, their disabled pictures replaced).
struct CardButtons
{
    Button save;
    Button exportButton;
    Button cardDelete;
};
CardButtons forCardsListed(bool listed);

} // namespace CardControlStates
