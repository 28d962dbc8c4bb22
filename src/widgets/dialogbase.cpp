#include "widgets/dialogbase.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QScreen>

DialogBase::DialogBase(QWidget* owner, const QString& objectName, const QString& caption)
    : QDialog(owner,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint)
{
    setObjectName(objectName);
    setAccessibleName(caption);
    setWindowTitle(caption);
    setFont(designFont(8.25));
    setSizeGripEnabled(false);
}

void DialogBase::setTabOrder(std::initializer_list<QWidget*> widgets)
{
    QWidget* previous = nullptr;
    for (QWidget* w : widgets) {
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

QFont DialogBase::designFont(double points)
{
    QFont font;
    font.setFamilies({ QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
        QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans") });
    font.setPointSizeF(points);
    return font;
}

void DialogBase::keyPressEvent(QKeyEvent* event)
{
    // Esc would reject a QDialog; these dialogs close only by their buttons
    // and the close box.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void DialogBase::showEvent(QShowEvent* event)
{
    if (!m_shownOnce) {
        // Under a style sheet a window's font no longer reaches its
        // children; hand the designed font to each control that has none
        // of its own.
        for (QWidget* child : findChildren<QWidget*>()) {
            if (!child->testAttribute(Qt::WA_SetFont))
                child->setFont(font());
        }
        m_shownOnce = true;
        fitToContents();
        if (layout())
            layout()->activate();
        QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->geometry().center());
            move(frame.topLeft());
        }
    }
    QDialog::showEvent(event);
}
