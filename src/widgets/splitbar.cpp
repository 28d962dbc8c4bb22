#include "widgets/splitbar.h"

#include <QMouseEvent>

Splitbar::Splitbar(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent)
{
    setCursor(orientation == Qt::Vertical ? Qt::SizeHorCursor : Qt::SizeVerCursor);
}

void Splitbar::mousePressEvent(QMouseEvent* event)
{
    // Taking the press keeps the following moves coming here, wherever the
    // pointer goes, until the button is released.
    event->accept();
}

void Splitbar::mouseMoveEvent(QMouseEvent* event)
{
    emit dragged(event->position().toPoint(), event->buttons());
    event->accept();
}
