#pragma once

#include <QObject>

#include <csignal>
#include <iterator>

class QSocketNotifier;

// The signals that ask a program to end from outside its windows: SIGTERM (a
// logout or a shutdown), SIGHUP (its terminal closed) and SIGINT (Ctrl+C).
// While the object lives, each one is told as quitAsked on the thread that
// made the object: the handler only writes the signal's number to a pipe,
// which that thread reads as its event loop runs. A signal the program was
// started with ignored (nohup) stays ignored. One object at a time; as it
// goes, the signals are handled again as they were before it.
class QuitSignals : public QObject
{
    Q_OBJECT

public:
    explicit QuitSignals(QObject *parent = nullptr);
    ~QuitSignals() override;
    QuitSignals(const QuitSignals &) = delete;
    QuitSignals &operator=(const QuitSignals &) = delete;

signals:
    void quitAsked(int signal);

private:
    static constexpr int Taken[] = {SIGTERM, SIGHUP, SIGINT};

    void readAsked();

    int m_readEnd = -1;
    QSocketNotifier *m_notifier = nullptr;
    struct sigaction m_before[std::size(Taken)] = {};
    bool m_handled[std::size(Taken)] = {};
};
