#include "widgets/previewpane.h"

#include <QPainter>

PreviewPane::PreviewPane(QWidget* parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Dark)); // the button shadow colour
    setPalette(pal);
}

void PreviewPane::draw(const QImage& picture, const QRect& target)
{
    m_target = target;
    if (picture.isNull() || target.isEmpty()) {
        m_shown = QImage();
    } else if (picture.size() == target.size()) {
        m_shown = picture;
    } else {
        // Scale once here rather than at every repaint.
        const qreal dpr = devicePixelRatioF();
        m_shown = picture.scaled(target.size() * dpr, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_shown.setDevicePixelRatio(dpr);
    }
    update();
}

void PreviewPane::clear()
{
    m_shown = QImage();
    m_target = QRect();
    update();
}

void PreviewPane::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (m_shown.isNull())
        return;
    QPainter p(this);
    p.setClipRect(contentsRect());
    p.drawImage(m_target.topLeft() + contentsRect().topLeft(), m_shown);
}
