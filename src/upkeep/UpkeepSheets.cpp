/*
 * Builds the plain controls the upkeep sheets place, each through placeControl with its object
 * name and edge locks, and disables the main window's two card text areas.
 */
#include "upkeep/UpkeepSheets.h"

#include "platform/ControlPlacement.h"
#include "platform/Sheet.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace UpkeepSheets {

QLabel *makeLabel(QWidget *sheet, const QString &name, const QString &text, const QRect &place,
                  Qt::Alignment alignment, EdgeLocks::Locks locks)
{
    // Vertical centring is added to whatever alignment the caller passes.
    auto *label = placeControl(new QLabel(text, sheet), name, place, locks);
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setWordWrap(false);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

QPushButton *makeButton(QWidget *sheet, const QString &name, const QString &caption, const QRect &place,
                        EdgeLocks::Locks locks)
{
    auto *button = placeControl(new QPushButton(caption, sheet), name, place, locks);
    Sheet::withoutDefaultHabits(button);
    return button;
}

void lockCardAreas(QPlainTextEdit *wrap, QPlainTextEdit *noWrap)
{
    // Disabled rather than read-only, so neither area can take the focus or a selection until the
    // display enables it again.
    for (QPlainTextEdit *area : {wrap, noWrap})
        area->setEnabled(false);
}

} // namespace UpkeepSheets
