#pragma once

#include "platform/EdgeLocks.h"

#include <QRect>
#include <QString>
#include <QWidget>

// Places a control as its window's design gives it: its name (its
// objectName, by which tests and handlers find it), its geometry in its
// parent, and the edges of the parent it keeps its distance to when the
// parent is resized (none: it stays where it is).
template <typename Control>
Control *placeControl(Control *control, const QString &name, const QRect &geometry,
                      EdgeLocks::Locks locks = EdgeLocks::None)
{
    control->setObjectName(name);
    control->setGeometry(geometry);
    if (locks != EdgeLocks::None)
        EdgeLocks::set(control, locks);
    return control;
}
