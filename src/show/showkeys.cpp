/*
 * Maps a key and its modifiers to one show action. The show window and the toolbar share the same
 * rules, except that only the window closes on Alt+F4. wheelSteps turns wheel angles into whole
 * steps and keeps the remainder in the caller's counter.
 */
#include "show/showkeys.h"

namespace
{

// The keypad flag says where a key sits, not what the user held.
Qt::KeyboardModifiers held(Qt::KeyboardModifiers modifiers)
{
    // Dropping the keypad flag lets keypad keys match the same rules as the main keys.
    return modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

ShowKeys::KeyRule common(int key, Qt::KeyboardModifiers modifiers)
{
    if (held(modifiers) == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_Space:
            return ShowKeys::KeyRule::PauseResume;
        case Qt::Key_Left:
            return ShowKeys::KeyRule::StepBack;
        case Qt::Key_Right:
            return ShowKeys::KeyRule::StepOn;
        default:
            break;
        }
    }
    // Plus is a shifted key on many keyboards: Shift may be held.
    if ((held(modifiers) & ~Qt::ShiftModifier) == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            return ShowKeys::KeyRule::ZoomIn;
        case Qt::Key_Minus:
            return ShowKeys::KeyRule::ZoomOut;
        case Qt::Key_1:
            return held(modifiers) == Qt::NoModifier ? ShowKeys::KeyRule::ActualSize
                                                     : ShowKeys::KeyRule::None;
        case Qt::Key_0:
            return held(modifiers) == Qt::NoModifier ? ShowKeys::KeyRule::FitScreen : ShowKeys::KeyRule::None;
        default:
            break;
        }
    }
    // Reached whatever is held, so Esc and the page keys work with any modifiers.
    switch (key) {
    case Qt::Key_Escape:
        return ShowKeys::KeyRule::Close;
    case Qt::Key_PageUp:
        return ShowKeys::KeyRule::Previous;
    case Qt::Key_PageDown:
        return ShowKeys::KeyRule::Next;
    default:
        return ShowKeys::KeyRule::None;
    }
}

} // namespace

namespace ShowKeys
{

KeyRule showWindowRule(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_F4 && held(modifiers) == Qt::AltModifier)
        return KeyRule::Close;
    return common(key, modifiers);
}

KeyRule toolbarRule(int key, Qt::KeyboardModifiers modifiers)
{
    return common(key, modifiers);
}

int wheelSteps(int& pending, int angleDelta)
{
    constexpr int Notch = 120;
    pending += angleDelta;
    // Example: pending 0, delta 200 gives 1 notch, leaves 80 and returns -1. A further -300 makes
    // -220: -1 notch, leaves -100, returns 1.
    const int notches = pending / Notch; // whole notches, towards zero
    pending -= notches * Notch;
    return -notches;
}

} // namespace ShowKeys
