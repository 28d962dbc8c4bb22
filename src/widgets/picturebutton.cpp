#include "widgets/picturebutton.h"

#include <QMouseEvent>
#include <QPainter>

PictureButton::PictureButton(int index, const QPixmap& released, const QPixmap& pressed,
                             QWidget* parent)
    : QWidget(parent), m_index(index), m_released(released), m_pressed(pressed)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::PointingHandCursor);
}

QSize PictureButton::sizeHint() const
{
    return m_released.isNull() ? QSize(52, 48) : m_released.deviceIndependentSize().toSize();
}

void PictureButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const QPixmap& picture = m_down ? m_pressed : m_released;
    if (!picture.isNull())
        p.drawPixmap(0, 0, picture);
}

void PictureButton::mousePressEvent(QMouseEvent* event)
{
    m_down = true;
    update();
    event->accept();
}

void PictureButton::mouseReleaseEvent(QMouseEvent* event)
{
    // The picture comes back whichever button is released, wherever the pointer is.
    m_down = false;
    update();
    if (event->button() == Qt::LeftButton && event->buttons() == Qt::NoButton
        && rect().contains(event->position().toPoint()))
        emit clicked(m_index);
    event->accept();
}
