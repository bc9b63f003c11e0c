/*
 * Draws two overlays for sheets. SheetTitleStrip is a filled band with a centred, non-bold label;
 * it watches its sheet's resize events and keeps the sheet's width at its own m_height, and its
 * resizeEvent stretches the label to match. SheetBanner paints a rounded panel on a PictureCanvas
 * and then the text, which it pulls from the source each time it paints. One layOut step serves
 * both painting and the line queries, so both reflect the same size and text. With
 * setFollowsParentWidth, the banner keeps the right margin it had when following began.
 */
#include "platform/SheetBanner.h"

#include "platform/BannerText.h"
#include "platform/LabelFit.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>

SheetTitleStrip::SheetTitleStrip(QWidget *sheet, const QString &title, const QString &rectangleName,
                                 const QString &labelName)
    : QWidget(sheet)
{
    setObjectName(rectangleName);
    // Without a sheet, the band starts zero wide and never tracks a width.
    setGeometry(0, 0, sheet ? sheet->width() : 0, Height);
    // The label must exist before the setters below, which use it.
    m_label = new QLabel(title, this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setObjectName(labelName);
    m_label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_label->setWordWrap(false);
    LabelFit::install(m_label);
    setTitleTextSize(16);
    // The defaults 4 and 20 put the label at 0, 4, as wide as the band and 20 high.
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
    // Zero or a negative size falls back to a default QFont; bold is turned off either way.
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
    // Only the height changes; the stored m_height is what later sheet resizes keep.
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
    // Setting all three groups keeps the title the same colour when the sheet is inactive or
    // disabled.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::WindowText, color);
    m_label->setPalette(palette);
}

bool SheetTitleStrip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        resize(parentWidget()->width(), m_height);
    // The event goes on to the sheet as well; the filter only watches.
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
    // Keeps the label spanning the band after every resize, including ones set off by the filter
    // above.
    m_label->setGeometry(0, m_labelTop, width(), m_labelHeight);
}

SheetBanner::SheetBanner(QWidget *parent, const QString &name)
    : PictureCanvas(parent, name)
    , m_textColor(Qt::white)
{
    setTakesFocus(false);
    setVisible(false);
    setReadAsText([this] { return text(); });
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
        // geometry().right() is x + width − 1. Example: parent 500 wide, banner at x 20 and 460
        // wide: right is 479, so the margin is 500 − 479 − 1 = 20.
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
    // geometry() is in the parent's coordinates, so this repaints at once exactly the area the
    // banner covered.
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
    // A text size of 0 or less becomes 1 pixel, so the font always gets a positive pixel size.
    font.setPixelSize(qMax(1, m_textSize));
    return font;
}

// Lines start at the origin and wrap at the banner's right edge, so that no
// line is cut there; a message taller than the banner shows its first lines
// and its last one.
BannerText SheetBanner::layOut(const QString &text) const
{
    BannerText::Placement placement;
    placement.left = m_origin.x;
    placement.right = 0;
    // Example: with the default origin, a banner 90 high puts the first baseline at 0 + 0.33 × 90
    // = 29.7.
    placement.baselineShare = m_origin.heightFraction;
    placement.baselineOffset = m_origin.y;
    placement.wrap = QTextOption::WordWrap;
    placement.keep = m_keep;
    return BannerText(text, textFont(), size(), placement);
}

QList<qreal> SheetBanner::lineBaselines() const
{
    // Lays the text out again on each call, so the result matches what a paint at the current size
    // would draw.
    return layOut(text()).baselines();
}

QStringList SheetBanner::lineTexts() const
{
    return layOut(text()).lineTexts();
}

void SheetBanner::paintContent(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Panel);
    // The radius is half the arc's width: 15 / 2 = 7.5. No pen means the panel has no outline.
    painter.drawRoundedRect(QRectF(0, 0, width(), height()), CornerArc / 2, CornerArc / 2);

    // The text is read once, so the emptiness check and the layout use the same message.
    const QString message = text();
    if (!message.isEmpty()) {
        painter.setPen(m_textColor);
        painter.setFont(textFont());
        layOut(message).draw(painter);
    }
    // Called last, so the canvas's own content is drawn over the panel and the text.
    PictureCanvas::paintContent(painter);
}
