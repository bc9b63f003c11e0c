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
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace MessageFit {

namespace {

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

} // namespace

Fitted fit(const QString &text, const QString &details, const QFont &font, const Room &room)
{
    const QFontMetrics metrics(font);
    const int row = std::max(1, metrics.lineSpacing());
    const QStringList lines = text.split(QLatin1Char('\n'));

    // As wide as the lines that could show, of the text and of the details,
    // within the room.
    const qsizetype rowsAlone = std::max(1, room.size.height() / row);
    QList<int> advances;
    for (qsizetype i = 0; i < lines.size() && i < rowsAlone; ++i)
        advances << metrics.horizontalAdvance(lines.at(i));
    int natural = advances.isEmpty() ? 0 : *std::max_element(advances.cbegin(), advances.cend());
    const bool whole = lines.size() <= rowsAlone && natural <= room.size.width();
    Fitted fitted;
    if (whole && details.isEmpty()) {
        fitted.width = std::max(natural, std::min(room.minimumWidth, room.size.width()));
        fitted.text = text;
        fitted.textHeight = int(lines.size()) * row;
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
    const qsizetype textRows = std::max(2, (room.size.height() - room.spacing - paneKept) / row);
    const qsizetype kept = lines.size() <= textRows ? lines.size() : textRows - 1;
    QStringList shown;
    QStringList notWhole;
    for (qsizetype i = 0; i < kept; ++i) {
        // Cut only when too wide: elidedText() may cut a line of just the width.
        const QString &line = lines.at(i);
        if (metrics.horizontalAdvance(line) <= fitted.width) {
            shown << line;
            continue;
        }
        shown << metrics.elidedText(line, Qt::ElideMiddle, fitted.width);
        notWhole << line;
    }
    if (kept < lines.size()) {
        const QString more = QStringLiteral("\u2026 and %1 more lines in the details").arg(lines.size() - kept);
        const bool fits = metrics.horizontalAdvance(more) <= fitted.width;
        shown << (fits ? more : metrics.elidedText(more, Qt::ElideRight, fitted.width));
        notWhole << lines.mid(kept);
    }
    fitted.text = shown.join(QLatin1Char('\n'));
    fitted.textHeight = int(shown.size()) * row;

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
    LabelText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ButtonDetails->setAutoDefault(false);
    ButtonOK->setDefault(true);
    TextDetails->setReadOnly(true);
    TextDetails->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    TextDetails->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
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

    const MessageFit::Fitted fitted = MessageFit::fit(text, details, font(), room);
    LabelText->setText(fitted.text);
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
    return LabelText->text();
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
    if (alertSeen)
        alertSeen(&alert);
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
