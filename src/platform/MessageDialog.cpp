#include "platform/MessageDialog.h"

#include "platform/Dialogs.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QChar>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QList>
#include <QPlainTextEdit>
#include <QPushButton>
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

// The absolute paths in the line, as the program writes them.
QList<Span> pathsIn(const QString &line, const QList<qsizetype> &starts)
{
    QList<Span> paths;
    qsizetype at = 0;
    while ((at = line.indexOf(QLatin1Char('/'), at)) >= 0) {
        if (at > 0 && line.at(at - 1) != QLatin1Char(' ')) {
            ++at;
            continue;
        }
        const qsizetype colon = line.indexOf(QLatin1String(": "), at);
        // The next ", " or "; ", which ends a clause.
        qsizetype comma = line.indexOf(QLatin1String(", "), at);
        const qsizetype semicolon = line.indexOf(QLatin1String("; "), at);
        if (semicolon >= 0 && (comma < 0 || semicolon < comma))
            comma = semicolon;
        qsizetype end = colon;
        if (colon < 0 || (comma >= 0 && comma < colon)) {
            // Not "<path>: <reason>": up to the end of the word with the
            // last "/" ("<path> is ..."), not the sentence's full stop nor
            // the "\r" of a "\r\n".
            const qsizetype stretch = comma >= 0 ? comma : line.size();
            const qsizetype lastSlash = line.lastIndexOf(QLatin1Char('/'), stretch - 1);
            end = line.indexOf(QLatin1Char(' '), lastSlash);
            if (end < 0 || end > stretch)
                end = stretch;
            while (end > lastSlash + 1 && (line.at(end - 1) == QLatin1Char('.') || line.at(end - 1).isSpace()))
                --end;
        }
        paths << Span{graphemeAt(starts, at), graphemeAt(starts, end)};
        at = end;
    }
    return paths;
}

// The text with its characters [from, to) cut in their middle, to as few
// graphemes as let it fit `width` (the ellipsis alone, where none do); with
// `atEnd`, their first graphemes kept.
QString cutToWidth(const QString &text, qsizetype from, qsizetype to, int width, const WidthOf &widthOf, bool atEnd)
{
    const QList<qsizetype> starts = graphemeStarts(text);
    const qsizetype first = graphemeAt(starts, from);
    const qsizetype last = graphemeAt(starts, to);
    const auto kept = [&](qsizetype graphemes) {
        const qsizetype tail = atEnd ? 0 : graphemes / 2;
        const qsizetype head = graphemes - tail;
        return text.left(starts.at(first + head)) + Ellipsis + text.mid(starts.at(last - tail));
    };
    qsizetype fits = 0;
    qsizetype tooMany = last - first; // the text as it is
    while (tooMany - fits > 1) {
        const qsizetype middle = (fits + tooMany) / 2;
        (widthOf(kept(middle)) <= width ? fits : tooMany) = middle;
    }
    return kept(fits);
}

} // namespace

QString leftToRight(const QString &text)
{
    QString marked = text;
    marked.replace(QLatin1Char('\n'), QStringLiteral("\n") + LeftToRightMark);
    return LeftToRightMark + marked;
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
    // A last letter's ink may reach past its advance ("f").
    qreal overhang = 0;
    if (!shown.isEmpty() && !shown.back().isSurrogate())
        overhang = std::max<qreal>(0, -QFontMetricsF(font).rightBearing(shown.back()));
    return QSize(int(std::ceil(row.naturalTextWidth() + overhang)), int(std::ceil(row.height())));
}

QString shortened(const QString &line, int width, const WidthOf &widthOf)
{
    if (widthOf(line) <= width)
        return line;
    const QList<qsizetype> starts = graphemeStarts(line);
    const QList<Span> paths = pathsIn(line, starts);
    qsizetype longest = 0;
    for (const Span &path : paths)
        longest = std::max(longest, path.to - path.from);
    // Every path longer than `most` graphemes cut to its first and last ones
    // (but the first, with `firstWhole`); where the first path ends then.
    struct Cut
    {
        QString text;
        qsizetype firstPathEnd = -1;
    };
    const auto cut = [&](qsizetype most, bool firstWhole = false) {
        Cut made;
        qsizetype done = 0;
        for (const Span &path : paths) {
            if (path.to - path.from > most && !(firstWhole && made.firstPathEnd < 0)) {
                const qsizetype tail = most / 2;
                const qsizetype head = most - tail;
                made.text += QStringView(line).mid(done, starts.at(path.from + head) - done);
                made.text += Ellipsis;
                done = starts.at(path.to - tail);
            }
            if (made.firstPathEnd < 0)
                made.firstPathEnd = made.text.size() + starts.at(path.to) - done;
        }
        made.text += QStringView(line).mid(done);
        return made;
    };

    // The paths, the longest first, each down to its two ends.
    const qsizetype leastKept = 2 * PathEndsKept;
    const Cut least = cut(leastKept);
    if (widthOf(least.text) <= width) {
        qsizetype fits = leastKept;
        qsizetype tooMany = longest; // the line as it is
        while (tooMany - fits > 1) {
            const qsizetype middle = (fits + tooMany) / 2;
            (widthOf(cut(middle).text) <= width ? fits : tooMany) = middle;
        }
        return cut(fits).text;
    }
    // Then what lies between the quoted name the line opens with and the
    // end of its first path ("was not exported to <path>"), so that the
    // name and the reason stay whole.
    if (!paths.isEmpty() && line.startsWith(QLatin1Char('"'))) {
        const qsizetype quote = line.lastIndexOf(QLatin1Char('"'), starts.at(paths.first().from));
        if (quote > 0) {
            const Cut others = cut(leastKept, true);
            const QString kept = cutToWidth(others.text, quote + 1, others.firstPathEnd, width, widthOf, false);
            if (widthOf(kept) <= width)
                return kept;
        }
    }
    // Last, the line's middle.
    return cutToWidth(least.text, 0, least.text.size(), width, widthOf, false);
}

Fitted fit(const QString &text, const QString &details, const QFont &font, const Room &room)
{
    const QFontMetrics metrics(font);
    const int row = std::max(1, metrics.lineSpacing()); // the pane's
    const WidthOf widthOf = [&font](const QString &line) { return drawnSize(line, font).width(); };
    const QStringList lines = text.split(QLatin1Char('\n'));

    // As wide as the lines that could show, of the text and of the details,
    // within the room; each row as high as it is drawn.
    QList<QSize> drawn;
    int height = 0;
    for (qsizetype i = 0; i < lines.size() && (i == 0 || height <= room.size.height()); ++i) {
        drawn << drawnSize(lines.at(i), font);
        height += drawn.last().height();
    }
    int natural = 0;
    for (const QSize &size : std::as_const(drawn))
        natural = std::max(natural, size.width());
    const bool whole =
        drawn.size() == lines.size() && height <= room.size.height() && natural <= room.size.width();
    Fitted fitted;
    if (whole && details.isEmpty()) {
        fitted.width = std::max(natural, std::min(room.minimumWidth, room.size.width()));
        fitted.text = text;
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
    QStringList shown;
    QStringList notWhole;
    fitted.textHeight = 0;
    for (qsizetype i = 0; i < kept; ++i) {
        const QString &line = lines.at(i);
        if (drawn.at(i).width() <= fitted.width) {
            shown << line;
            fitted.textHeight += drawn.at(i).height();
            continue;
        }
        shown << shortened(line, fitted.width, widthOf);
        fitted.textHeight += drawnSize(shown.last(), font).height();
        notWhole << line;
    }
    if (kept < lines.size()) {
        const QString left = more(lines.size() - kept);
        shown << (widthOf(left) <= fitted.width ? left
                                                : cutToWidth(left, 0, left.size(), fitted.width, widthOf, true));
        fitted.textHeight += drawnSize(shown.last(), font).height();
        notWhole << lines.mid(kept);
    }
    fitted.text = shown.join(QLatin1Char('\n'));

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

// A message box is an alert to assistive technology, as the stock one is.
QAccessibleInterface *messageBoxAccessible(const QString &className, QObject *object)
{
    if (className != QLatin1String(MessageDialog::staticMetaObject.className()))
        return nullptr;
    auto *box = qobject_cast<MessageDialog *>(object);
    return box ? new QAccessibleWidget(box, QAccessible::AlertMessage) : nullptr;
}

} // namespace

MessageDialog::MessageDialog(QWidget *parent, const QString &text, const QString &details, const QRect &available)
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
    // parent's frame takes), the margins and the button row. Wider than
    // two thirds of the screen a box is hard to read.
    QSize frame = FrameAllowance;
    if (parent) {
        const QWidget *window = parent->window();
        frame = frame.expandedTo(window->frameGeometry().size() - window->geometry().size());
    }
    const int buttonRow = std::max(ButtonOK->sizeHint().height(), ButtonDetails->sizeHint().height());
    const int screenWidth = available.width() - frame.width() - 2 * margin;
    MessageFit::Room room;
    room.size = QSize(std::min(screenWidth, std::max(480, available.width() * 2 / 3)),
                      available.height() - frame.height() - 2 * margin - buttonRow - spacing);
    room.spacing = spacing;
    room.paneFrame = 2 * TextDetails->frameWidth() + 2 * int(std::ceil(TextDetails->document()->documentMargin()));
    room.paneSides = room.paneFrame + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, TextDetails);
    // Wide enough that the window manager's title bar shows the title whole
    // beside its buttons: a box of a short text ("Restart") is otherwise too
    // narrow for any title at all.
    room.minimumWidth = QFontMetrics(font()).horizontalAdvance(title) + Dialogs::TitleBarControls;

    const MessageFit::Fitted fitted = MessageFit::fit(text, details, LabelText->font(), room);
    m_text = fitted.text;
    LabelText->setText(MessageFit::leftToRight(fitted.text));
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
