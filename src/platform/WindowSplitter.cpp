/*
 * Moves a bar widget within its parent and refits the controls attached to it. attach() keeps one
 * entry per control. setPosition() moves the bar through moveBar(), which emits PositionChanged
 * only when the bar really moved, and then refits each control. The mouse handlers turn a
 * left-button drag into positions clamped by dragTarget(). Without live move only the bar follows
 * the mouse, and the controls are refit on release.
 */
#include "platform/WindowSplitter.h"

#include <QMouseEvent>
#include <QPainter>

WindowSplitter::WindowSplitter(Bar bar, QWidget *parent, const QString &name)
    : QWidget(parent)
    , m_bar(bar)
{
    setObjectName(name);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(false);
    setCursor(bar == Bar::Vertical ? Qt::SplitHCursor : Qt::SplitVCursor);
}

void WindowSplitter::attach(QWidget *ctrl, bool before, bool resize)
{
    if (!ctrl)
        return;
    // A control attached again keeps its single entry with new flags, so setPosition never moves
    // it twice.
    for (Attached &entry : m_attached) {
        if (entry.control == ctrl) {
            entry.before = before;
            entry.resize = resize;
            return;
        }
    }
    m_attached.append({ctrl, before, resize});
}

void WindowSplitter::AddControl(QWidget *ctrl, bool beforeSplitter)
{
    attach(ctrl, beforeSplitter, true);
}

void WindowSplitter::AddControlNoResize(QWidget *ctrl, bool beforeSplitter)
{
    attach(ctrl, beforeSplitter, false);
}

int WindowSplitter::Position() const
{
    return m_bar == Bar::Vertical ? x() : y();
}

void WindowSplitter::moveBar(int position)
{
    const int before = Position();
    if (m_bar == Bar::Vertical)
        move(position, y());
    else
        move(x(), position);
    if (Position() != before)
        emit PositionChanged(Position());
}

void WindowSplitter::setPosition(int position)
{
    // Also at the same position: the controls before the bar are put back
    // against it.
    const int delta = position - Position();
    // The distance is taken before the bar moves; for example, a bar at 100 set to 130 gives a
    // delta of 30.
    moveBar(position);
    const bool vertical = m_bar == Bar::Vertical;
    for (const Attached &entry : std::as_const(m_attached)) {
        QWidget *control = entry.control;
        // Entries whose control was destroyed read as null and are skipped, but they stay in the
        // list.
        if (!control)
            continue;
        QRect r = control->geometry();
        if (!entry.resize) {
            r.translate(vertical ? delta : 0, vertical ? 0 : delta);
        } else if (entry.before) {
            // The near edge stays; the far edge meets the bar.
            if (vertical)
                r.setWidth(qMax(0, position - r.left()));
            else
                r.setHeight(qMax(0, position - r.top()));
        } else {
            // The edge at the bar follows it; the far edge stays.
            if (vertical) {
                const int right = r.left() + r.width();
                r.setLeft(r.left() + delta);
                // For example, a control spanning 140 to 240 with a delta of 30 starts at 170 and
                // keeps its right edge, so it ends 70 wide.
                r.setWidth(qMax(0, right - r.left()));
            } else {
                const int bottom = r.top() + r.height();
                r.setTop(r.top() + delta);
                r.setHeight(qMax(0, bottom - r.top()));
            }
        }
        // Only changed geometry is set, so a call at the same position leaves fitted controls
        // untouched.
        if (r != control->geometry())
            control->setGeometry(r);
    }
}

int WindowSplitter::dragTarget(const QPointF &localPos) const
{
    const QPoint inParent = mapToParent(localPos.toPoint());
    // Subtracting the grab offset keeps the grabbed point under the mouse; grabbed 2 pixels in, a
    // mouse at 152 gives 150.
    int target = (m_bar == Bar::Vertical ? inParent.x() : inParent.y()) - m_grabOffset;
    if (QWidget *p = parentWidget()) {
        const int extent = m_bar == Bar::Vertical ? p->width() : p->height();
        const int thickness = m_bar == Bar::Vertical ? width() : height();
        target = qMin(target, extent - m_minAfter - thickness);
    }
    // The lower bound is applied last, so m_minBefore wins when the parent is too small for both
    // minimums.
    return qMax(target, m_minBefore);
}

void WindowSplitter::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_dragging = true;
    m_dragged = false;
    m_dragStart = Position();
    const QPoint at = event->position().toPoint();
    m_grabOffset = m_bar == Bar::Vertical ? at.x() : at.y();
    event->accept();
}

void WindowSplitter::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    const int target = dragTarget(event->position());
    if (target != Position()) {
        m_dragged = true;
        if (m_liveMove)
            setPosition(target);
        else
            moveBar(target);
    }
    event->accept();
}

void WindowSplitter::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    m_dragging = false;
    event->accept();
    // A press and release without movement neither refits the controls nor emits SplitterMoved.
    if (!m_dragged)
        return;
    if (!m_liveMove) {
        // Only the bar moved; now the attached controls follow.
        const int dropped = Position();
        // Putting the bar back at the drag start makes setPosition's delta the whole drag, so the
        // moved controls shift by the full distance.
        moveBar(m_dragStart);
        setPosition(dropped);
    }
    emit SplitterMoved(x(), y());
}

void WindowSplitter::paintEvent(QPaintEvent *)
{
    // The look: a small grey dot in the middle of the bar.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x9A, 0x9A, 0x9A));
    // The radius is half the thinner side less half a pixel, held between 1.5 and 3: a 4-pixel bar
    // gives 1.5, and a 10-pixel bar gives 3.
    const qreal radius = qMax<qreal>(1.5, qMin<qreal>(3.0, qMin(width(), height()) / 2.0 - 0.5));
    painter.drawEllipse(QRectF(rect()).center(), radius, radius);
}
