/*
 * Routes a standard control's key, mouse, focus, hover and drag events to the handlers a window
 * sets on its ControlEvents, which filters the control and, for a scroll area, its viewport as
 * well. There is one object per control, found by its object name among the control's direct
 * children and made on first use by of(). acceptDrops records the kinds of drag to take and keeps
 * the control's drop acceptance in step with whether it is enabled. While the control is disabled,
 * the parent's ControlEvents lists it and takes drags over its place, handing each drop to the
 * child's dropObject.
 */
#include "platform/ControlEvents.h"

#include "platform/Keys.h"
#include "platform/NativeName.h"

#include <QAbstractScrollArea>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

QStringList ControlEvents::droppedFiles(const QMimeData *mime)
{
    QStringList paths;
    if (!mime || !mime->hasUrls())
        return paths;
    const QList<QUrl> urls = mime->urls();
    // Only the first item decides: a drop whose first item is a web link and whose second is a
    // local file gives no paths at all.
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return paths;
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            paths << NativeName::fromUrl(url);
    }
    return paths;
}

ControlEvents::ControlEvents(QWidget *control)
    : QObject(control)
    , m_control(control)
{
    // of() finds the object by this name; without it, each call would make and install another
    // filter.
    setObjectName(QStringLiteral("ControlEvents"));
    control->installEventFilter(this);
    // A scroll area's mouse and drag events arrive at its viewport, not at the area itself.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(control))
        area->viewport()->installEventFilter(this);
}

void ControlEvents::acceptDrops(DropKinds kinds)
{
    m_dropKinds = kinds;
    m_takesDrops = true;
    followEnabledForDrops();
}

// Qt gives a disabled control no drag events: while disabled, the control
// takes none itself and its parent takes them for it, over the control's
// place, so that a drop lands whatever the control shows.
void ControlEvents::followEnabledForDrops()
{
    const bool enabled = m_control->isEnabled();
    m_control->setAcceptDrops(enabled);
    if (auto *area = qobject_cast<QAbstractScrollArea *>(m_control))
        area->viewport()->setAcceptDrops(enabled);
    QWidget *parent = m_control->parentWidget();
    if (!enabled && parent) {
        // of() makes the parent's object if it has none. The contains check keeps a child listed
        // once however often it is disabled again.
        ControlEvents *above = of(parent);
        if (!above->m_dropsFor.contains(this))
            above->m_dropsFor.append(this);
        parent->setAcceptDrops(true);
    }
}

// The disabled child this control takes a drag for at its place (anywhere,
// for a drag that enters: a refused entry would end the drag over this control).
ControlEvents *ControlEvents::disabledChildTaking(const QDropEvent *drag, bool anywhere) const
{
    const QPoint at = drag->position().toPoint();
    for (const QPointer<ControlEvents> &child : m_dropsFor) {
        // Each condition is checked at every event: the child may since be deleted (a null
        // QPointer), enabled again or hidden.
        if (child && !child->m_control->isEnabled() && child->m_control->isVisible()
            && (anywhere || child->m_control->geometry().contains(at)) && child->takesDrag(drag->mimeData()))
            return child;
    }
    return nullptr;
}

bool ControlEvents::takesDrag(const QMimeData *mime) const
{
    if (!dropObject || !mime)
        return false;
    // Any drag that carries at least one format counts as raw data.
    if (m_dropKinds.testFlag(DropRawData) && !mime->formats().isEmpty())
        return true;
    if (m_dropKinds.testFlag(DropPictures) && mime->hasImage())
        return true;
    if (m_dropKinds.testFlag(DropText) && mime->hasText())
        return true;
    // Files are tested last because droppedFiles has to build the whole path list.
    return m_dropKinds.testFlag(DropFiles) && !droppedFiles(mime).isEmpty();
}

ControlEvents *ControlEvents::of(QWidget *control)
{
    auto *events = control->findChild<ControlEvents *>(QStringLiteral("ControlEvents"), Qt::FindDirectChildrenOnly);
    return events ? events : new ControlEvents(control);
}

bool ControlEvents::eventFilter(QObject *watched, QEvent *event)
{
    // watched is the viewport for a scroll area's mouse and drag events. Keys, focus, hover and
    // enabled changes are handled only on the control itself.
    const bool onControl = watched == m_control;
    switch (event->type()) {
    case QEvent::KeyPress:
        if (onControl && keyDown) {
            const QString key = keyTextOf(static_cast<QKeyEvent *>(event));
            if (!key.isEmpty() && keyDown(key))
                return true;
        }
        break;
    case QEvent::ShortcutOverride:
        if (onControl && keysToWindow) {
            auto *keys = static_cast<QKeyEvent *>(event);
            const Qt::KeyboardModifiers modifiers =
                keys->modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
            if (keysToWindow(QKeyCombination(modifiers, Qt::Key(keys->key())))) {
                // Not claimed: an enabled window shortcut for the keys runs instead.
                keys->ignore();
                return true;
            }
        }
        break;
    case QEvent::MouseButtonPress:
        if (mouseDown && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            QPoint at = mouse->position().toPoint();
            if (!onControl)
                at = static_cast<QWidget *>(watched)->mapTo(m_control, at);
            if (mouseDown(at.x(), at.y()))
                return true;
        }
        break;
    case QEvent::Enter:
        if (onControl && mouseEnter)
            mouseEnter();
        break;
    case QEvent::Leave:
        if (onControl && mouseExit)
            mouseExit();
        break;
    case QEvent::FocusIn:
        if (onControl && gotFocus)
            gotFocus();
        break;
    case QEvent::FocusOut:
        if (onControl && lostFocus)
            lostFocus();
        break;
    case QEvent::EnabledChange:
        if (onControl && m_takesDrops)
            followEnabledForDrops();
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDropEvent *>(event);
        if (takesDrag(drag->mimeData())
            || (onControl && disabledChildTaking(drag, event->type() == QEvent::DragEnter))) {
            drag->acceptProposedAction();
            return true;
        }
        // A parent that stands in for children refuses every other drag itself, so that its own
        // handling cannot accept it.
        if (onControl && !m_dropsFor.isEmpty()) {
            drag->ignore();
            return true;
        }
        break;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // The control's own kinds come before any disabled child's.
        ControlEvents *taker = takesDrag(drop->mimeData()) ? this
            : onControl                                                     ? disabledChildTaking(drop, false)
                                                                            : nullptr;
        if (taker) {
            drop->acceptProposedAction();
            // The handler may replace the control's content: the drop's
            // data is read first.
            const QStringList paths = droppedFiles(drop->mimeData());
            taker->dropObject(paths);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
