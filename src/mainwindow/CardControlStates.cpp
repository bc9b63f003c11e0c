/*
 * Turns the shown card's state into the enabled flags and button pictures that the window applies,
 * and keeps no state of its own. forState covers a card with and without unsaved edits;
 * forCardsListed covers the card view being emptied or refilled.
 */
#include "mainwindow/CardControlStates.h"

#include "shared/Pictures.h"

namespace CardControlStates {

// With unsaved edits, every control that could replace the card is off, and Save follows hasRows:
// a dirty card with no rows gives Save disabled with its disabled picture. Without edits, the
// flags keep their default of true.
Controls forState(const State &state)
{
    using namespace Pictures;
    Controls controls;
    if (state.dirty) {
        // Nothing that would replace the edited card can be reached; Save
        // shows the alert while there is a row to save.
        controls.titleMarked = true;
        controls.slider = false;
        controls.findField = false;
        controls.resultList = false;
        controls.findExact = false;
        controls.save = {state.hasRows,
                         state.hasRows ? bmpSaveToHardDiskBorderG3Alert2() : bmpSaveToHardDiskBorderG3_DISABLED()};
        controls.import = {false, bmpTavrelImportBorderG3_DISABLED()};
        controls.exportButton = {false, bmpTavrelExportBorderG3_DISABLED()};
        controls.cardDelete = {false, bmpTrashCanLargerGreyBorderG3_DISABLED()};
        controls.replacingItems = false;
        return controls;
    }
    // Save keeps its enabled state: that follows the rows found.
    controls.save = {std::nullopt, bmpSaveToHardDiskBorderG3()};
    controls.import = {true, bmpTavrelImportBorderG3()};
    controls.exportButton = {true, bmpTavrelExportG3()};
    controls.cardDelete = {true, bmpTrashCanLargerGreyBorderG3()};
    return controls;
}

CardButtons forCardsListed(bool listed)
{
    using namespace Pictures;
    if (!listed) {
        return {{false, bmpSaveToHardDiskBorderG3_DISABLED()},
                {false, bmpTavrelExportBorderG3_DISABLED()},
                {false, bmpTrashCanLargerGreyBorderG3_DISABLED()}};
    }
    // Each third field (onlyInPlaceOf) swaps in the normal picture only where the disabled one is
    // still shown.
    return {{true, bmpSaveToHardDiskBorderG3(), bmpSaveToHardDiskBorderG3_DISABLED()},
            {true, bmpTavrelExportG3(), bmpTavrelExportBorderG3_DISABLED()},
            {true, bmpTrashCanLargerGreyBorderG3(), bmpTrashCanLargerGreyBorderG3_DISABLED()}};
}

} // namespace CardControlStates
