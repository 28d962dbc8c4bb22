// The main window's ways into the slide show.
#include "formmain.h"

void FormMain::StartSlideShow() {}

void FormMain::Menu_Start_Click()
{
    StartSlideShow();
}

void FormMain::ListView1_DblClick() {}

void FormMain::ListView1_KeyPress(int) {}
