#include "import/ImportSummary.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace ImportSummary {

namespace {

const QString Complete = QStringLiteral("Import complete.");
const QString ClickToClose = QStringLiteral("Click me to close.");
const QString Paragraph = QStringLiteral("\r\n\r\n");

// A name as it reads: a byte that is not UTF-8 drawn as a replacement mark,
// a letter and its marks as one.
QString asRead(const QString &name)
{
    QString read = name;
    for (qsizetype i = 0; i < read.size(); ++i) {
        if (read.at(i).isHighSurrogate() && i + 1 < read.size() && read.at(i + 1).isLowSurrogate())
            ++i;
        else if (read.at(i).isSurrogate())
            read[i] = QChar::ReplacementCharacter;
    }
    return read.normalized(QString::NormalizationForm_C);
}

// The last part of a path with that many of its folders before it; the
// whole path where it has no more.
QString withFolders(const QString &path, qsizetype folders)
{
    qsizetype at = path.size();
    for (qsizetype i = 0; i <= folders; ++i) {
        at = at > 0 ? path.lastIndexOf(QLatin1Char('/'), at - 1) : -1;
        if (at < 0)
            return path;
    }
    return path.mid(at + 1);
}

// The first `count` entries' names as a summary gives them: where the run
// names (in any list of the outcome) or stores another file (another path)
// whose name reads alike, with as few of the last folders of its path as
// make it read apart from each such one.
template<typename List>
QStringList namesApart(const List &entries, qsizetype count, const Outcome &outcome)
{
    count = std::min(count, entries.size());
    QHash<QString, QSet<QString>> pathsOf; // the paths of the first entries' names, by how they read
    for (qsizetype i = 0; i < count; ++i)
        pathsOf.insert(asRead(entries.at(i).name), {});
    const auto gather = [&pathsOf](const Entry &entry) {
        const auto alike = pathsOf.find(asRead(entry.name));
        if (alike != pathsOf.end())
            alike->insert(entry.path);
    };
    for (const Entry &entry : outcome.notImported)
        gather(entry);
    for (const Entry &entry : outcome.storedWithoutData)
        gather(entry);
    for (auto alike = pathsOf.begin(); alike != pathsOf.end(); ++alike)
        outcome.stored.addPathsOf(alike.key(), *alike);
    QStringList names;
    for (qsizetype i = 0; i < count; ++i) {
        const Entry &entry = entries.at(i);
        const QSet<QString> &paths = *pathsOf.constFind(asRead(entry.name));
        // A name that is not the last part of its path has no folders to give.
        qsizetype folders = 0;
        const bool apart = paths.size() < 2 || withFolders(entry.path, 0) != entry.name;
        for (bool alike = !apart; alike;) {
            ++folders;
            const QString read = asRead(withFolders(entry.path, folders));
            alike = read != asRead(entry.path) && std::any_of(paths.cbegin(), paths.cend(), [&](const QString &other) {
                return other != entry.path && asRead(withFolders(other, folders)) == read;
            });
        }
        names << (folders == 0 ? entry.name : withFolders(entry.path, folders));
    }
    return names;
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

// What follows an entry's name in its list.
QString after(const NotImported &entry)
{
    return entry.named(QString());
}
QString after(const Entry &)
{
    return QString();
}

// The first items of a list, as a summary names them, at most `count`.
template<typename List>
QList<Item> firstItems(const List &entries, const Outcome &outcome, Detail detail, qsizetype count)
{
    QList<Item> items;
    if (detail >= Detail::NoNames)
        return items;
    const QStringList names = namesApart(entries, count, outcome);
    for (qsizetype i = 0; i < names.size(); ++i)
        items << Item{names.at(i), after(entries.at(i))};
    return items;
}

QString withoutDataLead(qsizetype count)
{
    return QStringLiteral("%1 over 100 MB, stored without its data").arg(count);
}

// "<count> over 100 MB, stored without its data: a, b, c and N more."
// (without names, up to the colon and a full stop)
QString withoutDataText(const Outcome &outcome, Detail detail, qsizetype names = NamesShown)
{
    const QList<Entry> &stored = outcome.storedWithoutData;
    const QList<Item> items = firstItems(stored, outcome, detail, names);
    if (items.isEmpty())
        return withoutDataLead(stored.size()) + QLatin1Char('.');
    return listed(withoutDataLead(stored.size()) + QStringLiteral(": "), items, stored.size());
}

const QString NotImportedLead = QStringLiteral("Not imported: ");

// "Not imported: a (why), b (why) and N more."
QString notImportedNames(const Outcome &outcome, Detail detail, qsizetype names = NamesShown)
{
    return listed(NotImportedLead, firstItems(outcome.notImported, outcome, detail, names), outcome.notImported.size());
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

void StoredFileNames::add(const Entry &entry)
{
    const QString read = asRead(entry.name);
    const auto first = m_first.constFind(read);
    if (first == m_first.cend())
        m_first.insert(read, entry.path);
    else if (*first != entry.path)
        m_more[read] << entry.path;
}

void StoredFileNames::addPathsOf(const QString &readName, QSet<QString> &paths) const
{
    const auto first = m_first.constFind(readName);
    if (first == m_first.cend())
        return;
    paths.insert(*first);
    for (const QString &path : m_more.value(readName))
        paths.insert(path);
}

QString bannerText(const Outcome &outcome, Detail detail)
{
    QStringList parts;
    if (outcome.complete()) {
        if (detail < Detail::NoNames)
            parts << outcome.lastBanner.text();
        if (!outcome.storedWithoutData.isEmpty() && detail < Detail::CountOnly)
            parts << withoutDataText(outcome, detail);
        parts << Complete + QLatin1Char(' ') + ClickToClose;
        return parts.join(Paragraph);
    }
    parts << lead(outcome, detail);
    if (detail < Detail::NoNames && !outcome.notImported.isEmpty())
        parts << notImportedNames(outcome, detail);
    if (!outcome.storedWithoutData.isEmpty() && detail < Detail::CountOnly)
        parts << withoutDataText(outcome, detail);
    parts << ClickToClose;
    return parts.join(Paragraph);
}

QString messageText(const Outcome &outcome, qsizetype names)
{
    QStringList parts;
    if (!outcome.complete()) {
        parts << lead(outcome, Detail::Whole);
        if (!outcome.notImported.isEmpty())
            parts << notImportedNames(outcome, Detail::Whole, names);
    }
    if (!outcome.storedWithoutData.isEmpty())
        parts << withoutDataText(outcome, Detail::Whole, names);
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
            lines << entry.named(entry.path);
    }
    if (!outcome.storedWithoutData.isEmpty()) {
        if (!lines.isEmpty())
            lines << QString();
        lines << QStringLiteral("Over 100 MB, stored without its data:");
        for (const Entry &entry : outcome.storedWithoutData)
            lines << entry.path;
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
    for (const Detail detail : {Detail::Whole, Detail::NoNames, Detail::CountOnly}) {
        const QString text = bannerText(outcome, detail);
        if (bannerHoldsWhole(text))
            return told(text, namesLeftOver || (detail >= Detail::NoNames && namesTold));
    }
    return told(bannerText(outcome, Detail::CountOnly), true);
}

} // namespace ImportSummary
