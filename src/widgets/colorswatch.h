#pragma once

#include <QWidget>

// A picture box used as a colour swatch. It keeps the Windows colour value
// (0x00BBGGRR) it was given, so a colour passes through unchanged.
class ColorSwatch : public QWidget
{
    Q_OBJECT
public:
    explicit ColorSwatch(QWidget* parent = nullptr);

    qint32 colorValue() const { return m_value; }
    void setColorValue(qint32 bgr);
    void setColor(const QColor& color);

    static QColor toColor(qint32 bgr);
    static qint32 toValue(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qint32 m_value = 0;
};
