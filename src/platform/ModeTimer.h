#pragma once

#include <QObject>
#include <QTimer>

// A timer with the modes the program's windows use: off, one run after its
// period, or a run every period. Created off.
class ModeTimer : public QObject
{
    Q_OBJECT

public:
    enum class Mode { Off, Single, Multiple };

    explicit ModeTimer(const QString &name, int periodMs, QObject *parent = nullptr);

    int period() const { return m_period; }
    // A new period applies from the next arming; a pending wait is restarted with it.
    void setPeriod(int milliseconds);
    Mode mode() const { return m_mode; }
    // Single or Multiple arms the timer afresh (see setArmingKeepsWait); Off
    // stops it.
    void setMode(Mode mode);
    // On: setting Single or Multiple while a wait is pending keeps that wait,
    // so a timer armed again and again (by a held key) still runs once per
    // period. Off (the default): each arming starts the period again.
    void setArmingKeepsWait(bool keeps) { m_armingKeepsWait = keeps; }
    // Arms an idle timer for one run; restarts a wait that is pending.
    void reset();
    bool isArmed() const { return m_timer.isActive(); }

signals:
    void action();

private:
    void fire();

    QTimer m_timer;
    int m_period;
    Mode m_mode = Mode::Off;
    bool m_armingKeepsWait = false;
};
