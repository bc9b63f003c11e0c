#include "import/ImportSummary.h"

#include "shared/ShortText.h"

#include <algorithm>

namespace ImportSummary {

namespace {

const QString Complete = QStringLiteral("Import complete.");
const QString ClickToClose = QStringLiteral("Click me to close.");
const QString Paragraph = QStringLiteral("\r\n\r\n");

QString named(const QString &name, Detail detail)
{
    return detail == Detail::ShortNames ? shortName(name) : name;
}

// A name of a list, and what follows it there (" (why)").
struct Item
{
    QString name;
    QString after;
};

// "<lead>a (why), b (why), c (why) and N more." of the first items of a list
// of `count`.
QString listed(const QString &lead, const QList<Item> &items, qsizetype count)
{
    QString text = lead;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += QStringLiteral(", ");
        text += items.at(i).name + items.at(i).after;
    }
    if (count > items.size())
        text += QStringLiteral(" and %1 more").arg(count - items.size());
    return text + QLatin1Char('.');
}

// The first names of a list, as a summary names them, at most `count`.
QList<Item> firstNames(const QStringList &names, Detail detail, qsizetype count)
{
    QList<Item> items;
    for (qsizetype i = 0; detail < Detail::NoNames && i < names.size() && i < count; ++i)
        items << Item{named(names.at(i), detail), QString()};
    return items;
}

QList<Item> notImportedItems(const QList<NotImported> &entries, Detail detail, qsizetype count)
{
    QList<Item> items;
    for (qsizetype i = 0; i < entries.size() && i < count; ++i) {
        const NotImported &entry = entries.at(i);
        items << Item{named(entry.name, detail), entry.named(QString())};
    }
    return items;
}

QString withoutDataLead(qsizetype count)
{
    return QStringLiteral("%1 over 100 MB, stored without its data").arg(count);
}

// "<count> over 100 MB, stored without its data: a, b, c and N more."
// (without names, up to the colon and a full stop)
QString withoutDataText(const QStringList &stored, Detail detail, qsizetype names = NamesShown)
{
    const QList<Item> items = firstNames(stored, detail, names);
    if (items.isEmpty())
        return withoutDataLead(stored.size()) + QLatin1Char('.');
    return listed(withoutDataLead(stored.size()) + QStringLiteral(": "), items, stored.size());
}

const QString NotImportedLead = QStringLiteral("Not imported: ");

// "Not imported: a (why), b (why) and N more."
QString notImportedNames(const QList<NotImported> &entries, Detail detail, qsizetype names = NamesShown)
{
    return listed(NotImportedLead, notImportedItems(entries, detail, names), entries.size());
}

// How many were not imported and why: the stop's reason, or the count of
// each cause in the order they first came (with CountOnly, how many alone).
QString lead(const Outcome &outcome, Detail detail)
{
    const QString count =
        QStringLiteral("%1 of %2 files not imported").arg(outcome.notImported.size()).arg(outcome.entries);
    if (!outcome.stoppedBy.isEmpty()) {
        const QString stopped = QStringLiteral("Import stopped: ") + count + QLatin1Char('.');
        return detail == Detail::CountOnly ? stopped : stopped + QStringLiteral("\r\n") + outcome.stoppedBy;
    }
    if (detail == Detail::CountOnly)
        return QStringLiteral("Import ended: ") + count + QLatin1Char('.');
    QStringList causes;
    QList<qsizetype> counts;
    for (const NotImported &entry : outcome.notImported) {
        const qsizetype at = causes.indexOf(entry.cause);
        if (at < 0) {
            causes << entry.cause;
            counts << 1;
        } else {
            ++counts[at];
        }
    }
    QStringList each;
    for (qsizetype i = 0; i < causes.size(); ++i)
        each << QStringLiteral("%1 %2").arg(counts.at(i)).arg(causes.at(i));
    return QStringLiteral("Import ended: ") + count + QStringLiteral(" (") + each.join(QStringLiteral(", "))
        + QStringLiteral(").");
}

} // namespace

QString shortName(const QString &name)
{
    // The start and the end (where the extension is).
    return shortenedInMiddle(name, ShortNameLength, ShortNameLength * 2 / 3);
}

QString bannerText(const Outcome &outcome, Detail detail)
{
    QStringList parts;
    if (outcome.complete()) {
        if (detail < Detail::NoNames) {
            const EntryBanner &last = outcome.lastBanner;
            parts << last.before + named(last.name, detail) + last.after;
        }
        if (!outcome.storedWithoutData.isEmpty() && detail < Detail::CountOnly)
            parts << withoutDataText(outcome.storedWithoutData, detail);
        parts << Complete + QLatin1Char(' ') + ClickToClose;
        return parts.join(Paragraph);
    }
    parts << lead(outcome, detail);
    if (detail < Detail::NoNames && !outcome.notImported.isEmpty())
        parts << notImportedNames(outcome.notImported, detail);
    if (!outcome.storedWithoutData.isEmpty() && detail < Detail::CountOnly)
        parts << withoutDataText(outcome.storedWithoutData, detail);
    parts << ClickToClose;
    return parts.join(Paragraph);
}

QString messageText(const Outcome &outcome, qsizetype names)
{
    QStringList parts;
    if (!outcome.complete()) {
        parts << lead(outcome, Detail::Whole);
        if (!outcome.notImported.isEmpty())
            parts << notImportedNames(outcome.notImported, Detail::Whole, names);
    }
    if (!outcome.storedWithoutData.isEmpty())
        parts << withoutDataText(outcome.storedWithoutData, Detail::Whole, names);
    if (outcome.complete())
        parts << Complete;
    return parts.join(Paragraph);
}

QString detailsText(const Outcome &outcome)
{
    QStringList lines;
    if (!outcome.notImported.isEmpty()) {
        lines << QStringLiteral("Not imported:");
        for (const NotImported &entry : outcome.notImported)
            lines << entry.named(entry.name);
    }
    if (!outcome.storedWithoutData.isEmpty()) {
        if (!lines.isEmpty())
            lines << QString();
        lines << QStringLiteral("Over 100 MB, stored without its data:") << outcome.storedWithoutData;
    }
    return lines.join(QLatin1Char('\n'));
}

Told tell(const Outcome &outcome, const std::function<bool(const QString &text)> &bannerHoldsWhole)
{
    // A summary without names, or with "and N more", has left out what a
    // message must say; the last banner of a complete run alone is no outcome.
    const bool namesTold = !outcome.complete() || !outcome.storedWithoutData.isEmpty();
    const bool namesLeftOver = outcome.notImported.size() > NamesShown || outcome.storedWithoutData.size() > NamesShown;
    const auto told = [&](const QString &banner, bool namesLeftOut) {
        if (!namesLeftOut)
            return Told{banner, QString(), QString(), {}};
        // Where the box cannot show every name whole, it names fewer.
        QStringList shorter;
        const qsizetype longest = std::max(outcome.notImported.size(), outcome.storedWithoutData.size());
        for (qsizetype names = std::min(longest, NamesShown) - 1; names >= 1; --names)
            shorter << messageText(outcome, names);
        return Told{banner, messageText(outcome), namesTold ? detailsText(outcome) : QString(), shorter};
    };
    for (const Detail detail : {Detail::Whole, Detail::ShortNames, Detail::NoNames, Detail::CountOnly}) {
        const QString text = bannerText(outcome, detail);
        if (bannerHoldsWhole(text))
            return told(text, namesLeftOver || (detail >= Detail::NoNames && namesTold));
    }
    return told(bannerText(outcome, Detail::CountOnly), true);
}

} // namespace ImportSummary
