#include "show/showkeys.h"

namespace
{

// The keypad flag says where a key sits, not what the user held.
Qt::KeyboardModifiers held(Qt::KeyboardModifiers modifiers)
{
    return modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

ShowKeys::KeyRule common(int key)
{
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
    return common(key);
}

KeyRule toolbarRule(int key, Qt::KeyboardModifiers)
{
    return common(key);
}

} // namespace ShowKeys
