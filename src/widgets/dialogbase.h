#pragma once

#include <QDialog>
#include <QFont>

// What the program's dialogs share: a fixed single border without minimise
// or maximise box, a client area designed in twips, the designed font,
// centred on the screen, and no dialog-wide Esc (none of them has a cancel
// button).
class DialogBase : public QDialog
{
    Q_OBJECT
public:
    DialogBase(QWidget* owner, const QString& objectName, const QString& caption);

    // Designed twips in this window's pixels, at the screen's logical dpi.
    int px(double twips) const;
    // Places `w` at left, top, width, height in twips of its parent.
    void place(QWidget* w, double left, double top, double width, double height) const;
    // Fixes the client area to the designed size.
    void setClientTwips(double width, double height);
    void setClientPixels(int width, int height);

    // Gives a control its designed name and the name accessibility tools read.
    template <class W> static W* named(W* w, const char* name, const QString& accessible)
    {
        w->setObjectName(QString::fromLatin1(name));
        w->setAccessibleName(accessible);
        return w;
    }

    // "MS Sans Serif" at `points`, or the nearest sans face the system has.
    static QFont designFont(double points);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool m_shownOnce = false;
};
