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

} // namespace CardControlStates
