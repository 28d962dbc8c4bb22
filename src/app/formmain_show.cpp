// The main window's ways into the slide show.
#include "formmain.h"

#include "app/appstate.h"
#include "slideshow/formslideshow.h"
#include "slideshow/showhost.h"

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
    MainShowHost(FormMain* main, QMenu* menu)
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

private:
    QPointer<FormMain> m_main;
    QPointer<QMenu> m_menu;
};

} // namespace

void FormMain::StartSlideShow()
{
    if (m_showWindow)
        return; // one show at a time
    auto* show = new FormSlideShow(m_state, std::make_unique<MainShowHost>(this, X_Menu));
    m_showWindow = show;

    // X_Menu's items call the running show's operations; the connections go
    // with the show window.
    struct Item {
        const char* name;
        void (FormSlideShow::*operation)();
    };
    static const Item items[] = {
        { "X_start", &FormSlideShow::Menu_Start_Clickx },
        { "X_stop", &FormSlideShow::Menu_Stop_Clickx },
        { "x_Prev", &FormSlideShow::Menu_Prev_Clickx },
        { "x_Next", &FormSlideShow::Menu_Next_Clickx },
        { "X_toolbar", &FormSlideShow::Menu_Toolbar_Clickx },
        { "X_select", &FormSlideShow::Menu_Select_Clickx },
        { "X_options", &FormSlideShow::Menu_Options_Clickx },
        { "X_Exit", &FormSlideShow::Menu_Exit_Clickx },
    };
    for (const Item& item : items) {
        if (auto* action = X_Menu->findChild<QAction*>(QString::fromLatin1(item.name)))
            connect(action, &QAction::triggered, show, item.operation);
    }

    hide();
    show->Form_Load();
}

void FormMain::Menu_Start_Click()
{
    StartSlideShow();
}

void FormMain::ListView1_DblClick()
{
    if (pictureCount() >= 1)
        StartSlideShow();
}

void FormMain::ListView1_KeyPress(int key)
{
    if (key == 13 && pictureCount() >= 1)
        StartSlideShow();
}
