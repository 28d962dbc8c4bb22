#pragma once

#include <QPixmap>
#include <QWidget>

// A picture that works as a button: it shows its pressed picture while any
// mouse button is held on it and reports a left click when released over it.
class PictureButton : public QWidget {
    Q_OBJECT
public:
    PictureButton(int index, const QPixmap& released, const QPixmap& pressed, QWidget* parent);

    int index() const { return m_index; }
    bool isShownPressed() const { return m_down; }
    QSize sizeHint() const override;

signals:
    void clicked(int index);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    int m_index;
    QPixmap m_released;
    QPixmap m_pressed;
    bool m_down = false;
};
