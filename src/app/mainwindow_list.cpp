// The picture list and the preview: listing a folder, sorting by a column,
// selecting and previewing a picture.
#include "app/mainwindow.h"

#include "app/appstate.h"
#include "app/subfoldershowlist.h"
#include "app/thumbnailgrid.h"
#include "catalogue/currentfolder.h"
#include "catalogue/folderscan.h"
#include "catalogue/folderwatch.h"
#include "catalogue/picturelistmodel.h"
#include "catalogue/takendatereader.h"
#include "catalogue/textformats.h"
#include "picture/picturesupply.h"
#include "picture/preview.h"
#include "widgets/panesplitter.h"
#include "widgets/previewpane.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <tuple>
#include <utility>

namespace
{

// Each column's designed width in twips, in the order of ListColumns::Table;
// a column without one is as wide as its header and its sample text.
constexpr int DesignedColumnTwips[] = { 4200, 1000, 1500, 1500 };

// Grid lines between rows and columns, as the report view draws them.
class GridDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(option.palette.color(QPalette::Midlight));
        const QRect r = option.rect;
        painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        painter->drawLine(r.right(), r.top(), r.right(), r.bottom());
        painter->restore();
    }
};

} // namespace

void MainWindow::createList()
{
    m_list = new PictureListModel(this);
    m_list->setIcon(m_listIcon);
    m_scan = new FolderScan(this);
    // The first batch at once, then a folder read within a quarter of a
    // second in one more: few insertions, layouts and paints while it is
    // read; a slower one shows how far it got.
    m_scan->setGathering(250);
    connect(m_scan, &FolderScan::batchFound, this, &MainWindow::listingBatchFound);
    connect(m_scan, &FolderScan::finished, this, &MainWindow::listingScanned);
    // One batch a turn of the event loop: batches that arrive together
    // would otherwise be added in one go, and the window would wait for all.
    m_listingFeed = new QTimer(this);
    m_listingFeed->setInterval(0);
    connect(m_listingFeed, &QTimer::timeout, this, &MainWindow::addListingBatch);
    m_dates = new TakenDateReader(this);
    connect(m_dates, &TakenDateReader::datesRead, this, &MainWindow::takenDatesRead);
    connect(m_dates, &TakenDateReader::finished, this, &MainWindow::takenDatesFinished);
    // Batches come several times a second; the list is sorted again at most
    // four times a second, so the rows do not jump under the user each time.
    m_datesResort = new QTimer(this);
    m_datesResort->setSingleShot(true);
    m_datesResort->setInterval(250);
    connect(m_datesResort, &QTimer::timeout, this, &MainWindow::resortKeepingView);
    m_preferVisible = new QTimer(this);
    m_preferVisible->setSingleShot(true);
    m_preferVisible->setInterval(50);
    connect(m_preferVisible, &QTimer::timeout, this, &MainWindow::preferVisibleRows);
    m_preview = new PictureSupply(this);
    connect(m_preview, &PictureSupply::finished, this, &MainWindow::onPreviewLoaded);
    connect(m_preview, &PictureSupply::thumbnailReady, this, &MainWindow::onPreviewThumbnail);

    // Report view: one row per picture, with columns.
    pictureView->setModel(m_list);
    pictureView->setRootIsDecorated(false);
    pictureView->setItemsExpandable(false);
    pictureView->setUniformRowHeights(true);
    pictureView->setSortingEnabled(false); // the header clicks sort through ListSort
    pictureView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pictureView->setIconSize(QSize(16, 16));
    setupColumns();
    connect(pictureView->verticalScrollBar(), &QScrollBar::valueChanged, m_preferVisible,
        qOverload<>(&QTimer::start));
    connect(m_thumbnailGrid->verticalScrollBar(), &QScrollBar::valueChanged, m_preferVisible,
        qOverload<>(&QTimer::start));

    // Full-row selection, then grid lines.
    pictureView->setSelectionBehavior(QAbstractItemView::SelectRows);
    pictureView->setSelectionMode(QAbstractItemView::SingleSelection);
    pictureView->setAllColumnsShowFocus(true);
    pictureView->setItemDelegate(new GridDelegate(pictureView));

    QHeaderView* header = pictureView->header();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    connect(header, &QHeaderView::sectionClicked, this, [this](int section) { sortByColumn(section + 1); });

    connect(pictureView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& current) { onCurrentRowChanged(current); });

    // The thumbnails: the same list, the same selection and current picture.
    m_thumbnailGrid->setPictureList(m_list);
    QItemSelectionModel* ownSelection = m_thumbnailGrid->selectionModel();
    m_thumbnailGrid->setSelectionModel(pictureView->selectionModel());
    delete ownSelection;

    // Both views answer clicks and keys alike.
    for (QAbstractItemView* view :
        { static_cast<QAbstractItemView*>(pictureView), static_cast<QAbstractItemView*>(m_thumbnailGrid) }) {
        connect(view, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
            // A click on the item already selected loads it again; a click
            // that just changed the selection was handled by that change.
            if (index.row() == m_clickChangedRow) {
                m_clickChangedRow = -1;
                return;
            }
            previewSelection();
        });
        connect(view, &QAbstractItemView::doubleClicked, this, [this] { pictureViewDoubleClicked(); });
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
    }
}

void MainWindow::setupColumns()
{
    // The model gives the headers and their alignment (ListColumns::Table).
    pictureView->header()->setStretchLastSection(false);
    // The designed widths suit a small 8-point face; with the desktop's font
    // a header or a date would be cut, so a column is never narrower than
    // what it has to show.
    const QFontMetrics metrics(pictureView->font());
    const int padding
        = 3 * pictureView->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, pictureView) + 8;
    // A sorted column's header also draws the sort arrow beside its title:
    // the header's own measure with the arrow shown leaves room for both.
    QHeaderView* header = pictureView->header();
    const bool arrowShown = header->isSortIndicatorShown();
    const int arrowSection = header->sortIndicatorSection();
    const Qt::SortOrder arrowOrder = header->sortIndicatorOrder();
    header->setSortIndicatorShown(true);
    for (int column = 0; column < ListColumns::Count; ++column) {
        header->setSortIndicator(column, Qt::AscendingOrder);
        const QString sample = QString::fromLatin1(ListColumns::Table[column].sample);
        const int needed
            = std::max(header->sectionSizeHint(column), metrics.horizontalAdvance(sample) + padding);
        const int designed
            = column < int(std::size(DesignedColumnTwips)) ? px(DesignedColumnTwips[column]) : 0;
        pictureView->setColumnWidth(column, std::max(designed, needed));
    }
    header->setSortIndicator(arrowSection, arrowOrder); // a sort restored before showing keeps its arrow
    header->setSortIndicatorShown(arrowShown);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && (watched == previewPane || watched == previewSplitter)) {
        paneResized(watched, static_cast<QResizeEvent*>(event));
    } else if ((watched == pictureView || watched == m_thumbnailGrid) && event->type() == QEvent::KeyPress) {
        // Every character typed on the list is reported; Enter ends there,
        // the others go on to the list (which finds an item by its name).
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            pictureViewKeyTyped(13);
            return true;
        }
        if (!key->text().isEmpty() && key->text().at(0).isPrint())
            pictureViewKeyTyped(key->text().at(0).unicode());
    } else if ((watched == pictureView->viewport() || watched == m_thumbnailGrid->viewport())
        && event->type() == QEvent::MouseButtonPress) {
        m_clickChangedRow = -1; // set again if this press changes the selection
    } else if ((watched == pictureView->viewport() || watched == m_thumbnailGrid->viewport())
        && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton)
            mainMenu->popup(mouse->globalPosition().toPoint());
    }
    return QMainWindow::eventFilter(watched, event);
}

int MainWindow::pictureCount() const
{
    return m_list->count();
}

int MainWindow::selectedIndex() const
{
    const QModelIndex current = pictureView->currentIndex();
    return current.isValid() ? current.row() : -1;
}

QString MainWindow::picturePath(int index) const
{
    if (index < 0 || index >= m_list->count())
        return {};
    return m_list->item(index).path;
}

void MainWindow::selectPicture(int index)
{
    if (index < 0 || index >= m_list->count())
        return;
    const QModelIndex target = m_list->index(index, 0);
    activeListView()->scrollTo(target);
    if (pictureView->currentIndex().row() == target.row()) {
        previewSelection(); // already selected: no change to report, load it anyway
        return;
    }
    pictureView->setCurrentIndex(target); // the change runs previewSelection
}

void MainWindow::onCurrentRowChanged(const QModelIndex& current)
{
    if (!current.isValid() || m_scanning || m_followingChanges)
        return;
    // Remember a change made by the mouse, so that the click that ends it
    // does not load the picture a second time.
    m_clickChangedRow = QGuiApplication::mouseButtons() != Qt::NoButton ? current.row() : -1;
    previewSelection();
}

void MainWindow::listFolder()
{
    m_state.currentFolder = Catalogue::currentFolderFor(m_state.browsePath, m_state.appFolder);
    // A tree entry with no folder behind it leaves everything as it is.
    if (m_state.currentFolder.isEmpty())
        return;

    ++m_listing;
    m_preview->keep({}); // a picture of the old listing is no longer wanted
    m_previewRereading = false;
    setCursor(Qt::WaitCursor);
    m_watch->stop(); // watched again once listed
    // The list stays where it is, so the panes keep their sizes, but takes
    // no clicks or keys until it is whole; the keys it had come back to it.
    m_focusListWhenListed = m_focusListWhenListed || focusWidget() == activeListView();
    pictureView->setEnabled(false);
    m_thumbnailGrid->setEnabled(false);
    // A list kept in the folder's order has its first screen with the first
    // batch: its thumbnails are made while the rest is read.
    m_thumbnailGrid->setRowsMayMove(m_sort.sorted);
    m_thumbnailGrid->setListGrowing(true);
    m_scanning = true;
    m_showWhenRead = false; // a show asked for on the old listing is not wanted
    m_awaitedSubfolders.reset(); // and so is one waiting for the old folder's subfolders
    m_dates->cancel();
    m_datesResort->stop();
    m_list->clear();
    m_listingBatches.clear();
    m_listingFeed->stop();
    m_listingScanned = false;
    startShowAction->setEnabled(false); // no show over a half-filled list

    // The folder is read on a worker and its batches fill the list as they
    // come, so the window goes on answering; a newer listing ends this scan
    // and no batch of it arrives after that.
    m_scan->start(m_state.currentFolder, pictureTypes(), FolderScan::Reach::Folder);
}

void MainWindow::listingBatchFound(const std::vector<ScanDisk::ScanEntry>& batch)
{
    m_listingBatches.push_back(batch);
    m_listingFeed->start();
}

void MainWindow::addListingBatch()
{
    if (!m_listingBatches.empty()) {
        m_list->appendEntries(m_listingBatches.front());
        m_listingBatches.pop_front();
    }
    if (!m_listingBatches.empty())
        return;
    m_listingFeed->stop();
    if (m_listingScanned)
        listingFinished();
}

void MainWindow::listingScanned()
{
    m_listingScanned = true;
    if (m_listingBatches.empty())
        listingFinished();
}

void MainWindow::listingFinished()
{
    if (!m_state.currentFolder.endsWith(u'/'))
        m_state.currentFolder += u'/';
    m_scanning = false;
    // The sort the user chose last goes on with every folder.
    m_sort.resort(*m_list);
    showSortIndicator();

    pictureView->setEnabled(true);
    m_thumbnailGrid->setEnabled(true);
    unsetCursor();
    m_totalsText = TextFormats::totalsText(m_list->count(), m_list->totalBytes(), m_list->locale())
        + (m_typesNote.isEmpty() ? QString() : QStringLiteral("  ") + std::exchange(m_typesNote, QString()));
    clearPreview();
    m_watch->watch(m_state.currentFolder, pictureTypes(), m_list->items());
    const int named = listedRowOf(m_pictureToSelect);
    m_pictureToSelect.clear();
    if (m_list->count() > 0)
        selectPicture(std::max(0, named));
    if (std::exchange(m_focusListWhenListed, false))
        activeListView()->setFocus(Qt::OtherFocusReason);
    // The first screen's thumbnails are asked for before the dates, the
    // watch's files and the first paint take their turns.
    m_thumbnailGrid->setRowsMayMove(false);
    m_thumbnailGrid->setListGrowing(false);
    m_thumbnailGrid->scheduleNow();
    readTakenDates(true);
    emit listed();
}

void MainWindow::readTakenDates(bool wholeFolder)
{
    m_dates->read(TakenDateReader::unreadOf(*m_list), wholeFolder);
    preferVisibleRows();
    showTotals();
}

void MainWindow::takenDatesRead(const std::vector<PictureListModel::TakenDate>& dates)
{
    if (m_scanning)
        return;
    m_list->setTakenDates(dates);
    if (sortedByMoment() && !m_datesResort->isActive())
        m_datesResort->start();
    showTotals();
}

void MainWindow::takenDatesFinished()
{
    if (sortedByMoment() && !m_scanning) {
        m_datesResort->stop();
        resortKeepingView();
    }
    showTotals();
}

bool MainWindow::sortedByMoment() const
{
    const ListColumns::Column* column = ListColumns::at(m_sort.sortKey);
    return m_sort.sorted && column && column->sortKind == ListColumns::SortKind::Moment;
}

void MainWindow::preferVisibleRows()
{
    if (!m_dates->isReading() || m_list->count() == 0)
        return;
    const QAbstractItemView* view = activeListView();
    int first = 0, last = 0;
    if (view == m_thumbnailGrid) {
        // The grid's bottom line holds several cells: the last on screen is
        // at its right end, not at its left.
        std::tie(first, last) = m_thumbnailGrid->rowsOnScreen();
        first = std::max(0, first);
        if (last < first)
            last = std::min(m_list->count() - 1, first + 100);
    } else {
        const QRect inside = view->viewport()->rect();
        const QModelIndex top = view->indexAt(inside.topLeft());
        const QModelIndex bottom = view->indexAt(QPoint(0, inside.bottom()));
        first = top.isValid() ? top.row() : 0;
        last = bottom.isValid() ? bottom.row() : std::min(m_list->count() - 1, first + 100);
    }
    QStringList paths;
    for (int row = first; row <= last; ++row)
        if (!m_list->item(row).taken.known())
            paths << m_list->item(row).path;
    m_dates->prefer(paths);
}

void MainWindow::resortKeepingView()
{
    if (m_scanning || !sortedByMoment())
        return;
    // The row the user looks at: the selected one when it is on screen,
    // else the top one. It keeps its place in the viewport.
    QAbstractItemView* view = activeListView();
    const QRect inside = view->viewport()->rect();
    QModelIndex anchor = view->currentIndex();
    if (!anchor.isValid() || !inside.intersects(view->visualRect(anchor)))
        anchor = view->indexAt(inside.topLeft());
    const QPersistentModelIndex kept(anchor);
    const int before = view->visualRect(anchor).top();
    view->setUpdatesEnabled(false);
    m_sort.resort(*m_list);
    if (kept.isValid()) {
        const int moved = view->visualRect(kept).top() - before;
        QScrollBar* bar = view->verticalScrollBar();
        if (view->verticalScrollMode() == QAbstractItemView::ScrollPerPixel) {
            bar->setValue(bar->value() + moved);
        } else {
            const int rowHeight = std::max(1, view->visualRect(kept).height());
            bar->setValue(bar->value() + moved / rowHeight);
        }
    }
    view->setUpdatesEnabled(true);
    preferVisibleRows();
}

void MainWindow::showTotals()
{
    setStatus(0, m_totalsText);
    if (m_dates->isReading()) {
        datesPanel->setText(
            tr("Reading dates taken: %1 of %2")
                .arg(TextFormats::formatSize(std::uint64_t(m_dates->done()), m_list->locale()),
                    TextFormats::formatSize(std::uint64_t(m_dates->total()), m_list->locale())));
    }
    datesPanel->setVisible(m_dates->isReading());
}

void MainWindow::setAllPictureTypes(bool all)
{
    Preferences changed = m_state.preferences.values();
    changed.allPictureTypes = all;
    m_state.preferences.set(changed); // the list follows the change
}

void MainWindow::followPictureTypes()
{
    // A show reads the list as it plays: it is listed again once the show ends.
    if (m_showWindow)
        return;
    const auto types = m_state.preferences.values().allPictureTypes ? ScanDisk::PictureTypes::AllTypes
                                                                    : ScanDisk::PictureTypes::JpegOnly;
    if (types == m_listedTypes)
        return;
    m_listedTypes = types;
    // Listed again only when a folder is listed already; the start lists
    // the first one. The selected picture stays selected when it is still listed.
    if (!m_state.currentFolder.isEmpty()) {
        if (m_pictureToSelect.isEmpty() && selectedIndex() >= 0)
            m_pictureToSelect = QDir::cleanPath(picturePath(selectedIndex()));
        listFolder();
    }
}

QSize MainWindow::screenSize() const
{
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return { 1920, 1080 };
    return s->size() * s->devicePixelRatio();
}

void MainWindow::previewSelection()
{
    const QModelIndex current = pictureView->currentIndex();
    if (!current.isValid())
        return;
    // Read off the UI thread, at no more than the pane's size: the preview
    // never needs more. The camera's thumbnail shows meanwhile; the status
    // and the pane change when the picture is read.
    m_previewDecodeSize = previewDecodeSize();
    m_previewRereading = false;
    const PictureItem& item = m_list->item(current.row());
    if (item.path != m_previewPath) {
        // A slow picture takes seconds: until it comes, the status bar and
        // the pane speak of it, never of the picture selected before.
        m_previewPath = item.path;
        m_heldPicture = QImage();
        m_heldPictureSize = QSize();
        setStatus(1, item.name);
        setStatus(2, TextFormats::detailsText(item.sizeText, item.modifiedText, QSize()));
        const QString loading = tr("Loading %1 ...").arg(item.name);
        previewPane->showFailure(loading);
        previewPane->setAccessibleDescription(loading);
    }
    readPreview(item.path, m_previewDecodeSize);
}

void MainWindow::readPreview(const QString& path, QSize size)
{
    // Read afresh even when it is the picture read last: its outcome is
    // reported again. Whatever was on its way before is abandoned.
    m_previewRequest = PictureRequest::preview(path, size);
    m_preview->keep({});
    m_preview->request(m_previewRequest);
}

QSize MainWindow::previewDecodeSize() const
{
    // The pane's inside in device pixels; before the pane is on screen it
    // has no size of its own yet, and the screen's is the most it takes.
    const QSize inside = previewPane->contentsRect().size();
    if (!previewPane->isVisible() || inside.isEmpty())
        return screenSize();
    return (QSizeF(inside) * previewPane->devicePixelRatioF()).toSize().expandedTo(QSize(1, 1));
}

void MainWindow::rereadPreview()
{
    const QModelIndex current = pictureView->currentIndex();
    if (!current.isValid() || m_previewPath.isEmpty())
        return;
    // The picture shown stays until its new colours come (no thumbnail).
    m_previewRereading = !m_heldPicture.isNull() && (!previewReading() || m_previewRereading);
    readPreview(m_list->item(current.row()).path, m_previewDecodeSize);
}

void MainWindow::reloadPreviewIfTooSmall()
{
    const QModelIndex current = pictureView->currentIndex();
    if (!current.isValid() || m_heldPicture.isNull() || m_heldPicture.size() == m_heldPictureSize)
        return;
    // A pane grown past what the picture was decoded for would show it
    // blurred: read it again at the new size (no thumbnail: a picture shows).
    const QSize wanted = previewDecodeSize();
    if (wanted.width() <= m_previewDecodeSize.width() && wanted.height() <= m_previewDecodeSize.height())
        return;
    m_previewDecodeSize = wanted;
    // While the first read is still on its way, this one takes its place.
    m_previewRereading = !previewReading() || m_previewRereading;
    readPreview(m_list->item(current.row()).path, wanted);
}

void MainWindow::onPreviewThumbnail(const PictureRequest& request, const QImage& thumbnail, QSize fullSize)
{
    // A picture read again for a larger pane shows already.
    if (m_previewRereading || !request.samePicture(m_previewRequest))
        return;
    const QModelIndex current = pictureView->currentIndex();
    if (!current.isValid() || m_list->item(current.row()).path != request.path)
        return;
    // Drawn in the place of the picture, which replaces it when read.
    m_heldPicture = thumbnail;
    m_heldPictureSize = fullSize;
    drawPreview();
}

void MainWindow::onPreviewLoaded(const PictureRequest& request)
{
    const PictureSupply::Entry* picture = m_preview->find(request);
    if (!picture || !request.samePicture(m_previewRequest))
        return; // only the latest read is reported
    m_previewRereading = false;
    const QModelIndex current = pictureView->currentIndex();
    if (!current.isValid() || m_list->item(current.row()).path != request.path)
        return;
    const PictureItem& item = m_list->item(current.row());
    setStatus(1, item.name);
    if (picture->state != PictureSupply::State::Ready) {
        // No picture stands for one that cannot be shown: the pane says why.
        setStatus(2, TextFormats::detailsText(item.sizeText, item.modifiedText, QSize()));
        // The show still starts here: at the next picture that can be read.
        startShowAction->setEnabled(true);
        m_heldPicture = QImage();
        m_heldPictureSize = QSize();
        const QString failure = picture->error.isEmpty()
            ? tr("Cannot show this picture.")
            : tr("Cannot show this picture: %1").arg(picture->error);
        previewPane->showFailure(failure);
        previewPane->setAccessibleDescription(failure);
        if (std::exchange(m_showWhenRead, false))
            startShow();
        return;
    }
    m_heldPicture = picture->image;
    m_heldPictureSize = picture->fullSize;
    startShowAction->setEnabled(true);
    QString details = TextFormats::detailsText(item.sizeText, item.modifiedText, m_heldPictureSize);
    if (!picture->colourSpace.isEmpty())
        details += QStringLiteral(", ") + picture->colourSpace;
    setStatus(2, details);
    // A screen reader hears which picture the pane shows.
    previewPane->setAccessibleDescription(QStringLiteral("%1, %2x%3")
                                              .arg(item.name)
                                              .arg(m_heldPictureSize.width())
                                              .arg(m_heldPictureSize.height()));
    drawPreview();
    if (std::exchange(m_showWhenRead, false))
        startShow();
}

bool MainWindow::previewPending() const
{
    // A picture read again for a larger pane is known to be good already.
    return previewReading() && !m_previewRereading;
}

bool MainWindow::previewReading() const
{
    const PictureSupply::Entry* entry = m_preview->find(m_previewRequest);
    return entry
        && (entry->state == PictureSupply::State::Queued || entry->state == PictureSupply::State::Decoding);
}

void MainWindow::drawPreview()
{
    if (m_heldPicture.isNull()) {
        if (previewPane->failureText().isEmpty())
            previewPane->clear();
        return;
    }
    // The picture's own size into the pane's inside area: centred, never enlarged.
    const QRectF fit
        = Preview::PreviewFit(QSizeF(m_heldPictureSize), QSizeF(previewPane->contentsRect().size()));
    const QRect target(int(std::lround(fit.left())), int(std::lround(fit.top())),
        int(std::lround(fit.width())), int(std::lround(fit.height())));
    previewPane->draw(m_heldPicture, target);
}

void MainWindow::sortByColumn(int column)
{
    // Items move but the current one stays current: the model moves its
    // persistent index along.
    pictureView->setUpdatesEnabled(false);
    const bool sorted = m_sort.clickColumn(*m_list, column);
    pictureView->setUpdatesEnabled(true);
    if (!sorted)
        return;
    showSortIndicator();
    if (pictureView->currentIndex().isValid())
        activeListView()->scrollTo(pictureView->currentIndex());
}

void MainWindow::showSortIndicator()
{
    QHeaderView* header = pictureView->header();
    if (m_sort.sorted)
        header->setSortIndicator(
            m_sort.sortKey, m_sort.listOrder == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
    header->setSortIndicatorShown(m_sort.sorted);
}

void MainWindow::clearPreview()
{
    setStatus(1, QString());
    setStatus(2, QString());
    previewPane->clear();
    previewPane->setAccessibleDescription(QString());
    m_previewPath.clear();
    m_heldPicture = QImage();
    m_heldPictureSize = QSize();
    startShowAction->setEnabled(false);
    m_showWhenRead = false;
}
