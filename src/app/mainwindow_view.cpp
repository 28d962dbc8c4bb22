// The View menu: the list as details or as thumbnails, the thumbnails'
// size, and the sort.
#include "app/mainwindow.h"

#include "app/appstate.h"
#include "app/screencolours.h"
#include "app/thumbnailgrid.h"
#include "catalogue/listcolumns.h"
#include "settings/preferences.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTreeView>

void MainWindow::createViewMenu()
{
    viewMenu = menuBar()->addMenu(tr("&View"));
    viewMenu->setObjectName(QStringLiteral("viewMenu"));
    // The menus show their Alt letters only; the keys are the window's, as
    // F1 and F5 are: Ctrl+1, Ctrl+2, Ctrl+plus and Ctrl+minus.
    auto windowKeys = [this](const char* name, QAction* command, const QList<QKeySequence>& keys) {
        auto* key = new QAction(command->text(), this);
        key->setObjectName(QString::fromLatin1(name));
        key->setShortcuts(keys);
        key->setShortcutContext(Qt::WindowShortcut);
        addAction(key);
        connect(key, &QAction::triggered, command, &QAction::trigger);
    };
    auto* views = new QActionGroup(this);
    auto makeView = [this, views](const char* name, const QString& text, bool grid) {
        auto* action = new QAction(text, views);
        action->setObjectName(QString::fromLatin1(name));
        action->setCheckable(true);
        viewMenu->addAction(action);
        connect(action, &QAction::triggered, this, [this, grid] {
            setThumbnailView(grid);
            rememberView();
        });
        return action;
    };
    detailsViewAction = makeView("detailsViewAction", tr("&Details"), false);
    thumbnailViewAction = makeView("thumbnailViewAction", tr("&Thumbnails"), true);
    detailsViewAction->setChecked(true);
    windowKeys("detailsViewKeyAction", detailsViewAction, { QKeySequence(Qt::CTRL | Qt::Key_1) });
    windowKeys("thumbnailViewKeyAction", thumbnailViewAction, { QKeySequence(Qt::CTRL | Qt::Key_2) });

    viewMenu->addSeparator();
    auto makeStep = [this](const char* name, const QString& text, int steps) {
        auto* action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        viewMenu->addAction(action);
        connect(action, &QAction::triggered, this, [this, steps] {
            m_thumbnailGrid->stepThumbnailSize(steps);
            rememberView();
        });
        return action;
    };
    largerThumbnailsAction = makeStep("largerThumbnailsAction", tr("&Larger thumbnails"), 1);
    smallerThumbnailsAction = makeStep("smallerThumbnailsAction", tr("&Smaller thumbnails"), -1);
    windowKeys("largerThumbnailsKeyAction", largerThumbnailsAction,
        { QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal) });
    windowKeys(
        "smallerThumbnailsKeyAction", smallerThumbnailsAction, { QKeySequence(Qt::CTRL | Qt::Key_Minus) });
    // The thumbnails are in the screen's colours, as the preview is.
    connect(m_screenColours, &ScreenColours::changed, m_thumbnailGrid, &ThumbnailGrid::remakeThumbnails);
    // Ctrl+wheel on the grid changes the size too, and is remembered as well.
    connect(m_thumbnailGrid, &ThumbnailGrid::thumbnailSizeChanged, this, [this](int pixels) {
        largerThumbnailsAction->setEnabled(isThumbnailView() && pixels < Preferences::LargestThumbnail);
        smallerThumbnailsAction->setEnabled(isThumbnailView() && pixels > Preferences::SmallestThumbnail);
        rememberView();
    });

    // The sort, as the column headers choose it: a second choice of the
    // same column turns its order round.
    viewMenu->addSeparator();
    QMenu* sortMenu = viewMenu->addMenu(tr("S&ort by"));
    sortMenu->setObjectName(QStringLiteral("sortMenu"));
    for (int column = 0; column < ListColumns::Count; ++column) {
        QAction* action = sortMenu->addAction(
            QCoreApplication::translate("ListColumns", ListColumns::Table[column].header));
        action->setObjectName(QStringLiteral("sortByColumn%1").arg(column + 1));
        connect(action, &QAction::triggered, this, [this, column] { sortByColumn(column + 1); });
    }
    setThumbnailView(false);
}

QAbstractItemView* MainWindow::activeListView() const
{
    return isThumbnailView() ? static_cast<QAbstractItemView*>(m_thumbnailGrid) : pictureView;
}

bool MainWindow::isThumbnailView() const
{
    return listStack && listStack->currentWidget() == m_thumbnailGrid;
}

void MainWindow::setThumbnailView(bool thumbnails)
{
    const bool hadFocus = focusWidget() == activeListView();
    // The grid shows the first column: its current index is there, on the
    // row that is current, without touching the selection.
    const QModelIndex current = pictureView->currentIndex();
    if (current.isValid() && current.column() != 0)
        pictureView->selectionModel()->setCurrentIndex(
            current.siblingAtColumn(0), QItemSelectionModel::NoUpdate);
    listStack->setCurrentWidget(thumbnails ? static_cast<QWidget*>(m_thumbnailGrid) : pictureView);
    (thumbnails ? thumbnailViewAction : detailsViewAction)->setChecked(true);
    const int side = m_thumbnailGrid->thumbnailSize();
    largerThumbnailsAction->setEnabled(thumbnails && side < Preferences::LargestThumbnail);
    smallerThumbnailsAction->setEnabled(thumbnails && side > Preferences::SmallestThumbnail);
    if (pictureView->currentIndex().isValid())
        activeListView()->scrollTo(pictureView->currentIndex());
    if (hadFocus)
        activeListView()->setFocus(Qt::OtherFocusReason);
}

void MainWindow::rememberView()
{
    if (!m_remembering)
        return;
    // Kept at once, so that a second window or a crash finds it.
    Preferences changed = m_state.preferences.values();
    changed.thumbnailView = isThumbnailView();
    changed.thumbnailSize = m_thumbnailGrid->thumbnailSize();
    if (!(changed == m_state.preferences.values()))
        m_state.preferences.set(changed);
}
