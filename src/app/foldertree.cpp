#include "app/foldertree.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QScrollBar>
#include <QTreeView>

#include <algorithm>

namespace
{

// The folder names alone: the size, type and date columns of the file
// system model are not shown, so they are not there for a screen reader
// to walk either.
class NamesOnly : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    int columnCount(const QModelIndex& parent) const override
    {
        return std::min(QIdentityProxyModel::columnCount(parent), 1);
    }
    QModelIndex index(int row, int column, const QModelIndex& parent) const override
    {
        return column == 0 ? QIdentityProxyModel::index(row, column, parent) : QModelIndex();
    }
};

} // namespace

FolderTree::FolderTree(QString& browsePath, std::function<void()> listFolder, QObject* parent)
    : QObject(parent)
    , m_browsePath(browsePath)
    , m_listFolder(std::move(listFolder))
{
}

FolderTree::~FolderTree()
{
    closeTree();
}

void FolderTree::setTreeHost(QWidget* host)
{
    if (m_host)
        m_host->removeEventFilter(this);
    m_host = host;
    if (m_host)
        m_host->installEventFilter(this);
}

void FolderTree::start(const QString& path)
{
    m_browsePath = path;
    if (!m_host || m_tree)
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

    auto* tree = new QTreeView(m_host);
    tree->setObjectName(QStringLiteral("FolderTree"));
    tree->setAccessibleName(tr("Folder tree"));
    m_names = new NamesOnly(this);
    m_names->setSourceModel(m_model);
    tree->setModel(m_names);
    tree->setHeaderHidden(true);
    tree->setUniformRowHeights(true);
    tree->setAnimated(false);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    tree->header()->setStretchLastSection(false);
    m_tree = tree;
    connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex& current) { onCurrentFolderChanged(current); });

    tree->installEventFilter(this);
    tree->viewport()->installEventFilter(this);
    m_watchedTree = tree;
    m_watchedViewport = tree->viewport();
    fitTreeToHost();
    tree->show();

    if (!selectInTree(path))
        m_listFolder(); // the tree cannot show the start folder: list it anyway
}

void FolderTree::selectFolder(const QString& path)
{
    m_browsePath = path;
    if (m_tree)
        selectInTree(path);
}

bool FolderTree::selectInTree(const QString& path)
{
    const QModelIndex index = m_names->mapFromSource(m_model->index(QDir::cleanPath(path)));
    if (!index.isValid())
        return false;
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        m_tree->expand(up);
    m_scrollTarget = pathOf(index);
    m_tree->setCurrentIndex(index); // a change reaches onCurrentFolderChanged
    m_tree->scrollTo(index, QAbstractItemView::PositionAtCenter);
    return true;
}

// The selection stays in view until the user takes over the tree.
void FolderTree::keepTargetInView()
{
    if (m_scrollTarget.isEmpty() || !m_tree)
        return;
    const QModelIndex target = m_names->mapFromSource(m_model->index(m_scrollTarget));
    if (!target.isValid())
        return;
    m_tree->scrollTo(target, QAbstractItemView::PositionAtCenter);
    // Across, the tree stays at its left edge, with the arrows of the upper
    // levels in view, unless the selected name would be cut: then it moves
    // just far enough to show the name whole, or from its start if it is
    // wider than the pane.
    QScrollBar* across = m_tree->horizontalScrollBar();
    const int nameLeft = m_tree->visualRect(target).left() + across->value();
    const int nameRight = nameLeft + m_tree->sizeHintForIndex(target).width();
    const int room = m_tree->viewport()->width();
    const int needed = std::min(nameRight - room, nameLeft - m_tree->indentation());
    across->setValue(std::max(0, needed));
}

void FolderTree::onCurrentFolderChanged(const QModelIndex& current)
{
    // An entry without a folder behind it hands over an empty path, which
    // leaves the listing as it is.
    m_browsePath = current.isValid() ? pathOf(current) : QString(QChar(0));
    m_listFolder();
}

QString FolderTree::selectedFolder() const
{
    if (!m_tree)
        return {};
    const QModelIndex current = m_tree->currentIndex();
    return current.isValid() ? pathOf(current) : QString();
}

QString FolderTree::pathOf(const QModelIndex& index) const
{
    return m_model->filePath(m_names->mapToSource(index));
}

void FolderTree::placeTree(int x, int y, int width, int height)
{
    if (m_tree)
        m_tree->setGeometry(x, y, width, height);
}

void FolderTree::fitTreeToHost()
{
    if (!m_host)
        return;
    placeTree(0, 0, m_host->width(), m_host->height());
    keepTargetInView();
}

bool FolderTree::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_host && event->type() == QEvent::Resize) {
        fitTreeToHost();
    } else if (watched == m_watchedTree || watched == m_watchedViewport) {
        // Compared by address only: the tree may be half destroyed while its
        // last events pass through here, and must not be touched then.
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

void FolderTree::closeTree()
{
    m_scrollTarget.clear();
    if (m_tree) {
        m_tree->selectionModel()->disconnect(this);
        m_tree->viewport()->removeEventFilter(this);
        m_tree->removeEventFilter(this);
        m_watchedTree = nullptr;
        m_watchedViewport = nullptr;
        delete m_tree;
    }
    delete m_names;
    m_names = nullptr;
    delete m_model;
    m_model = nullptr;
}
