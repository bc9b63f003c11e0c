#pragma once

#include "platform/EdgeLocks.h"
#include "platform/LabelFit.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QRect>
#include <QString>
#include <QWidget>

#include <type_traits>

// Places a control as its window's design gives it: its name (its
// objectName, by which tests and handlers find it), its geometry in its
// parent, and the edges of the parent it keeps its distance to when the
// parent is resized (none: it stays where it is). A label shows its text as
// plain text: names and paths are the user's, and "<h1>" in one is not markup;
// a label's text, a button's caption or a field's placeholder too long for its
// box is shrunk, then cut (LabelFit).
template <typename Control>
Control *placeControl(Control *control, const QString &name, const QRect &geometry,
                      EdgeLocks::Locks locks = EdgeLocks::None)
{
    control->setObjectName(name);
    control->setGeometry(geometry);
    if constexpr (std::is_base_of_v<QLabel, Control>) {
        control->setTextFormat(Qt::PlainText);
        LabelFit::install(control);
    }
    if constexpr (std::is_base_of_v<QAbstractButton, Control> || std::is_base_of_v<QLineEdit, Control>)
        LabelFit::install(control);
    if (locks != EdgeLocks::None)
        EdgeLocks::set(control, locks);
    return control;
}
