#include "widgets/dialogbase.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QScreen>

DialogBase::DialogBase(QWidget* owner, const QString& objectName, const QString& caption)
    : QDialog(owner,
        // Customised: a title and a close box, and no maximise box that a
        // window manager would offer a fixed-size dialog otherwise.
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
            | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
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

void DialogBase::setEscapeButton(QAbstractButton* button)
{
    m_escapeButton = button;
}

void DialogBase::keyPressEvent(QKeyEvent* event)
{
    // Esc means Cancel (or Close): the button's own handler runs, so that
    // Esc does exactly what a click on it does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        if (m_escapeButton && m_escapeButton->isEnabled())
            m_escapeButton->click();
        else if (!m_escapeButton)
            reject();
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
