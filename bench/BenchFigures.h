#pragma once

// What the benchmarks share: figures kept by name and printed as the minimum
// and median of their runs, program and reference alternated by round, and
// the sqlcipher tool as the reference.

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

// Run times in ms by figure name, printed in the order first met.
class Figures
{
public:
    void add(const QString &name, double ms)
    {
        if (!m_runs.contains(name))
            m_order << name;
        m_runs[name].push_back(ms);
    }
    double min(const QString &name) const
    {
        const std::vector<double> runs = m_runs.value(name);
        return runs.empty() ? 0 : *std::min_element(runs.begin(), runs.end());
    }
    double median(const QString &name) const
    {
        std::vector<double> runs = m_runs.value(name);
        if (runs.empty())
            return 0;
        std::sort(runs.begin(), runs.end());
        const size_t n = runs.size();
        return n % 2 ? runs[n / 2] : (runs[n / 2 - 1] + runs[n / 2]) / 2;
    }
    // The value below which the given share of the runs lie (0.95: the 95th
    // percentile), by the nearest rank.
    double percentile(const QString &name, double share) const
    {
        std::vector<double> runs = m_runs.value(name);
        if (runs.empty())
            return 0;
        std::sort(runs.begin(), runs.end());
        const size_t rank = size_t(std::ceil(share * double(runs.size())));
        return runs[std::min(runs.size(), std::max<size_t>(rank, 1)) - 1];
    }
    size_t count(const QString &name) const { return m_runs.value(name).size(); }
    QStringList names() const { return m_order; }
    void print() const
    {
        std::printf("  %-58s %9s %9s  runs\n", "", "min ms", "median ms");
        for (const QString &name : m_order)
            std::printf("  %-58s %9.1f %9.1f  %zu\n", qPrintable(name), min(name), median(name), m_runs[name].size());
    }
    // The ratio of two figures, by their minimums and by their medians.
    void printRatio(const QString &label, const QString &program, const QString &reference,
                    const char *goal = nullptr) const
    {
        std::printf("  %-44s min %5.2f  median %5.2f%s%s\n", qPrintable(label), min(program) / min(reference),
                    median(program) / median(reference), goal ? "  goal " : "", goal ? goal : "");
    }

private:
    QStringList m_order;
    QMap<QString, std::vector<double>> m_runs;
};

// One round of a comparison: the program first in the even rounds, the
// reference first in the odd ones.
template <typename Program, typename Reference>
void alternate(int round, Program &&program, Reference &&reference)
{
    if (round % 2 == 0) {
        program();
        reference();
    } else {
        reference();
        program();
    }
}

// The sqlcipher tool run on a file to its end: it is given the key, then the
// script. False when the tool cannot start.
inline bool runSqlcipherTool(QProcess &tool, const QString &file, const QByteArray &key, const QByteArray &script)
{
    tool.start(QStringLiteral("sqlcipher"), {file});
    if (!tool.waitForStarted(5000))
        return false;
    tool.write("PRAGMA key = '" + key + "';\n" + script + "\n");
    tool.closeWriteChannel();
    tool.waitForFinished(600000);
    return true;
}

// The sqlcipher tool on a file: it is given the key, then the setup
// statements (pragmas, a first read that derives the key), then ".output
// /dev/null" and ".timer on", then the timed statements. Returns the sum of
// the timed statements' real times in ms, or -1 when the tool cannot run.
inline double sqlcipherToolMs(const QString &file, const QByteArray &key, const QByteArray &setup,
                              const QByteArray &timed)
{
    QProcess tool;
    if (!runSqlcipherTool(tool, file, key, setup + "\n.output /dev/null\n.timer on\n" + timed))
        return -1;
    const QString output = QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError());
    static const QRegularExpression timer(QStringLiteral("Run Time: real ([0-9.]+)"));
    double total = -1;
    for (auto it = timer.globalMatch(output); it.hasNext();)
        total = (total < 0 ? 0 : total) + it.next().captured(1).toDouble() * 1e3;
    return total;
}

// Text as an SQL string literal for the tool's scripts.
inline QByteArray sqlQuoted(const QByteArray &text)
{
    QByteArray literal = text;
    literal.replace('\'', "''");
    return '\'' + literal + '\'';
}
