#include "show/showkeys.h"

#include <gtest/gtest.h>

namespace
{

using Op = ShowOperation;
constexpr auto None = Qt::NoModifier;
constexpr auto Ctrl = Qt::ControlModifier;
constexpr auto Alt = Qt::AltModifier;
constexpr auto Shift = Qt::ShiftModifier;
constexpr auto Keypad = Qt::KeypadModifier;

struct Row {
    int key;
    Qt::KeyboardModifiers modifiers;
    Op show; // on the show window
    Op toolbar; // on the toolbar window
};

const Row rows[] = {
    { Qt::Key_Escape, None, Op::CloseShow, Op::CloseToolbar },
    { Qt::Key_Escape, Ctrl | Shift, Op::CloseShow, Op::CloseToolbar },
    { Qt::Key_Escape, Alt, Op::CloseShow, Op::CloseToolbar },
    { Qt::Key_F4, Alt, Op::CloseShow, Op::None },
    { Qt::Key_F4, None, Op::None, Op::None },
    { Qt::Key_F4, Alt | Shift, Op::None, Op::None },
    { Qt::Key_F4, Ctrl, Op::None, Op::None },
    { Qt::Key_PageUp, None, Op::Prev, Op::Prev },
    { Qt::Key_PageUp, Ctrl | Alt | Shift, Op::Prev, Op::Prev },
    { Qt::Key_PageUp, Keypad, Op::Prev, Op::Prev },
    { Qt::Key_PageDown, None, Op::Next, Op::Next },
    { Qt::Key_PageDown, Shift, Op::Next, Op::Next },
    { Qt::Key_E, Ctrl, Op::Select, Op::Select },
    { Qt::Key_H, Ctrl, Op::Toolbar, Op::CloseToolbar },
    { Qt::Key_O, Ctrl, Op::Options, Op::Options },
    { Qt::Key_S, Ctrl, Op::Start, Op::Start },
    { Qt::Key_T, Ctrl, Op::Stop, Op::Stop },
    { Qt::Key_X, Ctrl, Op::Exit, Op::Exit },
    { Qt::Key_S, Ctrl | Keypad, Op::Start, Op::Start },
    // Exactly Ctrl: with another modifier, or with none, nothing happens.
    { Qt::Key_S, Ctrl | Shift, Op::None, Op::None },
    { Qt::Key_S, Ctrl | Alt, Op::None, Op::None },
    { Qt::Key_S, Alt, Op::None, Op::None },
    { Qt::Key_S, None, Op::None, Op::None },
    { Qt::Key_S, Shift, Op::None, Op::None },
    { Qt::Key_S, Ctrl | Qt::MetaModifier, Op::None, Op::None },
    { Qt::Key_H, None, Op::None, Op::None },
    { Qt::Key_H, Ctrl | Shift, Op::None, Op::None },
    { Qt::Key_X, Alt, Op::None, Op::None },
    { Qt::Key_T, None, Op::None, Op::None },
    // Keys without a row.
    { Qt::Key_A, Ctrl, Op::None, Op::None },
    { Qt::Key_Return, None, Op::None, Op::None },
    { Qt::Key_Space, None, Op::None, Op::None },
    { Qt::Key_Left, None, Op::None, Op::None },
};

} // namespace

TEST(ShowKeys, Table)
{
    for (const Row& row : rows) {
        EXPECT_EQ(ShowKeys::ShowWindowKey(row.key, row.modifiers), row.show)
            << "show window, key " << std::hex << row.key << " modifiers " << row.modifiers.toInt();
        EXPECT_EQ(ShowKeys::ToolbarKey(row.key, row.modifiers), row.toolbar)
            << "toolbar, key " << std::hex << row.key << " modifiers " << row.modifiers.toInt();
    }
}
