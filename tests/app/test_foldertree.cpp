#include "app/appstate.h"
#include "app/foldertree.h"
#include "app/mainwindow.h"
#include "catalogue/picturelistmodel.h"
#include "support/testsupport.h"

#include <QAbstractProxyModel>
#include <QAccessible>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace
{

// A folder is listed on a worker: true once the window has it whole.
bool listed(const MainWindow& window)
{
    return QTest::qWaitFor([&] { return !window.isListing(); }, 5000);
}

struct TreeFixture {
    testsupport::AppFolderFixture app;
    AppState state;
    std::unique_ptr<MainWindow> window;

    TreeFixture()
    {
        state.appFolder = app.path();
        state.treeStartFolder = app.path().chopped(1);
        QDir(app.path()).mkpath(QStringLiteral("first/deeper"));
        QDir(app.path()).mkpath(QStringLiteral("second"));
        QDir(app.path()).mkpath(QStringLiteral(".hidden"));
        window = std::make_unique<MainWindow>(state);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->folderTree().start(state.treeStartFolder);
        EXPECT_TRUE(listed(*window));
    }

    QTreeView* tree() const { return window->folderTree().treeView(); }
    QString panel(int i) const
    {
        return window->statusBar()->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(i))->text();
    }
};

// The names the tree shows under `folder`, once the model has read it.
QStringList shownChildren(QTreeView* tree, const QString& folder)
{
    // The tree shows the file system model through a model of its names.
    auto* model = qobject_cast<QAbstractProxyModel*>(tree->model());
    EXPECT_TRUE(model);
    auto* files = qobject_cast<QFileSystemModel*>(model->sourceModel());
    EXPECT_TRUE(files);
    const QModelIndex parent = model->mapFromSource(files->index(folder));
    tree->expand(parent);
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(parent) >= 2; }, 5000));
    QTest::qWait(50); // a hidden folder would come in the same batch
    QStringList names;
    for (int row = 0; row < model->rowCount(parent); ++row)
        names << model->index(row, 0, parent).data().toString();
    names.sort();
    return names;
}

} // namespace

TEST(FolderTree, OpensOnTheStartFolderAndListsIt)
{
    TreeFixture f;
    ASSERT_NE(f.tree(), nullptr);
    EXPECT_EQ(f.tree()->parentWidget(), f.window->treeHost());
    EXPECT_EQ(f.window->folderTree().selectedFolder(), f.state.treeStartFolder);
    EXPECT_EQ(f.state.browsePath, f.state.treeStartFolder);
    EXPECT_EQ(f.state.currentFolder, f.app.path());
    EXPECT_EQ(f.panel(1), QStringLiteral("Total: 0 files,  0 KB"));

    // The selection ends up in view once the folders above it have been read.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Where its name begins, halfway down its row: the column may be
            // wider than the pane when a folder beside it has a long name.
            const QRect r = f.tree()->visualRect(f.tree()->currentIndex());
            return r.isValid() && f.tree()->viewport()->rect().contains(QPoint(r.left() + 1, r.center().y()));
        },
        5000));
}

TEST(FolderTree, ShowsFoldersOnlyAndNoHiddenOnes)
{
    TreeFixture f;
    ASSERT_TRUE(f.app.write(QStringLiteral("picture.jpg"), "x"));
    EXPECT_EQ(shownChildren(f.tree(), f.state.treeStartFolder), QStringList({ "first", "second" }));
}

TEST(FolderTree, EverySelectionChangeListsThatFolder)
{
    TreeFixture f;
    ASSERT_TRUE(f.app.write(QStringLiteral("second/a.jpg"), "not a picture"));
    int listings = 0;
    QObject::connect(&f.window->pictureList(), &QAbstractItemModel::modelReset, [&] { ++listings; });

    f.window->folderTree().selectFolder(f.app.path() + QStringLiteral("second"));
    ASSERT_TRUE(listed(*f.window));
    EXPECT_EQ(f.state.currentFolder, f.app.path() + QStringLiteral("second/"));
    EXPECT_EQ(f.window->pictureCount(), 1);
    EXPECT_EQ(f.panel(1), QStringLiteral("Total: 1 files, 13"));

    // Selecting the same folder again changes nothing; a folder the tree
    // cannot show lists nothing anew.
    const int before = listings;
    f.window->folderTree().selectFolder(f.app.path() + QStringLiteral("second"));
    f.window->folderTree().selectFolder(f.app.path() + QStringLiteral("no such folder"));
    EXPECT_EQ(listings, before);
    EXPECT_EQ(f.window->pictureCount(), 1);
}

TEST(FolderTree, FillsItsHostAtEverySize)
{
    TreeFixture f;
    for (const QSize size : { QSize(200, 150), QSize(460, 300), QSize(140, 400) }) {
        f.window->treeHost()->resize(size);
        EXPECT_EQ(f.tree()->geometry(), QRect(QPoint(0, 0), size));
    }
}

TEST(FolderTree, ReactivatingTheWindowKeepsTheSelection)
{
    TreeFixture f;
    f.window->folderTree().selectFolder(f.app.path() + QStringLiteral("first"));
    ASSERT_EQ(f.window->folderTree().selectedFolder(), f.app.path() + QStringLiteral("first"));
    // The first activation selects the start folder; later ones leave the tree alone.
    for (int i = 0; i < 2; ++i) {
        QEvent activate(QEvent::ActivationChange);
        f.window->activateWindow();
        QApplication::sendEvent(f.window.get(), &activate);
    }
    f.window->hide();
    f.window->show();
    QApplication::processEvents();
    EXPECT_EQ(f.window->folderTree().selectedFolder(), f.app.path() + QStringLiteral("first"));
}

TEST(FolderTree, ClosingTheWindowTakesTheTreeDownFirst)
{
    TreeFixture f;
    QPointer<QTreeView> tree = f.tree();
    ASSERT_FALSE(tree.isNull());
    f.window->close();
    EXPECT_TRUE(tree.isNull());
    EXPECT_EQ(f.window->folderTree().treeView(), nullptr);
}

TEST(FolderTree, DeepPathsWork)
{
    TreeFixture f;
    QString deep = f.app.path();
    for (int i = 0; i < 25; ++i)
        deep += QStringLiteral("a-rather-long-folder-name-%1/").arg(i);
    ASSERT_GT(deep.size(), 600);
    ASSERT_TRUE(QDir().mkpath(deep));
    ASSERT_TRUE(f.app.write(deep.mid(f.app.path().size()) + QStringLiteral("deep.jpg"), "x"));
    f.window->folderTree().selectFolder(deep.chopped(1));
    ASSERT_TRUE(listed(*f.window));
    EXPECT_EQ(f.state.currentFolder, deep);
    EXPECT_EQ(f.window->picturePath(0), deep + QStringLiteral("deep.jpg"));
}

TEST(FolderTree, AStartFolderUnderAHiddenFolderIsSelectedAndListed)
{
    testsupport::AppFolderFixture app;
    ASSERT_TRUE(QDir(app.path()).mkpath(QStringLiteral(".hidden/program")));
    ASSERT_TRUE(app.write(QStringLiteral(".hidden/program/a.jpg"), "x"));
    AppState state;
    state.appFolder = app.path() + QStringLiteral(".hidden/program/");
    state.treeStartFolder = state.appFolder.chopped(1);
    MainWindow window(state);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.folderTree().start(state.treeStartFolder);
    ASSERT_TRUE(listed(window));

    EXPECT_EQ(window.folderTree().selectedFolder(), state.treeStartFolder);
    EXPECT_EQ(state.currentFolder, state.appFolder);
    EXPECT_EQ(window.pictureCount(), 1);
}

TEST(FolderTree, TheSelectedNameIsInViewWithAsMuchOfTheLevelsAboveAsFits)
{
    TreeFixture f;
    QScrollBar* across = f.tree()->horizontalScrollBar();
    auto settled = [&] {
        QTest::qWait(200); // the model reads the folders above in the background
        QCoreApplication::processEvents();
    };
    settled();
    // A name that fits: the tree stays at its left edge, arrows and all.
    EXPECT_EQ(across->value(), 0);

    // A name far to the right: the tree moves just far enough to show it whole.
    QString deep = f.app.path();
    for (int i = 0; i < 12; ++i)
        deep += QStringLiteral("level-%1/").arg(i);
    ASSERT_TRUE(QDir().mkpath(deep));
    f.window->folderTree().selectFolder(deep.chopped(1));
    settled();
    const QModelIndex current = f.tree()->currentIndex();
    const int left = f.tree()->visualRect(current).left();
    EXPECT_GT(across->value(), 0);
    EXPECT_GE(left, 0);
    EXPECT_LE(left + f.tree()->sizeHintForIndex(current).width(), f.tree()->viewport()->width());
}

TEST(FolderTree, AScreenReaderSeesTheNamesAloneNotTheHiddenColumns)
{
    TreeFixture f;
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(f.tree());
    ASSERT_TRUE(reader && reader->tableInterface());
    EXPECT_EQ(reader->tableInterface()->columnCount(), 1);
    EXPECT_EQ(f.tree()->model()->columnCount(f.tree()->rootIndex()), 1);
    // Every cell it can reach is a folder's name.
    const QModelIndex current = f.tree()->currentIndex();
    ASSERT_TRUE(current.isValid());
    EXPECT_EQ(current.data().toString(), QFileInfo(f.state.treeStartFolder).fileName());
}
