#pragma once

// Whether a window shows each text of its controls whole, judged by what is
// drawn: each control is drawn with its text in black and again in white;
// the pixels that differ are its text's ink (frames, bevels, focus rings and
// indicators are drawn alike both times). That ink must be as high and as
// wide as the same text drawn unclipped in the control's font, or in that
// font at a smaller size down to the smallest a window draws a text in (a
// text drawn smaller to fit). A text cut at an edge of the control or of the
// room its style clips it to, cut with an ellipsis, or not drawn at all, is
// not whole. Looked at: labels, the captions of buttons, check boxes and
// radio buttons, group boxes' titles, empty fields' placeholders. Used with
// the desktop fonts of DesktopFonts.h.

#include "platform/LabelFit.h"

#include <QAbstractButton>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QTextDocument>
#include <QWidget>

#include <optional>

namespace TextShown {

// The bounds of the pixels that differ between the two pictures (of one size).
inline QRect differing(const QImage &one, const QImage &other)
{
    int left = one.width();
    int right = -1;
    int top = one.height();
    int bottom = -1;
    for (int y = 0; y < one.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(one.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(other.constScanLine(y));
        for (int x = 0; x < one.width(); ++x) {
            if (a[x] == b[x])
                continue;
            left = qMin(left, x);
            right = qMax(right, x);
            top = qMin(top, y);
            bottom = y;
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Where the control draws its text, in its own coordinates (null where it
// draws none): the pixels that change with its text's colour.
inline QRect inkOf(QWidget *control)
{
    const QPalette given = control->palette();
    QImage drawn[2];
    const QColor colours[2] = {Qt::black, Qt::white};
    for (int i = 0; i < 2; ++i) {
        QPalette palette = given;
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::PlaceholderText})
            palette.setColor(role, colours[i]);
        control->setPalette(palette);
        drawn[i] = QImage(control->size(), QImage::Format_ARGB32_Premultiplied);
        drawn[i].fill(Qt::gray);
        control->render(&drawn[i], QPoint(), QRegion(), {});
    }
    control->setPalette(given); // its own palette again, or the one it inherits
    return differing(drawn[0], drawn[1]);
}

// The size of the text's ink drawn whole, unclipped, in the font with the
// flags given: lines at its line breaks, or wrapped within `wrapWidth`.
inline QSize wholeInk(const QString &text, const QFont &font, int flags, int wrapWidth)
{
    static QHash<QString, QSize> known;
    const QString key = QStringList{font.key(), text, QString::number(flags), QString::number(wrapWidth)}.join(
        QChar(0));
    if (const auto found = known.constFind(key); found != known.cend())
        return *found;
    const QFontMetrics metrics(font);
    const int width = (flags & Qt::TextWordWrap) ? wrapWidth : 1 << 20;
    const QRect lines = metrics.boundingRect(QRect(0, 0, width, 1 << 20), flags, text);
    const int pad = metrics.height();
    const QRect room(pad, pad, (flags & Qt::TextWordWrap) ? wrapWidth : lines.width(), lines.height());
    QImage blank(room.size() + QSize(2 * pad, 2 * pad), QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::white);
    QImage image = blank;
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(room, flags | Qt::TextDontClip, text);
    }
    const QSize size = differing(blank, image).size();
    known.insert(key, size);
    return size;
}

// Whether the ink has the size of the text drawn whole: glyphs are placed
// at fractions of a pixel across, on whole pixels down.
inline bool sameInk(const QRect &ink, const QSize &whole)
{
    return ink.height() == whole.height() && qAbs(ink.width() - whole.width()) <= 1;
}

// What the control draws: its text, font and drawing flags, and the width its
// lines wrap at.
struct Text
{
    QString text;
    QFont font;
    int flags = 0;
    int wrapWidth = 0;
};

inline int mnemonicFlags(const QWidget *control)
{
    return Qt::TextShowMnemonic
        | (control->style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, control) ? 0 : Qt::TextHideMnemonic);
}

// The control's text as drawn, where it is one looked at and has one.
inline std::optional<Text> textOf(const QWidget *control)
{
    if (const auto *label = qobject_cast<const QLabel *>(control)) {
        if (label->text().isEmpty() || label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
            return std::nullopt;
        int flags = int(QStyle::visualAlignment(label->layoutDirection(), label->alignment()));
        int wrapWidth = 0;
        if (label->wordWrap()) {
            flags |= Qt::TextWordWrap;
            wrapWidth = label->contentsRect().width() - 2 * label->margin();
        }
        return Text{label->text(), label->font(), flags, wrapWidth};
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(control)) {
        if (button->text().isEmpty())
            return std::nullopt;
        const int alignment = qobject_cast<const QPushButton *>(button) ? Qt::AlignCenter
                                                                         : Qt::AlignLeft | Qt::AlignVCenter;
        return Text{button->text(), button->font(), alignment | mnemonicFlags(button)};
    }
    if (const auto *group = qobject_cast<const QGroupBox *>(control)) {
        if (group->title().isEmpty())
            return std::nullopt;
        return Text{group->title(), group->font(), Qt::AlignLeft | mnemonicFlags(group)};
    }
    if (const auto *field = qobject_cast<const QLineEdit *>(control)) {
        if (!field->text().isEmpty() || field->placeholderText().isEmpty())
            return std::nullopt;
        return Text{field->placeholderText(), field->font(), Qt::AlignLeft | Qt::AlignVCenter};
    }
    return std::nullopt;
}

inline QString describe(const QWidget *control, const QString &text, const QString &why)
{
    return QStringLiteral("%1 \"%2\": %3 (%4 %5px)")
        .arg(control->objectName(), text, why, control->font().family())
        .arg(QFontInfo(control->font()).pixelSize());
}

// Why the control's text is not drawn whole; empty where it is, or where the
// control has no text looked at.
inline QString problemOf(QWidget *control)
{
    const std::optional<Text> shown = textOf(control);
    if (!shown || shown->text.trimmed().isEmpty())
        return QString();
    const QRect ink = inkOf(control);
    if (ink.isNull())
        return describe(control, shown->text, QStringLiteral("not drawn"));
    // The sizes it may be drawn in: its own, then any other from a little
    // larger down to the smallest.
    QList<QFont> fonts{shown->font};
    for (int pixels = QFontMetrics(shown->font).height(); pixels >= LabelFit::FloorPixels; --pixels) {
        QFont sized = shown->font;
        sized.setPixelSize(pixels);
        fonts << sized;
    }
    QSize whole;
    for (const QFont &font : fonts) {
        const QSize size = wholeInk(shown->text, font, shown->flags, shown->wrapWidth);
        if (whole.isEmpty())
            whole = size;
        // Glyphs are placed at fractions of a pixel across, whole pixels down.
        if (size.height() == ink.height() && qAbs(size.width() - ink.width()) <= 1)
            return QString();
    }
    return describe(control, shown->text,
                    QStringLiteral("its ink is %1x%2 px at (%3,%4) in %5x%6; drawn whole it is %7x%8 px")
                        .arg(ink.width())
                        .arg(ink.height())
                        .arg(ink.x())
                        .arg(ink.y())
                        .arg(control->width())
                        .arg(control->height())
                        .arg(whole.width())
                        .arg(whole.height()));
}

// Every control of the window, shown now, whose text is not drawn whole.
inline QStringList notWhole(QWidget *window)
{
    QStringList problems;
    for (QWidget *control : window->findChildren<QWidget *>()) {
        if (!control->isVisibleTo(window) || control->width() <= 0 || control->height() <= 0)
            continue;
        if (const QString problem = problemOf(control); !problem.isEmpty())
            problems << problem;
    }
    return problems;
}

// The same, each line led by the window's name and by what it showed then.
inline QStringList notWhole(QWidget *window, const QString &showing)
{
    QStringList problems;
    for (const QString &problem : notWhole(window))
        problems << QStringLiteral("%1 (%2): %3").arg(window->objectName(), showing, problem);
    return problems;
}

} // namespace TextShown
