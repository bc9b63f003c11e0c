#include "platform/BannerText.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

const QChar Ellipsis(0x2026);

std::unique_ptr<QTextLayout> laidOutParagraph(const QString &text, const QFont &font, const QTextOption &option,
                                              qreal lineWidth, qreal lineSpacing)
{
    auto layout = std::make_unique<QTextLayout>(text, font);
    layout->setTextOption(option);
    layout->beginLayout();
    qreal y = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(0, y));
        y += lineSpacing;
    }
    layout->endLayout();
    return layout;
}

int pixelSizeOf(const QFont &font)
{
    return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
}

} // namespace

// The font and the room for one size of the text.
struct BannerText::Metrics
{
    Metrics(const QFont &drawn, const QSizeF &canvas, const Placement &placement)
        : font(drawn)
    {
        // A drawn line may be a little taller than the font's metrics say
        // (its height is rounded): the room is measured by both.
        const QFontMetricsF metrics(font);
        QTextLayout probe(QStringLiteral("Xg"), font);
        probe.beginLayout();
        const QTextLine line = probe.createLine();
        probe.endLayout();
        lineSpacing = metrics.lineSpacing();
        ascent = qMax(metrics.ascent(), line.ascent());
        descent = qMax(metrics.descent(), line.height() - line.ascent());
        lineWidth = qMax<qreal>(1, canvas.width() - placement.left - placement.right);
        option.setWrapMode(placement.wrap);
        bottomLimit = canvas.height() - placement.bottomMargin;
        natural = placement.baselineOffset + placement.baselineShare * canvas.height();
        topBaseline = placement.topMargin + ascent;
    }

    // Baselines lie one line spacing apart, the first where the placement
    // puts it; rows move up when they run past the bottom, but the first
    // one's top stays below the top margin.
    qreal firstBaselineFor(std::size_t count) const
    {
        const qreal lastFits = bottomLimit - descent - qreal(count - 1) * lineSpacing;
        return qMin(natural, qMax(topBaseline, lastFits));
    }
    bool fits(std::size_t count) const
    {
        return firstBaselineFor(count) + qreal(count - 1) * lineSpacing + descent <= bottomLimit;
    }
    // How many rows fit once moved up as far as they go; at least one.
    int capacity() const
    {
        return qMax(1, int(std::floor((bottomLimit - descent - firstBaselineFor(1 << 20)) / lineSpacing)) + 1);
    }

    QFont font;
    QTextOption option;
    qreal lineSpacing = 0;
    qreal ascent = 0;
    qreal descent = 0;
    qreal lineWidth = 0;
    qreal bottomLimit = 0;
    qreal natural = 0;
    qreal topBaseline = 0;
};

BannerText::BannerText(const QString &message, const QFont &font, const QSizeF &canvas, const Placement &placement)
    : m_font(font)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QStringList parts = message.split(lineBreak);
    // The given size first, then smaller ones down to the readable floor.
    const int given = pixelSizeOf(font);
    const int floor = qMin(given, ReadablePixels);
    for (int pixels = given;; --pixels) {
        QFont sized = font;
        if (pixels != given)
            sized.setPixelSize(pixels);
        const Metrics metrics(sized, canvas, placement);
        m_font = sized;
        if (layOutWhole(parts, metrics, placement))
            return;
        if (pixels <= floor) {
            layOutKept(parts, metrics, placement);
            return;
        }
    }
}

int BannerText::addParagraph(const QString &text, const Metrics &metrics)
{
    m_paragraphs.push_back(laidOutParagraph(text, metrics.font, metrics.option, metrics.lineWidth,
                                            metrics.lineSpacing));
    return int(m_paragraphs.size()) - 1;
}

bool BannerText::layOutWhole(const QStringList &parts, const Metrics &metrics, const Placement &placement)
{
    m_paragraphs.clear();
    m_drawn.clear();
    // Every row the message takes, one line spacing each: the lines of each
    // sentence, and a blank row for an empty one.
    std::vector<Row> rows;
    for (const QString &part : parts) {
        if (part.isEmpty()) {
            rows.push_back(Row{});
            continue;
        }
        const int paragraph = addParagraph(part, metrics);
        for (int line = 0; line < m_paragraphs.back()->lineCount(); ++line)
            rows.push_back(Row{paragraph, line});
    }
    // Blank rows at the end draw nothing and take no room.
    while (!rows.empty() && rows.back().paragraph < 0)
        rows.pop_back();
    if (rows.empty())
        return true;
    if (!metrics.fits(rows.size())) {
        // Too tall: the blank rows go first.
        std::erase_if(rows, [](const Row &row) { return row.paragraph < 0; });
        if (!metrics.fits(rows.size()))
            return false;
    }
    placeRows(rows, metrics, placement.left);
    return true;
}

void BannerText::layOutKept(const QStringList &parts, const Metrics &metrics, const Placement &placement)
{
    m_paragraphs.clear();
    m_drawn.clear();
    m_cut = true;

    // The sentences, each laid out once; blank ones take no room any more.
    std::vector<int> paragraphOf(std::size_t(parts.size()), -1);
    std::vector<int> sentences;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts.at(i).isEmpty())
            continue;
        paragraphOf[std::size_t(i)] = addParagraph(parts.at(i), metrics);
        sentences.push_back(int(i));
    }
    if (sentences.empty())
        return;
    const auto linesOf = [&](int part) { return m_paragraphs[std::size_t(paragraphOf[std::size_t(part)])]->lineCount(); };

    // The order in which sentences are taken: those kept first, then the
    // others from the top.
    QList<int> keep = placement.keep;
    if (keep.isEmpty())
        keep = {sentences.front(), sentences.back()};
    std::vector<int> order;
    for (int part : keep) {
        if (part >= 0 && part < parts.size() && paragraphOf[std::size_t(part)] >= 0
            && std::find(order.begin(), order.end(), part) == order.end())
            order.push_back(part);
    }
    const std::size_t keptFirst = order.size();
    for (int part : sentences) {
        if (std::find(order.begin(), order.end(), part) == order.end())
            order.push_back(part);
    }

    // Lines shown of each sentence (0: left out), and the rows that takes
    // with an ellipsis row for each run of sentences left out.
    std::vector<int> shown(std::size_t(parts.size()), 0);
    const auto rowsTaken = [&] {
        int rows = 0;
        bool gap = false;
        for (int part : sentences) {
            if (shown[std::size_t(part)] > 0) {
                rows += shown[std::size_t(part)] + (gap ? 1 : 0);
                gap = false;
            } else {
                gap = true;
            }
        }
        return rows + (gap ? 1 : 0);
    };
    const int capacity = metrics.capacity();
    for (std::size_t i = 0; i < order.size(); ++i) {
        const int part = order[i];
        shown[std::size_t(part)] = linesOf(part);
        if (rowsTaken() <= capacity)
            continue;
        // Too long to show whole: a sentence kept first shows its start in
        // the room left; any other is left out.
        shown[std::size_t(part)] = 1;
        const int room = capacity - rowsTaken() + 1;
        shown[std::size_t(part)] = i < keptFirst && room >= 1 ? qMin(room, linesOf(part)) : 0;
    }
    // Not even one sentence and an ellipsis fit: the start of the first kept
    // sentence alone.
    const bool alone =
        std::all_of(sentences.begin(), sentences.end(), [&](int part) { return shown[std::size_t(part)] == 0; });
    if (alone)
        shown[std::size_t(order.front())] = qMin(capacity, linesOf(order.front()));

    const int ellipsis = addParagraph(QString(Ellipsis), metrics);
    std::vector<Row> rows;
    bool gap = false;
    for (int part : sentences) {
        const int count = shown[std::size_t(part)];
        if (count == 0) {
            gap = true;
            continue;
        }
        if (gap && !alone)
            rows.push_back(Row{ellipsis, 0});
        gap = false;
        const int paragraph = paragraphOf[std::size_t(part)];
        for (int line = 0; line < count; ++line)
            rows.push_back(Row{paragraph, line});
        if (count < linesOf(part)) {
            // The sentence's last row shown ends in an ellipsis, cut to fit.
            const QTextLayout &layout = *m_paragraphs[std::size_t(paragraph)];
            const QTextLine last = layout.lineAt(count - 1);
            QString text = layout.text().mid(last.textStart(), last.textLength()).trimmed();
            const QFontMetricsF measure(metrics.font);
            while (!text.isEmpty() && measure.horizontalAdvance(text + Ellipsis) > metrics.lineWidth)
                text.chop(text.size() >= 2 && text.at(text.size() - 1).isLowSurrogate() ? 2 : 1);
            rows.back() = Row{addParagraph(text + Ellipsis, metrics), 0};
        }
    }
    if (gap && !alone)
        rows.push_back(Row{ellipsis, 0});
    placeRows(rows, metrics, placement.left);
}

void BannerText::placeRows(const std::vector<Row> &rows, const Metrics &metrics, qreal left)
{
    qreal baseline = metrics.firstBaselineFor(rows.size());
    for (const Row &row : rows) {
        if (row.paragraph >= 0) {
            const QTextLine line = m_paragraphs[std::size_t(row.paragraph)]->lineAt(row.line);
            m_drawn.push_back(Drawn{row.paragraph, row.line, QPointF(left, baseline - line.ascent() - line.y())});
        }
        baseline += metrics.lineSpacing;
    }
}

QList<QRectF> BannerText::lineRects() const
{
    QList<QRectF> rects;
    for (const Drawn &drawn : m_drawn) {
        const QTextLine line = m_paragraphs[std::size_t(drawn.paragraph)]->lineAt(drawn.line);
        rects << QRectF(drawn.offset + line.position(), QSizeF(line.naturalTextWidth(), line.height()));
    }
    return rects;
}

QList<qreal> BannerText::baselines() const
{
    QList<qreal> found;
    for (const Drawn &drawn : m_drawn) {
        const QTextLine line = m_paragraphs[std::size_t(drawn.paragraph)]->lineAt(drawn.line);
        found << drawn.offset.y() + line.y() + line.ascent();
    }
    return found;
}

QStringList BannerText::lineTexts() const
{
    QStringList texts;
    for (const Drawn &drawn : m_drawn) {
        const QTextLayout &layout = *m_paragraphs[std::size_t(drawn.paragraph)];
        const QTextLine line = layout.lineAt(drawn.line);
        texts << layout.text().mid(line.textStart(), line.textLength());
    }
    return texts;
}

void BannerText::draw(QPainter &painter) const
{
    for (const Drawn &drawn : m_drawn)
        m_paragraphs[std::size_t(drawn.paragraph)]->lineAt(drawn.line).draw(&painter, drawn.offset);
}
