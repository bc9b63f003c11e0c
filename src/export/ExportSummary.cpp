#include "export/ExportSummary.h"

#include <QStringList>

#include <algorithm>

QString ExportSummary::failureLine(const QString &name, const QString &reason)
{
    return QStringLiteral("\"%1\" was not exported: %2").arg(name, reason);
}

void ExportSummary::addFailure(int order, const QString &line)
{
    // Writes end out of order; the list keeps the cards' order.
    const auto at = std::upper_bound(m_failures.begin(), m_failures.end(), order,
                                     [](int value, const Failure &failure) { return value < failure.order; });
    m_failures.insert(at, Failure{order, line});
}

QString ExportSummary::bannerText() const
{
    if (allWritten())
        return completeText();
    return QStringLiteral("Export finished: %1 of %2 cards not exported. Click me to close.")
        .arg(failures())
        .arg(m_cards);
}

QString ExportSummary::failureList() const
{
    QStringList lines;
    for (qsizetype i = 0; i < m_failures.size() && i < ListedLines; ++i)
        lines << m_failures.at(i).line;
    if (m_failures.size() > ListedLines)
        lines << QStringLiteral("\u2026 and %1 more").arg(m_failures.size() - ListedLines);
    return lines.join(QLatin1Char('\n'));
}
