#pragma once

// Whether a window shows each text of its controls whole, as they are drawn
// in the font they have: a label as LabelFit draws it (smaller, but not cut),
// a button's, check box's or radio button's caption inside the room its style
// gives the caption, a group box's title, a field's placeholder. Used with the
// desktop fonts of DesktopFonts.h.

#include "platform/LabelFit.h"

#include <QAbstractButton>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

namespace TextShown {

inline QString describe(const QWidget *control, const QString &text, const QString &why)
{
    return QStringLiteral("%1 \"%2\": %3 (%4 %5px)")
        .arg(control->objectName(), text, why, control->font().family())
        .arg(QFontInfo(control->font()).pixelSize());
}

inline QString labelProblem(const QLabel *label)
{
    if (label->text().isEmpty() || label->textFormat() == Qt::RichText)
        return QString();
    const QRect box = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                      -label->margin());
    const LabelFit::Shown shown =
        LabelFit::fit(label->text(), label->font(), box.size(), label->wordWrap(), label->alignment());
    if (shown.elided)
        return describe(label, label->text(), QStringLiteral("cut to \"%1\"").arg(shown.text));
    if (shown.shrunk && !LabelFit::installed(label))
        return describe(label, label->text(), QStringLiteral("too large for its box"));
    return QString();
}

inline QString buttonProblem(const QAbstractButton *button)
{
    if (button->text().isEmpty())
        return QString();
    const LabelFit::Shown shown = LabelFit::fit(button);
    if (shown.elided)
        return describe(button, button->text(), QStringLiteral("cut to \"%1\"").arg(shown.text));
    if (shown.shrunk && !LabelFit::installed(button))
        return describe(button, button->text(), QStringLiteral("too large for its room"));
    return QString();
}

// Every control of the window, shown now, whose text is not drawn whole.
inline QStringList notWhole(QWidget *window)
{
    QStringList problems;
    for (QWidget *control : window->findChildren<QWidget *>()) {
        if (!control->isVisibleTo(window) || control->width() <= 0 || control->height() <= 0)
            continue;
        QString problem;
        if (auto *label = qobject_cast<QLabel *>(control))
            problem = labelProblem(label);
        else if (auto *button = qobject_cast<QAbstractButton *>(control))
            problem = buttonProblem(button);
        else if (auto *group = qobject_cast<QGroupBox *>(control); group && !group->title().isEmpty()) {
            QStyleOptionGroupBox option;
            option.initFrom(group);
            option.text = group->title();
            option.subControls = QStyle::SC_GroupBoxLabel;
            const QRect room = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel,
                                                               group);
            if (QFontMetrics(group->font()).horizontalAdvance(group->title()) > qMin(room.width(), group->width()))
                problem = describe(group, group->title(), QStringLiteral("title too wide"));
        } else if (auto *field = qobject_cast<QLineEdit *>(control); field && field->text().isEmpty()
                   && !field->placeholderText().isEmpty()) {
            QStyleOptionFrame option;
            option.initFrom(field);
            const QRect room = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
            if (QFontMetrics(field->font()).horizontalAdvance(field->placeholderText()) > room.width() - 4)
                problem = describe(field, field->placeholderText(), QStringLiteral("placeholder cut"));
        }
        if (!problem.isEmpty())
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
