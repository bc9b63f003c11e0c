#pragma once

// What a message box shows of its text, judged from what its label holds
// and draws, not from how the box laid it out: every line shown whole, in
// its order, on rows that join back into it; every row drawn inside the
// label; the lines left out counted truly and held by the details, each once.

#include "platform/MessageDialog.h"

#include <QDebug>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace MessageShown {

// The label's rows, without the marks that keep them left to right.
inline QStringList labelRows(const MessageDialog &box)
{
    QString text = box.LabelText->text();
    return text.remove(QChar(0x200E)).split(QLatin1Char('\n'));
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

// Why the label's rows, drawn as the label draws them, do not all lie whole
// inside it (or it inside the box), or nothing: its twin, given more room,
// draws no ink outside the label's size, and the label itself needs no more.
inline QString rowsCut(const MessageDialog &box)
{
    const QLabel &label = *box.LabelText;
    QString why;
    if (!box.rect().contains(label.geometry())) {
        QDebug(&why) << "the label" << label.geometry() << "is not within the box" << box.rect();
        return why;
    }
    if (label.sizeHint().width() > label.width() || label.sizeHint().height() > label.height()) {
        QDebug(&why) << "the label needs" << label.sizeHint() << "and has" << label.size();
        return why;
    }
    QLabel twin;
    twin.setFont(label.font());
    twin.setTextFormat(label.textFormat());
    twin.setTextInteractionFlags(label.textInteractionFlags());
    twin.setLayoutDirection(label.layoutDirection());
    twin.setAlignment(label.alignment());
    twin.setText(label.text());
    twin.resize(label.size() + QSize(64, 64));
    QImage drawn(twin.size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    twin.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    QPoint topLeft(drawn.width(), drawn.height());
    QPoint bottomRight(-1, -1);
    for (int y = 0; y < drawn.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(drawn.constScanLine(y));
        for (int x = 0; x < drawn.width(); ++x) {
            if (qAlpha(row[x]) == 0)
                continue;
            topLeft = QPoint(std::min(topLeft.x(), x), std::min(topLeft.y(), y));
            bottomRight = QPoint(std::max(bottomRight.x(), x), std::max(bottomRight.y(), y));
        }
    }
    const QRect ink(topLeft, bottomRight);
    if (ink.isValid() && !label.contentsRect().contains(ink))
        QDebug(&why) << "ink" << ink << "outside the label's" << label.contentsRect();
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
// label's rows; those left out (blank lines aside) counted in a last row
// and each in the details, which keep those given and hold no line of the
// text more often than those given do (once where they do not).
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
    for (const QString &line : leftOut) {
        if (!held.contains(line))
            return QStringLiteral("not in the details: ") + line;
    }
    for (const QString &line : given) {
        const qsizetype times = held.value(line);
        if (!line.trimmed().isEmpty() && times > std::max<qsizetype>(1, before.value(line)))
            return QStringLiteral("%1 times in the details: %2").arg(times).arg(line);
    }
    return {};
}

} // namespace MessageShown
