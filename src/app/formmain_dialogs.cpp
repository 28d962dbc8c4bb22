// The main window's commands that open the dialogs and the help.
#include "formmain.h"

void FormMain::Menu_Trans_Click() {}
void FormMain::Menu_Options_Click() {}
void FormMain::Menu_Contents_Click() {}
void FormMain::Menu_About_Click() {}
