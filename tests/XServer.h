#pragma once

#include "Waits.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// An X server of the test's own (Xvfb) for a child process, which the test
// ends to take the child's display away, as a logout or a crashed server
// does: Qt's X11 platform then ends the child with exit(1).

// The X server's program; empty when it is not installed.
inline QString xServerProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
}

// Starts an X server (Xvfb) on a display it finds free; the display's name,
// or none when it did not start.
inline QString startXServer(QProcess &server, const QString &program)
{
    server.start(program, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                           QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                           QStringLiteral("1024x768x24")});
    if (!server.waitForStarted())
        return QString();
    const QDeadlineTimer limit(StateWaitMs);
    while (!server.canReadLine() && server.state() == QProcess::Running && !limit.hasExpired())
        server.waitForReadyRead(1000);
    const QByteArray number = server.readLine().trimmed();
    return number.isEmpty() ? QString() : QStringLiteral(":") + QString::fromLatin1(number);
}

// A child's environment on the display: Qt's X11 platform, on it alone.
inline void useDisplay(QProcessEnvironment &environment, const QString &display)
{
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
}

// An X server of the test's own and a child that runs on it; both are
// killed and waited for when the object goes, whatever check failed.
class ChildOnOwnDisplay
{
public:
    ChildOnOwnDisplay() = default;
    ~ChildOnOwnDisplay()
    {
        for (QProcess *process : {&child, &server}) {
            process->kill();
            process->waitForFinished();
        }
    }
    ChildOnOwnDisplay(const ChildOnOwnDisplay &) = delete;
    ChildOnOwnDisplay &operator=(const ChildOnOwnDisplay &) = delete;

    // Starts the server (`program`) and gives the child the system's
    // environment on its display alone; false when it did not start
    // (failure() then says why).
    bool startServer(const QString &program)
    {
        const QString display = startXServer(server, program);
        if (display.isEmpty())
            return false;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        useDisplay(environment, display);
        child.setProcessEnvironment(environment);
        return true;
    }
    QString failure() { return server.errorString() + QLatin1Char(' ') + QString::fromLocal8Bit(server.readAllStandardError()); }

    QProcess server;
    QProcess child; // last: goes first
};
