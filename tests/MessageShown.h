#pragma once

// What a message box shows of its text, judged from what its text widget
// holds and draws, not from how the box laid it out: every line shown
// whole, in its order, on rows that join back into it; every row drawn
// inside the widget; the lines left out counted truly and held by the
// details as often as they are left out.

#include "TextShown.h"
#include "platform/MessageDialog.h"

#include <QDebug>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTextDocument>

#include <algorithm>

namespace MessageShown {

// What the box's text widget holds, its rows apart, marks and all.
inline QString labelText(const MessageDialog &box)
{
    return box.LabelText->document()->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

// Its rows, without the marks that keep them left to right.
inline QStringList labelRows(const MessageDialog &box)
{
    return labelText(box).remove(QChar(0x200E)).split(QLatin1Char('\n'));
}

// Why the rows are not the lines, each broken into rows in order, or
// nothing: a line's rows join back into it, a break leaving out the spaces
// it falls on and nothing else; no row is left over, none is empty inside
// a line. `rowsOf`, where given, gets each line's rows.
inline QString rowsNotLines(const QStringList &rows, const QStringList &lines, QList<QStringList> *rowsOf = nullptr)
{
    qsizetype next = 0;
    for (const QString &line : lines) {
        QStringList own;
        qsizetype at = 0;
        do {
            if (next >= rows.size())
                return QStringLiteral("no row left for the rest of: ") + line.mid(at);
            const QString &row = rows.at(next++);
            if ((row.isEmpty() && !line.isEmpty()) || !QStringView(line).mid(at).startsWith(row))
                return QStringLiteral("the row \"%1\" is not the next part of: %2").arg(row, line);
            own << row;
            at += row.size();
            while (at < line.size() && line.at(at).isSpace())
                ++at;
        } while (at < line.size());
        if (rowsOf)
            rowsOf->append(own);
    }
    if (next < rows.size())
        return QStringLiteral("rows left over: ") + rows.mid(next).join(QLatin1Char('|'));
    return {};
}

// Why the text's rows, drawn as the box draws them, do not all lie whole
// inside its text widget (or that inside the box), or nothing: its twin,
// given more room, draws no ink outside the widget's size, and the rows
// need no more than it has.
inline QString rowsCut(const MessageDialog &box)
{
    const MessageText &label = *box.LabelText;
    QString why;
    if (!box.rect().contains(label.geometry())) {
        QDebug(&why) << "the text" << label.geometry() << "is not within the box" << box.rect();
        return why;
    }
    const QSizeF needed = label.document()->size();
    if (needed.width() > label.viewport()->width() || needed.height() > label.viewport()->height()) {
        QDebug(&why) << "the rows need" << needed << "and have" << label.viewport()->size();
        return why;
    }
    MessageText twin(nullptr);
    twin.setFont(label.font());
    twin.setShown(label.shown());
    twin.resize(label.size() + QSize(64, 64));
    // The ink: the pixels that differ between the rows drawn in black and in white.
    QImage drawn[2];
    const QColor colours[2] = {Qt::black, Qt::white};
    for (int i = 0; i < 2; ++i) {
        QPalette palette = twin.palette();
        palette.setColor(QPalette::Text, colours[i]);
        twin.setPalette(palette);
        drawn[i] = QImage(twin.size(), QImage::Format_ARGB32_Premultiplied);
        drawn[i].fill(Qt::gray);
        twin.render(&drawn[i], QPoint(), QRegion(), QWidget::DrawChildren);
    }
    const QRect ink = TextShown::differing(drawn[0], drawn[1]);
    if (ink.isValid() && !QRect(QPoint(), label.size()).contains(ink))
        QDebug(&why) << "ink" << ink << "outside the text's" << QRect(QPoint(), label.size());
    return why;
}

// The row that counts the lines a box leaves out, and how many it counts
// (all of them where it shows none); -1 where the line is no such row.
inline qsizetype countedIn(const QString &line)
{
    if (line == QLatin1String("The message is in the details."))
        return 0;
    static const QRegularExpression more(QStringLiteral("^\u2026 and (\\d+) more lines? in the details$"));
    const QRegularExpressionMatch match = more.match(line);
    if (!match.hasMatch() || (match.captured(1) == QLatin1String("1")) != !line.contains(QLatin1String("lines")))
        return -1;
    return match.captured(1).toLongLong();
}

// Why the box does not tell `text` and its `details` truly, or nothing:
// its lines are the text's first lines, whole and in order, shown on the
// text's rows; those left out (blank lines aside) counted in a last row
// and held by the details as often as they are left out, the details
// keeping those given and adding no copy of a line they already hold
// enough of.
inline QString notTold(const MessageDialog &box, QString text, const QString &details)
{
    const QStringList given = text.replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    const QStringList shown = box.text().split(QLatin1Char('\n'));
    const QString rows = rowsNotLines(labelRows(box), shown);
    if (!rows.isEmpty())
        return rows;
    const qsizetype counted = countedIn(shown.last());
    const qsizetype told = counted < 0 ? shown.size() : shown.size() - 1;
    if (told > given.size())
        return QStringLiteral("more lines shown than given: ") + box.text();
    for (qsizetype i = 0; i < told; ++i) {
        if (shown.at(i) != given.at(i))
            return QStringLiteral("shown \"%1\" in place of \"%2\"").arg(shown.at(i), given.at(i));
    }
    QStringList leftOut;
    for (qsizetype i = told; i < given.size(); ++i) {
        if (!given.at(i).trimmed().isEmpty())
            leftOut << given.at(i);
    }
    if (leftOut.isEmpty() != (counted < 0))
        return QStringLiteral("%1 lines left out, the last row: %2").arg(leftOut.size()).arg(shown.last());
    if (counted > 0 ? counted != leftOut.size() : counted == 0 && told > 0)
        return QStringLiteral("%1 lines left out, the last row: %2").arg(leftOut.size()).arg(shown.last());
    const QString pane = box.detailedText();
    if (!pane.endsWith(details))
        return QStringLiteral("the details given are not kept whole");
    const auto timesIn = [](const QString &lines) {
        QHash<QString, qsizetype> times;
        for (const QString &line : lines.split(QLatin1Char('\n')))
            ++times[line];
        return times;
    };
    const QHash<QString, qsizetype> held = timesIn(pane);
    const QHash<QString, qsizetype> before = timesIn(details);
    QHash<QString, qsizetype> missing;
    for (const QString &line : leftOut)
        ++missing[line];
    for (const QString &line : given) {
        const qsizetype times = held.value(line);
        const qsizetype due = std::max(missing.value(line), before.value(line));
        if (!line.trimmed().isEmpty() && times != due)
            return QStringLiteral("%1 times in the details, %2 due (%3 left out): %4")
                .arg(times)
                .arg(due)
                .arg(missing.value(line))
                .arg(line);
    }
    return {};
}

} // namespace MessageShown
