#pragma once

#include <QAccessible>

class QWidget;

// Our own widgets' accessible interfaces. Qt keeps the first interface it
// makes for an object, and a widget may be asked for one while it is still
// being made: a factory is installed before the first widget it answers for
// exists, in that widget's base initializer, `QWidget(AccessibleFactory::before(factory, parent))`.
namespace AccessibleFactory {

// Installs the factory (GUI thread), and hands back the parent.
QWidget *before(QAccessible::InterfaceFactory factory, QWidget *parent);

} // namespace AccessibleFactory
