// The main window's commands that open the dialogs and the help.
#include "app/mainwindow.h"

#include "app/appstate.h"
#include "dialogs/aboutdialog.h"
#include "dialogs/effectsdialog.h"
#include "dialogs/helpwindow.h"
#include "dialogs/optionsdialog.h"
#include "settings/preferences.h"
#include "widgets/skin.h"

void MainWindow::openEffectsDialog()
{
    ShowEffectsDialog(m_state.settings, m_state.appFolder, m_state.settingsLocation, this);
}

void MainWindow::openOptionsDialog()
{
    // The list follows a changed preference by itself (PreferenceStore::changed).
    ShowOptionsDialog(
        m_state.settings, m_state.preferences, m_state.settingsLocation, m_state.currentFolder, this);
}

void MainWindow::openHelpContents()
{
    // One help window, brought back to the front when asked for again.
    auto* help = findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!help) {
        help = new HelpWindow(this);
        ApplySkin(help);
        // It first opens over the middle of this window (the two frames
        // alike); later the user's place stays.
        QRect area(QPoint(0, 0), help->size());
        area.moveCenter(geometry().center());
        help->setGeometry(area);
    }
    help->openFile(m_state.appFolder + QStringLiteral("help.html"));
    help->show();
    help->raise();
    help->activateWindow();
}

void MainWindow::openAbout()
{
    ShowAboutBox(this);
}
