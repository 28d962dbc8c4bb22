#include "foldertree.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTreeView>

namespace ModBFF {

FolderTree::FolderTree(QString& browsePath, std::function<void()> pathChange, QObject* parent)
    : QObject(parent), BrowsePath(browsePath), m_pathChange(std::move(pathChange))
{
}

FolderTree::~FolderTree()
{
    CloseFolderTree();
}

void FolderTree::setTreeHost(QWidget* host)
{
    if (TreeHost)
        TreeHost->removeEventFilter(this);
    TreeHost = host;
    if (TreeHost)
        TreeHost->installEventFilter(this);
}

void FolderTree::StartFolderTree(const QString& path)
{
    BrowsePath = path;
    if (!TreeHost || TreeWindow)
        return;

    m_model = new QFileSystemModel(this);
    // Folders only; without QDir::Hidden the hidden ones stay out of the tree.
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setOption(QFileSystemModel::DontUseCustomDirectoryIcons);
    m_model->setReadOnly(true);
    m_model->setRootPath(QString());
    connect(m_model, &QFileSystemModel::directoryLoaded, this, &FolderTree::onDirectoryLoaded);

    auto* tree = new QTreeView(TreeHost);
    tree->setObjectName(QStringLiteral("FolderTree"));
    tree->setAccessibleName(QStringLiteral("Folder tree"));
    tree->setModel(m_model);
    for (int column = 1; column < m_model->columnCount(); ++column)
        tree->hideColumn(column);
    tree->setHeaderHidden(true);
    tree->setUniformRowHeights(true);
    tree->setAnimated(false);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    tree->header()->setStretchLastSection(false);
    TreeWindow = tree;
    connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { BrowseCallback(current); });

    PicBrowse_Resize();
    tree->show();

    if (!selectInTree(path))
        m_pathChange(); // the tree cannot show the start folder: list it anyway
}

void FolderTree::SelectFolder(const QString& path)
{
    BrowsePath = path;
    if (TreeWindow)
        selectInTree(path);
}

bool FolderTree::selectInTree(const QString& path)
{
    const QModelIndex index = m_model->index(QDir::cleanPath(path));
    if (!index.isValid())
        return false;
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        TreeWindow->expand(up);
    m_scrollTarget = m_model->filePath(index);
    TreeWindow->setCurrentIndex(index); // a change reaches BrowseCallback
    TreeWindow->scrollTo(index, QAbstractItemView::PositionAtCenter);
    return true;
}

void FolderTree::onDirectoryLoaded(const QString& path)
{
    // Folders above the selection fill in after it was scrolled to; keep it in
    // view until its own folder has been read.
    if (m_scrollTarget.isEmpty() || !TreeWindow)
        return;
    const QModelIndex target = m_model->index(m_scrollTarget);
    if (target.isValid())
        TreeWindow->scrollTo(target, QAbstractItemView::PositionAtCenter);
    if (QDir::cleanPath(path) == QFileInfo(m_scrollTarget).path())
        m_scrollTarget.clear();
}

void FolderTree::BrowseCallback(const QModelIndex& current)
{
    // An entry without a folder behind it hands over an empty path, which
    // leaves the listing as it is.
    BrowsePath = current.isValid() ? m_model->filePath(current) : QString(QChar(0));
    m_pathChange();
}

QString FolderTree::selectedFolder() const
{
    if (!TreeWindow)
        return {};
    const QModelIndex current = TreeWindow->currentIndex();
    return current.isValid() ? m_model->filePath(current) : QString();
}

void FolderTree::MoveTree(int x, int y, int width, int height)
{
    if (TreeWindow)
        TreeWindow->setGeometry(x, y, width, height);
}

void FolderTree::PicBrowse_Resize()
{
    if (TreeHost)
        MoveTree(0, 0, TreeHost->width(), TreeHost->height());
}

bool FolderTree::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TreeHost && event->type() == QEvent::Resize)
        PicBrowse_Resize();
    return QObject::eventFilter(watched, event);
}

void FolderTree::CloseFolderTree()
{
    m_scrollTarget.clear();
    if (TreeWindow) {
        TreeWindow->selectionModel()->disconnect(this);
        delete TreeWindow;
    }
    delete m_model;
    m_model = nullptr;
}

} // namespace ModBFF
