#pragma once

#include <QIcon>
#include <QList>
#include <QWidget>

struct AppState;
class ShowWindow;
class QToolBar;

// The small floating toolbar over the show. It keeps AppState::ToolbarShown
// true exactly while it is open, whatever route closes it.
class ShowToolbar : public QWidget
{
    Q_OBJECT
public:
    ShowToolbar(AppState& state, ShowWindow* show);
    ~ShowToolbar() override;

    // Presses the button at `index` (1 to 8, 5 being the separator).
    void Toolbar1_ButtonClick(int index);

    QToolBar* Toolbar1 = nullptr;
    QList<QIcon> ImageList1;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handleKey(QKeyEvent* event);
    void closed();

    AppState& m_state;
    ShowWindow* m_show;
    bool m_open = true;
};

// The pictures of the toolbar buttons, painted at `size` pixels: start, stop,
// previous, next, effects, options, exit.
QList<QIcon> ToolbarImages(int size = 16);
