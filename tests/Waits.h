#pragma once

#include <QByteArrayList>
#include <QDeadlineTimer>
#include <QProcess>

#include <algorithm>

// The bound of a test's wait for a state that comes within seconds on a
// quiet machine: minutes, so that a machine with every core busy (and the
// sanitizer build) does not reach it; only a state that never comes does.
inline constexpr int StateWaitMs = 5 * 60 * 1000;

// Reads the child's standard output line by line until one of `lines` comes
// (returned), the child ends, or StateWaitMs passes (an empty result). The
// lines read are added to `said` when given.
inline QByteArray waitForChildLine(QProcess &child, const QByteArrayList &lines, QByteArray *said = nullptr)
{
    const QDeadlineTimer deadline(StateWaitMs);
    for (;;) {
        while (child.canReadLine()) {
            const QByteArray line = child.readLine();
            if (said)
                *said += line;
            if (lines.contains(line.trimmed()))
                return line.trimmed();
        }
        if (deadline.hasExpired()
            || (child.state() == QProcess::NotRunning && child.bytesAvailable() == 0))
            return {};
        if (child.state() == QProcess::NotRunning) {
            // A last line without its line end.
            const QByteArray rest = child.readAll();
            if (said)
                *said += rest;
            return lines.contains(rest.trimmed()) ? rest.trimmed() : QByteArray();
        }
        child.waitForReadyRead(int(std::clamp<qint64>(deadline.remainingTime(), 1, 1000)));
    }
}
