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
// (alone or as a pair) start new lines: each part between them is a sentence
// of the message. A message that runs past the bottom is moved up, but never
// above the top margin; one that is still too tall drops its blank lines, then
// is drawn smaller, down to a readable size. Only where it is still too tall
// at that size are sentences left out, whole, an ellipsis line standing for
// each run of them: the sentences the message keeps first (by default its
// first and its last: what it is about and how it ends) are drawn, then as
// many of the others as fit, top down. A kept sentence too long for the room
// left is cut at its end, marked by an ellipsis; a wrapped tail is never
// drawn without the start of its sentence.
class BannerText
{
public:
    static constexpr qreal Margin = 15;
    static constexpr qreal BaselineShare = 0.33;
    // The smallest text size, in pixels, a banner is drawn in.
    static constexpr int ReadablePixels = 12;

    struct Placement
    {
        qreal left = Margin;
        qreal right = Margin; // lines wrap at the canvas width less left and right
        qreal baselineShare = BaselineShare;
        qreal baselineOffset = 0; // added to the share of the height
        QTextOption::WrapMode wrap = QTextOption::WrapAtWordBoundaryOrAnywhere;
        qreal bottomMargin = 4; // kept below the last line when the text is moved up
        qreal topMargin = 4; // kept above the first line when the text is moved up
        // The sentences (the message's parts between line breaks, counted
        // from 0, blank ones included) kept first when not all fit, in this
        // order. Empty: the first and the last.
        QList<int> keep;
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

    // Whether anything was left out (an ellipsis stands for it).
    bool cut() const { return m_cut; }
    // The font the lines are drawn in: the one given, or a smaller one.
    const QFont &drawnFont() const { return m_font; }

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
    struct Metrics;

    // Lays the message out in the font; false when it does not fit whole.
    bool layOutWhole(const QStringList &parts, const Metrics &metrics, const Placement &placement);
    // Lays out the sentences that fit, by the placement's order.
    void layOutKept(const QStringList &parts, const Metrics &metrics, const Placement &placement);
    void placeRows(const std::vector<Row> &rows, const Metrics &metrics, qreal left);
    int addParagraph(const QString &text, const Metrics &metrics);

    std::vector<std::unique_ptr<QTextLayout>> m_paragraphs;
    std::vector<Drawn> m_drawn;
    QFont m_font;
    bool m_cut = false;
};
