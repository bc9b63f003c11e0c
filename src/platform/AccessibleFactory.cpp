#include "platform/AccessibleFactory.h"

namespace AccessibleFactory {

QWidget *before(QAccessible::InterfaceFactory factory, QWidget *parent)
{
    // Qt installs a factory once, however often it is asked to.
    QAccessible::installFactory(factory);
    return parent;
}

} // namespace AccessibleFactory
