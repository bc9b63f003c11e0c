/*
 * Runs a single-shot QTimer and re-arms it by hand in fire, so the mode alone decides whether
 * another run follows: Single drops to Off before emitting, Multiple restarts first.
 */
#include "platform/ModeTimer.h"

ModeTimer::ModeTimer(const QString &name, int periodMs, QObject *parent)
    : QObject(parent)
    , m_period(periodMs)
{
    setObjectName(name);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ModeTimer::fire);
}

void ModeTimer::setPeriod(int milliseconds)
{
    m_period = milliseconds;
    if (m_timer.isActive())
        m_timer.start(m_period);
}

void ModeTimer::setMode(Mode mode)
{
    m_mode = mode;
    if (mode == Mode::Off)
        m_timer.stop();
    else if (!(m_armingKeepsWait && m_timer.isActive()))
        m_timer.start(m_period);
}

void ModeTimer::reset()
{
    // An off timer becomes Single, so that fire emits this run instead of ignoring it.
    if (m_mode == Mode::Off)
        m_mode = Mode::Single;
    m_timer.start(m_period);
}

void ModeTimer::fire()
{
    if (m_mode == Mode::Off)
        return;
    if (m_mode == Mode::Single)
        m_mode = Mode::Off;
    else
        m_timer.start(m_period);
    emit action();
}
