#pragma once

#include <QFont>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>

#include <memory>
#include <vector>

class QPainter;

// A banner's message laid out on its canvas. By default the first line's
// baseline lies at a third of the height (0.33), lines start 15 pixels in
// from the left and wrap so that they end at least 15 pixels before the right
// edge; a word longer than a line is broken. Carriage returns and line feeds
// (alone or as a pair) start new lines. A message that runs past the bottom
// is moved up, but never above the top margin; one that is still too tall
// drops its blank lines, then its middle lines, which an ellipsis line
// stands for: the first lines (what the message is about) and the last ones
// (the completion, the instruction to click) are seen whole. Where a single
// line is all that fits, it is the last.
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
        qreal topMargin = 4; // kept above the first line when the text is moved up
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
    // Each drawn line's text, in order.
    QStringList lineTexts() const;
    void draw(QPainter &painter) const;

    // Whether lines were left out (an ellipsis line stands for them).
    bool cut() const { return m_cut; }

private:
    struct Row
    {
        int paragraph = -1; // -1: a blank line
        int line = 0;
    };
    struct Drawn
    {
        int paragraph; // an index into m_paragraphs
        int line;
        QPointF offset; // where the paragraph's origin lies for this line
    };
    std::vector<std::unique_ptr<QTextLayout>> m_paragraphs;
    std::vector<Drawn> m_drawn;
    bool m_cut = false;
};
