#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// What an export run did not write, and how it says so: no failure passes as
// success.
class ExportSummary
{
public:
    // The line that tells one card's failure: the name rule's own message, or
    // "\"<name>\" was not exported: <reason>".
    static QString failureLine(const QString &name, const QString &reason);
    // A write's failure, naming the file it was to write (several cards may
    // share a name): "\"<name>\" was not exported to <path>: <reason>", or
    // the line above for a reason that begins with the path.
    static QString failureLine(const QString &name, const QString &reason, const QString &file);

    static QString completeText() { return QStringLiteral("Export complete. Click me to close."); }

    // A card the run meant to write; order is its place in the list.
    void addCard() { ++m_cards; }
    void addFailure(int order, const QString &line);
    // Lines told together, each with its card's order as for addFailure,
    // in that order: one pass, however many.
    void addFailures(const QList<std::pair<int, QString>> &lines);
    // Cards from order on that the run did not write, told in one line.
    // The details name each of them, a line each, after that line.
    void addNotExported(int order, int cards, const QString &line, const QStringList &named = {});

    // A card not written that a message of its own tells (a missing
    // folder's): counted, not listed.
    void addToldApart() { ++m_toldApart; }

    int cards() const { return m_cards; }
    int failures() const;
    bool allWritten() const { return m_failures.isEmpty() && m_toldApart == 0; }
    // Whether any failure is listed (failureList(), detailsText()).
    bool hasListedFailures() const { return !m_failures.isEmpty(); }

    // "Export complete. Click me to close." when every card was written, else
    // "Export finished: N of M cards not exported. Click me to close."
    QString bannerText() const;
    // The failures in list order, one whole line each, for a message box,
    // which shows what its screen holds and counts the others.
    QString failureList() const;
    // Every failure in list order, one whole line each: the box's details.
    QString detailsText() const;

private:
    struct Failure
    {
        int order;
        QString line;
        int cards = 1;
        QStringList named; // the details' lines for the cards of one line
    };
    void insertFailure(const Failure &failure);
    QList<Failure> m_failures;
    int m_cards = 0;
    int m_toldApart = 0;
};
