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
#include <limits>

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
bool holdsRightToLeft(const QString &text)
{
    const QList<uint> letters = text.toUcs4();
    return std::any_of(letters.cbegin(), letters.cend(), [](uint letter) {
        const QChar::Direction direction = QChar::direction(char32_t(letter));
        return direction == QChar::DirR || direction == QChar::DirAL;
    });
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

// A line's rows and what each takes as drawn.
struct Rows
{
    QStringList rows;
    QList<QSize> sizes;
    int height = 0;
    bool whole = true; // false: taller than it was let be, the rest not laid out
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
            // its graphemes (a window of them: each is a pixel wide at least).
            const qsizetype end = words.at(word);
            QList<qsizetype> slashes;
            for (qsizetype at = line.indexOf(QLatin1Char('/'), from + 1); at > 0 && at < end;
                 at = line.indexOf(QLatin1Char('/'), at + 1))
                slashes << at;
            to = furthest(from, slashes);
            if (to < 0) {
                const QString window = line.mid(from, std::min(end - from, qsizetype(width) + 1));
                QList<qsizetype> graphemes;
                QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, window);
                for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
                    graphemes << from + at;
                to = furthest(from, graphemes);
                if (to < 0) // one grapheme, however wide
                    to = graphemes.isEmpty() ? from + 1 : graphemes.first();
            }
        }
        wrapped.rows << rowOf(from, to);
        wrapped.sizes << drawnSize(wrapped.rows.last(), font);
        wrapped.height += wrapped.sizes.last().height();
        from = to;
    }
    if (wrapped.rows.isEmpty()) { // an empty line is a row
        wrapped.rows << QString();
        wrapped.sizes << drawnSize(QString(), font);
        wrapped.height = wrapped.sizes.last().height();
    }
    return wrapped;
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

Fitted fit(const QString &text, const QString &details, const QFont &font, const Room &room)
{
    const QFontMetrics metrics(font);
    const int row = std::max(1, metrics.lineSpacing()); // the pane's
    const QStringList lines = text.split(QLatin1Char('\n'));
    const QStringList detailLines = details.isEmpty() ? QStringList() : details.split(QLatin1Char('\n'));
    const int roomHeight = room.size.height();

    // The lines that can show: as many as the height holds at a row each.
    // As wide as they are and the pane's first lines, within the room.
    QList<QSize> drawn;
    int height = 0;
    int natural = 0;
    for (qsizetype i = 0; i < lines.size() && (i == 0 || height <= roomHeight); ++i) {
        drawn << drawnUpTo(lines.at(i), room.size.width(), font);
        height += drawn.last().height();
        natural = std::max(natural, drawn.last().width());
    }
    for (qsizetype i = 0; i < detailLines.size() && i < PaneMostRows; ++i)
        natural = std::max(natural, metrics.horizontalAdvance(detailLines.at(i)) + room.paneSides);
    Fitted fitted;
    fitted.width = std::min(std::max(natural, room.minimumWidth), room.size.width());

    // Those lines wrapped to that width, as far as the height holds them.
    QList<Rows> laid;
    height = 0;
    for (qsizetype i = 0; i < drawn.size() && (i == 0 || height <= roomHeight); ++i) {
        Rows each;
        if (drawn.at(i).width() <= fitted.width) {
            each.rows = QStringList{lines.at(i)};
            each.sizes = QList<QSize>{drawn.at(i)};
            each.height = drawn.at(i).height();
        } else {
            each = wrapped(lines.at(i), fitted.width, font, roomHeight - height);
        }
        height += each.height;
        laid << each;
    }
    const bool whole = laid.size() == lines.size() && height <= roomHeight;
    const auto rowsOf = [&laid](qsizetype count) {
        QStringList rows;
        for (qsizetype i = 0; i < count; ++i)
            rows << laid.at(i).rows;
        return rows;
    };
    if (whole && details.isEmpty()) {
        fitted.text = text;
        fitted.label = leftToRight(rowsOf(laid.size()).join(QLatin1Char('\n')));
        fitted.textHeight = height;
        fitted.whole = true;
        return fitted;
    }

    // The pane keeps some rows; the text takes what is left: as many whole
    // lines as leave a row that counts the others.
    const int paneWidth = fitted.width - room.paneSides;
    int rows = paneRows(detailLines, metrics, paneWidth, PaneMostRows);
    if (!whole)
        rows += paneRows(lines, metrics, paneWidth, PaneMostRows);
    const int paneWanted = std::clamp(rows, PaneLeastRows, PaneMostRows) * row + room.paneFrame;
    const int paneKept = std::min(paneWanted, PaneKeptRows * row + room.paneFrame);
    const int textRoom = roomHeight - room.spacing - paneKept;
    const auto more = [](qsizetype left) {
        return left == 1 ? QStringLiteral("\u2026 and 1 more line in the details")
                         : QStringLiteral("\u2026 and %1 more lines in the details").arg(left);
    };
    qsizetype kept = laid.size();
    fitted.textHeight = height;
    if (!whole || height > textRoom) {
        const int countRow = wrapped(more(lines.size()), fitted.width, font, textRoom).height;
        kept = 0;
        fitted.textHeight = 0;
        while (kept < laid.size() && laid.at(kept).whole
               && fitted.textHeight + laid.at(kept).height + countRow <= textRoom)
            fitted.textHeight += laid.at(kept++).height;
        while (kept > 0 && blank(lines.at(kept - 1)))
            fitted.textHeight -= laid.at(--kept).height;
    }

    // The lines not shown, counted; those the details do not hold yet go
    // before them, each once.
    QStringList shown = lines.first(kept);
    QStringList labelRows = rowsOf(kept);
    QStringList missing;
    qsizetype left = 0;
    if (kept < lines.size()) {
        QSet<QString> known(detailLines.cbegin(), detailLines.cend());
        for (qsizetype i = kept; i < lines.size(); ++i) {
            const QString &line = lines.at(i);
            if (blank(line))
                continue;
            ++left;
            if (!known.contains(line)) {
                missing << line;
                known.insert(line);
            }
        }
    }
    if (left > 0) {
        const QString count = kept == 0 ? QStringLiteral("The message is in the details.") : more(left);
        const Rows countRows = wrapped(count, fitted.width, font, std::numeric_limits<int>::max());
        shown << count;
        labelRows << countRows.rows;
        fitted.textHeight += countRows.height;
    }
    fitted.whole = left == 0;
    fitted.text = shown.join(QLatin1Char('\n'));
    fitted.label = leftToRight(labelRows.join(QLatin1Char('\n')));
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
                             const QStringList &shorter)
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
    const auto fitOf = [&](QString lines) {
        lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        if (lines.endsWith(QLatin1Char('\r')))
            lines.chop(1);
        return MessageFit::fit(lines, details, LabelText->font(), room);
    };
    MessageFit::Fitted fitted = fitOf(text);
    for (qsizetype i = 0; !fitted.whole && i < shorter.size(); ++i)
        fitted = fitOf(shorter.at(i));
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
