#pragma once

#include <QList>
#include <QObject>

class QAction;
class QMenu;
class QWidget;

// The show's commands, one action each. The show window, its floating
// toolbar and its pop-up menu all carry these same actions, so a command's
// caption, tool tip, icon and shortcut live in one place, and a shortcut
// works in whichever of those windows is active.
class ShowActions : public QObject
{
    Q_OBJECT
public:
    explicit ShowActions(QObject* parent = nullptr);

    QAction* const startAction;
    QAction* const stopAction;
    QAction* const previousAction;
    QAction* const nextAction;
    QAction* const toggleToolbarAction;
    QAction* const effectsAction;
    QAction* const optionsAction;
    QAction* const exitAction;
    // Reached by keys and the wheel only (Space, Left, Right): they are in
    // neither the menu nor the toolbar, which keep their commands.
    QAction* const pauseResumeAction;
    QAction* const stepBackAction;
    QAction* const stepOnAction;

    // Every command, in menu order.
    QList<QAction*> all() const;
    // The toolbar's buttons, left to right; a null entry is the separator.
    QList<QAction*> toolbarActions() const;
    // The pop-up menu over the show, owned by `parent`.
    QMenu* createPopupMenu(QWidget* parent) const;
};
