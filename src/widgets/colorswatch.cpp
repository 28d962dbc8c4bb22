#include "widgets/colorswatch.h"

#include <QPainter>

ColorSwatch::ColorSwatch(QWidget* parent)
    : QWidget(parent)
{
}

void ColorSwatch::setColorValue(qint32 bgr)
{
    m_value = bgr;
    update();
}

void ColorSwatch::setColor(const QColor& color)
{
    setColorValue(toValue(color));
}

QColor ColorSwatch::toColor(qint32 bgr)
{
    const quint32 v = quint32(bgr);
    return QColor(int(v & 0xff), int((v >> 8) & 0xff), int((v >> 16) & 0xff));
}

qint32 ColorSwatch::toValue(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return qint32(quint32(rgb.red()) | (quint32(rgb.green()) << 8) | (quint32(rgb.blue()) << 16));
}

void ColorSwatch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), toColor(m_value));
    // A thin sunken edge, as a picture box has.
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(0, 0, width() - 1, 0);
    p.drawLine(0, 0, 0, height() - 1);
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(width() - 1, 1, width() - 1, height() - 1);
    p.drawLine(1, height() - 1, width() - 1, height() - 1);
}
