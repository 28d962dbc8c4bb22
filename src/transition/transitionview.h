#pragma once

#include "base/placement.h"

#include <QColor>
#include <QImage>
#include <QWidget>

// Draws a backdrop and brings pictures in on it with an effect, paced to the
// display. The show window hosts one full-screen view, the effects dialog a
// small one. It reads no files: pictures come in decoded, at the size they
// are shown.
//
// Pacing: step s (1..100) is the share of the course covered per 20 ms
// tick, so a course lasts 100/s ticks (4: half a second). Frames follow the
// display's refresh; each frame's progress is that of the moment it will be
// shown, from a monotonic clock. Delay d (0..1000) is how long the finished
// picture stands, in tenths of a second, before standingOver().
class TransitionView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int step READ step WRITE setStep)
    Q_PROPERTY(int delay READ delay WRITE setDelay)
    Q_PROPERTY(int effect READ effect WRITE setEffect)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(int backgroundStyle READ backgroundStyle WRITE setBackgroundStyle)
public:
    enum class Phase {
        Still, // nothing under way: the scene on screen stands
        Course, // the frames of a course are being drawn
        Landing, // the course is over and whole on screen; courseFinished() is due
        Standing, // the picture stands for the delay
        Stopped, // held by stop(); nothing more until the next bringIn()
    };
    Q_ENUM(Phase)

    explicit TransitionView(QWidget* parent = nullptr);
    ~TransitionView() override;

    // Brings `picture` in with `effect` from the scene on screen (from the
    // mix on screen when a course is under way), placed by placement(); a
    // null picture brings in the bare backdrop. courseFinished() and then
    // standingOver() follow, always from the event loop, never from here.
    void bringIn(const QImage& picture, int effect);
    // Holds the screen: a course under way shows its picture whole at once,
    // and nothing more is reported until the next bringIn().
    void stop();
    Phase phase() const;
    // Puts `picture` in place of the picture on screen, with no course: the
    // same picture decoded again (in other colours), so the same size. The
    // phase and its timing go on. False, changing nothing, while a course
    // runs or when nothing or a picture of another size is on screen.
    bool replacePicture(const QImage& picture);

    // Makes the full-size buffers for the view's size now (the first write
    // to fresh memory is slow), so the first frame of a show that is about
    // to appear does not pay for them.
    void prepareBuffers();
    // The view's size in device pixels: what pictures are decoded for.
    QSize sceneSize() const;

    // The picture behind the slides, decoded for sceneSize() and
    // backgroundStyle(); null leaves the colour alone. A course under way
    // goes on with the scenes it has; the picture joins the next.
    void setBackgroundPicture(const QImage& picture);
    int backgroundStyle() const; // Scene::BackStyle
    void setBackgroundStyle(int style);
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor& color);

    Scene::Placement placement() const;
    void setPlacement(const Scene::Placement& placement);
    // The slow zoom and pan of a standing picture, in per cent of its
    // resting size (SlowZoom): 100, the default, stands still; clamped to
    // 100..130. It starts with the next picture; nothing moves at Delay 0.
    int slowZoom() const;
    void setSlowZoom(int amountPercent);
    // How far the picture on screen is in its motion, 0..1.
    double motionProgress() const;
    // The part of the picture on screen (of the one coming in, mid-course)
    // that fills its resting place now, in its pixels: all of it unless
    // the slow zoom has moved it; empty with no picture.
    QRectF shownPart() const;

    int step() const;
    void setStep(int step); // clamped to 1..100
    int delay() const;
    void setDelay(int delay); // clamped to 0..1000
    int effect() const; // 1..Effects::Count; any other number is a cut
    void setEffect(int number);
    // How long a picture takes from bringIn() to standingOver() at the
    // step and delay in force: the course and the standing time.
    double showingMs() const;

    // A copy of the frame on screen, in device pixels.
    QImage frame() const;
    // Frames drawn straight into the window's backing store, and frames
    // that had to be drawn elsewhere and copied there.
    int framesDrawnInPlace() const;
    int framesCopied() const;

signals:
    // The picture brought in last is whole on screen.
    void courseFinished();
    // It has stood for the delay.
    void standingOver();
    void clicked();
    void rightClicked();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Private;
    Private* d;
};
