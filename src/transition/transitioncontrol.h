#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// Draws a picture and the animated transition that brings it in. The show
// window hosts one full-screen instance, the effects dialog a small preview.
//
// Pacing: TransitionStep s (1..100) is the share of the course covered per
// 20 ms tick, so a transition lasts 100/s ticks (4: half a second). Frames
// follow the display's refresh; each frame's progress is that of the moment
// it will be shown, from a monotonic clock. TransitionDelay
// d (0..1000) is how long the finished picture stands, in tenths of a second;
// TransitionCompleted is raised when it has stood that long and the picture
// hinted next has been decoded (up to ten seconds more), so that the change
// the show makes then is seen at once.
class TransitionControl : public QWidget
{
    Q_OBJECT
public:
    explicit TransitionControl(QWidget* parent = nullptr);
    ~TransitionControl() override;

    // Runs the transition to the loaded picture with EffectNumber, then,
    // after the standing time, raises TransitionCompleted.
    void StartTransition();
    // Freezes the control; no TransitionCompleted until StartTransition.
    void StopTransition();

    // The picture to bring in next. The empty path clears it. The file is
    // read off the UI thread, so whether it loads is mostly known later: a
    // picture that cannot be read leaves the scene on screen as it is, and
    // the transition to it completes at once, with imageLoadFailed() true.
    // Returns false only when that is known already (its prefetch failed).
    bool LoadImageFile(const QString& path);
    // Hints the picture that will be loaded next, so it is decoded in time.
    void PrefetchImageFile(const QString& path);
    // Hints the picture after that one. It is decoded ahead only when
    // decodes outlast the time a picture stands, within
    // PictureSupply::HeldBytes.
    void PrefetchLaterImageFile(const QString& path);
    // Makes the full-size buffers for the control's size now (the first
    // write to fresh memory is slow), so the first frame of a show that is
    // about to appear does not pay for them.
    void prepareBuffers();
    // The picture behind the slides; false when it cannot be loaded.
    bool LoadBackgroundFile(const QString& path);

    int BackImageStyle() const; // 0 centred, 1 as 0, 2 stretched, 3 tiled
    void setBackImageStyle(int style);
    bool CenterImage() const;
    void setCenterImage(bool on);
    int TransitionStep() const;
    void setTransitionStep(int step);
    int TransitionDelay() const;
    void setTransitionDelay(int delay);
    bool StretchImage() const;
    void setStretchImage(bool on);
    bool KeepAspect() const;
    void setKeepAspect(bool on);
    int EffectNumber() const; // 1..127
    void setEffectNumber(int number);
    QColor BackColor() const;
    void setBackColor(const QColor& color);
    // A Windows colour value as the settings store it: 0x00BBGGRR.
    void setBackColorValue(qint32 bgr);

    // A copy of the frame on screen, in device pixels.
    QImage frame() const;
    // Whether the hinted picture has been decoded already.
    bool isPrefetchReady() const;
    // Whether the loaded picture is still being decoded.
    bool isDecoding() const;
    // Whether the loaded picture turned out unreadable; why, in
    // imageLoadError().
    bool imageLoadFailed() const;
    QString imageLoadError() const;
    // How many decodes were started, counting prefetches.
    int decodesStarted() const;
    // How many pictures are being decoded ahead of the one on screen (1 or 2).
    int picturesAhead() const;
    // Frames drawn straight into the window's backing store, and frames
    // that had to be drawn elsewhere and copied there.
    int framesDrawnInPlace() const;
    int framesCopied() const;

signals:
    void TransitionCompleted();
    void LeftClick();
    void RightClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Private;
    Private* d;
};
