#include "platform/BannerText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>

#include <cmath>

namespace {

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

} // namespace

BannerText::BannerText(const QString &message, const QFont &font, const QSizeF &canvas, const Placement &placement)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QFontMetricsF metrics(font);
    const qreal lineSpacing = metrics.lineSpacing();
    const qreal lineWidth = qMax<qreal>(1, canvas.width() - placement.left - placement.right);
    QTextOption option;
    option.setWrapMode(placement.wrap);

    // Every row the message takes, one line spacing each: the lines of each
    // paragraph, and a blank row for an empty one.
    std::vector<Row> rows;
    for (const QString &part : message.split(lineBreak)) {
        if (part.isEmpty()) {
            rows.push_back(Row{});
            continue;
        }
        m_paragraphs.push_back(laidOutParagraph(part, font, option, lineWidth, lineSpacing));
        const int paragraph = int(m_paragraphs.size()) - 1;
        for (int line = 0; line < m_paragraphs.back()->lineCount(); ++line)
            rows.push_back(Row{paragraph, line});
    }
    // Blank rows at the end draw nothing and take no room.
    while (!rows.empty() && rows.back().paragraph < 0)
        rows.pop_back();
    if (rows.empty())
        return;

    // Baselines lie one line spacing apart, the first where the placement
    // puts it; the rows move up when they run past the bottom, but the first
    // one's top stays below the top margin.
    const qreal ascent = metrics.ascent();
    const qreal descent = metrics.descent();
    const qreal bottomLimit = canvas.height() - placement.bottomMargin;
    const qreal natural = placement.baselineOffset + placement.baselineShare * canvas.height();
    const auto firstBaselineFor = [&](std::size_t count) {
        const qreal lastFits = bottomLimit - descent - qreal(count - 1) * lineSpacing;
        return qMin(natural, qMax(placement.topMargin + ascent, lastFits));
    };
    const auto fits = [&](qreal first, std::size_t count) {
        return first + qreal(count - 1) * lineSpacing + descent <= bottomLimit;
    };
    qreal firstBaseline = firstBaselineFor(rows.size());
    if (!fits(firstBaseline, rows.size())) {
        // Still too tall: the blank rows go first, then the middle rows.
        std::erase_if(rows, [](const Row &row) { return row.paragraph < 0; });
        firstBaseline = firstBaselineFor(rows.size());
        const int fit = qMax(1, int(std::floor((bottomLimit - descent - firstBaseline) / lineSpacing)) + 1);
        if (int(rows.size()) > fit) {
            m_cut = true;
            std::vector<Row> kept;
            if (fit == 1) {
                kept.push_back(rows.back());
            } else {
                const int first = fit == 2 ? 1 : (fit - 1) / 2;
                const int last = fit - first - (fit == 2 ? 0 : 1);
                kept.insert(kept.end(), rows.begin(), rows.begin() + first);
                if (fit > 2) {
                    m_paragraphs.push_back(laidOutParagraph(QString(QChar(0x2026)), font, option, lineWidth,
                                                            lineSpacing));
                    kept.push_back(Row{int(m_paragraphs.size()) - 1, 0});
                }
                kept.insert(kept.end(), rows.end() - last, rows.end());
            }
            rows = std::move(kept);
        }
    }

    qreal baseline = firstBaseline;
    for (const Row &row : rows) {
        if (row.paragraph >= 0) {
            const QTextLine line = m_paragraphs[std::size_t(row.paragraph)]->lineAt(row.line);
            m_drawn.push_back(Drawn{row.paragraph, row.line,
                                    QPointF(placement.left, baseline - line.ascent() - line.y())});
        }
        baseline += lineSpacing;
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
