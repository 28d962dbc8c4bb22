// What the main window keeps between runs (the window, the splitters, the
// sticky sort, the listed folder) and how its list follows the folder on disk.
#include "app/mainwindow.h"

#include "app/appstate.h"
#include "app/panelimits.h"
#include "app/thumbnailgrid.h"
#include "catalogue/folderwatch.h"
#include "catalogue/picturelistmodel.h"
#include "catalogue/textformats.h"
#include "settings/preferences.h"
#include "widgets/panesplitter.h"

#include <QDataStream>
#include <QDir>
#include <QItemSelectionModel>
#include <QSet>
#include <QTreeView>

#include <algorithm>

using namespace PaneLimits;

// The preferences keep the sort column as its number.
static_assert(ListColumns::Count == Preferences::SortColumnCount,
    "a new list column raises Preferences::SortColumnCount");

namespace
{

// Both splitters' states go into the one value, tree width first.
QByteArray packSplitters(const QByteArray& list, const QByteArray& preview)
{
    QByteArray packed;
    QDataStream out(&packed, QIODevice::WriteOnly);
    out << list << preview;
    return packed;
}

bool unpackSplitters(const QByteArray& packed, QByteArray& list, QByteArray& preview)
{
    QDataStream in(packed);
    in >> list >> preview;
    return in.status() == QDataStream::Ok;
}

} // namespace

bool MainWindow::restoreRemembered(const Preferences& preferences)
{
    // Before remembering starts: each of these would otherwise save the
    // other's value before it is taken back (`preferences` may be the
    // store's own, which saving changes).
    const bool thumbnails = preferences.thumbnailView;
    m_thumbnailGrid->setThumbnailSize(preferences.thumbnailSize);
    setThumbnailView(thumbnails);
    m_remembering = true;
    m_rememberedSplitters = preferences.splitters;
    if (m_panesPlaced)
        placePanes();
    const ListColumns::Column* sorted
        = preferences.sortColumn ? ListColumns::at(*preferences.sortColumn) : nullptr;
    if (sorted) {
        const int key = *preferences.sortColumn;
        const bool ascending = preferences.sortAscending;
        m_sort.sortKey = key;
        m_sort.listOrder = ascending ? 0 : 1;
        if (sorted->sortKind != ListColumns::SortKind::Name)
            m_sort.columnAscending[key + 1] = ascending; // the next click on it reverses
        m_sort.sorted = true;
        m_sort.resort(*m_list);
        showSortIndicator();
    }
    if (!preferences.windowState.isEmpty())
        restoreState(preferences.windowState);
    return !preferences.windowGeometry.isEmpty() && restoreGeometry(preferences.windowGeometry);
}

void MainWindow::fillRemembered(Preferences& preferences) const
{
    if (!m_state.currentFolder.isEmpty())
        preferences.lastFolder = QDir::cleanPath(m_state.currentFolder);
    preferences.windowGeometry = saveGeometry();
    preferences.windowState = saveState();
    preferences.splitters = packSplitters(listSplitter->saveState(), previewSplitter->saveState());
    preferences.sortColumn = m_sort.sorted ? std::optional<int>(m_sort.sortKey) : std::nullopt;
    preferences.sortAscending = m_sort.listOrder == 0;
    preferences.thumbnailView = isThumbnailView();
    preferences.thumbnailSize = m_thumbnailGrid->thumbnailSize();
}

void MainWindow::saveRemembered() const
{
    if (!m_remembering)
        return;
    // Only the keys this window changed are written: others keep what
    // other programs set.
    Preferences preferences = m_state.preferences.values();
    fillRemembered(preferences);
    m_state.preferences.set(preferences);
}

void MainWindow::placePanes()
{
    // The designed sizes, then the user's own where they were kept; the
    // panes' bounds hold either way.
    listSplitter->setSizes({ px(TreeWidth), std::max(1, listSplitter->width() - px(TreeWidth)) });
    previewSplitter->setSizes({ pxY(TreeHeight), std::max(1, previewSplitter->height() - pxY(TreeHeight)) });
    QByteArray list, preview;
    if (!m_rememberedSplitters.isEmpty() && unpackSplitters(m_rememberedSplitters, list, preview)) {
        listSplitter->restoreState(list);
        previewSplitter->restoreState(preview);
    }
}

void MainWindow::refresh()
{
    if (m_scanning)
        return;
    if (m_watch->folder().isEmpty())
        listFolder();
    else
        m_watch->checkNow();
}

void MainWindow::followFolderChanges(const ScanDisk::FolderChanges& changes)
{
    if (m_scanning || changes.isEmpty())
        return;
    const int selectedRow = selectedIndex();
    const QString selected = picturePath(selectedRow);
    // When the selected picture goes, the one after it takes over, or the
    // one before it at the end of the list.
    QString successor;
    if (selectedRow >= 0
        && std::find(changes.removed.begin(), changes.removed.end(), selected) != changes.removed.end()) {
        const QSet<QString> removed(changes.removed.begin(), changes.removed.end());
        for (int row = selectedRow + 1; row < m_list->count() && successor.isEmpty(); ++row)
            if (!removed.contains(m_list->item(row).path))
                successor = m_list->item(row).path;
        for (int row = selectedRow - 1; row >= 0 && successor.isEmpty(); --row)
            if (!removed.contains(m_list->item(row).path))
                successor = m_list->item(row).path;
    }
    const bool rewritten = std::any_of(changes.changed.begin(), changes.changed.end(),
        [&](const ScanDisk::ScanEntry& entry) { return entry.path == selected; });

    // The selection follows its item through the change; the preview is
    // read again below only when it has to be.
    m_followingChanges = true;
    pictureView->setUpdatesEnabled(false);
    m_list->applyChanges(changes);
    m_sort.resort(*m_list);
    pictureView->setUpdatesEnabled(true);
    m_followingChanges = false;
    m_totalsText = TextFormats::totalsText(m_list->count(), m_list->totalBytes(), m_list->locale());
    // New and rewritten pictures have their dates read.
    if (m_list->unreadTakenDates() > 0)
        readTakenDates(false);
    showTotals();

    if (m_list->count() == 0) {
        clearPreview();
        return;
    }
    const int next = listedRowOf(QDir::cleanPath(successor));
    const QModelIndex current = pictureView->currentIndex();
    if (next >= 0 || !current.isValid()) {
        // The selected picture went: the next one still listed takes over;
        // with no selection left, the one now at its row.
        selectPicture(next >= 0 ? next : std::clamp(selectedRow, 0, m_list->count() - 1));
        return;
    }
    pictureView->selectionModel()->select(
        current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (m_list->item(current.row()).path != selected || rewritten) {
        activeListView()->scrollTo(current);
        previewSelection();
    }
}
