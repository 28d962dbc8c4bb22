#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QTreeView>

#include <functional>

class QAbstractProxyModel;
class QFileSystemModel;
class QModelIndex;

// The folder tree in the main window's left pane: the file system's folders
// (hidden ones left out), filled in the background as the user opens them.
// Every change of its selection stores the folder in BrowsePath and asks the
// main window to list it.
class FolderTree : public QObject
{
    Q_OBJECT
public:
    FolderTree(QString& browsePath, std::function<void()> listFolder, QObject* parent = nullptr);
    ~FolderTree() override;

    // The pane the tree lives in; set before start.
    void setTreeHost(QWidget* host);
    QWidget* treeHost() const { return m_host; }
    QTreeView* treeView() const { return m_tree; }

    // Builds the tree in its host and selects `path`, which lists it. A start
    // folder the tree cannot show (it lies under a hidden folder, say) is
    // listed all the same.
    void start(const QString& path);

    // Selects `path` in the tree; a change of selection lists it. Nothing
    // happens before the tree exists or for a folder it cannot show.
    void selectFolder(const QString& path);

    // Places the tree in its host, in the host's pixels.
    void placeTree(int x, int y, int width, int height);

    // Takes the tree down; the program ends right after.
    void closeTree();

    // The folder the tree has selected; empty when none.
    QString selectedFolder() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onCurrentFolderChanged(const QModelIndex& current);
    void fitTreeToHost();
    bool selectInTree(const QString& path);
    void keepTargetInView();
    // The folder of an entry of the tree.
    QString pathOf(const QModelIndex& index) const;

    QString& m_browsePath;
    std::function<void()> m_listFolder;
    QPointer<QWidget> m_host;
    QPointer<QTreeView> m_tree;
    // What the event filter watches, by address alone.
    const QObject* m_watchedTree = nullptr;
    const QObject* m_watchedViewport = nullptr;
    QFileSystemModel* m_model = nullptr;
    QAbstractProxyModel* m_names = nullptr; // the model as the tree shows it: names only
    QString m_scrollTarget; // kept in view while the folders above it are read
    QTimer m_scrollTimer;
};
