/*
 * Keeps locked controls at their distance from the parent's edges. set() stores a control's locks
 * as a property and gives the parent one helper, which watches its resizes. Each resize moves or
 * stretches the listed controls by the change in size since the last one.
 */
#include "platform/EdgeLocks.h"

#include <QEvent>
#include <QResizeEvent>
#include <QVariant>
#include <QWidget>

namespace {
const char *const LocksProperty = "edgeLocks";
}

EdgeLocks::EdgeLocks(QWidget *parent)
    : QObject(parent)
    , m_lastSize(parent->size())
{
    // The name lets set() find this helper again, so a parent gets only one.
    setObjectName(QStringLiteral("EdgeLocks"));
    parent->installEventFilter(this);
}

void EdgeLocks::set(QWidget *control, Locks locks)
{
    QWidget *parent = control ? control->parentWidget() : nullptr;
    // A control with no parent has no edges to keep: its locks are not stored.
    if (!parent)
        return;
    control->setProperty(LocksProperty, locks);
    auto *helper = parent->findChild<EdgeLocks *>(QStringLiteral("EdgeLocks"), Qt::FindDirectChildrenOnly);
    if (!helper)
        helper = new EdgeLocks(parent);
    // A control set twice is listed once; its locks are read again at each resize.
    if (!helper->m_controls.contains(control))
        helper->m_controls.append(control);
}

EdgeLocks::Locks EdgeLocks::of(const QWidget *control)
{
    return control ? control->property(LocksProperty).toUInt() : None;
}

bool EdgeLocks::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        follow(static_cast<QResizeEvent *>(event)->size());
    return QObject::eventFilter(watched, event);
}

void EdgeLocks::follow(const QSize &size)
{
    // From 400x300 to 450x300, dw is 50: a control locked left and right grows 50 wider, one
    // locked right alone moves 50 right.
    const int dw = size.width() - m_lastSize.width();
    const int dh = size.height() - m_lastSize.height();
    m_lastSize = size;
    if (dw == 0 && dh == 0)
        return;
    for (const QPointer<QWidget> &control : std::as_const(m_controls)) {
        // A destroyed control's pointer turns null and is skipped.
        if (!control)
            continue;
        const Locks locks = of(control);
        QRect r = control->geometry();
        // A shrink larger than the width leaves it at zero.
        if ((locks & Left) && (locks & Right))
            r.setWidth(qMax(0, r.width() + dw));
        else if (locks & Right)
            r.moveLeft(r.left() + dw);
        if ((locks & Top) && (locks & Bottom))
            r.setHeight(qMax(0, r.height() + dh));
        else if (locks & Bottom)
            r.moveTop(r.top() + dh);
        if (r != control->geometry())
            control->setGeometry(r);
    }
}
