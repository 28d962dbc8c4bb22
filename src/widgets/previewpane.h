#pragma once

#include <QFrame>
#include <QImage>
#include <QRect>

// The preview pane: a sunken frame that keeps showing what was last drawn
// into it until it is cleared, so repaints need nothing from outside.
class PreviewPane : public QFrame
{
    Q_OBJECT
public:
    explicit PreviewPane(QWidget* parent);

    // Shows `picture` smooth-scaled into `target` (in pixels inside the frame).
    void draw(const QImage& picture, const QRect& target);
    void clear();

    bool isBlank() const { return m_shown.isNull(); }
    QRect drawnRect() const { return m_target; } // inside the frame's contents
    const QImage& shown() const { return m_shown; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_shown; // already at the drawn size
    QRect m_target;
};
