#include "platform/AccessibleFactory.h"

#include <QList>

namespace AccessibleFactory {

QWidget *before(QAccessible::InterfaceFactory factory, QWidget *parent)
{
    static QList<QAccessible::InterfaceFactory> installed;
    if (!installed.contains(factory)) {
        installed.append(factory);
        QAccessible::installFactory(factory);
    }
    return parent;
}

} // namespace AccessibleFactory
