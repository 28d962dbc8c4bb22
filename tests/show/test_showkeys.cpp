/*
 * Checks how the slide show's keys, menu, toolbar and mouse wheel map onto the commands of
 * ShowActions. A table of keys and modifiers is resolved twice: once against the show window's
 * actions from all() with its key rule, and once against the toolbar window's buttons and own
 * actions with the toolbar rule. Each result is compared with the expected action name. Other
 * tests check the popup menu's captions against the toolbar's tooltips, the wheel's notch counting
 * through a pending remainder, and handleKey triggering a command or closing the window. The last
 * test checks that commands() gives each action one unique name and each key rule to at most one
 * command.
 */
#include "show/showactions.h"
#include "show/showkeys.h"
#include "show/showtoolbar.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <vector>

namespace
{

// Short aliases keep each row of the key table on one line.
constexpr auto None = Qt::NoModifier;
constexpr auto Ctrl = Qt::ControlModifier;
constexpr auto Alt = Qt::AltModifier;
constexpr auto Shift = Qt::ShiftModifier;
constexpr auto Keypad = Qt::KeypadModifier;

using KeyRule = ShowKeys::KeyRule;
using RuleFor = KeyRule (*)(int, Qt::KeyboardModifiers);

// What a key does in a window carrying `reachable`: an action's shortcut
// first, as Qt matches them (exact modifiers, the keypad flag aside), then
// the window's key rule through the commands' table. Answers the action's
// name, "close", or "".
QString resolve(const QList<QAction*>& reachable, RuleFor rule, int key, Qt::KeyboardModifiers modifiers)
{
    // For example, S with Ctrl|Keypad builds Ctrl+S here, so that row reaches startAction through
    // its shortcut.
    const QKeySequence pressed(QKeyCombination(modifiers & ~Qt::KeypadModifier, Qt::Key(key)));
    // The first matching action wins, so the order of `reachable` decides between duplicate
    // shortcuts.
    for (QAction* action : reachable)
        if (action->shortcuts().contains(pressed))
            return action->objectName();
    // The rule gets the unmasked modifiers, so it can still tell keypad keys apart, as with 0 from
    // the keypad giving fitScreenAction.
    const KeyRule found = rule(key, modifiers);
    // Close has no command in the table, so it is answered before the lookup.
    if (found == KeyRule::Close)
        return QStringLiteral("close");
    // Excluding None keeps a key without a rule from matching commands that have no rule. Ctrl+A
    // finds no shortcut, gets None, and so ends as "".
    for (const ShowActions::Command& command : ShowActions::commands())
        if (found != KeyRule::None && command.keyRule == found)
            return QString::fromLatin1(command.name);
    return QString();
}

// An empty string in either column means the key does nothing on that window.
struct Row {
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* show; // on the show window
    const char* toolbar; // on the toolbar window
};

// The two columns differ only for Alt+F4, which closes the show window but not the toolbar window.
const Row rows[] = {
    { Qt::Key_Escape, None, "close", "close" },
    { Qt::Key_Escape, Ctrl | Shift, "close", "close" },
    { Qt::Key_Escape, Alt, "close", "close" },
    { Qt::Key_F4, Alt, "close", "" },
    { Qt::Key_F4, None, "", "" },
    { Qt::Key_F4, Alt | Shift, "", "" },
    { Qt::Key_F4, Ctrl, "", "" },
    { Qt::Key_PageUp, None, "previousAction", "previousAction" },
    { Qt::Key_PageUp, Ctrl | Alt | Shift, "previousAction", "previousAction" },
    { Qt::Key_PageUp, Keypad, "previousAction", "previousAction" },
    { Qt::Key_PageDown, None, "nextAction", "nextAction" },
    { Qt::Key_PageDown, Shift, "nextAction", "nextAction" },
    { Qt::Key_E, Ctrl, "effectsAction", "effectsAction" },
    { Qt::Key_H, Ctrl, "toggleToolbarAction", "toggleToolbarAction" }, // closes an open toolbar
    { Qt::Key_O, Ctrl, "optionsAction", "optionsAction" },
    { Qt::Key_S, Ctrl, "startAction", "startAction" },
    { Qt::Key_T, Ctrl, "stopAction", "stopAction" },
    { Qt::Key_X, Ctrl, "exitAction", "exitAction" },
    { Qt::Key_S, Ctrl | Keypad, "startAction", "startAction" },
    // Exactly Ctrl: with another modifier, or with none, nothing happens.
    { Qt::Key_S, Ctrl | Shift, "", "" },
    { Qt::Key_S, Ctrl | Alt, "", "" },
    { Qt::Key_S, Alt, "", "" },
    { Qt::Key_S, None, "", "" },
    { Qt::Key_S, Shift, "", "" },
    { Qt::Key_S, Ctrl | Qt::MetaModifier, "", "" },
    { Qt::Key_H, None, "", "" },
    { Qt::Key_H, Ctrl | Shift, "", "" },
    { Qt::Key_X, Alt, "", "" },
    { Qt::Key_T, None, "", "" },
    // Space, Left and Right alone, or from the keypad; with a modifier, nothing.
    { Qt::Key_Space, None, "pauseResumeAction", "pauseResumeAction" },
    { Qt::Key_Left, None, "stepBackAction", "stepBackAction" },
    { Qt::Key_Left, Keypad, "stepBackAction", "stepBackAction" },
    { Qt::Key_Right, None, "stepOnAction", "stepOnAction" },
    { Qt::Key_Space, Ctrl, "", "" },
    { Qt::Key_Left, Shift, "", "" },
    { Qt::Key_Right, Alt, "", "" },
    // The closer look: plus (Shift may be needed for it), minus, 1 and 0,
    // on the keypad too; with Ctrl or Alt, nothing.
    { Qt::Key_Plus, None, "zoomInAction", "zoomInAction" },
    { Qt::Key_Plus, Shift, "zoomInAction", "zoomInAction" },
    { Qt::Key_Plus, Keypad, "zoomInAction", "zoomInAction" },
    { Qt::Key_Equal, None, "zoomInAction", "zoomInAction" },
    { Qt::Key_Minus, None, "zoomOutAction", "zoomOutAction" },
    { Qt::Key_Minus, Keypad, "zoomOutAction", "zoomOutAction" },
    { Qt::Key_1, None, "actualSizeAction", "actualSizeAction" },
    { Qt::Key_0, Keypad, "fitScreenAction", "fitScreenAction" },
    { Qt::Key_Plus, Ctrl, "", "" },
    { Qt::Key_Minus, Alt, "", "" },
    { Qt::Key_1, Shift, "", "" },
    { Qt::Key_0, Ctrl, "", "" },
    // Keys without a command.
    { Qt::Key_A, Ctrl, "", "" },
    { Qt::Key_Return, None, "", "" },
    { Qt::Key_Up, None, "", "" },
};

} // namespace

TEST(ShowKeys, ShortcutsAndKeyRulesOfBothWindows)
{
    ShowActions actions;
    // The toolbar is built over the same ShowActions, so both windows share one set of QAction
    // objects.
    ShowToolbar toolbar(actions, nullptr);
    // What the toolbar window carries: its buttons and its own actions.
    const QList<QAction*> onToolbar = toolbar.toolBar()->actions() + toolbar.actions();
    // Each row is checked on both windows. The failure message prints the key in hex and the raw
    // modifier bits.
    for (const Row& row : rows) {
        EXPECT_EQ(resolve(actions.all(), ShowKeys::showWindowRule, row.key, row.modifiers),
            QString::fromLatin1(row.show))
            << "show window, key " << std::hex << row.key << " modifiers " << row.modifiers.toInt();
        EXPECT_EQ(resolve(onToolbar, ShowKeys::toolbarRule, row.key, row.modifiers),
            QString::fromLatin1(row.toolbar))
            << "toolbar, key " << std::hex << row.key << " modifiers " << row.modifiers.toInt();
    }
}

TEST(ShowKeys, MenuAndToolbarShowTheSameCommands)
{
    ShowActions actions;
    QWidget owner;
    // The owner widget lives on this stack frame, so it bounds the menu's lifetime to this test.
    QMenu* menu = actions.createPopupMenu(&owner);
    QStringList captions;
    for (QAction* action : menu->actions()) {
        // A separator becomes "-" and a shortcut is appended after a tab in portable text, so the
        // list compares the same on every platform.
        QString caption = action->isSeparator() ? QStringLiteral("-") : action->text();
        if (!action->shortcut().isEmpty())
            caption += QLatin1Char('\t') + action->shortcut().toString(QKeySequence::PortableText);
        captions << caption;
        if (!action->isSeparator()) {
            // Menu entries must hide their icons even though the same actions carry icons on the
            // toolbar.
            EXPECT_FALSE(action->isIconVisibleInMenu()) << caption.toStdString();
        }
    }
    EXPECT_EQ(captions,
        QStringList({ "Start\tCtrl+S", "Stop\tCtrl+T", "Previous picture\tPgUp", "Next picture\tPgDown",
            "Show/Hide toolbar\tCtrl+H", "-", "Zoom in\t+", "Zoom out\t-", "Actual size\t1",
            "Fit to screen\t0", "-", "Select transition effects\tCtrl+E", "Options\tCtrl+O", "-",
            "Exit\tCtrl+X" }));

    // The toolbar lists the same commands as the menu, minus the toolbar toggle and with the
    // tooltip wording instead.
    ShowToolbar toolbar(actions, nullptr);
    QStringList tips;
    for (QAction* action : toolbar.toolBar()->actions()) {
        if (action->isSeparator()) {
            tips << QStringLiteral("-");
            continue;
        }
        // Every non-separator entry must be a QToolButton driven by that very action. ASSERT ends
        // the test at once, before a null button is used.
        auto* button = qobject_cast<QToolButton*>(toolbar.toolBar()->widgetForAction(action));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->defaultAction(), action);
        // The accessible name must equal the action's tooltip.
        EXPECT_EQ(button->accessibleName(), action->toolTip());
        EXPECT_FALSE(action->icon().isNull());
        tips << button->toolTip();
    }
    EXPECT_EQ(tips,
        QStringList({ "Start slide show", "Stop slide show", "Previous picture", "Next picture", "-",
            "Zoom in for a closer look (the show pauses)", "Zoom out", "Pixel for pixel",
            "Fit to screen (the show plays on)", "-", "Select transition effects", "Options", "Exit" }));
}

// Each case feeds its deltas in order through one shared `pending` counter.
TEST(ShowKeys, WheelStepsPerWholeNotch)
{
    struct Case {
        std::vector<int> deltas;
        std::vector<int> steps; // after each delta
        int pendingAfter;
    };
    // Whole notches of 120 give steps, and a positive delta steps back. Worked example: 40, 40, 40
    // leaves pending at 40, then 80, then 120, which yields -1 and leaves 0. -130 yields one step
    // and keeps -10. 100 then -50 leaves 50 with no step.
    const Case cases[] = {
        { { 120 }, { -1 }, 0 }, // away from the user: back
        { { -120 }, { 1 }, 0 },
        { { 240, -360 }, { -2, 3 }, 0 },
        { { 40, 40, 40 }, { 0, 0, -1 }, 0 }, // a touchpad's small turns add up
        { { 100, -50 }, { 0, 0 }, 50 },
        { { -130 }, { 1 }, -10 },
    };
    for (const Case& c : cases) {
        // Pending starts at zero for each case, so no remainder carries over between cases.
        int pending = 0;
        std::vector<int> steps;
        for (int delta : c.deltas)
            steps.push_back(ShowKeys::wheelSteps(pending, delta));
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(pending, c.pendingAfter);
    }
}

TEST(ShowKeys, AKeyRuleTriggersItsCommandOrClosesTheWindow)
{
    ShowActions actions;
    QWidget window;
    // The window is shown so that the Close rule's effect can be seen as a change in visibility.
    window.show();
    const struct {
        KeyRule rule;
        QAction* triggered; // nullptr: none
        bool handled;
    } cases[] = {
        { KeyRule::Previous, actions.previousAction, true },
        { KeyRule::Next, actions.nextAction, true },
        { KeyRule::PauseResume, actions.pauseResumeAction, true },
        { KeyRule::StepBack, actions.stepBackAction, true },
        { KeyRule::StepOn, actions.stepOnAction, true },
        { KeyRule::None, nullptr, false },
    };
    for (const auto& c : cases) {
        QStringList fired;
        // Connecting before and disconnecting after each case makes `fired` record only that
        // case's triggers.
        for (QAction* action : actions.findChildren<QAction*>())
            QObject::connect(
                action, &QAction::triggered, &window, [&fired, action] { fired << action->objectName(); });
        // handleKey reports whether the rule was handled. None triggers nothing and returns false.
        EXPECT_EQ(actions.handleKey(c.rule, &window), c.handled);
        EXPECT_EQ(fired, c.triggered ? QStringList { c.triggered->objectName() } : QStringList {});
        for (QAction* action : actions.findChildren<QAction*>())
            QObject::disconnect(action, &QAction::triggered, &window, nullptr);
        // No command rule hides the window. Only Close, tested below, does.
        EXPECT_TRUE(window.isVisible());
    }
    EXPECT_TRUE(actions.handleKey(KeyRule::Close, &window));
    EXPECT_FALSE(window.isVisible());
}

TEST(ShowKeys, EveryCommandHasItsOwnActionNameAndKeyRule)
{
    ShowActions actions;
    QStringList names;
    QList<KeyRule> rules;
    for (const ShowActions::Command& command : ShowActions::commands()) {
        // Each command holds a pointer to a QAction member, read here from the live object.
        QAction* action = actions.*command.action;
        ASSERT_NE(action, nullptr) << command.name;
        EXPECT_EQ(action->objectName(), QString::fromLatin1(command.name));
        EXPECT_FALSE(names.contains(action->objectName())) << command.name;
        names << action->objectName();
        if (command.keyRule != KeyRule::None) {
            // A key rule may belong to at most one command, so a key can never map to two
            // commands.
            EXPECT_FALSE(rules.contains(command.keyRule)) << command.name; // one command a rule
            rules << command.keyRule;
        }
    }
    // Together with the uniqueness check, this means there are exactly as many commands as QAction
    // children.
    EXPECT_EQ(names.size(), actions.findChildren<QAction*>().size());
}
