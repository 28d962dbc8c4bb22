/*
 * Holds a colour as its stored integer value and paints it; setColor converts into that value
 * through ColorRef, and every repaint converts it back.
 */
#include "widgets/colorswatch.h"

#include "base/colorref.h"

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
    return QColor::fromRgb(ColorRef::toRgb(bgr));
}

qint32 ColorSwatch::toValue(const QColor& color)
{
    return ColorRef::fromRgb(color.rgb());
}

void ColorSwatch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), toColor(m_value));
    // A thin sunken edge, as a picture box has.
    p.setPen(palette().color(QPalette::Dark));
    // Dark top and left lines, light bottom and right ones starting a pixel in, so the box looks
    // pressed in.
    p.drawLine(0, 0, width() - 1, 0);
    p.drawLine(0, 0, 0, height() - 1);
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(width() - 1, 1, width() - 1, height() - 1);
    p.drawLine(1, height() - 1, width() - 1, height() - 1);
}
