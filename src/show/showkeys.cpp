#include "show/showkeys.h"

namespace
{

// The keypad flag says where a key sits, not what the user held.
Qt::KeyboardModifiers held(Qt::KeyboardModifiers modifiers)
{
    return modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

ShowOperation ctrlKey(int key)
{
    switch (key) {
    case Qt::Key_E:
        return ShowOperation::Select;
    case Qt::Key_O:
        return ShowOperation::Options;
    case Qt::Key_S:
        return ShowOperation::Start;
    case Qt::Key_T:
        return ShowOperation::Stop;
    case Qt::Key_X:
        return ShowOperation::Exit;
    default:
        return ShowOperation::None;
    }
}

// The rows both windows share: paging with any modifiers, Ctrl letters.
ShowOperation common(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_PageUp)
        return ShowOperation::Prev;
    if (key == Qt::Key_PageDown)
        return ShowOperation::Next;
    if (held(modifiers) == Qt::ControlModifier)
        return ctrlKey(key);
    return ShowOperation::None;
}

} // namespace

namespace ShowKeys
{

ShowOperation ShowWindowKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Escape)
        return ShowOperation::CloseShow;
    if (key == Qt::Key_F4 && held(modifiers) == Qt::AltModifier)
        return ShowOperation::CloseShow;
    if (key == Qt::Key_H && held(modifiers) == Qt::ControlModifier)
        return ShowOperation::Toolbar;
    return common(key, modifiers);
}

ShowOperation ToolbarKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Escape)
        return ShowOperation::CloseToolbar;
    if (key == Qt::Key_H && held(modifiers) == Qt::ControlModifier)
        return ShowOperation::CloseToolbar;
    return common(key, modifiers);
}

} // namespace ShowKeys
