#pragma once

#include <Qt>

// The keys of the show that a shortcut cannot express, since a shortcut
// names one exact set of modifiers: Esc with any modifiers, and Page Up and
// Page Down with any modifiers. Alt+F4 closes the show window too, for
// window managers that leave a frameless window alone.
namespace ShowKeys
{

enum class KeyRule {
    None,
    Close, // close the window the key was pressed on
    Previous,
    Next,
};

KeyRule showWindowRule(int key, Qt::KeyboardModifiers modifiers);
KeyRule toolbarRule(int key, Qt::KeyboardModifiers modifiers);

} // namespace ShowKeys
