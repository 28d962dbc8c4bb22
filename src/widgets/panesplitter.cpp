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
        if (event->buttons() == Qt::LeftButton)
            QSplitterHandle::mousePressEvent(event);
        else
            event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (event->buttons() == Qt::LeftButton)
            QSplitterHandle::mouseMoveEvent(event);
        else
            event->accept();
    }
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
