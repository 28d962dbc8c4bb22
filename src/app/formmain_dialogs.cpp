// The main window's commands that open the dialogs and the help.
#include "formmain.h"

#include "about/formabout.h"
#include "app/appstate.h"
#include "app/helpwindow.h"
#include "app/skin.h"
#include "settings/formoption.h"
#include "slideshow/formeffects.h"

void FormMain::Menu_Trans_Click()
{
    ShowEffectsDialog(m_state, this);
}

void FormMain::Menu_Options_Click()
{
    ShowOptionsDialog(m_state, this);
}

void FormMain::Menu_Contents_Click()
{
    // One help window, brought back to the front when asked for again.
    auto* help = findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!help) {
        help = new HelpWindow(this);
        ApplySkin(help);
    }
    help->openFile(m_state.AppFolder + QStringLiteral("help.html"));
    help->show();
    help->raise();
    help->activateWindow();
}

void FormMain::Menu_About_Click()
{
    ShowAboutBox(this);
}
