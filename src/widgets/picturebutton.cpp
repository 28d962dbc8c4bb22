/*
 * Makes two pixmaps act as a button: a press sets m_down, which picks the picture painted, and a
 * left release inside emits clicked(), as do Space, Enter and click(). setAction ties clicked() to
 * one QAction's trigger. The first button built installs an accessibility factory for the whole
 * process.
 */
#include "widgets/picturebutton.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace
{

// What a screen reader sees: a push button with a press action, where a
// plain widget would read as a filler with nothing to do.
class AccessiblePictureButton : public QAccessibleWidget
{
public:
    explicit AccessiblePictureButton(PictureButton* button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
        addControllingSignal(QStringLiteral("clicked()"));
    }
    QStringList actionNames() const override
    {
        return QStringList { pressAction() } + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override
    {
        if (name == pressAction())
            static_cast<PictureButton*>(widget())->click();
        else
            QAccessibleWidget::doAction(name);
    }
};

// Qt calls this for each object that needs an accessible interface; returning null for anything
// but a PictureButton leaves the answer to the other factories and Qt's defaults.
QAccessibleInterface* accessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("PictureButton"))
        if (auto* button = qobject_cast<PictureButton*>(object))
            return new AccessiblePictureButton(button);
    return nullptr;
}

} // namespace

PictureButton::PictureButton(const QPixmap& released, const QPixmap& pressed, QWidget* parent)
    : QWidget(parent)
    , m_released(released)
    , m_pressed(pressed)
{
    // The static's initialiser runs once, on the first button built, so the factory is installed a
    // single time.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    (void)factoryInstalled;
    // The paint event fills every pixel with white first, so Qt need not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches it; a click leaves the focus where it was, on the list.
    setFocusPolicy(Qt::TabFocus);
}

void PictureButton::setAction(QAction* action)
{
    // Undo the old connection before replacing the action, so a click never triggers an action
    // that was swapped out.
    if (m_action)
        disconnect(this, &PictureButton::clicked, m_action, &QAction::trigger);
    m_action = action;
    if (m_action)
        connect(this, &PictureButton::clicked, m_action, &QAction::trigger);
}

QSize PictureButton::sizeHint() const
{
    // Without a released picture, a fixed 52 by 48; otherwise the picture's size in logical
    // pixels, so a high-density pixmap does not double the button.
    return m_released.isNull() ? QSize(52, 48) : m_released.deviceIndependentSize().toSize();
}

void PictureButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const QPixmap& picture = m_down ? m_pressed : m_released;
    if (!picture.isNull())
        p.drawPixmap(0, 0, picture);
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        p.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}

void PictureButton::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A held key's repeats are swallowed, so holding Space gives one click.
        if (!event->isAutoRepeat())
            click();
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void PictureButton::focusInEvent(QFocusEvent* event)
{
    update();
    QWidget::focusInEvent(event);
}

void PictureButton::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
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
    // A click needs the left button released last and inside the rectangle; releasing elsewhere
    // cancels it.
    if (event->button() == Qt::LeftButton && event->buttons() == Qt::NoButton
        && rect().contains(event->position().toPoint()))
        emit clicked();
    event->accept();
}
