#include "platform/LabelFit.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QStyle>

namespace LabelFit {

namespace {

// The label's text size in pixels, whichever way its font gives it.
qreal pixelSizeOf(const QFont &font)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return QFontMetricsF(font).height() * 0.8;
}

QFont withPixels(QFont font, int pixels)
{
    font.setPixelSize(pixels);
    return font;
}

bool fits(const QString &text, const QFont &font, const QSize &box, bool wordWrap)
{
    const QFontMetrics metrics(font);
    if (!wordWrap)
        return metrics.horizontalAdvance(text) <= box.width() && metrics.height() <= box.height();
    const QRect needed = metrics.boundingRect(QRect(QPoint(0, 0), QSize(box.width(), 1 << 20)),
                                              Qt::TextWordWrap, text);
    return needed.width() <= box.width() && needed.height() <= box.height();
}

// The longest start of the text that fits with an ellipsis after it.
QString elided(const QString &text, const QFont &font, const QSize &box, bool wordWrap)
{
    const QString ellipsis(QChar(0x2026));
    if (!wordWrap)
        return QFontMetrics(font).elidedText(text, Qt::ElideRight, box.width());
    qsizetype low = 0;
    qsizetype high = text.size();
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        if (fits(text.left(middle) + ellipsis, font, box, true))
            low = middle;
        else
            high = middle - 1;
    }
    // Never between the two halves of a surrogate pair.
    if (low > 0 && text.at(low - 1).isHighSurrogate())
        --low;
    return text.left(low) + ellipsis;
}

class Painter : public QObject
{
public:
    explicit Painter(QLabel *label)
        : QObject(label)
    {
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *label = static_cast<QLabel *>(watched);
        if (event->type() != QEvent::Paint || label->text().isEmpty())
            return false;
        const QRect box = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                          -label->margin());
        const Shown shown = fit(label->text(), label->font(), box.size(), label->wordWrap());
        const QString tip = shown.elided ? label->text() : QString();
        if (label->toolTip() != tip && (shown.elided || label->toolTip() == m_tip)) {
            label->setToolTip(tip);
            m_tip = tip;
        }
        if (!shown.shrunk && !shown.elided)
            return false;
        QPainter painter(label);
        painter.setFont(shown.font);
        int flags = int(QStyle::visualAlignment(label->layoutDirection(), label->alignment()));
        if (label->wordWrap())
            flags |= Qt::TextWordWrap;
        label->style()->drawItemText(&painter, box, flags, label->palette(), label->isEnabled(), shown.text,
                                     label->foregroundRole());
        return true;
    }

private:
    QString m_tip; // the tooltip this set, so that one of the program's own is left alone
};

} // namespace

Shown fit(const QString &text, const QFont &font, const QSize &box, bool wordWrap)
{
    Shown shown{font, text, false, false};
    if (text.isEmpty() || box.isEmpty() || fits(text, font, box, wordWrap))
        return shown;
    const int start = int(pixelSizeOf(font));
    for (int pixels = start - 1; pixels >= FloorPixels; --pixels) {
        shown.font = withPixels(font, pixels);
        shown.shrunk = true;
        if (fits(text, shown.font, box, wordWrap))
            return shown;
    }
    if (start > FloorPixels) {
        shown.font = withPixels(font, FloorPixels);
        shown.shrunk = true;
    }
    shown.text = elided(text, shown.font, box, wordWrap);
    shown.elided = true;
    return shown;
}

void install(QLabel *label)
{
    if (!label->findChild<Painter *>(QString(), Qt::FindDirectChildrenOnly))
        new Painter(label);
}

} // namespace LabelFit
