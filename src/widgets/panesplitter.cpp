#include "widgets/panesplitter.h"

#include <QMouseEvent>

namespace
{

class GapHandle : public QSplitterHandle
{
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    void paintEvent(QPaintEvent*) override { } // the panes' background shows through

    // A right-button or two-button drag moves nothing.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->buttons() == Qt::LeftButton) {
            m_pressed = true;
            const QPoint at = event->position().toPoint();
            m_grabOffset = orientation() == Qt::Horizontal ? at.x() : at.y();
            QSplitterHandle::mousePressEvent(event);
        } else {
            event->accept();
        }
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (event->buttons() == Qt::LeftButton)
            QSplitterHandle::mouseMoveEvent(event);
        else
            event->accept();
    }
    // A quick drag may end before the last move has been seen: the release
    // moves the splitter to where the button came up (or to the bound on
    // the way there).
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && event->buttons() == Qt::NoButton && m_pressed) {
            const QPoint at = splitter()->mapFromGlobal(event->globalPosition().toPoint());
            const int pos = (orientation() == Qt::Horizontal ? at.x() : at.y()) - m_grabOffset;
            moveSplitter(closestLegalPosition(pos));
        }
        m_pressed = false;
        QSplitterHandle::mouseReleaseEvent(event);
    }

private:
    bool m_pressed = false;
    int m_grabOffset = 0; // the pointer's distance from the handle's start when pressed
};

} // namespace

PaneSplitter::PaneSplitter(Qt::Orientation orientation, QWidget* parent)
    : QSplitter(orientation, parent)
{
    setChildrenCollapsible(false);
}

QSplitterHandle* PaneSplitter::createHandle()
{
    return new GapHandle(orientation(), this);
}
