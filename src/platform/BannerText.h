#pragma once

#include <QFont>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTextLayout>
#include <QTextOption>

#include <memory>
#include <vector>

class QPainter;

// A banner's message laid out on its canvas. By default the first line's
// baseline lies at a third of the height (0.33), lines start 15 pixels in
// from the left and wrap so that they end at least 15 pixels before the right
// edge; a word longer than a line is broken. Carriage returns and line feeds
// (alone or as a pair) start new lines. A message taller than the canvas is
// moved up until its last line is whole: the newest lines (the completion,
// the instruction to click) are the ones seen, the first ones go above.
class BannerText
{
public:
    static constexpr qreal Margin = 15;
    static constexpr qreal BaselineShare = 0.33;

    struct Placement
    {
        qreal left = Margin;
        qreal right = Margin; // lines wrap at the canvas width less left and right
        qreal baselineShare = BaselineShare;
        qreal baselineOffset = 0; // added to the share of the height
        QTextOption::WrapMode wrap = QTextOption::WrapAtWordBoundaryOrAnywhere;
        qreal bottomMargin = 4; // kept below the last line when the text is moved up
    };

    BannerText(const QString &message, const QFont &font, const QSizeF &canvas, const Placement &placement);
    BannerText(const QString &message, const QFont &font, const QSizeF &canvas)
        : BannerText(message, font, canvas, Placement())
    {
    }

    // Where each drawn line's text lies, in order.
    QList<QRectF> lineRects() const;
    // Each drawn line's baseline, in order.
    QList<qreal> baselines() const;
    void draw(QPainter &painter) const;

private:
    struct Paragraph
    {
        std::unique_ptr<QTextLayout> layout;
        QPointF origin; // top-left of its first line
    };
    std::vector<Paragraph> m_paragraphs;
};
