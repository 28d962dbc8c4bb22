#pragma once

#include <Qt>

// What a key pressed on the show window or on its toolbar asks for.
enum class ShowOperation {
    None,
    CloseShow, // close the show window; its closing steps run
    CloseToolbar, // close the toolbar window only
    Start, // Menu_Start_Clickx
    Stop, // Menu_Stop_Clickx
    Prev, // Menu_Prev_Clickx
    Next, // Menu_Next_Clickx
    Exit, // Menu_Exit_Clickx
    Toolbar, // Menu_Toolbar_Clickx
    Select, // Menu_Select_Clickx
    Options, // Menu_Options_Clickx
};

namespace ShowKeys
{

// Ctrl or Alt in a row means exactly that modifier: Ctrl+Shift+S matches
// nothing. Esc, Page Up and Page Down take any modifiers.
ShowOperation ShowWindowKey(int key, Qt::KeyboardModifiers modifiers);
ShowOperation ToolbarKey(int key, Qt::KeyboardModifiers modifiers);

} // namespace ShowKeys
