#pragma once

#include <QWidget>

class ShowActions;
class QToolBar;

// The small floating toolbar over the show. Its buttons are the show's own
// actions, so they carry the same shortcuts; it also takes Esc, which closes
// it alone, and Page Up/Down with any modifiers.
class ShowToolbar : public QWidget
{
    Q_OBJECT
public:
    ShowToolbar(ShowActions& actions, QWidget* show);

    QToolBar* toolBar() const { return m_toolBar; }

signals:
    // The toolbar has closed, by whatever route.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handleKey(QKeyEvent* event);

    ShowActions& m_actions;
    QToolBar* m_toolBar = nullptr;
};
