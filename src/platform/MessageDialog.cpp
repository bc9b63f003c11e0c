#include "platform/MessageDialog.h"

#include "platform/Dialogs.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QChar>
#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QHBoxLayout>
#include <QLabel>
#include <QList>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRawFont>
#include <QScreen>
#include <QSet>
#include <QStringList>
#include <QStringView>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace MessageFit {

namespace {

const QChar Ellipsis(0x2026);
const QChar LeftToRightMark(0x200E);

// The graphemes a path keeps at each end, at least.
constexpr qsizetype PathEndsKept = 2;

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

// Whether one of the lines is `line` before it was shortened in its middle:
// its start and end about the ellipsis.
bool wholeIn(const QString &line, const QStringList &lines)
{
    const qsizetype at = line.indexOf(QChar(0x2026));
    if (at <= 0 || at == line.size() - 1)
        return false;
    const QStringView head = QStringView(line).left(at);
    const QStringView tail = QStringView(line).mid(at + 1);
    return std::any_of(lines.cbegin(), lines.cend(), [&](const QString &whole) {
        return whole.size() > head.size() + tail.size() && whole.startsWith(head) && whole.endsWith(tail);
    });
}

// Lines compared, at most, in looking for shortened lines' wholes.
constexpr qsizetype WholeLinesLooked = 4'000'000;

// Whether the text holds a letter of a right-to-left script.
bool holdsRightToLeft(const QString &text)
{
    const QList<uint> letters = text.toUcs4();
    return std::any_of(letters.cbegin(), letters.cend(), [](uint letter) {
        const QChar::Direction direction = QChar::direction(char32_t(letter));
        return direction == QChar::DirR || direction == QChar::DirAL;
    });
}

// The ellipsis that stands for `left`, what a cut leaves out. In a line of
// right-to-left letters it is marked left to right where it stands for a
// folder's end, so that the folders about it keep their order.
QString ellipsisFor(QStringView left, bool rightToLeft)
{
    if (rightToLeft && left.contains(QLatin1Char('/')))
        return QString(Ellipsis) + LeftToRightMark;
    return QString(Ellipsis);
}

// The text without the marks that its ellipses carry.
QString plain(const QString &text)
{
    QString shown = text;
    return shown.replace(QString(Ellipsis) + LeftToRightMark, QString(Ellipsis));
}

// Where a text may be cut: the starts of its graphemes, and its end.
QList<qsizetype> graphemeStarts(const QString &text)
{
    QList<qsizetype> starts{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() > 0)
        starts << finder.position();
    if (starts.last() != text.size())
        starts << text.size();
    return starts;
}

// The index of the grapheme that `at` lies in, or of the next one.
qsizetype graphemeAt(const QList<qsizetype> &starts, qsizetype at)
{
    return std::lower_bound(starts.cbegin(), starts.cend(), at) - starts.cbegin();
}

struct Span
{
    qsizetype from = 0; // in graphemes
    qsizetype to = 0;
};

// The absolute paths in the line, as the program writes them: from a "/"
// at the line's start or after a space to the end of its clause (": ",
// ", ", "; " or the line's end, less a full stop), or, in its last name, to
// the words the program's sentences go on with after a path.
QList<Span> pathsIn(const QString &line, const QList<qsizetype> &starts)
{
    static const QLatin1String goesOn[] = {QLatin1String(" is "), QLatin1String(" was "), QLatin1String(" took "),
                                           QLatin1String(" does "), QLatin1String(" cannot ")};
    QList<Span> paths;
    qsizetype at = 0;
    while ((at = line.indexOf(QLatin1Char('/'), at)) >= 0) {
        if (at > 0 && line.at(at - 1) != QLatin1Char(' ')) {
            ++at;
            continue;
        }
        qsizetype end = line.size();
        for (const QLatin1String clause : {QLatin1String(": "), QLatin1String(", "), QLatin1String("; ")}) {
            const qsizetype found = line.indexOf(clause, at);
            if (found >= 0)
                end = std::min(end, found);
        }
        const qsizetype lastSlash = line.lastIndexOf(QLatin1Char('/'), end - 1);
        for (const QLatin1String words : goesOn) {
            const qsizetype found = line.indexOf(words, lastSlash);
            if (found >= 0)
                end = std::min(end, found);
        }
        // Not the sentence's full stop, nor the "\r" of a "\r\n".
        while (end > lastSlash + 1 && (line.at(end - 1) == QLatin1Char('.') || line.at(end - 1).isSpace()))
            --end;
        paths << Span{graphemeAt(starts, at), graphemeAt(starts, end)};
        at = end;
    }
    return paths;
}

// A stretch of a line that a cut may shorten in its middle, in graphemes.
struct Stretch
{
    qsizetype from = 0;
    qsizetype to = 0;
    qsizetype least = 0; // the graphemes it keeps at least
    // What tells a path from each other path of its line: at least `first`
    // graphemes kept at its start, or `second` at its end.
    QList<std::pair<qsizetype, qsizetype>> apart;
};

// Whether a stretch cut to `kept` graphemes, `head` of them at its start,
// still tells it from the line's other paths.
bool tellsApart(const Stretch &stretch, qsizetype kept, qsizetype head)
{
    return std::all_of(stretch.apart.cbegin(), stretch.apart.cend(), [&](const auto &needs) {
        return head >= needs.first || kept - head >= needs.second;
    });
}

// The graphemes a stretch keeps at its start and at its end when cut to
// `most`: about as many at each, as far as what tells it apart lets them
// be; {-1, -1} where it keeps them all.
std::pair<qsizetype, qsizetype> endsKept(const Stretch &stretch, qsizetype most)
{
    const qsizetype kept = std::max(most, stretch.least);
    if (kept >= stretch.to - stretch.from)
        return {-1, -1};
    const qsizetype even = kept - kept / 2;
    for (qsizetype shift = 0; shift < kept; ++shift) {
        for (const qsizetype head : {even - shift, even + shift}) {
            if (head >= 1 && head < kept && tellsApart(stretch, kept, head))
                return {head, kept - head};
        }
    }
    return {even, kept - even};
}

// The fewest graphemes, from its least on, whose ends tell the stretch from
// the line's other paths (all of them where none do).
qsizetype leastTellingApart(const Stretch &stretch)
{
    const auto tells = [&](qsizetype kept) {
        // The head that meets some paths' needs at the start, the tail the others'.
        if (tellsApart(stretch, kept, 1))
            return true;
        return std::any_of(stretch.apart.cbegin(), stretch.apart.cend(), [&](const auto &needs) {
            return needs.first < kept && tellsApart(stretch, kept, needs.first);
        });
    };
    qsizetype tooFew = stretch.least - 1;
    qsizetype enough = stretch.to - stretch.from;
    if (tooFew >= enough || tells(stretch.least))
        return stretch.least;
    while (enough - tooFew > 1) {
        const qsizetype middle = (tooFew + enough) / 2;
        (tells(middle) ? enough : tooFew) = middle;
    }
    return enough;
}

// The graphemes of each path.
QList<QList<QStringView>> pathGraphemes(const QString &line, const QList<qsizetype> &starts, const QList<Span> &paths)
{
    QList<QList<QStringView>> graphemes;
    for (const Span &path : paths) {
        QList<QStringView> each;
        for (qsizetype i = path.from; i < path.to; ++i)
            each << QStringView(line).mid(starts.at(i), starts.at(i + 1) - starts.at(i));
        graphemes << each;
    }
    return graphemes;
}

// How many graphemes two paths share at their start.
qsizetype sharedStart(const QList<QStringView> &one, const QList<QStringView> &other)
{
    qsizetype same = 0;
    while (same < one.size() && same < other.size() && one.at(same) == other.at(same))
        ++same;
    return same;
}

// The line's paths as stretches, each keeping what tells it from the other
// paths of the line that are not the same: the folders where they part
// (`byFolders`), else a letter.
QList<Stretch> pathStretches(const QString &line, const QList<qsizetype> &starts, const QList<Span> &paths,
                             bool byFolders)
{
    const QList<QList<QStringView>> graphemes = pathGraphemes(line, starts, paths);
    const QStringView slash(u"/");
    QList<Stretch> stretches;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        Stretch stretch{paths.at(i).from, paths.at(i).to, 2 * PathEndsKept, {}};
        const QList<QStringView> &mine = graphemes.at(i);
        const qsizetype length = mine.size();
        for (qsizetype j = 0; j < paths.size(); ++j) {
            const QList<QStringView> &other = graphemes.at(j);
            if (j == i || mine == other)
                continue;
            const qsizetype same = sharedStart(mine, other);
            qsizetype sameEnd = 0; // at the end, which may reach into the same start
            while (sameEnd < std::min(length, other.size())
                   && mine.at(length - 1 - sameEnd) == other.at(other.size() - 1 - sameEnd))
                ++sameEnd;
            qsizetype head = std::min(length, same + 1);
            qsizetype tail = std::min(length, sameEnd + 1);
            if (byFolders) {
                // Through the folder where they part, from the start; from
                // the "/" before the folder where they part, from the end.
                const qsizetype folderEnd = mine.indexOf(slash, same);
                head = std::max(head, folderEnd < 0 ? length : folderEnd);
                const qsizetype parted = length - 1 - sameEnd;
                const qsizetype folderStart = parted < 0 ? -1 : mine.lastIndexOf(slash, parted);
                tail = folderStart < 0 ? length : length - folderStart;
            }
            stretch.apart.append({head, tail});
        }
        stretch.least = leastTellingApart(stretch);
        stretches << stretch;
    }
    return stretches;
}

// The line with each stretch longer than `most` graphemes cut in its middle
// to its ends.
QString cutStretches(const QString &line, const QList<qsizetype> &starts, const QList<Stretch> &stretches,
                     qsizetype most, bool rightToLeft)
{
    QString text;
    qsizetype done = 0;
    for (const Stretch &stretch : stretches) {
        const auto [head, tail] = endsKept(stretch, most);
        if (head < 0)
            continue;
        const qsizetype from = starts.at(stretch.from + head);
        const qsizetype to = starts.at(stretch.to - tail);
        text += QStringView(line).mid(done, from - done);
        text += ellipsisFor(QStringView(line).mid(from, to - from), rightToLeft);
        done = to;
    }
    return text + line.mid(done);
}

// The line's paths as stretches about the folder where each first parts
// from another path of the line: that folder kept whole, what comes before
// and after it cut each in its middle. None where that would show two
// paths that are not the same alike.
QList<Stretch> partedStretches(const QString &line, const QList<qsizetype> &starts, const QList<Span> &paths,
                               bool rightToLeft)
{
    const QList<QList<QStringView>> graphemes = pathGraphemes(line, starts, paths);
    const QStringView slash(u"/");
    QList<Stretch> stretches;
    QList<QList<Stretch>> each; // the stretches of each path, from its own start
    bool parts = false;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QList<QStringView> &mine = graphemes.at(i);
        const qsizetype length = mine.size();
        qsizetype parting = length; // where it first parts from another path
        for (qsizetype j = 0; j < paths.size(); ++j) {
            const QList<QStringView> &other = graphemes.at(j);
            if (j == i || mine == other)
                continue;
            parting = std::min(parting, sharedStart(mine, other));
        }
        QList<Stretch> own;
        if (parting == length && length > 0 && paths.size() > 1 && mine.lastIndexOf(slash) > 0) {
            // The same as the others' start, or as no other: its last name kept.
            parting = length - 1;
        }
        const qsizetype folder = parting >= length ? -1 : mine.lastIndexOf(slash, parting);
        if (folder < 0) {
            own << Stretch{0, length, 2 * PathEndsKept, {}};
        } else {
            parts = true;
            qsizetype end = mine.indexOf(slash, parting + 1);
            if (end < 0)
                end = length;
            if (folder > 0)
                own << Stretch{0, folder, PathEndsKept, {}};
            if (end < length)
                own << Stretch{end, length, PathEndsKept, {}};
        }
        for (const Stretch &stretch : std::as_const(own))
            stretches << Stretch{paths.at(i).from + stretch.from, paths.at(i).from + stretch.to, stretch.least, {}};
        each << own;
    }
    if (!parts)
        return {};
    // Each path as it shows at its least: no two alike that are not.
    QStringList shown;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const qsizetype from = starts.at(paths.at(i).from);
        const QString path = line.mid(from, starts.at(paths.at(i).to) - from);
        QList<qsizetype> own;
        for (qsizetype k = paths.at(i).from; k <= paths.at(i).to; ++k)
            own << starts.at(k) - from;
        shown << cutStretches(path, own, each.at(i), 0, rightToLeft);
    }
    for (qsizetype i = 0; i < paths.size(); ++i) {
        for (qsizetype j = i + 1; j < paths.size(); ++j) {
            if (shown.at(i) == shown.at(j) && graphemes.at(i) != graphemes.at(j))
                return {};
        }
    }
    return stretches;
}

// The line with its stretches cut in their middles, the longest first, as
// little as lets it fit `width`; null where it does not fit with each at its
// least.
QString fitStretches(const QString &line, const QList<qsizetype> &starts, const QList<Stretch> &stretches, int width,
                     const WidthOf &widthOf, bool rightToLeft)
{
    const QString least = cutStretches(line, starts, stretches, 0, rightToLeft);
    if (widthOf(least) > width)
        return {};
    qsizetype fits = 0;
    qsizetype tooMany = 0; // the line as it is
    for (const Stretch &stretch : stretches)
        tooMany = std::max(tooMany, stretch.to - stretch.from);
    while (tooMany - fits > 1) {
        const qsizetype middle = (fits + tooMany) / 2;
        (widthOf(cutStretches(line, starts, stretches, middle, rightToLeft)) <= width ? fits : tooMany) = middle;
    }
    return fits == 0 ? least : cutStretches(line, starts, stretches, fits, rightToLeft);
}

// The text with its characters [from, to) cut in their middle, to as few
// graphemes as let it fit `width` (the ellipsis alone, where none do); with
// `atEnd`, their first graphemes kept.
QString cutToWidth(const QString &text, qsizetype from, qsizetype to, int width, const WidthOf &widthOf, bool atEnd)
{
    const QList<qsizetype> starts = graphemeStarts(text);
    const qsizetype first = graphemeAt(starts, from);
    const qsizetype last = graphemeAt(starts, to);
    const bool rightToLeft = holdsRightToLeft(text);
    const QString marked = QString(Ellipsis) + LeftToRightMark;
    const auto kept = [&](qsizetype graphemes) {
        const qsizetype tail = atEnd ? 0 : graphemes / 2;
        const qsizetype head = graphemes - tail;
        QStringView before = QStringView(text).left(starts.at(first + head));
        QStringView after = QStringView(text).mid(starts.at(last - tail));
        QString left = text.mid(before.size(), text.size() - before.size() - after.size());
        // An ellipsis beside the cut becomes part of it.
        for (const QStringView ellipsis : {QStringView(marked), QStringView(&Ellipsis, 1)}) {
            if (before.endsWith(ellipsis)) {
                before.chop(ellipsis.size());
                left.prepend(ellipsis);
            }
            if (after.startsWith(ellipsis)) {
                after = after.mid(ellipsis.size());
                left.append(ellipsis);
            }
        }
        const bool folders = left.contains(QLatin1Char('/')) || left.contains(marked);
        QString cut = before.toString() + ellipsisFor(folders ? QStringView(u"/") : QStringView(), rightToLeft);
        return cut.append(after);
    };
    qsizetype fits = 0;
    qsizetype tooMany = last - first; // the text as it is
    while (tooMany - fits > 1) {
        const qsizetype middle = (fits + tooMany) / 2;
        (widthOf(kept(middle)) <= width ? fits : tooMany) = middle;
    }
    return kept(fits);
}

// The line cut as shortened() says, its ellipses marked as the label needs.
QString cutLine(const QString &line, int width, const WidthOf &widthOf)
{
    if (widthOf(line) <= width)
        return line;
    const bool rightToLeft = holdsRightToLeft(line);
    const QList<qsizetype> starts = graphemeStarts(line);
    const QList<Span> paths = pathsIn(line, starts);
    // The paths, the longest first, each down to its ends and what tells it
    // from the line's other paths: the folder where they part at one end or
    // the other; else that folder alone, what comes before and after it cut;
    // else a letter.
    QList<QList<Stretch>> ways = {pathStretches(line, starts, paths, true),
                                  partedStretches(line, starts, paths, rightToLeft),
                                  pathStretches(line, starts, paths, false)};
    if (ways.at(1).isEmpty())
        ways.removeAt(1);
    QString least;
    for (const QList<Stretch> &way : std::as_const(ways)) {
        const QString cut = fitStretches(line, starts, way, width, widthOf, rightToLeft);
        if (!cut.isNull())
            return cut;
        const QString atLeast = cutStretches(line, starts, way, 0, rightToLeft);
        if (least.isNull() || widthOf(atLeast) < widthOf(least))
            least = atLeast;
    }
    // Then the card's name that the line opens with, in its middle: the
    // sentence's words and the reason stay whole.
    if (line.startsWith(QLatin1Char('"'))) {
        const qsizetype quote = paths.isEmpty() ? line.indexOf(QLatin1String("\" "), 1)
                                                : line.lastIndexOf(QLatin1Char('"'), starts.at(paths.first().from));
        if (quote > 1) {
            const QList<qsizetype> leastStarts = graphemeStarts(least);
            const Stretch name{1, graphemeAt(leastStarts, quote), 2 * PathEndsKept, {}};
            const QString cut = fitStretches(least, leastStarts, {name}, width, widthOf, rightToLeft);
            if (!cut.isNull())
                return cut;
        }
    }
    // Last, the line's middle.
    return cutToWidth(least, 0, least.size(), width, widthOf, false);
}

// A line too wide that ends in a path to use ("...: <path>"), as rows: its
// words, then the path on a row of its own, broken before its "/"s where it
// is wider still. Any other line as it is.
QStringList pathRows(const QString &line, int width, const WidthOf &widthOf)
{
    const QList<qsizetype> starts = graphemeStarts(line);
    const QList<Span> paths = pathsIn(line, starts);
    if (paths.isEmpty() || starts.at(paths.last().to) != line.size())
        return {line};
    const qsizetype from = starts.at(paths.last().from);
    if (!QStringView(line).left(from).endsWith(QLatin1String(": ")))
        return {line};
    QStringList rows{line.left(from - 1)};
    QString path = line.mid(from);
    while (widthOf(path) > width) {
        qsizetype at = path.lastIndexOf(QLatin1Char('/'));
        while (at > 0 && widthOf(path.left(at)) > width)
            at = path.lastIndexOf(QLatin1Char('/'), at - 1);
        if (at <= 0)
            break;
        rows << path.left(at);
        path.remove(0, at);
    }
    return rows << path;
}

} // namespace

QString leftToRight(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (!holdsRightToLeft(line))
            continue;
        line.replace(QLatin1Char('/'), QString(QLatin1Char('/')) + LeftToRightMark);
        line.prepend(LeftToRightMark);
    }
    return lines.join(QLatin1Char('\n'));
}

QSize drawnSize(const QString &line, const QFont &font)
{
    // The label breaks its rows at "\r\n" as at "\n".
    QString shown = leftToRight(line);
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

QString shortened(const QString &line, int width, const WidthOf &widthOf)
{
    return plain(cutLine(line, width, widthOf));
}

QString cutInside(const QString &line, const QList<std::pair<qsizetype, qsizetype>> &spans, qsizetype least,
                  int width, const WidthOf &widthOf)
{
    if (widthOf(line) <= width)
        return line;
    const QList<qsizetype> starts = graphemeStarts(line);
    QList<Stretch> stretches;
    for (const auto &[from, to] : spans)
        stretches << Stretch{graphemeAt(starts, from), graphemeAt(starts, to), least, {}};
    const QString cut = fitStretches(line, starts, stretches, width, widthOf, holdsRightToLeft(line));
    return cut.isNull() ? QString() : plain(cut);
}

Fitted fit(const QString &text, const QString &details, const QFont &font, const Room &room, const LineFit &fitLine)
{
    const QFontMetrics metrics(font);
    const int row = std::max(1, metrics.lineSpacing()); // the pane's
    const WidthOf widthOf = [&font](const QString &line) { return drawnSize(line, font).width(); };
    const QStringList given = text.split(QLatin1Char('\n'));

    // The rows: each line of the text, a path that ends a line too wide on a
    // row of its own. As wide as the rows that could show, of the text and
    // of the details, within the room; each row as high as it is drawn.
    QStringList lines;
    QStringList broken; // lines whose path runs over rows
    QList<QSize> drawn;
    int height = 0;
    qsizetype next = 0;
    for (; next < given.size() && (next == 0 || height <= room.size.height()); ++next) {
        const QString &line = given.at(next);
        const QSize size = drawnSize(line, font);
        const QStringList rows = size.width() > room.size.width() ? pathRows(line, room.size.width(), widthOf)
                                                                  : QStringList{line};
        if (rows.size() > 2)
            broken << line;
        for (const QString &each : rows) {
            lines << each;
            drawn << (rows.size() == 1 ? size : drawnSize(each, font));
            height += drawn.last().height();
        }
    }
    lines << given.mid(next);
    int natural = 0;
    for (const QSize &size : std::as_const(drawn))
        natural = std::max(natural, size.width());
    const bool whole =
        drawn.size() == lines.size() && height <= room.size.height() && natural <= room.size.width();
    Fitted fitted;
    if (whole && details.isEmpty() && broken.isEmpty()) {
        fitted.width = std::max(natural, std::min(room.minimumWidth, room.size.width()));
        fitted.text = lines.join(QLatin1Char('\n'));
        fitted.label = leftToRight(fitted.text);
        fitted.textHeight = height;
        return fitted;
    }
    // The pane's lines unwrapped where the room allows.
    const QStringList detailLines = details.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < detailLines.size() && i < PaneMostRows && !details.isEmpty(); ++i)
        natural = std::max(natural, metrics.horizontalAdvance(detailLines.at(i)));
    natural += room.paneSides;
    fitted.width = std::min(std::max(natural, room.minimumWidth), room.size.width());

    // The pane keeps some rows; the text takes what is left, its last row
    // saying how many lines only the details hold.
    const int paneWidth = fitted.width - room.paneSides;
    int rows = paneRows(detailLines, metrics, paneWidth, PaneMostRows);
    if (!whole)
        rows += paneRows(lines, metrics, paneWidth, PaneMostRows);
    const int paneWanted = std::clamp(rows, PaneLeastRows, PaneMostRows) * row + room.paneFrame;
    const int paneKept = std::min(paneWanted, PaneKeptRows * row + room.paneFrame);
    const int textRoom = room.size.height() - room.spacing - paneKept;
    const auto more = [](qsizetype left) {
        return QStringLiteral("\u2026 and %1 more lines in the details").arg(left);
    };
    qsizetype kept = lines.size();
    if (drawn.size() < lines.size() || height > textRoom) {
        // At least one line, and the row saying how many more.
        const int moreRow = drawnSize(more(lines.size()), font).height();
        int used = drawn.first().height();
        kept = 1;
        while (kept < drawn.size() && used + drawn.at(kept).height() + moreRow <= textRoom)
            used += drawn.at(kept++).height();
    }
    QStringList shown; // as cut, their ellipses marked for the label
    QStringList notWhole = broken;
    fitted.textHeight = 0;
    for (qsizetype i = 0; i < kept; ++i) {
        const QString &line = lines.at(i);
        if (drawn.at(i).width() <= fitted.width) {
            shown << line;
            fitted.textHeight += drawn.at(i).height();
            continue;
        }
        QString cut = fitLine ? fitLine(line, fitted.width, widthOf) : QString();
        if (cut.isNull() || widthOf(cut) > fitted.width)
            cut = cutLine(line, fitted.width, widthOf);
        shown << cut;
        fitted.textHeight += drawnSize(cut, font).height();
        notWhole << line;
    }
    if (kept < lines.size()) {
        const QString left = more(lines.size() - kept);
        shown << (widthOf(left) <= fitted.width ? left
                                                : cutToWidth(left, 0, left.size(), fitted.width, widthOf, true));
        fitted.textHeight += drawnSize(shown.last(), font).height();
        notWhole << lines.mid(kept);
    }
    fitted.label = leftToRight(shown.join(QLatin1Char('\n')));
    fitted.text = plain(shown.join(QLatin1Char('\n')));

    // A line cut or left out is in the details whole: there already (or,
    // for a line its caller shortened, its whole), or with the whole text
    // before them.
    fitted.details = details;
    if (!notWhole.isEmpty()) {
        const QSet<QString> known(detailLines.cbegin(), detailLines.cend());
        const bool looked = notWhole.size() * detailLines.size() <= WholeLinesLooked;
        const bool told = std::all_of(notWhole.cbegin(), notWhole.cend(), [&](const QString &line) {
            return line.trimmed().isEmpty() || known.contains(line) || (looked && wholeIn(line, detailLines));
        });
        if (!told)
            fitted.details = details.isEmpty() ? text : text + QStringLiteral("\n\n") + details;
    }
    const int paneRoom = room.size.height() - room.spacing - fitted.textHeight;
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

// A box's text as assistive technology reads it: as shown, without the
// marks that keep its lines left to right.
class MessageTextAccessible : public QAccessibleWidget
{
public:
    explicit MessageTextAccessible(QLabel *label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        const auto *box = qobject_cast<const MessageDialog *>(widget()->parentWidget());
        if (kind == QAccessible::Name && box)
            return box->text();
        return QAccessibleWidget::text(kind);
    }
};

// A message box is an alert to assistive technology, as the stock one is.
QAccessibleInterface *messageBoxAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String(MessageDialog::staticMetaObject.className())) {
        auto *box = qobject_cast<MessageDialog *>(object);
        return box ? new QAccessibleWidget(box, QAccessible::AlertMessage) : nullptr;
    }
    if (className == QLatin1String(QLabel::staticMetaObject.className())) {
        auto *label = qobject_cast<QLabel *>(object);
        if (label && qobject_cast<MessageDialog *>(label->parentWidget()))
            return new MessageTextAccessible(label);
    }
    return nullptr;
}

} // namespace

MessageDialog::MessageDialog(QWidget *parent, const QString &text, const QString &details, const QRect &available,
                             const MessageFit::LineFit &fitLine)
    : QDialog(parent)
    , LabelText(new QLabel(this))
    , ButtonDetails(new QPushButton(QStringLiteral("Show Details..."), this))
    , ButtonOK(new QPushButton(QStringLiteral("OK"), this))
    , TextDetails(new QPlainTextEdit(this))
    , m_available(available)
{
    static const bool accessible = [] {
        QAccessible::installFactory(messageBoxAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    setObjectName(QStringLiteral("MessageDialog"));
    LabelText->setObjectName(QStringLiteral("LabelText"));
    ButtonDetails->setObjectName(QStringLiteral("ButtonDetails"));
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    TextDetails->setObjectName(QStringLiteral("TextDetails"));
    const QString title = QCoreApplication::applicationName();
    setWindowTitle(title);

    LabelText->setTextFormat(Qt::PlainText); // messages quote names, which are not markup
    // English sentences, whatever script the names in them are in.
    LabelText->setLayoutDirection(Qt::LeftToRight);
    LabelText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ButtonDetails->setAutoDefault(false);
    ButtonOK->setDefault(true);
    TextDetails->setReadOnly(true);
    TextDetails->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    TextDetails->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    TextDetails->setLayoutDirection(Qt::LeftToRight);
    QTextOption detailsOption = TextDetails->document()->defaultTextOption();
    detailsOption.setTextDirection(Qt::LeftToRight);
    TextDetails->document()->setDefaultTextOption(detailsOption);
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
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (lines.endsWith(QLatin1Char('\r')))
        lines.chop(1);
    const MessageFit::Fitted fitted = MessageFit::fit(lines, details, LabelText->font(), room, fitLine);
    m_text = fitted.text;
    LabelText->setText(fitted.label);
    LabelText->setFixedSize(fitted.width, fitted.textHeight);
    TextDetails->setPlainText(fitted.details);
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
    return m_text;
}

QString MessageDialog::detailedText() const
{
    return TextDetails->toPlainText();
}

void MessageDialog::setDetailsShown(bool shown)
{
    if (detailedText().isEmpty())
        return;
    TextDetails->setVisible(shown);
    ButtonDetails->setText(shown ? QStringLiteral("Hide Details...") : QStringLiteral("Show Details..."));
    layout()->activate();
    keepWithinAvailable();
}

bool MessageDialog::detailsShown() const
{
    return !TextDetails->isHidden();
}

void MessageDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    keepWithinAvailable();
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

// Moved back where it runs past the available geometry, its frame included.
void MessageDialog::keepWithinAvailable()
{
    const QRect frame = frameGeometry();
    QPoint shift;
    if (frame.right() > m_available.right())
        shift.rx() = m_available.right() - frame.right();
    if (frame.left() + shift.x() < m_available.left())
        shift.rx() = m_available.left() - frame.left();
    if (frame.bottom() > m_available.bottom())
        shift.ry() = m_available.bottom() - frame.bottom();
    if (frame.top() + shift.y() < m_available.top())
        shift.ry() = m_available.top() - frame.top();
    if (!shift.isNull())
        move(pos() + shift);
}
