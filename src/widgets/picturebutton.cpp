#include "widgets/picturebutton.h"

#include <QAction>
#include <QMouseEvent>
#include <QPainter>

PictureButton::PictureButton(const QPixmap& released, const QPixmap& pressed, QWidget* parent)
    : QWidget(parent)
    , m_released(released)
    , m_pressed(pressed)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::PointingHandCursor);
}

void PictureButton::setAction(QAction* action)
{
    if (m_action)
        disconnect(this, &PictureButton::clicked, m_action, &QAction::trigger);
    m_action = action;
    if (m_action)
        connect(this, &PictureButton::clicked, m_action, &QAction::trigger);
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
        emit clicked();
    event->accept();
}
