#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QAction;

// A picture that works as a button: it shows its pressed picture while any
// mouse button is held on it and reports a left click when released over it.
// A button given an action triggers it on every click. Tab reaches it and
// Space or Enter presses it; a screen reader sees a push button it can press.
class PictureButton : public QWidget
{
    Q_OBJECT
public:
    PictureButton(const QPixmap& released, const QPixmap& pressed, QWidget* parent);

    void setAction(QAction* action);
    QAction* action() const { return m_action; }
    bool isShownPressed() const { return m_down; }
    QSize sizeHint() const override;
    // Pressed by the keyboard or a screen reader: a click.
    void click() { emit clicked(); }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;

private:
    QPixmap m_released;
    QPixmap m_pressed;
    QPointer<QAction> m_action;
    bool m_down = false;
};
