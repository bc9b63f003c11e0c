#include "platform/BannerText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>

BannerText::BannerText(const QString &message, const QFont &font, const QSizeF &canvas, const Placement &placement)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const qreal lineSpacing = QFontMetricsF(font).lineSpacing();
    const qreal lineWidth = qMax<qreal>(1, canvas.width() - placement.left - placement.right);
    QTextOption option;
    option.setWrapMode(placement.wrap);
    qreal baseline = placement.baselineOffset + placement.baselineShare * canvas.height();
    for (const QString &part : message.split(lineBreak)) {
        if (part.isEmpty()) {
            baseline += lineSpacing;
            continue;
        }
        auto layout = std::make_unique<QTextLayout>(part, font);
        layout->setTextOption(option);
        layout->beginLayout();
        qreal y = 0;
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(lineWidth);
            line.setPosition(QPointF(0, y));
            y += lineSpacing;
        }
        layout->endLayout();
        const qreal ascent = layout->lineCount() > 0 ? layout->lineAt(0).ascent() : 0;
        m_paragraphs.push_back({std::move(layout), QPointF(placement.left, baseline - ascent)});
        baseline += y;
    }
    const QList<QRectF> lines = lineRects();
    const qreal overflow = lines.isEmpty() ? 0 : lines.last().bottom() - (canvas.height() - placement.bottomMargin);
    if (overflow > 0) {
        for (Paragraph &paragraph : m_paragraphs)
            paragraph.origin.ry() -= overflow;
    }
}

QList<QRectF> BannerText::lineRects() const
{
    QList<QRectF> rects;
    for (const Paragraph &paragraph : m_paragraphs) {
        for (int i = 0; i < paragraph.layout->lineCount(); ++i) {
            const QTextLine line = paragraph.layout->lineAt(i);
            rects << QRectF(paragraph.origin + line.position(), QSizeF(line.naturalTextWidth(), line.height()));
        }
    }
    return rects;
}

QList<qreal> BannerText::baselines() const
{
    QList<qreal> found;
    for (const Paragraph &paragraph : m_paragraphs) {
        for (int i = 0; i < paragraph.layout->lineCount(); ++i) {
            const QTextLine line = paragraph.layout->lineAt(i);
            found << paragraph.origin.y() + line.y() + line.ascent();
        }
    }
    return found;
}

void BannerText::draw(QPainter &painter) const
{
    for (const Paragraph &paragraph : m_paragraphs)
        paragraph.layout->draw(&painter, paragraph.origin);
}
