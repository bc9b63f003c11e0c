#include "platform/PictureCanvas.h"

#include "platform/Keys.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

PictureCanvas::PictureCanvas(QWidget *parent, const QString &name)
    : QWidget(parent)
{
    setObjectName(name);
    setFocusPolicy(Qt::NoFocus);
    // Outside its drawing the window shows through.
    setAutoFillBackground(false);
}

void PictureCanvas::setBackdrop(const QPixmap *picture)
{
    if (m_backdrop == picture)
        return;
    m_backdrop = picture;
    update();
}

void PictureCanvas::setTakesFocus(bool takesFocus)
{
    setFocusPolicy(takesFocus ? Qt::StrongFocus : Qt::NoFocus);
    update();
}

void PictureCanvas::refreshNow()
{
    if (isVisible())
        repaint();
    else
        update();
}

bool PictureCanvas::event(QEvent *event)
{
    // Keys go to the handler before the focus chain sees Tab.
    if (event->type() == QEvent::KeyPress && m_keyDown) {
        const auto *keyEvent = static_cast<QKeyEvent *>(event);
        const QString key = keyTextOf(keyEvent);
        if (!key.isEmpty() && m_keyDown(key)) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void PictureCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintContent(painter);
    if (hasFocus() && takesFocus()) {
        QPen ring(palette().color(QPalette::Highlight), 2);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(ring);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 3, 3);
    }
}

void PictureCanvas::paintContent(QPainter &painter)
{
    if (m_backdrop && !m_backdrop->isNull())
        painter.drawPixmap(0, 0, *m_backdrop);
    if (m_paint) {
        painter.save();
        m_paint(painter);
        painter.restore();
    }
}

void PictureCanvas::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    m_reportMouseUp = m_mouseDown ? m_mouseDown(at.x(), at.y()) : false;
}

void PictureCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || !m_reportMouseUp)
        return;
    m_reportMouseUp = false;
    const QPoint at = event->position().toPoint();
    if (m_mouseUp)
        m_mouseUp(at.x(), at.y());
}

void PictureCanvas::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (m_mouseEnter)
        m_mouseEnter();
}

void PictureCanvas::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (m_mouseExit)
        m_mouseExit();
}

void PictureCanvas::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
    if (m_focusReceived)
        m_focusReceived();
}

void PictureCanvas::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
    if (m_focusLost)
        m_focusLost();
}
