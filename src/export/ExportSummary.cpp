/*
 * Collects an export run's failures in card order and turns them into the banner line, a message
 * box's list and its details. m_cards counts the cards the run meant to write. failures() sums
 * each Failure's card count plus the cards told apart, so one not-exported line can stand for many
 * cards. allWritten needs both an empty list and no told-apart cards.
 */
#include "export/ExportSummary.h"

#include <QDir>
#include <QStringList>

#include <algorithm>

QString ExportSummary::failureLine(const QString &name, const QString &reason)
{
    return QStringLiteral("\"%1\" was not exported: %2").arg(name, reason);
}

QString ExportSummary::failureLine(const QString &name, const QString &reason, const QString &file)
{
    // No file known, or a refusal that begins with the file's path, which
    // names it already.
    if (file.isEmpty() || reason.startsWith(QDir::toNativeSeparators(file) + QLatin1Char(' ')))
        return failureLine(name, reason);
    return QStringLiteral("\"%1\" was not exported to %2: %3").arg(name, QDir::toNativeSeparators(file), reason);
}

void ExportSummary::addFailure(int order, const QString &line)
{
    // Counts as one card, with no detail lines.
    insertFailure({order, line, 1, {}});
}

void ExportSummary::addFailures(const QList<std::pair<int, QString>> &lines)
{
    // inplace_merge needs both halves sorted. insertFailure keeps the existing part sorted, and
    // the appended lines must already rise in order. The merge is stable, so at an equal order the
    // lines already held come first.
    const qsizetype before = m_failures.size();
    for (const auto &[order, line] : lines)
        m_failures.append({order, line, 1, {}});
    // Merged, not inserted one by one: each insertion would move the lines after it.
    std::inplace_merge(m_failures.begin(), m_failures.begin() + before, m_failures.end(),
                       [](const Failure &a, const Failure &b) { return a.order < b.order; });
}

void ExportSummary::addNotExported(int order, int cards, const QString &line, const QStringList &named)
{
    // These cards are added to the total as well as to the failures. For example, cards=3 raises
    // both the total and failures() by 3.
    m_cards += cards;
    insertFailure({order, line, cards, named});
}

void ExportSummary::insertFailure(const Failure &failure)
{
    // Writes end out of order; the list keeps the cards' order.
    const auto at = std::upper_bound(m_failures.begin(), m_failures.end(), failure.order,
                                     [](int value, const Failure &other) { return value < other.order; });
    m_failures.insert(at, failure);
}

int ExportSummary::failures() const
{
    int cards = m_toldApart;
    for (const Failure &failure : m_failures)
        cards += failure.cards;
    return cards;
}

QString ExportSummary::bannerText() const
{
    if (allWritten())
        return completeText();
    // For example, two single-card failures and one not-exported line of 3 cards, in a run of 10,
    // read "5 of 10".
    return QStringLiteral("Export finished: %1 of %2 cards not exported. Click me to close.")
        .arg(failures())
        .arg(m_cards);
}

QString ExportSummary::failureList() const
{
    QStringList lines;
    for (const Failure &failure : m_failures)
        lines << failure.line;
    return lines.join(QLatin1Char('\n'));
}

QString ExportSummary::detailsText() const
{
    QStringList lines;
    // Each line is followed by the named lines of its cards, whereas failureList gives the line
    // alone.
    for (const Failure &failure : m_failures)
        lines << failure.line << failure.named;
    return lines.join(QLatin1Char('\n'));
}
