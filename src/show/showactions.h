#pragma once

#include "show/showkeys.h"

#include <QKeySequence>
#include <QList>
#include <QObject>

class QAction;
class QIcon;
class QMenu;
class QWidget;
class ShowWindow;

// The show's commands, one action each. The show window, its floating
// toolbar and its pop-up menu all carry these same actions, so a command's
// caption, tool tip, icon and shortcut live in one place, and a shortcut
// works in whichever of those windows is active.
class ShowActions : public QObject
{
    Q_OBJECT
public:
    // One command: its action, what it says, its keys and what it runs.
    // The rows are ShowActions::commands(), in menu order.
    struct Command {
        QAction* ShowActions::*action;
        const char* name; // the action's object name
        const char* caption;
        const char* toolTip;
        QKeyCombination shortcut; // none: QKeyCombination()
        QIcon (*icon)(); // the toolbar's picture; nullptr: none
        // The key rule that triggers it besides its shortcut (keys a
        // shortcut cannot name: any modifiers, the keypad); None: none.
        ShowKeys::KeyRule keyRule;
        // Its place among the menu's and the toolbar's groups, which a
        // separator parts; -1: not there.
        int menuGroup;
        int toolbarGroup;
        void (ShowWindow::*run)(); // what the show window does
    };
    static const QList<Command>& commands();

    explicit ShowActions(QObject* parent = nullptr);

    QAction* startAction = nullptr;
    QAction* stopAction = nullptr;
    QAction* previousAction = nullptr;
    QAction* nextAction = nullptr;
    QAction* toggleToolbarAction = nullptr;
    QAction* effectsAction = nullptr;
    QAction* optionsAction = nullptr;
    QAction* exitAction = nullptr;
    // Reached by keys and the wheel only (Space, Left, Right): they are in
    // neither the menu nor the toolbar, which keep their commands.
    QAction* pauseResumeAction = nullptr;
    QAction* stepBackAction = nullptr;
    QAction* stepOnAction = nullptr;
    // The closer look: in the menu and on the toolbar.
    QAction* zoomInAction = nullptr;
    QAction* zoomOutAction = nullptr;
    QAction* actualSizeAction = nullptr;
    QAction* fitScreenAction = nullptr;

    // Every command, in menu order.
    QList<QAction*> all() const;
    // The toolbar's buttons, left to right; a null entry is the separator.
    QList<QAction*> toolbarActions() const;
    // The pop-up menu over the show, owned by `parent`.
    QMenu* createPopupMenu(QWidget* parent) const;

    // What a key the window's rule gave does: the command of that rule is
    // triggered, and Close closes `window`. True when the key meant something.
    bool handleKey(ShowKeys::KeyRule rule, QWidget* window) const;
};
