#pragma once

#include <QDialog>
#include <QFont>
#include <QPointer>

#include <initializer_list>

// What the program's dialogs share: a fixed single border without minimise
// or maximise box, the designed font, centred on the screen, and Esc as a
// click on the dialog's Cancel or Close button.
class QAbstractButton;

class DialogBase : public QDialog
{
    Q_OBJECT
public:
    DialogBase(QWidget* owner, const QString& objectName, const QString& caption);

    // Gives a control its object name and the name accessibility tools read.
    template <class W> static W* named(W* w, const char* name, const QString& accessible)
    {
        w->setObjectName(QString::fromLatin1(name));
        w->setAccessibleName(accessible);
        return w;
    }

    // "MS Sans Serif" at `points`, or the nearest sans face the system has.
    static QFont designFont(double points);

protected:
    // The button Esc clicks; without one Esc rejects the dialog.
    void setEscapeButton(QAbstractButton* button);

    // Tab moves through `widgets` in this order.
    static void setTabOrder(std::initializer_list<QWidget*> widgets);

    // Runs once, before the first showing, when every control has its
    // font and style: the place to fit controls to what they show.
    virtual void fitToContents() { }

    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool m_shownOnce = false;
    QPointer<QAbstractButton> m_escapeButton;
};
