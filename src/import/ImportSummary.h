#pragma once

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

// What an import run tells at its end. A run that imported every entry
// ends in "Import complete. Click me to close." after its last banner. Any
// other run begins with how many entries were not imported and why, then
// names them, and never reads as complete. Where the banner cannot hold that
// whole, the names are left out, then the reasons; a name is never cut; and
// a message says the whole.
namespace ImportSummary {

// An entry of the run: its name as shown (the file's name), and its path.
// Where the run names or stores another file (another path) whose name reads
// alike, an entry is named with as few of its last folders as tell it apart
// from each such one ("2020/summary.txt"), across every list of a summary.
struct Entry
{
    QString name;
    QString path;
};

// The files a run stored, by how their names read, so that a file its
// summary names reads apart from its namesakes the run stored. A name keeps
// one path, and a list only where more files share it.
class StoredFileNames
{
public:
    void add(const Entry &entry);
    // Adds the paths of the files stored under a name as it reads.
    void addPathsOf(const QString &readName, QSet<QString> &paths) const;

private:
    QHash<QString, QString> m_first;     // the first path of each name
    QHash<QString, QStringList> m_more;  // the other paths of a name that more files share
};

// An entry that gave no card: why ("not found", "cannot be read", "the card
// store", "not saved"), with the store's text where it had one. An entry the
// walk did not reach has no cause of its own: the stop's reason, said once,
// is its cause.
struct NotImported : Entry
{
    NotImported(const Entry &entry, const QString &cause, const QString &detail = QString())
        : Entry(entry)
        , cause(cause)
        , detail(detail)
    {
    }

    QString cause;
    QString detail;

    QString reason() const { return detail.isEmpty() ? cause : cause + QStringLiteral(": ") + detail; }
    // "name (reason)", or the name alone where the entry has no cause.
    QString named(const QString &shownName) const
    {
        return cause.isEmpty() ? shownName : shownName + QStringLiteral(" (") + reason() + QLatin1Char(')');
    }
};

// A banner of the run about one entry: its words, the entry's name, and what
// follows the name (" not found").
struct EntryBanner
{
    QString before;
    QString name;
    QString after;

    QString text() const { return before + name + after; }
};

struct Outcome
{
    qsizetype entries = 0; // the run's entries
    QList<NotImported> notImported;
    QList<Entry> storedWithoutData; // over the limit: stored with the note in place of the data
    StoredFileNames stored;         // every file stored, those without their data too
    QString stoppedBy;              // why the walk ended early; empty when it did not
    EntryBanner lastBanner;         // the run's last banner, which a complete run's summary follows

    bool complete() const { return notImported.isEmpty() && stoppedBy.isEmpty(); }
};

// How much a summary shows: everything, without names (counts and
// reasons), or the count alone.
enum class Detail { Whole, NoNames, CountOnly };

QString bannerText(const Outcome &outcome, Detail detail);
// A summary names this many entries of each list.
inline constexpr qsizetype NamesShown = 3;

// The whole outcome for a message: every sentence, at most `names` of each
// list named.
QString messageText(const Outcome &outcome, qsizetype names = NamesShown);
// Every entry not imported, one a line by its path with its reason, in the
// order given; then every file stored without its data, by its path.
QString detailsText(const Outcome &outcome);

struct Told
{
    QString banner;
    QString message;     // empty: the banner says it all
    QString details;     // the message's list of every file it concerns
    QStringList shorter; // the message naming fewer files of each list, down to one
};
// The fullest summary the banner holds whole; where it leaves out names (it
// cannot hold them, or there are more than it names), a message says the
// whole, its details naming every file.
Told tell(const Outcome &outcome, const std::function<bool(const QString &text)> &bannerHoldsWhole);

} // namespace ImportSummary

Q_DECLARE_METATYPE(ImportSummary::Told)
