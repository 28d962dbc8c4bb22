#pragma once

#include <Qt>

// The keys of the show that a shortcut cannot express, since a shortcut
// names one exact set of modifiers: Esc with any modifiers, and Page Up and
// Page Down with any modifiers. Alt+F4 closes the show window too, for
// window managers that leave a frameless window alone. Space, Left and Right
// (alone, on the keypad too) are the keys people try first in any show:
// they pause and resume, and step back and on also while playing. Plus,
// minus, 1 and 0 (on the keypad too) zoom for a closer look, as in any
// picture viewer.
namespace ShowKeys
{

enum class KeyRule {
    None,
    Close, // close the window the key was pressed on
    Previous, // only while stopped
    Next,
    PauseResume,
    StepBack, // also while playing
    StepOn,
    ZoomIn, // + or =, on the keypad too
    ZoomOut, // -
    ActualSize, // 1
    FitScreen, // 0
};

KeyRule showWindowRule(int key, Qt::KeyboardModifiers modifiers);
KeyRule toolbarRule(int key, Qt::KeyboardModifiers modifiers);

// The wheel's turns as steps: `pending` gathers the angle (eighths of a
// degree) until a notch of 120 is full, so fine-grained touchpads step as
// often as a wheel. Returns the steps to take: negative back (the wheel
// turned away from the user), positive on.
int wheelSteps(int& pending, int angleDelta);

} // namespace ShowKeys
