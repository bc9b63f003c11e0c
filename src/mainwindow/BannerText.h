#pragma once

#include <QFont>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <vector>

class QPainter;

// The banner's message laid out on its canvas: the first line's baseline at a
// third of the height (0.33), lines starting 15 pixels in from the left and
// wrapped so that they end at least 15 pixels before the right edge; a word
// longer than a line is broken. Carriage returns and line feeds (alone or as a
// pair) start new lines. Lines below the canvas are simply not seen.
class BannerText
{
public:
    static constexpr qreal Margin = 15;
    static constexpr qreal BaselineShare = 0.33;

    BannerText(const QString &message, const QFont &font, const QSizeF &canvas);

    // Where each drawn line's text lies, in order.
    QList<QRectF> lineRects() const;
    void draw(QPainter &painter) const;

private:
    struct Paragraph
    {
        std::unique_ptr<QTextLayout> layout;
        QPointF origin; // top-left of its first line
    };
    std::vector<Paragraph> m_paragraphs;
};
