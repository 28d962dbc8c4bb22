// The main window's ways into the slide show.
#include "app/mainwindow.h"

#include "settings/appstate.h"
#include "show/showwindow.h"
#include "show/showhost.h"
#include "dialogs/effectsdialog.h"
#include "dialogs/optionsdialog.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace
{

// The show's view of this window. It holds the window weakly: a show that
// outlives it at shutdown finds nothing to return to.
class MainShowHost : public ShowHost
{
public:
    MainShowHost(MainWindow* main, QMenu* menu)
        : m_main(main)
        , m_menu(menu)
    {
    }
    int pictureCount() const override { return m_main ? m_main->pictureCount() : 0; }
    int selectedIndex() const override { return m_main ? m_main->selectedIndex() : 0; }
    QString pictureTag(int index) const override { return m_main ? m_main->pictureTag(index) : QString(); }
    QWidget* window() const override { return m_main.data(); }
    void selectPicture(int index) override
    {
        if (m_main)
            m_main->selectPicture(index);
    }
    QMenu* popupMenu() const override { return m_menu.data(); }
    void openEffectsDialog(QWidget* over) override
    {
        if (m_main)
            ShowEffectsDialog(m_main->state().SlideShowSettings, m_main->state().AppFolder, over);
    }
    void openOptionsDialog(QWidget* over) override
    {
        if (m_main)
            ShowOptionsDialog(m_main->state().SlideShowSettings, m_main->state().AppFolder, m_main->state().CurrentFolder, over);
    }

private:
    QPointer<MainWindow> m_main;
    QPointer<QMenu> m_menu;
};

} // namespace

void MainWindow::StartSlideShow()
{
    if (m_showWindow)
        return; // one show at a time
    auto* show = new ShowWindow(m_state, std::make_unique<MainShowHost>(this, X_Menu));
    m_showWindow = show;

    // X_Menu's items call the running show's operations; the connections go
    // with the show window.
    struct Item {
        const char* name;
        void (ShowWindow::*operation)();
    };
    static const Item items[] = {
        { "X_start", &ShowWindow::Menu_Start_Clickx },
        { "X_stop", &ShowWindow::Menu_Stop_Clickx },
        { "x_Prev", &ShowWindow::Menu_Prev_Clickx },
        { "x_Next", &ShowWindow::Menu_Next_Clickx },
        { "X_toolbar", &ShowWindow::Menu_Toolbar_Clickx },
        { "X_select", &ShowWindow::Menu_Select_Clickx },
        { "X_options", &ShowWindow::Menu_Options_Clickx },
        { "X_Exit", &ShowWindow::Menu_Exit_Clickx },
    };
    for (const Item& item : items) {
        if (auto* action = X_Menu->findChild<QAction*>(QString::fromLatin1(item.name)))
            connect(action, &QAction::triggered, show, item.operation);
    }

    hide();
    show->Form_Load();
}

void MainWindow::Menu_Start_Click()
{
    StartSlideShow();
}

void MainWindow::ListView1_DblClick()
{
    if (pictureCount() >= 1)
        StartSlideShow();
}

void MainWindow::ListView1_KeyPress(int key)
{
    if (key == 13 && pictureCount() >= 1)
        StartSlideShow();
}
