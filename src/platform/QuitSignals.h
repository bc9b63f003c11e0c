#pragma once

#include <QObject>

#include <csignal>
#include <iterator>

class QSocketNotifier;

// The signals that ask a program to end from outside its windows: SIGTERM (a
// logout or a shutdown), SIGHUP (its terminal closed) and SIGINT (Ctrl+C).
// The handler only writes the signal's number to a pipe that lives as long
// as the process; the object reads it on the thread that made it, as its
// event loop runs, and tells each request as quitAsked. A signal the program
// was started with ignored (nohup) stays ignored.
//
// A program takes the signals for the whole process (takeForProcess, the
// first line of main()): a signal before the object exists waits in the
// pipe and is told once the event loop runs; one after the object has gone
// (the program's end) is read by no one. Without it, the object takes them
// as it is made and, as it goes, they are handled again as they were before
// it. One object at a time.
class QuitSignals : public QObject
{
    Q_OBJECT

public:
    // Takes the signals until the process ends. Once, before any object.
    static void takeForProcess();

    explicit QuitSignals(QObject *parent = nullptr);
    ~QuitSignals() override;
    QuitSignals(const QuitSignals &) = delete;
    QuitSignals &operator=(const QuitSignals &) = delete;

signals:
    // One request for every burst: every signal read at once, and every
    // one that comes while a request is being answered (a slot of this
    // signal runs, a refusal's box open in it), is that one request.
    void quitAsked(int signal);

private:
    static constexpr int Taken[] = {SIGTERM, SIGHUP, SIGINT};

    void readAsked();

    QSocketNotifier *m_notifier = nullptr;
    bool m_answering = false;
    struct sigaction m_before[std::size(Taken)] = {};
    bool m_handled[std::size(Taken)] = {};
};
