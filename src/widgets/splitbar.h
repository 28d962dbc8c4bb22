#pragma once

#include <QWidget>

// An invisible splitter area: it shows its sizing pointer and reports the
// pointer's moves, with the buttons held, while the mouse is pressed on it.
class Splitbar : public QWidget
{
    Q_OBJECT
public:
    Splitbar(Qt::Orientation orientation, QWidget* parent);

signals:
    // `pos` in pixels from the splitter's own top left corner.
    void dragged(QPoint pos, Qt::MouseButtons buttons);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};
