#include "platform/MessageDialog.h"

#include "platform/AccessibleFactory.h"
#include "platform/Dialogs.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QChar>
#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QHBoxLayout>
#include <QHash>
#include <QMimeData>
#include <QMoveEvent>
#include <QPalette>
#include <QResizeEvent>
#include <QTextCursor>
#include <QList>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRawFont>
#include <QScreen>
#include <QStringList>
#include <QStringView>
#include <QStyle>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace MessageFit {

namespace {

const QChar LeftToRightMark(0x200E);

// The rows the lines take in the pane, wrapped at its width; counted up to `most`.
int paneRows(const QStringList &lines, const QFontMetrics &metrics, int width, int most)
{
    int rows = 0;
    for (const QString &line : lines) {
        if (rows >= most)
            break;
        const int advance = metrics.horizontalAdvance(line);
        rows += std::max(1, (advance + width - 1) / std::max(1, width));
    }
    return rows;
}

// Whether the text holds a letter of a right-to-left script.
bool holdsRightToLeft(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t letter = text.at(i).unicode();
        if (letter < 0x0590) // no right-to-left script comes before Hebrew
            continue;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            letter = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        const QChar::Direction direction = QChar::direction(letter);
        if (direction == QChar::DirR || direction == QChar::DirAL)
            return true;
    }
    return false;
}

bool blank(QStringView line)
{
    return line.trimmed().isEmpty();
}

// Where a row of the line may end, the line's end included: where its
// script lets a line break (after spaces, between Japanese letters), but
// before a "/" that follows a space rather than after any "/", so that a
// path starts its row.
QList<qsizetype> wordBreaks(const QString &line)
{
    QList<qsizetype> breaks;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, line);
    qsizetype at = 0;
    while ((at = finder.toNextBoundary()) > 0) {
        if (at < line.size() && !(finder.boundaryReasons() & QTextBoundaryFinder::BreakOpportunity))
            continue;
        if (at < line.size() && line.at(at - 1) == QLatin1Char('/'))
            continue;
        breaks << at;
    }
    for (qsizetype slash = line.indexOf(u" /"); slash >= 0; slash = line.indexOf(u" /", slash + 1))
        breaks << slash + 1;
    std::sort(breaks.begin(), breaks.end());
    breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
    if (breaks.isEmpty() || breaks.last() != line.size())
        breaks << line.size();
    return breaks;
}

// What a line takes on one row, measured as far as needed to tell whether
// it is wider than `width`: a line of more characters than that is
// measured by its start first.
QSize drawnUpTo(const QString &line, int width, const QFont &font)
{
    if (line.size() > width) {
        const QSize start = drawnSize(line.left(width), font);
        if (start.width() > width)
            return start;
    }
    return drawnSize(line, font);
}

// A line's rows, where each starts in the line, and what each takes as drawn.
struct Rows
{
    QStringList rows;
    QList<qsizetype> starts;
    QList<QSize> sizes;
    int height = 0;
    bool whole = true; // false: taller than it was let be, the rest not laid out
    int widest = 0;    // the widest piece found that no row held: a run between breaks
};

// The rows of a line at most `width` wide as drawn, as a stock box wraps
// it: after spaces; a word wider than a row on rows of its own, broken
// before a "/" of it where a piece fits, else between its graphemes. Each
// row is as long as it can be; a row leaves out the spaces it ends with.
// Laid out only while the rows are at most `most` high together.
Rows wrapped(const QString &line, int width, const QFont &font, int most)
{
    Rows wrapped;
    const QList<qsizetype> words = wordBreaks(line);
    const auto rowOf = [&line](qsizetype from, qsizetype to) {
        while (to > from && line.at(to - 1).isSpace())
            --to;
        return line.mid(from, to - from);
    };
    // The furthest of the ends from `first` on (in order, all past `from`)
    // that leaves a row that fits, or -1: tried at growing steps, then halved.
    const auto furthest = [&](qsizetype from, const QList<qsizetype> &ends, qsizetype first = 0) {
        const auto fits = [&](qsizetype end) { return drawnUpTo(rowOf(from, end), width, font).width() <= width; };
        qsizetype fit = first - 1;
        qsizetype tooFar = ends.size();
        for (qsizetype step = 1, at = first; at < ends.size(); at += step, step *= 2) {
            if (!fits(ends.at(at))) {
                tooFar = at;
                break;
            }
            fit = at;
        }
        while (tooFar - fit > 1) {
            const qsizetype middle = (fit + tooFar) / 2;
            (fits(ends.at(middle)) ? fit : tooFar) = middle;
        }
        return fit < first ? qsizetype(-1) : ends.at(fit);
    };
    // The line's graphemes, found once where a word is broken between them.
    std::optional<QTextBoundaryFinder> graphemes;
    qsizetype measuredPiece = -1; // the end of the last piece too wide for a row
    qsizetype from = 0;
    qsizetype word = 0; // the first word break past `from`
    while (from < line.size()) {
        if (wrapped.height > most) {
            wrapped.whole = false;
            break;
        }
        while (words.at(word) <= from)
            ++word;
        qsizetype to = furthest(from, words, word);
        if (to < 0) {
            // A word wider than the row: before a "/" of it, else between
            // its graphemes.
            const qsizetype end = words.at(word);
            QList<qsizetype> slashes;
            for (qsizetype at = line.indexOf(QLatin1Char('/'), from + 1); at > 0 && at < end;
                 at = line.indexOf(QLatin1Char('/'), at + 1))
                slashes << at;
            to = furthest(from, slashes);
            if (to < 0) {
                // The piece up to the next "/" fits no row: how wide it is,
                // as far as a room of a few times the row tells.
                const qsizetype piece = slashes.isEmpty() ? end : slashes.first();
                if (piece != measuredPiece) {
                    measuredPiece = piece;
                    wrapped.widest = std::max(wrapped.widest, drawnUpTo(rowOf(from, piece), 4 * width, font).width());
                }
                // A window of graphemes (each is a pixel wide at least),
                // whole ones: the first, however wide, and those after it.
                if (!graphemes)
                    graphemes.emplace(QTextBoundaryFinder::Grapheme, line);
                graphemes->setPosition(from);
                QList<qsizetype> ends;
                for (qsizetype at = graphemes->toNextBoundary(); at > 0 && at <= end && ends.size() <= width;
                     at = graphemes->toNextBoundary())
                    ends << at;
                to = furthest(from, ends);
                if (to < 0)
                    to = ends.isEmpty() ? end : ends.first();
            }
        }
        wrapped.rows << rowOf(from, to);
        wrapped.starts << from;
        wrapped.sizes << drawnSize(wrapped.rows.last(), font);
        wrapped.height += wrapped.sizes.last().height();
        from = to;
    }
    if (wrapped.rows.isEmpty()) { // an empty line is a row
        wrapped.rows << QString();
        wrapped.starts << 0;
        wrapped.sizes << drawnSize(QString(), font);
        wrapped.height = wrapped.sizes.last().height();
    }
    return wrapped;
}

} // namespace

Shown::Shown(const QString &given)
    : m_given(given)
{
}

void Shown::addRow(qsizetype from, qsizetype to)
{
    if (!holdsRightToLeft(QStringView(m_given).mid(from, to - from))) {
        addGiven(from, to);
        return;
    }
    addOwn(LeftToRightMark, from);
    for (qsizetype at = from; at < to;) {
        const qsizetype slash = m_given.indexOf(QLatin1Char('/'), at);
        const qsizetype end = slash < 0 || slash >= to ? to : slash + 1;
        addGiven(at, end);
        if (end == slash + 1)
            addOwn(LeftToRightMark, end);
        at = end;
    }
}

void Shown::addGiven(qsizetype at)
{
    addGiven(at, at + 1);
}

void Shown::addGiven(qsizetype from, qsizetype to)
{
    if (to <= from)
        return;
    const qsizetype shownFrom = m_text.size();
    m_text += QStringView(m_given).mid(from, to - from);
    m_givenEnd = to;
    if (!m_runs.isEmpty()) {
        Run &last = m_runs.last();
        if (last.length > 0 && last.given + last.length == from) {
            last.length += to - from;
            return;
        }
    }
    m_runs.append(Run{shownFrom, from, to - from});
}

void Shown::addOwn(QChar own, qsizetype at)
{
    m_text += own;
    m_runs.append(Run{m_text.size() - 1, at, 0});
    m_givenEnd = at;
}

qsizetype Shown::givenAt(qsizetype shown) const
{
    if (shown >= m_text.size())
        return m_text.isEmpty() ? m_given.size() : m_givenEnd;
    const auto after = std::upper_bound(m_runs.cbegin(), m_runs.cend(), shown,
                                        [](qsizetype at, const Run &run) { return at < run.shown; });
    const Run &run = *(after - 1);
    return run.given + (run.length > 0 ? shown - run.shown : 0);
}

qsizetype Shown::shownAt(qsizetype given) const
{
    // The last run that starts at or before the given place: a mark that
    // comes before a character is passed for the character itself.
    const auto after = std::upper_bound(m_runs.cbegin(), m_runs.cend(), given,
                                        [](qsizetype at, const Run &run) { return at < run.given; });
    if (after == m_runs.cbegin())
        return 0;
    const Run &run = *(after - 1);
    if (run.length == 0)
        return run.shown;
    return run.shown + std::min(given - run.given, run.length);
}

QString Shown::givenOf(qsizetype from, qsizetype to) const
{
    const qsizetype start = givenAt(std::clamp<qsizetype>(from, 0, m_text.size()));
    const qsizetype end = givenAt(std::clamp<qsizetype>(to, 0, m_text.size()));
    return end > start ? m_given.mid(start, end - start) : QString();
}

Shown shownLines(const QString &text)
{
    Shown shown(text);
    qsizetype from = 0;
    for (;;) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'), from);
        shown.addRow(from, end < 0 ? text.size() : end);
        if (end < 0)
            return shown;
        shown.addGiven(end);
        from = end + 1;
    }
}

QMimeData *givenSelected(const Shown &shown, const QTextCursor &selection)
{
    auto *data = new QMimeData;
    data->setText(shown.givenOf(selection.selectionStart(), selection.selectionEnd()));
    return data;
}

QSize drawnSize(const QString &line, const QFont &font)
{
    // The box breaks its rows at "\r\n" as at "\n".
    QString shown = shownLines(line).text();
    if (shown.endsWith(QLatin1Char('\r')))
        shown.chop(1);
    QTextLayout layout(shown, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine row = layout.createLine();
    row.setLeadingIncluded(true);
    layout.endLayout();
    // A letter's ink may reach past its advance ("f"), and below its font's
    // descent (a fallback font's Arabic letters): as far as the glyphs' own
    // outlines go.
    qreal right = row.naturalTextWidth();
    qreal bottom = row.height();
    for (const QGlyphRun &run : layout.glyphRuns()) {
        const QRawFont glyphs = run.rawFont();
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i) {
            const QRectF ink = glyphs.boundingRect(indexes.at(i)).translated(positions.at(i));
            right = std::max(right, ink.right());
            bottom = std::max(bottom, ink.bottom() - row.y());
        }
    }
    return QSize(int(std::ceil(right)), int(std::ceil(bottom)));
}

Fitted fit(const QString &text, const QString &details, const QFont &font, const Room &room)
{
    const QFontMetrics metrics(font);
    const int row = std::max(1, metrics.lineSpacing()); // the pane's
    const QStringList lines = text.split(QLatin1Char('\n'));
    const QStringList detailLines = details.isEmpty() ? QStringList() : details.split(QLatin1Char('\n'));
    const int roomWidth = room.size.width();
    const int roomHeight = room.size.height();
    // Rows as wide as half the room keep a long line readable.
    const int readable = std::min(roomWidth, std::max(roomWidth / 2, ReadableWidth));

    // The lines that can show: as many as the height holds at a row each.
    // As wide as they are and the pane's first lines, within that width.
    QList<QSize> drawn;
    int height = 0;
    int natural = 0;
    for (qsizetype i = 0; i < lines.size() && (i == 0 || height <= roomHeight); ++i) {
        drawn << drawnUpTo(lines.at(i), readable, font);
        height += drawn.last().height();
        natural = std::max(natural, drawn.last().width());
    }
    for (qsizetype i = 0; i < detailLines.size() && i < PaneMostRows; ++i)
        natural = std::max(natural, metrics.horizontalAdvance(detailLines.at(i)) + room.paneSides);
    Fitted fitted;
    fitted.width = std::min(std::max(std::min(natural, readable), room.minimumWidth), roomWidth);

    // Those lines wrapped to a width, as far as the height holds them.
    QList<Rows> laid;
    const auto layOut = [&](int width) {
        laid.clear();
        height = 0;
        int widest = 0;
        for (qsizetype i = 0; i < drawn.size() && (i == 0 || height <= roomHeight); ++i) {
            Rows each;
            // (A line measured by its start, being wider than the readable
            // width, is wrapped whatever the width.)
            if (drawn.at(i).width() <= std::min(width, readable)) {
                each.rows = QStringList{lines.at(i)};
                each.starts = QList<qsizetype>{0};
                each.sizes = QList<QSize>{drawn.at(i)};
                each.height = drawn.at(i).height();
            } else {
                each = wrapped(lines.at(i), width, font, roomHeight - height);
            }
            height += each.height;
            widest = std::max(widest, each.widest);
            laid << each;
        }
        return widest;
    };
    const auto more = [](qsizetype left) {
        return left == 1 ? QStringLiteral("\u2026 and 1 more line in the details")
                         : QStringLiteral("\u2026 and %1 more lines in the details").arg(left);
    };
    // As many whole lines as leave a row that counts the others in the
    // height given them, or all where all fit.
    const auto keptIn = [&](int textRoom, bool whole) {
        qsizetype kept = laid.size();
        fitted.textHeight = height;
        if (whole && height <= textRoom)
            return kept;
        const int countRow = wrapped(more(lines.size()), fitted.width, font, textRoom).height;
        kept = 0;
        fitted.textHeight = 0;
        while (kept < laid.size() && laid.at(kept).whole
               && fitted.textHeight + laid.at(kept).height + countRow <= textRoom)
            fitted.textHeight += laid.at(kept++).height;
        while (kept > 0 && blank(lines.at(kept - 1)))
            fitted.textHeight -= laid.at(--kept).height;
        return kept;
    };

    qsizetype kept = 0;
    int paneWanted = 0;
    for (;;) {
        // Wider than the readable width only for a piece no row of it holds.
        for (int widest = layOut(fitted.width); widest > fitted.width && fitted.width < roomWidth;
             widest = layOut(fitted.width))
            fitted.width = std::min(widest, roomWidth);
        const bool whole = laid.size() == lines.size() && height <= roomHeight;
        if (whole && details.isEmpty()) {
            kept = laid.size();
            fitted.textHeight = height;
            break;
        }
        // The pane keeps some rows; the text takes what is left. Where that
        // shows no line, the first lines take all but a row of the pane.
        const int paneWidth = fitted.width - room.paneSides;
        int rows = paneRows(detailLines, metrics, paneWidth, PaneMostRows);
        if (!whole)
            rows += paneRows(lines, metrics, paneWidth, PaneMostRows);
        paneWanted = std::clamp(rows, PaneLeastRows, PaneMostRows) * row + room.paneFrame;
        const int paneKept = std::min(paneWanted, PaneKeptRows * row + room.paneFrame);
        kept = keptIn(roomHeight - room.spacing - paneKept, whole);
        if (kept == 0)
            kept = keptIn(roomHeight - room.spacing - row - room.paneFrame, whole);
        // Rows as wide as the room where no line shows at the readable width.
        if (kept > 0 || fitted.width >= roomWidth)
            break;
        fitted.width = roomWidth;
    }

    // The lines not shown, counted; those the details do not hold yet go
    // before them, as often as they are left out.
    QStringList shown = lines.first(kept);
    QStringList missing;
    qsizetype left = 0;
    if (kept < lines.size()) {
        QHash<QString, qsizetype> held;
        for (const QString &line : detailLines)
            ++held[line];
        for (qsizetype i = kept; i < lines.size(); ++i) {
            const QString &line = lines.at(i);
            if (blank(line))
                continue;
            ++left;
            qsizetype &copies = held[line];
            if (copies > 0)
                --copies;
            else
                missing << line;
        }
    }
    Rows countRows;
    if (left > 0) {
        shown << (kept == 0 ? QStringLiteral("The message is in the details.") : more(left));
        countRows = wrapped(shown.last(), fitted.width, font, std::numeric_limits<int>::max());
        fitted.textHeight += countRows.height;
    }
    fitted.whole = left == 0;
    fitted.text = shown.join(QLatin1Char('\n'));

    // The shown lines in their rows, each row's break standing for the
    // spaces it left out.
    fitted.label = Shown(fitted.text);
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const Rows &rows = i < kept ? laid.at(i) : countRows;
        if (i > 0)
            fitted.label.addGiven(lineStart - 1);
        for (qsizetype r = 0; r < rows.rows.size(); ++r) {
            const qsizetype rowStart = lineStart + rows.starts.at(r);
            if (r > 0)
                fitted.label.addOwn(QLatin1Char('\n'), lineStart + rows.starts.at(r - 1) + rows.rows.at(r - 1).size());
            fitted.label.addRow(rowStart, rowStart + rows.rows.at(r).size());
        }
        lineStart += shown.at(i).size() + 1;
    }
    if (fitted.whole && details.isEmpty())
        return fitted;

    fitted.details = missing.join(QLatin1Char('\n'));
    if (!missing.isEmpty() && !details.isEmpty())
        fitted.details += QStringLiteral("\n\n");
    fitted.details += details;
    const int paneRoom = roomHeight - room.spacing - fitted.textHeight;
    fitted.detailsHeight = std::max(row + room.paneFrame, std::min(paneWanted, paneRoom));
    return fitted;
}

} // namespace MessageFit

namespace {

int styleSpacing(const QStyle *style, QStyle::PixelMetric metric, const QWidget *widget)
{
    const int value = style->pixelMetric(metric, nullptr, widget);
    return value >= 0 ? value : 6;
}

// A text's lines read left to right, whatever script the names in them are in.
void readLeftToRight(QWidget *view, QTextDocument *document)
{
    view->setLayoutDirection(Qt::LeftToRight);
    QTextOption option = document->defaultTextOption();
    option.setTextDirection(Qt::LeftToRight);
    document->setDefaultTextOption(option);
}

// A box's text as assistive technology reads it: as shown, without the
// marks that keep its lines left to right; a static text, as a label is.
class MessageTextAccessible : public QAccessibleWidget
{
public:
    explicit MessageTextAccessible(MessageText *text)
        : QAccessibleWidget(text, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        const auto *box = qobject_cast<const MessageDialog *>(widget()->parentWidget());
        if (kind == QAccessible::Name && box)
            return box->text();
        return QAccessibleWidget::text(kind);
    }

    // Its viewport and scroll bars are no parts of what it reads.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
};

// The details pane as assistive technology reads it: a read-only text of
// many lines, as the stock pane is, whose text and places are those of its
// lines as given, without the marks the pane draws them with.
class MessageDetailsAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit MessageDetailsAccessible(MessageDetails *pane)
        : QAccessibleWidget(pane, QAccessible::EditableText)
    {
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return shown().given();
        return QAccessibleWidget::text(kind);
    }

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        const QTextCursor cursor = pane()->textCursor();
        if (selectionIndex == 0 && cursor.hasSelection()) {
            *startOffset = int(shown().givenAt(cursor.selectionStart()));
            *endOffset = int(shown().givenAt(cursor.selectionEnd()));
        }
    }
    int selectionCount() const override { return pane()->textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex != 0)
            return;
        QTextCursor cursor = pane()->textCursor();
        cursor.clearSelection();
        pane()->setTextCursor(cursor);
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex != 0)
            return;
        QTextCursor cursor = pane()->textCursor();
        cursor.setPosition(int(shown().shownAt(startOffset)));
        cursor.setPosition(int(shown().shownAt(endOffset)), QTextCursor::KeepAnchor);
        pane()->setTextCursor(cursor);
    }
    int cursorPosition() const override { return int(shown().givenAt(pane()->textCursor().position())); }
    void setCursorPosition(int position) override
    {
        QTextCursor cursor = pane()->textCursor();
        cursor.setPosition(int(shown().shownAt(position)));
        pane()->setTextCursor(cursor);
    }
    QString text(int startOffset, int endOffset) const override
    {
        return shown().given().mid(startOffset, std::max(0, endOffset - startOffset));
    }
    int characterCount() const override { return int(shown().given().size()); }
    QRect characterRect(int offset) const override
    {
        if (offset < 0 || offset >= characterCount())
            return QRect();
        // (A mark the pane draws before a character is passed for it.)
        const QRect glyph = pane()->glyphBox(int(shown().shownAt(offset)));
        return glyph.isNull() ? glyph : QRect(pane()->viewport()->mapToGlobal(glyph.topLeft()), glyph.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        const QPoint inView = pane()->viewport()->mapFromGlobal(point);
        return int(shown().givenAt(pane()->cursorForPosition(inView).position()));
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        setSelection(0, startIndex, endIndex);
        pane()->ensureCursorVisible();
    }
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return QString();
    }

private:
    MessageDetails *pane() const { return static_cast<MessageDetails *>(widget()); }
    const MessageFit::Shown &shown() const { return pane()->shown(); }
};

// A message box is an alert to assistive technology, as the stock one is.
QAccessibleInterface *messageBoxAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String(MessageDialog::staticMetaObject.className())) {
        auto *box = qobject_cast<MessageDialog *>(object);
        return box ? new QAccessibleWidget(box, QAccessible::AlertMessage) : nullptr;
    }
    if (className == QLatin1String(MessageText::staticMetaObject.className())) {
        auto *text = qobject_cast<MessageText *>(object);
        if (text && qobject_cast<MessageDialog *>(text->parentWidget()))
            return new MessageTextAccessible(text);
    }
    if (className == QLatin1String(MessageDetails::staticMetaObject.className())) {
        if (auto *pane = qobject_cast<MessageDetails *>(object))
            return new MessageDetailsAccessible(pane);
    }
    return nullptr;
}

} // namespace

MessageText::MessageText(QWidget *parent)
    : ShownView(parent)
{
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setAcceptRichText(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFocusPolicy(Qt::ClickFocus);
    setTabChangesFocus(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::NoWrap); // in the box's rows
    document()->setDocumentMargin(0);
    readLeftToRight(this, document());
    // The window's colours, as a label has.
    QPalette colours = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setBrush(group, QPalette::Base, colours.brush(group, QPalette::Window));
        colours.setBrush(group, QPalette::Text, colours.brush(group, QPalette::WindowText));
    }
    setPalette(colours);
    // Qt repaints a selection's rows only as wide as the widest: a row's
    // selected end drawn past it, in a box wider than its rows, would stay.
    connect(this, &QTextEdit::selectionChanged, viewport(), qOverload<>(&QWidget::update));
}

MessageDetails::MessageDetails(QWidget *parent)
    : ShownView(parent)
{
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    readLeftToRight(this, document());
}

QRect MessageDetails::glyphBox(int position) const
{
    const QTextBlock block = document()->findBlock(position);
    const QTextLayout *layout = block.layout();
    const int inBlock = position - block.position();
    const QTextLine line = layout ? layout->lineForTextPosition(inBlock) : QTextLine();
    if (!line.isValid() || inBlock >= block.length() - 1)
        return QRect();
    // Its grapheme's glyphs, wherever the line's direction put them.
    QRectF drawn;
    for (const QGlyphRun &run : layout->glyphRuns(inBlock, layout->nextCursorPosition(inBlock) - inBlock))
        drawn |= run.boundingRect();
    const QFontMetrics metrics(font());
    const QPointF at = blockBoundingGeometry(block).translated(contentOffset()).topLeft() + layout->position();
    return QRect(int(at.x() + drawn.left()),
                 int(at.y() + line.y() + line.ascent() + metrics.descent() - metrics.height()),
                 int(std::lround(drawn.width())), metrics.height());
}

MessageDialog::MessageDialog(QWidget *parent, const QString &text, const QString &details, const QRect &available,
                             const QStringList &shorter)
    : QDialog(AccessibleFactory::before(messageBoxAccessible, parent))
    , LabelText(new MessageText(this))
    , ButtonDetails(new QPushButton(QStringLiteral("Show Details..."), this))
    , ButtonOK(new QPushButton(QStringLiteral("OK"), this))
    , TextDetails(new MessageDetails(this))
    , m_available(available)
{
    setObjectName(QStringLiteral("MessageDialog"));
    LabelText->setObjectName(QStringLiteral("LabelText"));
    ButtonDetails->setObjectName(QStringLiteral("ButtonDetails"));
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    TextDetails->setObjectName(QStringLiteral("TextDetails"));
    const QString title = QCoreApplication::applicationName();
    setWindowTitle(title);

    ButtonDetails->setAutoDefault(false);
    ButtonOK->setDefault(true);
    TextDetails->hide();

    const int margin = styleSpacing(style(), QStyle::PM_LayoutLeftMargin, this);
    const int spacing = styleSpacing(style(), QStyle::PM_LayoutVerticalSpacing, this);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(styleSpacing(style(), QStyle::PM_LayoutHorizontalSpacing, this));
    buttons->addWidget(ButtonDetails);
    buttons->addStretch();
    buttons->addWidget(ButtonOK);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(spacing);
    layout->setSizeConstraint(QLayout::SetFixedSize); // the box is as its parts are
    layout->addWidget(LabelText);
    layout->addLayout(buttons);
    layout->addWidget(TextDetails);

    // The room is the screen's, less the window's frame (at least what the
    // parent's frame takes), the margins and the button row.
    QSize frame = FrameAllowance;
    if (parent) {
        const QWidget *window = parent->window();
        frame = frame.expandedTo(window->frameGeometry().size() - window->geometry().size());
    }
    const int buttonRow = std::max(ButtonOK->sizeHint().height(), ButtonDetails->sizeHint().height());
    const int screenWidth = available.width() - frame.width() - 2 * margin;
    MessageFit::Room room;
    room.size = QSize(screenWidth, available.height() - frame.height() - 2 * margin - buttonRow - spacing);
    room.spacing = spacing;
    room.paneFrame = 2 * TextDetails->frameWidth() + 2 * int(std::ceil(TextDetails->document()->documentMargin()));
    room.paneSides = room.paneFrame + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, TextDetails);
    // Wide enough that the window manager's title bar shows the title whole
    // beside its buttons: a box of a short text ("Restart") is otherwise too
    // narrow for any title at all.
    room.minimumWidth = QFontMetrics(font()).horizontalAdvance(title) + Dialogs::TitleBarControls;

    // A line ends at "\r\n" as at "\n"; a "\r" is never shown nor read.
    const auto fitOf = [&](QString lines) {
        lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        if (lines.endsWith(QLatin1Char('\r')))
            lines.chop(1);
        return MessageFit::fit(lines, details, LabelText->font(), room);
    };
    MessageFit::Fitted fitted = fitOf(text);
    for (qsizetype i = 0; !fitted.whole && i < shorter.size(); ++i)
        fitted = fitOf(shorter.at(i));
    LabelText->setShown(fitted.label);
    LabelText->setFixedSize(fitted.width, fitted.textHeight);
    TextDetails->setShown(MessageFit::shownLines(fitted.details));
    TextDetails->setFixedSize(fitted.width, fitted.detailsHeight);
    ButtonDetails->setVisible(!fitted.details.isEmpty());
    ButtonOK->setFocus();
    connect(ButtonDetails, &QPushButton::clicked, this, [this] { setDetailsShown(!detailsShown()); });
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
}

QRect MessageDialog::availableFor(QWidget *parent)
{
    QScreen *screen = parent ? parent->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 640, 480);
}

QString MessageDialog::text() const
{
    return LabelText->shown().given();
}

QString MessageDialog::detailedText() const
{
    return TextDetails->shown().given();
}

void MessageDialog::setDetailsShown(bool shown)
{
    if (detailedText().isEmpty())
        return;
    TextDetails->setVisible(shown);
    ButtonDetails->setText(shown ? QStringLiteral("Hide Details...") : QStringLiteral("Show Details..."));
    layout()->activate();
    m_movesLeft = MovesOutside;
    keepWithinAvailable();
}

bool MessageDialog::detailsShown() const
{
    return !TextDetails->isHidden();
}

void MessageDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_movesLeft = MovesOutside;
    keepWithinAvailable();
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

// The window system may place or size the box after it was checked (a
// window manager applies a resize late): checked again as it tells (the
// box's own moves and sizes, which Qt tells at once, are checked where
// they are made).
void MessageDialog::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    if (isVisible() && event->spontaneous())
        keepWithinAvailable();
}

void MessageDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (isVisible() && event->spontaneous())
        keepWithinAvailable();
}

// Moved back where it runs past the available geometry, its frame included
// (where the window system has not told the frame yet, what a frame takes
// at least). A window system may tell an earlier place after the box was
// moved, and is answered again; one that keeps the box outside is left to
// it after a few moves since the box showed or changed its size, so that
// the box never moves to and fro.
void MessageDialog::keepWithinAvailable()
{
    QRect frame = frameGeometry();
    if (frame == geometry()) {
        const int side = FrameAllowance.width() / 2;
        frame.adjust(-side, side - FrameAllowance.height(), side, side);
    }
    QPoint shift;
    if (frame.right() > m_available.right())
        shift.rx() = m_available.right() - frame.right();
    if (frame.left() + shift.x() < m_available.left())
        shift.rx() = m_available.left() - frame.left();
    if (frame.bottom() > m_available.bottom())
        shift.ry() = m_available.bottom() - frame.bottom();
    if (frame.top() + shift.y() < m_available.top())
        shift.ry() = m_available.top() - frame.top();
    if (shift.isNull() || m_movesLeft <= 0)
        return;
    --m_movesLeft;
    move(pos() + shift);
}
