#include "platform/LabelFit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStylePainter>

#include <cmath>

namespace LabelFit {

namespace {

// The control's own helper of that class (the helpers have no meta-object
// of their own, so they are told apart by their type).
template <typename Helper>
Helper *helperOf(const QObject *control)
{
    for (QObject *child : control->children()) {
        if (auto *helper = dynamic_cast<Helper *>(child))
            return helper;
    }
    return nullptr;
}

// The label's text size in pixels, whichever way its font gives it.
qreal pixelSizeOf(const QFont &font)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return QFontMetricsF(font).height() * 0.8;
}

QFont withPixels(QFont font, int pixels)
{
    font.setPixelSize(pixels);
    return font;
}

// Whether the text, drawn in the font in a box of that size as a label or a
// button draws it (lines at its line breaks, or wrapped at words, the block
// of lines placed as aligned), lies whole inside the box: no line wider
// than the box, and the ink of the first and the last line inside it. A
// font's line box may be taller than its letters (Noto Sans leaves room for
// stacked accents): only the letters drawn count. The block is as high as
// its lines are drawn (each starts on a whole pixel), and each line's
// letters stand on its baseline rounded to a whole pixel.
bool fits(const QString &text, const QFont &font, const QSize &box, bool wordWrap, Qt::Alignment alignment)
{
    const QFontMetrics metrics(font);
    int width = 0;
    if (wordWrap) {
        width = metrics.boundingRect(QRect(QPoint(0, 0), QSize(box.width(), 1 << 20)), Qt::TextWordWrap, text).width();
    } else {
        for (const QString &part : text.split(QLatin1Char('\n')))
            width = qMax(width, metrics.horizontalAdvance(part));
    }
    if (width > box.width())
        return false;
    QString letters = text;
    letters.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QRect ink = metrics.tightBoundingRect(letters); // about the baseline
    const QFontMetricsF exact(font);
    const qreal block =
        exact.boundingRect(QRectF(0, 0, box.width(), 1 << 20), wordWrap ? Qt::TextWordWrap : 0, text).height();
    qreal top = 0;
    if (alignment & Qt::AlignVCenter)
        top = (box.height() - block) / 2;
    else if (alignment & Qt::AlignBottom)
        top = box.height() - block;
    const auto row = [](qreal y) { return int(std::floor(y + 0.5)); }; // a half pixel goes down
    return row(top + exact.ascent()) + ink.top() >= 0
        && row(top + block - exact.descent()) + ink.bottom() < box.height();
}

// The longest start of the text that fits with an ellipsis after it; text
// in lines has each line too wide cut at its end.
QString elided(const QString &text, const QFont &font, const QSize &box, bool wordWrap, Qt::Alignment alignment)
{
    const QString ellipsis(QChar(0x2026));
    if (!wordWrap) {
        QStringList lines = text.split(QLatin1Char('\n'));
        for (QString &line : lines)
            line = QFontMetrics(font).elidedText(line, Qt::ElideRight, box.width());
        return lines.join(QLatin1Char('\n'));
    }
    qsizetype low = 0;
    qsizetype high = text.size();
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        if (fits(text.left(middle) + ellipsis, font, box, true, alignment))
            low = middle;
        else
            high = middle - 1;
    }
    // Never between the two halves of a surrogate pair.
    if (low > 0 && text.at(low - 1).isHighSurrogate())
        --low;
    return text.left(low) + ellipsis;
}

// The room a button's caption is drawn in: right of a check box's or radio
// button's indicator to the button's edge, unclipped up to the button's
// edges; a push button's face inside its frame, where its style clips it.
QRect captionRoom(const QAbstractButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    if (qobject_cast<const QRadioButton *>(button) || qobject_cast<const QCheckBox *>(button)) {
        const auto element = qobject_cast<const QRadioButton *>(button) ? QStyle::SE_RadioButtonContents
                                                                         : QStyle::SE_CheckBoxContents;
        const int left = button->style()->subElementRect(element, &option, button).left();
        return QRect(left, 0, button->width() - left, button->height());
    }
    if (const auto *push = qobject_cast<const QPushButton *>(button); push && push->autoDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
}

// The caption drawn by the button's own style, in the font and text given.
void drawCaption(QAbstractButton *button, const Shown &shown)
{
    QStylePainter painter(button);
    painter.setFont(shown.font);
    QStyleOptionButton option;
    option.initFrom(button);
    option.fontMetrics = QFontMetrics(shown.font);
    option.text = shown.text;
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    if (button->isDown())
        option.state |= QStyle::State_Sunken;
    if (auto *push = qobject_cast<QPushButton *>(button)) {
        if (push->isDefault())
            option.features |= QStyleOptionButton::DefaultButton;
        if (push->autoDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        if (push->isFlat())
            option.features |= QStyleOptionButton::Flat;
        if (push->isChecked())
            option.state |= QStyle::State_On;
        else if (!push->isFlat() && !push->isDown())
            option.state |= QStyle::State_Raised;
        painter.drawControl(QStyle::CE_PushButton, option);
        return;
    }
    option.state |= button->isChecked() ? QStyle::State_On : QStyle::State_Off;
    if (auto *check = qobject_cast<QCheckBox *>(button); check && check->checkState() == Qt::PartiallyChecked)
        option.state = (option.state & ~QStyle::State_Off & ~QStyle::State_On) | QStyle::State_NoChange;
    painter.drawControl(qobject_cast<QRadioButton *>(button) ? QStyle::CE_RadioButton : QStyle::CE_CheckBox, option);
}

class Painter : public QObject
{
public:
    explicit Painter(QWidget *control)
        : QObject(control)
    {
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        if (auto *button = qobject_cast<QAbstractButton *>(watched)) {
            if (button->text().isEmpty())
                return false;
            const Shown shown = fit(button);
            tellWhole(button, shown.elided ? button->text() : QString());
            if (!shown.shrunk && !shown.elided)
                return false;
            drawCaption(button, shown);
            return true;
        }
        auto *label = static_cast<QLabel *>(watched);
        if (label->text().isEmpty())
            return false;
        const QRect box = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                          -label->margin());
        const Shown shown = fit(label->text(), label->font(), box.size(), label->wordWrap(), label->alignment());
        tellWhole(label, shown.elided ? label->text() : QString());
        if (!shown.shrunk && !shown.elided)
            return false;
        QPainter painter(label);
        painter.setFont(shown.font);
        int flags = int(QStyle::visualAlignment(label->layoutDirection(), label->alignment()));
        if (label->wordWrap())
            flags |= Qt::TextWordWrap;
        label->style()->drawItemText(&painter, box, flags, label->palette(), label->isEnabled(), shown.text,
                                     label->foregroundRole());
        return true;
    }

private:
    // A cut text is whole in the tooltip; a tooltip of the program's own stays.
    void tellWhole(QWidget *control, const QString &tip)
    {
        if (control->toolTip() != tip && (!tip.isEmpty() || control->toolTip() == m_tip)) {
            control->setToolTip(tip);
            m_tip = tip;
        }
    }

    QString m_tip; // the tooltip this set, so that one of the program's own is left alone
};

// The room a field's placeholder is drawn in.
QRect placeholderRoom(const QLineEdit *field)
{
    QStyleOptionFrame option;
    option.initFrom(field);
    const QRect contents = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
    const QMargins margins = field->textMargins();
    // The field keeps two pixels clear at each side of its text.
    return contents.adjusted(margins.left() + 2, margins.top(), -margins.right() - 2, -margins.bottom());
}

// A field whose placeholder is too wide: while it is empty, its font is the
// one the placeholder fits in.
class FieldFitter : public QObject
{
public:
    explicit FieldFitter(QLineEdit *field)
        : QObject(field)
        , m_field(field)
        , m_set(field->font())
    {
        field->installEventFilter(this);
        connect(field, &QLineEdit::textChanged, this, &FieldFitter::refit);
    }

    const QFont &setFont() const { return m_set; }

    void refit()
    {
        QFont wanted = m_set;
        if (m_field->text().isEmpty())
            wanted = fitPlaceholder(m_field).font;
        if (m_field->font() == wanted)
            return;
        m_fitting = true;
        m_field->setFont(wanted);
        m_fitting = false;
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FontChange && !m_fitting)
            m_set = m_field->font();
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show
            || (event->type() == QEvent::FontChange && !m_fitting))
            refit();
        return false;
    }

private:
    QLineEdit *m_field;
    QFont m_set; // the font the field was given
    bool m_fitting = false;
};

} // namespace

Shown fit(const QString &text, const QFont &font, const QSize &box, bool wordWrap, Qt::Alignment alignment)
{
    Shown shown{font, text, false, false};
    if (text.isEmpty() || box.isEmpty() || fits(text, font, box, wordWrap, alignment))
        return shown;
    const int start = int(pixelSizeOf(font));
    for (int pixels = start - 1; pixels >= FloorPixels; --pixels) {
        shown.font = withPixels(font, pixels);
        shown.shrunk = true;
        if (fits(text, shown.font, box, wordWrap, alignment))
            return shown;
    }
    if (start > FloorPixels) {
        shown.font = withPixels(font, FloorPixels);
        shown.shrunk = true;
    }
    shown.text = elided(text, shown.font, box, wordWrap, alignment);
    shown.elided = true;
    return shown;
}

void install(QLabel *label)
{
    if (!installed(label))
        new Painter(label);
}

bool installed(const QLabel *label)
{
    return helperOf<Painter>(label) != nullptr;
}

Shown fit(const QAbstractButton *button)
{
    // A caption is drawn in lines, centred in the height of its room.
    return fit(button->text(), button->font(), captionRoom(button).size(), false, Qt::AlignVCenter);
}

void install(QAbstractButton *button)
{
    if (!installed(button))
        new Painter(button);
}

bool installed(const QAbstractButton *button)
{
    return helperOf<Painter>(button) != nullptr;
}

Shown fitPlaceholder(const QLineEdit *field)
{
    const QFont font = givenFont(field);
    const QRect room = placeholderRoom(field);
    return fit(field->placeholderText(), font, QSize(room.width(), qMax(room.height(), QFontMetrics(font).height())),
               false, Qt::AlignVCenter);
}

QFont givenFont(const QLineEdit *field)
{
    const auto *fitter = helperOf<FieldFitter>(field);
    return fitter ? fitter->setFont() : field->font();
}

void install(QLineEdit *field)
{
    if (!helperOf<FieldFitter>(field))
        new FieldFitter(field);
}

} // namespace LabelFit
