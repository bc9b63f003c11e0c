#include "platform/SheetBanner.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>

SheetTitleStrip::SheetTitleStrip(QWidget *sheet, const QString &title, const QString &rectangleName,
                                 const QString &labelName)
    : QWidget(sheet)
{
    setObjectName(rectangleName);
    setGeometry(0, 0, sheet ? sheet->width() : 0, Height);
    m_label = new QLabel(title, this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setObjectName(labelName);
    m_label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_label->setWordWrap(false);
    setTitleTextSize(16);
    setLabelPlacement(m_labelTop, m_labelHeight);
    if (sheet)
        sheet->installEventFilter(this);
}

void SheetTitleStrip::setLabelPlacement(int top, int height)
{
    m_labelTop = top;
    m_labelHeight = height;
    m_label->setGeometry(0, m_labelTop, width(), m_labelHeight);
}

void SheetTitleStrip::setTitleTextSize(int size)
{
    QFont font = m_label->font();
    if (size > 0)
        font.setPixelSize(size);
    else
        font = QFont();
    font.setBold(false);
    m_label->setFont(font);
}

void SheetTitleStrip::setStripHeight(int height)
{
    m_height = height;
    resize(width(), m_height);
}

void SheetTitleStrip::setFillColor(const QColor &fill)
{
    m_fill = fill;
    update();
}

void SheetTitleStrip::setTitleColor(const QColor &color)
{
    QPalette palette = m_label->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::WindowText, color);
    m_label->setPalette(palette);
}

bool SheetTitleStrip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        resize(parentWidget()->width(), m_height);
    return QWidget::eventFilter(watched, event);
}

void SheetTitleStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_fill);
}

void SheetTitleStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_label->setGeometry(0, m_labelTop, width(), m_labelHeight);
}

SheetBanner::SheetBanner(QWidget *parent, const QString &name)
    : PictureCanvas(parent, name)
    , m_textColor(Qt::white)
{
    setTakesFocus(false);
    setVisible(false);
    update();
}

void SheetBanner::setTextSize(int size)
{
    m_textSize = size;
    update();
}

void SheetBanner::setTextOrigin(const TextOrigin &origin)
{
    m_origin = origin;
    update();
}

void SheetBanner::setTextColor(const QColor &color)
{
    m_textColor = color;
    update();
}

void SheetBanner::setHidesWhenClicked()
{
    setMouseDownHandler([this](int, int) {
        hideNow();
        return false;
    });
}

void SheetBanner::setFollowsParentWidth(bool follows)
{
    if (!parentWidget())
        return;
    m_followsParentWidth = follows;
    if (follows) {
        m_rightMargin = parentWidget()->width() - geometry().right() - 1;
        parentWidget()->installEventFilter(this);
    } else {
        parentWidget()->removeEventFilter(this);
    }
}

void SheetBanner::showNow()
{
    setVisible(true);
    refreshNow();
}

void SheetBanner::hideNow()
{
    setVisible(false);
    if (parentWidget() && parentWidget()->isVisible())
        parentWidget()->repaint(geometry());
}

bool SheetBanner::eventFilter(QObject *watched, QEvent *event)
{
    if (m_followsParentWidth && watched == parentWidget() && event->type() == QEvent::Resize)
        resize(qMax(0, parentWidget()->width() - x() - m_rightMargin), height());
    return PictureCanvas::eventFilter(watched, event);
}

QFont SheetBanner::textFont() const
{
    // The window's own font, the system font, at the banner's size.
    QFont font = this->font();
    font.setPixelSize(qMax(1, m_textSize));
    return font;
}

// Lays the text out line by line: a carriage return, a line feed or both
// begin a new line, and each part wraps at the banner's full width.
template <typename Visit>
void SheetBanner::layOutText(const QString &text, Visit visit) const
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QFont font = textFont();
    const qreal lineSpacing = QFontMetricsF(font).lineSpacing();
    qreal baseline = m_origin.y + m_origin.heightFraction * height();
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    for (const QString &part : text.split(lineBreak)) {
        QTextLayout layout(part, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width());
            line.setPosition(QPointF(0, 0));
        }
        layout.endLayout();
        const bool any = layout.lineCount() > 0 && !part.isEmpty();
        for (int i = 0; any && i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            visit(line, QPointF(m_origin.x, baseline - line.ascent()), baseline);
            baseline += lineSpacing;
        }
        if (!any)
            baseline += lineSpacing;
    }
}

QList<qreal> SheetBanner::lineBaselines() const
{
    QList<qreal> baselines;
    layOutText(text(), [&](const QTextLine &, const QPointF &, qreal baseline) { baselines.append(baseline); });
    return baselines;
}

void SheetBanner::paintContent(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Panel);
    painter.drawRoundedRect(QRectF(0, 0, width(), height()), CornerArc / 2, CornerArc / 2);

    const QString message = text();
    if (!message.isEmpty()) {
        painter.setPen(m_textColor);
        painter.setFont(textFont());
        layOutText(message, [&](const QTextLine &line, const QPointF &at, qreal) { line.draw(&painter, at); });
    }
    PictureCanvas::paintContent(painter);
}
