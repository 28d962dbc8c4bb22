/*
 * Keeps the timing of one transition. start() fixes the course and standing lengths from the step
 * and delay in force then, and phaseAt() and progressAt() measure any moment against those fixed
 * values, so setStep() or setDelay() during a course changes only later courses. markWhole() can
 * only move the start of the standing time later, and takeCompletion() reports completion once per
 * start(). The static helpers place frames on the display's refresh grid and turn deadlines into
 * timer waits.
 */
#include "transition/transitionpacing.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <memory>

TransitionPacing::TransitionPacing(Clock clock)
    : m_clock(std::move(clock))
{
}

TransitionPacing::Clock TransitionPacing::monotonicClock()
{
    // The lambda holds a shared pointer to the timer, so the timer lives as long as any copy of
    // the Clock, and all copies measure from one origin.
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [timer] { return timer->elapsed(); };
}

void TransitionPacing::setStep(int step)
{
    m_step = std::clamp(step, MinStep, MaxStep);
}

void TransitionPacing::setDelay(int delay)
{
    m_delay = std::clamp(delay, MinDelay, MaxDelay);
}

double TransitionPacing::courseMs() const
{
    if (m_step >= MaxStep)
        return 0;
    // Step 4 gives 20 * 100 / 4 = 500 ms, and step 1 gives 2000 ms.
    return double(TickMs) * MaxStep / m_step;
}

void TransitionPacing::start()
{
    m_started = true;
    m_stopped = false;
    m_completionTaken = false;
    m_startMs = m_clock();
    m_courseMs = courseMs();
    m_standingMs = standingMs();
    // Until markWhole() moves it later, the standing time counts from the end of the course.
    m_wholeMs = double(m_startMs) + m_courseMs;
}

void TransitionPacing::markWhole(double ms)
{
    if (m_started && !m_stopped)
        m_wholeMs = std::max(m_wholeMs, ms);
}

void TransitionPacing::stop()
{
    if (m_started)
        m_stopped = true;
}

TransitionPacing::Phase TransitionPacing::phaseAt(double ms) const
{
    if (!m_started)
        return Phase::Idle;
    if (m_stopped)
        return Phase::Stopped;
    const double elapsed = ms - double(m_startMs);
    if (elapsed < m_courseMs)
        return Phase::Course;
    // This measures from m_wholeMs rather than the course end, so a late paint lengthens Standing.
    if (ms < m_wholeMs + double(m_standingMs))
        return Phase::Standing;
    return Phase::Completed;
}

double TransitionPacing::progressAt(double ms) const
{
    if (!m_started)
        return 0;
    if (m_courseMs <= 0)
        return 1;
    return std::clamp((ms - double(m_startMs)) / m_courseMs, 0.0, 1.0);
}

double TransitionPacing::standingProgressAt(double ms) const
{
    if (!m_started || m_standingMs <= 0)
        return 1;
    return std::clamp((ms - m_wholeMs) / double(m_standingMs), 0.0, 1.0);
}

qint64 TransitionPacing::msUntilNextPhase() const
{
    if (!m_started || m_stopped || m_completionTaken)
        return -1;
    const double now = double(m_clock());
    double next = m_wholeMs + double(m_standingMs);
    // While the course runs, the next change is the course's end, not completion.
    if (now - double(m_startMs) < m_courseMs)
        next = double(m_startMs) + m_courseMs;
    return std::max<qint64>(0, qint64(std::ceil(next - now)));
}

bool TransitionPacing::takeCompletion()
{
    if (m_completionTaken || phase() != Phase::Completed)
        return false;
    m_completionTaken = true;
    return true;
}

double TransitionPacing::ease(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    // Smoothstep: t = 0.25 gives 0.15625, and t = 0.5 gives 0.5.
    return t * t * (3 - 2 * t);
}

double TransitionPacing::frameIntervalMs(double refreshHz)
{
    // An unknown rate (offscreen, or a screen that reports none) counts as
    // the common 60 Hz.
    if (!(refreshHz > 1) || refreshHz > 1000)
        refreshHz = 60;
    return 1000.0 / refreshHz;
}

double TransitionPacing::nextPresentationMs(double nowMs, double originMs, double intervalMs)
{
    if (!(intervalMs > 0))
        return nowMs;
    // Origin 0, interval 16.67 and now 20 give floor(1.2) + 1 = 2, so 33.33. A `nowMs` before the
    // origin still yields k = 1.
    double frames = std::max(1.0, std::floor((nowMs - originMs) / intervalMs) + 1);
    // A division that lands a hair below a grid point must not give `nowMs`
    // itself back: a timer would then wake at once, again and again.
    while (originMs + frames * intervalMs <= nowMs + 1e-6)
        ++frames;
    return originMs + frames * intervalMs;
}

int TransitionPacing::msUntil(double deadlineMs, double nowMs)
{
    // A deadline of 33.33 at now 20 gives ceil(13.33) = 14 ms. A deadline already past gives 0.
    return int(std::clamp(std::ceil(deadlineMs - nowMs), 0.0, 1e9));
}
