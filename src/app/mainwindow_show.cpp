// The main window's ways into the slide show.
#include "app/mainwindow.h"

#include "app/appstate.h"
#include "dialogs/effectsdialog.h"
#include "dialogs/optionsdialog.h"
#include "show/showhost.h"
#include "show/showwindow.h"

#include <QPointer>

namespace
{

// The show's view of this window. It holds the window weakly: a show that
// outlives it at shutdown finds nothing to return to.
class MainShowHost : public ShowHost
{
public:
    explicit MainShowHost(MainWindow* main)
        : m_main(main)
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
    void openEffectsDialog(QWidget* over) override
    {
        if (m_main)
            ShowEffectsDialog(m_main->state().settings, m_main->state().appFolder, over);
    }
    void openOptionsDialog(QWidget* over) override
    {
        if (m_main)
            ShowOptionsDialog(
                m_main->state().settings, m_main->state().appFolder, m_main->state().currentFolder, over);
    }

private:
    QPointer<MainWindow> m_main;
};

} // namespace

void MainWindow::startShow()
{
    if (m_showWindow)
        return; // one show at a time
    auto* show = new ShowWindow(m_state.settings, std::make_unique<MainShowHost>(this));
    m_showWindow = show;
    hide();
    show->startShow();
}

void MainWindow::requestShow()
{
    if (m_scanning || pictureCount() == 0)
        return;
    if (previewPending()) {
        m_showWhenRead = true; // onPreviewLoaded starts it if the picture is read
        return;
    }
    // The action is enabled exactly when the selected picture was read; a
    // picture that cannot be read never opens the show (the pane says why).
    if (startShowAction->isEnabled())
        startShow();
}

void MainWindow::pictureViewDoubleClicked()
{
    requestShow();
}

void MainWindow::pictureViewKeyTyped(int key)
{
    if (key == 13)
        requestShow();
}
