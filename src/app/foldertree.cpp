#include "app/foldertree.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QTreeView>

namespace ModBFF
{

FolderTree::FolderTree(QString& browsePath, std::function<void()> pathChange, QObject* parent)
    : QObject(parent)
    , BrowsePath(browsePath)
    , m_pathChange(std::move(pathChange))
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
    // The model reads folders in the background and sorts them after they
    // arrive, moving the selection about: follow it while that goes on.
    m_scrollTimer.setSingleShot(true);
    m_scrollTimer.setInterval(0);
    connect(&m_scrollTimer, &QTimer::timeout, this, &FolderTree::keepTargetInView);
    auto follow = [this] {
        if (!m_scrollTarget.isEmpty())
            m_scrollTimer.start();
    };
    connect(m_model, &QFileSystemModel::directoryLoaded, this, follow);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, follow);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, follow);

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

    tree->installEventFilter(this);
    tree->viewport()->installEventFilter(this);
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

// The selection stays in view until the user takes over the tree.
void FolderTree::keepTargetInView()
{
    if (m_scrollTarget.isEmpty() || !TreeWindow)
        return;
    const QModelIndex target = m_model->index(m_scrollTarget);
    if (!target.isValid())
        return;
    TreeWindow->scrollTo(target, QAbstractItemView::PositionAtCenter);
    // Across, show the selected name from its start rather than its middle.
    QScrollBar* across = TreeWindow->horizontalScrollBar();
    across->setValue(across->value() + TreeWindow->visualRect(target).left() - TreeWindow->indentation());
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
    if (!TreeHost)
        return;
    MoveTree(0, 0, TreeHost->width(), TreeHost->height());
    keepTargetInView();
}

bool FolderTree::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TreeHost && event->type() == QEvent::Resize) {
        PicBrowse_Resize();
    } else if (TreeWindow && (watched == TreeWindow->viewport() || watched == TreeWindow)) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
        case QEvent::KeyPress:
            m_scrollTarget.clear(); // the user moves about the tree now
            break;
        default:
            break;
        }
    }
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
