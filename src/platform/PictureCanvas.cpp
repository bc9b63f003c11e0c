#include "platform/PictureCanvas.h"

#include "platform/AccessibleFactory.h"
#include "platform/Keys.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>

namespace {

// A canvas as assistive technology reads it: as the widget it is, or as a
// button or a label where it is one. The reading is asked each time, so a
// canvas set to read as a button after its interface was made reads so.
class CanvasAccessible : public QAccessibleWidget
{
public:
    explicit CanvasAccessible(PictureCanvas *canvas)
        : QAccessibleWidget(canvas)
    {
    }

    QAccessible::Role role() const override
    {
        switch (canvas()->reading()) {
        case PictureCanvas::Reading::Button: return QAccessible::Button;
        case PictureCanvas::Reading::Text: return QAccessible::StaticText;
        case PictureCanvas::Reading::Widget: break;
        }
        return QAccessibleWidget::role();
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && canvas()->reading() == PictureCanvas::Reading::Text)
            return canvas()->readText();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (canvas()->reading() == PictureCanvas::Reading::Button && !canvas()->isEnabled())
            state.focusable = false;
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (canvas()->reading() == PictureCanvas::Reading::Button && canvas()->isEnabled())
            names << pressAction();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &actionName) override
    {
        // As a stock button does, the call returns at once and the click
        // follows from the event loop: a press that opens a sheet or a file
        // chooser never keeps assistive technology waiting. The click acts
        // on the canvas as it is then, and is dropped with the canvas.
        if (actionName == pressAction() && canvas()->reading() == PictureCanvas::Reading::Button) {
            QMetaObject::invokeMethod(
                canvas(),
                [target = QPointer<PictureCanvas>(canvas())] {
                    if (target && target->reading() == PictureCanvas::Reading::Button)
                        target->press();
                },
                Qt::QueuedConnection);
        } else {
            QAccessibleWidget::doAction(actionName);
        }
    }

private:
    PictureCanvas *canvas() const { return static_cast<PictureCanvas *>(widget()); }
};

QAccessibleInterface *canvasAccessible(const QString &, QObject *object)
{
    if (auto *canvas = qobject_cast<PictureCanvas *>(object))
        return new CanvasAccessible(canvas);
    return nullptr;
}

} // namespace

PictureCanvas::PictureCanvas(QWidget *parent, const QString &name)
    : QWidget(AccessibleFactory::before(canvasAccessible, parent))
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

void PictureCanvas::setReadAsButton(const QString &name)
{
    m_reading = Reading::Button;
    m_readSource = nullptr;
    setAccessibleName(name);
}

void PictureCanvas::setReadAsText(std::function<QString()> source)
{
    m_reading = Reading::Text;
    m_readSource = std::move(source);
    m_toldText = readText();
}

QString PictureCanvas::readText() const
{
    if (!m_readSource || !isVisible())
        return QString();
    QString text = m_readSource();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

void PictureCanvas::press()
{
    if (!isEnabled())
        return;
    const int x = width() / 2;
    const int y = height() / 2;
    if (m_mouseDown && m_mouseDown(x, y) && m_mouseUp)
        m_mouseUp(x, y);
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
    // A text read as a label is told as it changes on the screen.
    if (m_reading == Reading::Text) {
        const QString shown = readText();
        if (shown != m_toldText) {
            m_toldText = shown;
            QAccessibleEvent changed(this, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&changed);
        }
    }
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

void PictureCanvas::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Showing tells the text with it (Qt's ObjectShow event).
    m_toldText = readText();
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
