#pragma once

#include <QFrame>
#include <QImage>
#include <QRect>

class QLabel;

// The preview pane: a sunken frame that keeps showing what was last drawn
// into it until it is cleared, so repaints need nothing from outside. When
// a picture cannot be shown it says so in words instead.
class PreviewPane : public QFrame
{
    Q_OBJECT
public:
    explicit PreviewPane(QWidget* parent);

    // Shows `picture` smooth-scaled into `target` (in pixels inside the frame).
    void draw(const QImage& picture, const QRect& target);
    void clear();
    // No picture, and `text` in its place (why the picture cannot be shown,
    // or not yet).
    void showFailure(const QString& text);

    bool isBlank() const { return m_shown.isNull(); }
    QRect drawnRect() const { return m_target; } // inside the frame's contents
    const QImage& shown() const { return m_shown; }
    QString failureText() const; // empty unless a failure is shown

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_shown; // already at the drawn size
    QRect m_target;
    QLabel* m_failure = nullptr; // its own text reaches screen readers
};
