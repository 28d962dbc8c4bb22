#pragma once

#include <QtGlobal>

#include <functional>

// The timing of one transition: the course that brings the picture in, then
// the standing time of the finished picture, then the completion event.
// Everything is read from a monotonic clock (milliseconds), so the course
// keeps its length however slowly frames are drawn; tests inject the clock.
class TransitionPacing
{
public:
    using Clock = std::function<qint64()>;

    // Step s is the share of the course (in hundredths) covered per tick.
    static constexpr int TickMs = 20;
    static constexpr int MinStep = 1;
    static constexpr int MaxStep = 100;
    // Delay d is the standing time in tenths of a second.
    static constexpr int MinDelay = 0;
    static constexpr int MaxDelay = 1000;

    enum class Phase {
        Idle, // nothing started yet
        Course, // the transition is moving
        Standing, // the finished picture stands
        Completed, // the standing time has passed
        Stopped, // frozen by stop(); nothing more until start()
    };

    explicit TransitionPacing(Clock clock = monotonicClock());

    // Out-of-range values are clamped: a step below 1 would never finish,
    // one above 100 cannot be faster than a cut.
    void setStep(int step);
    int step() const { return m_step; }
    void setDelay(int delay);
    int delay() const { return m_delay; }

    // Length of the course for the current step: 100/s ticks. A course of a
    // single tick is a cut and takes no time at all.
    double courseMs() const;
    qint64 standingMs() const { return qint64(m_delay) * 100; }

    // Starts a course now, with the step and delay in force now.
    void start();
    void stop();

    Phase phase() const { return phaseAt(double(m_clock())); }
    // Share of the course done, 0..1, linear in time.
    double progress() const { return progressAt(double(m_clock())); }
    // The same, eased in and out so the motion starts and lands softly.
    double easedProgress() const { return ease(progress()); }

    // The same at another moment of the clock: a frame drawn now is seen
    // when the display next shows a frame, and its progress belongs there.
    Phase phaseAt(double ms) const;
    double progressAt(double ms) const;
    double nowMs() const { return double(m_clock()); }
    // When the latest start() was, by the clock.
    double startMs() const { return double(m_startMs); }
    // Milliseconds until the phase changes next (0 when due, -1 when nothing
    // is pending), so a caller can sleep instead of polling.
    qint64 msUntilNextPhase() const;
    // True exactly once per course, when the standing time has passed.
    bool takeCompletion();
    // The finished picture was whole on screen at `ms`: its standing time
    // counts from there, never from before the end of the course, so a
    // frame painted late does not shorten it.
    void markWhole(double ms);
    // When the standing time began (or begins), by the clock, and the share
    // of it passed at `ms`, 0..1, linear in time; 1 when nothing stands.
    double wholeMs() const { return m_wholeMs; }
    double standingProgressAt(double ms) const;

    static double ease(double t);
    static Clock monotonicClock();

    // Frames follow the display: one frame per refresh, on a grid of exact
    // (fractional) intervals from the start of the course, so a 60 Hz
    // display gets 60 frames a second, never 62.5.
    static double frameIntervalMs(double refreshHz);
    // The first point of the grid (origin + k * interval, k >= 1) after
    // `nowMs`: when a frame drawn now will be shown.
    static double nextPresentationMs(double nowMs, double originMs, double intervalMs);
    // Whole milliseconds a timer waits for `deadlineMs`, rounded up, so it
    // never wakes before it.
    static int msUntil(double deadlineMs, double nowMs);

private:
    Clock m_clock;
    int m_step = 4;
    int m_delay = 25;
    bool m_started = false;
    bool m_stopped = false;
    bool m_completionTaken = false;
    qint64 m_startMs = 0;
    double m_courseMs = 0;
    qint64 m_standingMs = 0;
    double m_wholeMs = 0; // when the standing time began, by the clock
};
