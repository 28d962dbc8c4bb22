#include "app/thumbnailgrid.h"

#include "catalogue/picturelistmodel.h"
#include "settings/preferences.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{

constexpr int Pad = 6; // around the thumbnail, in pixels
constexpr int SizeStep = 32; // one step of Ctrl+wheel or Ctrl+plus/minus

// A cell: the thumbnail in a square on top, centred, the name below.
class ThumbnailDelegate : public QStyledItemDelegate
{
public:
    explicit ThumbnailDelegate(ThumbnailGrid* grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return m_grid->gridSize();
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString name = opt.text;
        opt.text.clear();
        opt.icon = QIcon();
        opt.features &= ~QStyleOptionViewItem::HasDecoration;
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

        const int side = m_grid->thumbnailSize();
        const QRect cell = option.rect;
        const QRect box(cell.left() + (cell.width() - side) / 2, cell.top() + Pad, side, side);
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        if (const QImage* image = m_grid->thumbnailOf(index.row())) {
            // Standing on the name, as a print on a shelf.
            const QSizeF shown = image->deviceIndependentSize();
            // On whole device pixels: the thumbnail is drawn pixel for pixel.
            const qreal ratio = image->devicePixelRatio();
            const QPointF at(std::round((side - shown.width()) / 2 * ratio) / ratio,
                std::round((side - shown.height()) * ratio) / ratio);
            painter->drawImage(QRectF(QPointF(box.topLeft()) + at, shown), *image);
        } else {
            // A quiet frame until the thumbnail comes: of the picture's shape
            // when the list has read it, else of a photo's usual one.
            const QRectF frame
                = ThumbnailGrid::placeholderRect(box, m_grid->pictureList()->item(index.row()).shape);
            QPainterPath path;
            path.addRoundedRect(frame, 4, 4);
            painter->setRenderHint(QPainter::Antialiasing);
            const bool failed = !m_grid->failureOf(index.row()).isEmpty();
            painter->fillPath(path, opt.palette.color(QPalette::Midlight));
            if (failed) {
                // The broken-picture mark: a torn frame and a warning sign.
                painter->setPen(QPen(opt.palette.color(QPalette::Mid), 1.5));
                painter->drawPath(path);
                painter->drawLine(QPointF(frame.center().x() - side / 10.0, frame.top()),
                    QPointF(frame.center().x() + side / 12.0, frame.bottom()));
                const int mark = std::max(16, side / 4);
                style->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, widget)
                    .paint(painter, QRect(box.center() - QPoint(mark / 2, mark / 2), QSize(mark, mark)));
            }
        }
        painter->restore();

        const QRect textRect(cell.left() + 2, box.bottom() + Pad / 2, cell.width() - 4,
            cell.bottom() - box.bottom() - Pad / 2);
        const QString shown = opt.fontMetrics.elidedText(name, Qt::ElideMiddle, textRect.width());
        const bool selected = opt.state.testFlag(QStyle::State_Selected);
        painter->save();
        painter->setPen(opt.palette.color(
            opt.state.testFlag(QStyle::State_Active) ? QPalette::Active : QPalette::Inactive,
            selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, shown);
        painter->restore();
    }

private:
    ThumbnailGrid* m_grid;
};

} // namespace

ThumbnailGrid::ThumbnailGrid(QWidget* parent)
    : QListView(parent)
{
    setViewMode(QListView::ListMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setMovement(QListView::Static);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new ThumbnailDelegate(this));
    m_supply = new PictureSupply(this);
    connect(m_supply, &PictureSupply::finished, this, &ThumbnailGrid::onFinished);
    m_scheduler = new QTimer(this);
    m_scheduler->setSingleShot(true);
    m_scheduler->setInterval(0);
    connect(m_scheduler, &QTimer::timeout, this, &ThumbnailGrid::schedule);
    // Thumbnails that come together are drawn together.
    m_repaint = new QTimer(this);
    m_repaint->setSingleShot(true);
    m_repaint->setInterval(15);
    connect(m_repaint, &QTimer::timeout, viewport(), qOverload<>(&QWidget::update));
    applyGridSize();
}

QRectF ThumbnailGrid::placeholderRect(const QRect& box, QSize picture)
{
    // Standing on the name, as the thumbnail will; a sliver of a panorama
    // still shows.
    const QSizeF shape = picture.isValid() && !picture.isEmpty() ? QSizeF(picture) : QSizeF(4, 3);
    QSizeF shown = shape.scaled(QSizeF(box.size()) - QSizeF(3, 2), Qt::KeepAspectRatio);
    shown = shown.expandedTo(QSizeF(std::min(8, box.width()), std::min(8, box.height())));
    return { box.left() + (box.width() - shown.width()) / 2, box.bottom() + 1 - shown.height() - 1.5,
        shown.width(), shown.height() };
}

void ThumbnailGrid::applyGridSize()
{
    const int text = fontMetrics().height();
    setGridSize(QSize(m_side + 2 * Pad, m_side + 2 * Pad + text));
    setIconSize(QSize(m_side, m_side));
    verticalScrollBar()->setSingleStep(std::max(1, gridSize().height() / 4));
}

void ThumbnailGrid::setPictureList(PictureListModel* list)
{
    m_list = list;
    setModel(list);
    for (const char* signal : { SIGNAL(rowsInserted(QModelIndex, int, int)),
             SIGNAL(rowsRemoved(QModelIndex, int, int)), SIGNAL(modelReset()), SIGNAL(layoutChanged()),
             SIGNAL(dataChanged(QModelIndex, QModelIndex, QList<int>)) })
        connect(list, signal, m_scheduler, SLOT(start()));
    // A screen reader hears why a picture has no thumbnail.
    list->setNameNote(
        [this](const PictureItem& item) { return m_store.failure(ThumbnailStore::fileKey(item)); });
}

void ThumbnailGrid::setThumbnailSize(int pixels)
{
    const int side = std::clamp(pixels, Preferences::SmallestThumbnail, Preferences::LargestThumbnail);
    if (side == m_side && gridSize().isValid())
        return;
    m_side = side;
    applyGridSize();
    if (currentIndex().isValid())
        scrollTo(currentIndex());
    scheduleSoon();
    emit thumbnailSizeChanged(m_side);
}

void ThumbnailGrid::stepThumbnailSize(int steps)
{
    // Steps from the nearest multiple, so that the sizes stay round.
    const int base = int(std::lround(double(m_side) / SizeStep)) * SizeStep;
    setThumbnailSize(base + steps * SizeStep);
}

int ThumbnailGrid::deviceSide() const
{
    return int(std::lround(m_side * devicePixelRatioF()));
}

const QImage* ThumbnailGrid::thumbnailOf(int row)
{
    if (!m_list || row < 0 || row >= m_list->count())
        return nullptr;
    return m_store.find(
        ThumbnailStore::thumbnailKey(ThumbnailStore::fileKey(m_list->item(row)), deviceSide()));
}

QString ThumbnailGrid::failureOf(int row) const
{
    if (!m_list || row < 0 || row >= m_list->count())
        return {};
    return m_store.failure(ThumbnailStore::fileKey(m_list->item(row)));
}

std::pair<int, int> ThumbnailGrid::rowsOnScreen() const
{
    if (!m_list || m_list->count() == 0)
        return { -1, -1 };
    // The cells tile the viewport from its left edge: the top left one is
    // the first on screen, the line at the bottom edge the last.
    const QRect inside = viewport()->rect();
    const QModelIndex top = indexAt(QPoint(1, 1));
    const int first = top.isValid() ? top.row() : 0;
    const int perLine = std::max(1, inside.width() / std::max(1, gridSize().width()));
    const QModelIndex bottom = indexAt(QPoint(1, inside.bottom()));
    const int last
        = bottom.isValid() ? std::min(m_list->count() - 1, bottom.row() + perLine - 1) : m_list->count() - 1;
    return { first, std::max(first, last) };
}

void ThumbnailGrid::scheduleSoon()
{
    m_scheduler->start();
}

void ThumbnailGrid::setRowsMayMove(bool mayMove)
{
    m_rowsMayMove = mayMove;
    if (!mayMove)
        scheduleSoon();
}

void ThumbnailGrid::setListGrowing(bool growing)
{
    m_listGrowing = growing;
    if (!growing)
        scheduleSoon();
}

void ThumbnailGrid::scheduleNow()
{
    // Which cells are on screen is known once the cells are laid out.
    executeDelayedItemsLayout();
    m_scheduler->stop();
    schedule();
}

void ThumbnailGrid::schedule()
{
    // While a listing is sorted at its end, its rows may still move.
    if (!m_list || !isVisible() || m_rowsMayMove) {
        m_supply->keep({});
        m_wantedRows.clear();
        m_pending.clear();
        return;
    }
    const auto [first, last] = rowsOnScreen();
    const int side = deviceSide();
    // About a screen ahead, so that paging finds its thumbnails made; but
    // only once the screen has its own and the list is whole: on a busy
    // machine the cells ahead would take the cores from those on screen and
    // from the listing.
    bool screenMade = !m_listGrowing;
    for (int row = std::max(0, first); screenMade && row <= last; ++row) {
        const QString fileKey = ThumbnailStore::fileKey(m_list->item(row));
        screenMade = m_store.holds(ThumbnailStore::thumbnailKey(fileKey, side), fileKey);
    }
    m_wantedRows = first < 0 ? std::vector<int>()
                             : ThumbnailSchedule::order(
                                 first, last, m_list->count(), screenMade ? last - first + 1 : 0, m_movingUp);
    // The cells wanted always fit, however large: else drawing one screen
    // would let the next go, and they would be made again and again.
    const qint64 wantedBytes = qint64(m_wantedRows.size()) * side * side * 4;
    m_store.setBudget(std::max(ThumbnailStore::DefaultBudget, wantedBytes + wantedBytes / 4));
    QList<PictureRequest> wanted;
    wanted.reserve(qsizetype(m_wantedRows.size()));
    const QHash<QString, std::pair<QString, QString>> asked = std::exchange(m_pending, {});
    int priority = int(m_wantedRows.size());
    for (const int row : m_wantedRows) {
        const PictureItem& item = m_list->item(row);
        const QString fileKey = ThumbnailStore::fileKey(item);
        const QString thumbnailKey = ThumbnailStore::thumbnailKey(fileKey, side);
        --priority;
        if (m_store.holds(thumbnailKey, fileKey))
            continue;
        wanted << PictureRequest::thumbnail(item.path, QSize(side, side), priority);
        m_pending.insert(item.path, { fileKey, thumbnailKey });
    }
    // Cells scrolled past are dropped; their decodes stop.
    // A made thumbnail leaves the supply for the store at once; one still
    // there while its cell wants one was made for the file as it was before
    // it changed, and is made again.
    QList<PictureRequest> kept;
    kept.reserve(wanted.size());
    // One on its way for the file as it was before it changed (the list
    // took its new time or size meanwhile) is dropped too: its thumbnail
    // would be kept as the new file's.
    for (const PictureRequest& request : std::as_const(wanted)) {
        const PictureSupply::Entry* entry = m_supply->find(request);
        const auto before = asked.constFind(request.path);
        const bool sameFile = before == asked.cend() || before->first == m_pending.value(request.path).first;
        if (!entry
            || (sameFile
                && (entry->state == PictureSupply::State::Queued
                    || entry->state == PictureSupply::State::Decoding)))
            kept << request;
    }
    m_supply->keep(kept);
    for (const PictureRequest& request : std::as_const(wanted))
        m_supply->request(request);
}

void ThumbnailGrid::remakeThumbnails()
{
    m_store.clear();
    m_supply->keep({});
    m_pending.clear();
    viewport()->update();
    scheduleSoon();
}

void ThumbnailGrid::onFinished(const PictureRequest& request)
{
    const PictureSupply::Entry* entry = m_supply->find(request);
    const auto pending = m_pending.constFind(request.path);
    if (!entry || pending == m_pending.cend() || request.size != QSize(deviceSide(), deviceSide()))
        return;
    const auto [fileKey, thumbnailKey] = *pending;
    if (entry->state == PictureSupply::State::Ready) {
        QImage image = entry->image;
        image.setDevicePixelRatio(devicePixelRatioF());
        m_store.put(thumbnailKey, image);
    } else {
        m_store.putFailure(fileKey, entry->error);
    }
    m_pending.erase(pending);
    if (!m_repaint->isActive())
        m_repaint->start();
    scheduleSoon(); // the supply lets the made one go
    emit thumbnailArrived();
}

void ThumbnailGrid::wheelEvent(QWheelEvent* event)
{
    if (!event->modifiers().testFlag(Qt::ControlModifier)) {
        QListView::wheelEvent(event);
        return;
    }
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0)
        stepThumbnailSize(steps);
    event->accept();
}

bool ThumbnailGrid::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && m_list) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        if (!index.isValid()) {
            QToolTip::hideText();
            return true;
        }
        const PictureItem& item = m_list->item(index.row());
        QString text = item.name + u'\n' + tr("%1 bytes, %2").arg(item.sizeText, item.modifiedText);
        const QString failure = failureOf(index.row());
        if (!failure.isEmpty())
            text += u'\n' + tr("No thumbnail: %1").arg(failure);
        QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
        return true;
    }
    return QListView::viewportEvent(event);
}

void ThumbnailGrid::showEvent(QShowEvent* event)
{
    QListView::showEvent(event);
    scheduleSoon();
}

void ThumbnailGrid::hideEvent(QHideEvent* event)
{
    QListView::hideEvent(event);
    // Hidden (the details view, a show): nothing is made for it.
    m_supply->keep({});
    m_pending.clear();
}

void ThumbnailGrid::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    scheduleSoon();
}

void ThumbnailGrid::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    if (dy != 0)
        m_movingUp = dy > 0;
    scheduleSoon();
}
