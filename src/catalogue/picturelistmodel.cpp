/*
 * Table model over a vector of PictureItem, whose columns, texts, alignments and date fields come
 * from ListColumns. Items arrive through addPictureItem or appendEntries, with size and time
 * formatted once from the model's locale symbols, and totalBytes grows with them. setTakenDates
 * fills the taken column later by path. applyChanges folds a folder's changes in, using applyOrder
 * to gather removed rows at the end before one removal. applyOrder permutes the items in place and
 * moves persistent indexes with them, and the ScanDisk overloads feed scan batches straight into
 * appendEntries.
 */
#include "catalogue/picturelistmodel.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QPalette>

#include <algorithm>

PictureListModel::PictureListModel(QObject* parent)
    : QAbstractTableModel(parent)
    , m_locale(QLocale::system())
    , m_symbols(TextFormats::LocaleSymbols::of(m_locale))
{
}

// Only items added afterwards use the new symbols; texts already in the list keep their form and
// no dataChanged is sent.
void PictureListModel::setLocale(const QLocale& locale)
{
    m_locale = locale;
    m_symbols = TextFormats::LocaleSymbols::of(locale);
}

void PictureListModel::setIcon(const QIcon& icon)
{
    m_icon = icon;
    // With no rows, index(0, 0) would be invalid, so the signal is skipped.
    if (!m_items.empty())
        emit dataChanged(index(0, 0), index(count() - 1, 0), { Qt::DecorationRole });
}

int PictureListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

int PictureListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ListColumns::Count;
}

QVariant PictureListModel::data(const QModelIndex& index, int role) const
{
    // An index past the last row gets an empty value instead of reading outside the vector.
    if (!index.isValid() || index.row() >= count())
        return {};
    const PictureItem& it = m_items[std::size_t(index.row())];
    const ListColumns::Column* column = ListColumns::at(index.column());
    // A file date standing in for the date taken is drawn dimmer and says so.
    const bool fileDate
        = column && column->moment && (it.*column->moment).source == PictureFacts::DateSource::FileDate;
    switch (role) {
    case Qt::DisplayRole:
        if (column)
            return it.*column->text;
        break;
    case Qt::ToolTipRole:
        if (fileDate)
            return QStringLiteral("%1\n%2").arg(it.*column->text, TextFormats::fileDateNote());
        if (column)
            return it.*column->text;
        break;
    case Qt::AccessibleDescriptionRole:
        if (fileDate)
            return TextFormats::fileDateNote();
        // Only column 0 gets this description, and the note from setNameNote follows the details
        // after ". " only when it is not empty.
        if (index.column() == 0) {
            // A name alone (the thumbnail grid's cell) says its size and date too.
            const QString note = m_nameNote ? m_nameNote(it) : QString();
            const QString details = TextFormats::detailsText(it.sizeText, it.modifiedText, QSize());
            return note.isEmpty() ? details : details + QStringLiteral(". ") + note;
        }
        break;
    case Qt::ForegroundRole:
        if (fileDate)
            return QGuiApplication::palette().brush(QPalette::Disabled, QPalette::Text);
        break;
    case Qt::DecorationRole:
        // The first column carries the row's picture.
        if (index.column() == 0 && !m_icon.isNull())
            return m_icon;
        break;
    case Qt::TextAlignmentRole:
        if (column)
            return QVariant::fromValue(column->alignment);
        break;
    // PathRole and SizeRole answer the same for every column of the row.
    case PathRole:
        return it.path;
    case SizeRole:
        return QVariant::fromValue<quint64>(it.bytes);
    }
    return {};
}

QVariant PictureListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const ListColumns::Column* column = ListColumns::at(section);
    if (orientation != Qt::Horizontal || !column)
        return {};
    if (role == Qt::DisplayRole)
        return QCoreApplication::translate("ListColumns", column->header);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(column->alignment);
    return {};
}

void PictureListModel::clear()
{
    beginResetModel();
    m_items.clear(); // the capacity stays for the next listing
    m_totalBytes = 0;
    endResetModel();
}

void PictureListModel::addPictureItem(
    const QString& path, const QString& name, std::uint64_t size, const TextFormats::LocalTime& modified)
{
    // The new row number is count() before the push, so beginInsertRows sees the old size.
    const int row = count();
    beginInsertRows({}, row, row);
    m_items.push_back({ name, TextFormats::formatSize(size, m_symbols),
        TextFormats::formatModified(modified, m_symbols), QString(), path, size, modified, 0, {} });
    m_totalBytes += double(size);
    endInsertRows();
}

void PictureListModel::appendEntries(std::span<const ScanDisk::ScanEntry> batch)
{
    // An empty batch returns before beginInsertRows, whose last row would otherwise be first - 1.
    if (batch.empty())
        return;
    const int first = count();
    beginInsertRows({}, first, first + int(batch.size()) - 1);
    for (const ScanDisk::ScanEntry& e : batch) {
        m_items.push_back({ e.name, TextFormats::formatSize(e.size, m_symbols),
            TextFormats::formatModified(e.modified, m_symbols), QString(), e.path, e.size, e.modified,
            e.modifiedNs, {} });
        m_totalBytes += double(e.size);
    }
    endInsertRows();
}

int PictureListModel::setTakenDates(std::span<const TakenDate> dates)
{
    if (dates.empty() || m_items.empty())
        return 0;
    // The keys are views of the items' own paths; they stay valid because this loop changes no
    // path and adds no item.
    QHash<QStringView, int> rowOf;
    rowOf.reserve(count());
    for (int row = 0; row < count(); ++row)
        rowOf.insert(m_items[std::size_t(row)].path, row);
    // first starts past the end and last at -1, so the first hit sets both; hits on rows 7 and 2
    // then refresh rows 2 to 7 of the taken column in one signal.
    int first = count(), last = -1, given = 0;
    for (const TakenDate& date : dates) {
        const auto found = rowOf.constFind(date.path);
        if (found == rowOf.constEnd())
            continue;
        PictureItem& it = m_items[std::size_t(*found)];
        it.taken = date.taken;
        // An invalid shape keeps whatever shape the item already had.
        if (date.shape.isValid())
            it.shape = date.shape;
        // An unknown date gets empty text; a known one is turned from msecs into local time and
        // formatted like the modified column.
        it.takenText = date.taken.known()
            ? TextFormats::formatModified(TextFormats::localTimeOf(date.taken.msecs), m_symbols)
            : QString();
        first = std::min(first, *found);
        last = std::max(last, *found);
        ++given;
    }
    if (last >= 0)
        emit dataChanged(index(first, ListColumns::TakenColumn), index(last, ListColumns::TakenColumn));
    return given;
}

int PictureListModel::unreadTakenDates() const
{
    return int(std::count_if(
        m_items.begin(), m_items.end(), [](const PictureItem& it) { return !it.taken.known(); }));
}

void PictureListModel::applyOrder(const std::vector<int>& order)
{
    const int n = count();
    // A size mismatch or an empty list returns before any layout signal is sent.
    if (int(order.size()) != n || n == 0)
        return;
    // The order is checked only after this signal, so a rejected order must still send
    // layoutChanged to close the pair.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);

    // newRow[old] tells where each old row went.
    std::vector<int> newRow(std::size_t(n), -1);
    for (int i = 0; i < n; ++i) {
        const int old = order[std::size_t(i)];
        // newRow also marks rows already seen: any value other than -1 means that row was named
        // twice.
        if (old < 0 || old >= n || newRow[std::size_t(old)] != -1) {
            // Not a permutation: leave the list as it was.
            emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
            return;
        }
        newRow[std::size_t(old)] = i;
    }

    // In place, cycle by cycle: no second vector of 100,000 items to fault in.
    std::vector<bool> placed(std::size_t(n), false);
    // Each cycle lifts out its start item, pulls into every hole the item that order names, and
    // drops the lifted item into the last hole. With order [2,0,1], row 0 takes old row 2, row 2
    // takes old row 1, the cycle returns to 0, and row 1 gets old row 0, giving 2, 0, 1.
    for (int start = 0; start < n; ++start) {
        if (placed[std::size_t(start)])
            continue;
        PictureItem carried = std::move(m_items[std::size_t(start)]);
        int at = start;
        for (;;) {
            placed[std::size_t(at)] = true;
            const int from = order[std::size_t(at)];
            if (from == start)
                break;
            m_items[std::size_t(at)] = std::move(m_items[std::size_t(from)]);
            at = from;
        }
        m_items[std::size_t(at)] = std::move(carried);
    }

    // Persistent indexes are remapped between the two layout signals, keeping their column, so
    // views find their rows in the new places.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& idx : from)
        to.append(index(newRow[std::size_t(idx.row())], idx.column()));
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void PictureListModel::applyChanges(const ScanDisk::FolderChanges& changes)
{
    // With nothing changed or removed, the path map is not built at all.
    if (changes.changed.empty() && changes.removed.empty()) {
        appendEntries(changes.added);
        return;
    }
    // Paths map to rows as they stand before any removal; changed entries whose path is not listed
    // are passed by.
    QHash<QString, int> rowOf;
    rowOf.reserve(count());
    for (int row = 0; row < count(); ++row)
        rowOf.insert(m_items[std::size_t(row)].path, row);

    int firstChanged = count(), lastChanged = -1;
    for (const ScanDisk::ScanEntry& e : changes.changed) {
        const auto found = rowOf.constFind(e.path);
        if (found == rowOf.constEnd())
            continue;
        PictureItem& it = m_items[std::size_t(*found)];
        // The total moves by the difference, computed in double so that a smaller new size
        // subtracts.
        m_totalBytes += double(e.size) - double(it.bytes);
        it.bytes = e.size;
        it.modified = e.modified;
        it.modifiedNs = e.modifiedNs;
        it.sizeText = TextFormats::formatSize(e.size, m_symbols);
        it.modifiedText = TextFormats::formatModified(e.modified, m_symbols);
        // A rewritten picture's date (and shape) is read again.
        it.taken = {};
        it.shape = {};
        it.takenText.clear();
        firstChanged = std::min(firstChanged, *found);
        lastChanged = std::max(lastChanged, *found);
    }
    if (lastChanged >= 0)
        emit dataChanged(index(firstChanged, 0), index(lastChanged, columnCount() - 1));

    // The rows to go move to the end in one permutation, then leave in one
    // removal: a burst of thousands costs one pass, not a pass each.
    std::vector<bool> going(std::size_t(count()), false);
    int goingCount = 0;
    for (const QString& path : changes.removed) {
        const auto found = rowOf.constFind(path);
        // A path that appears twice in removed is counted only once.
        if (found != rowOf.constEnd() && !going[std::size_t(*found)]) {
            going[std::size_t(*found)] = true;
            ++goingCount;
        }
    }
    // With five rows and rows 1 and 3 going, order is [0,2,4,1,3]; after applyOrder rows 3 and 4
    // hold them and leave in one removal.
    if (goingCount > 0) {
        std::vector<int> order;
        order.reserve(std::size_t(count()));
        for (int row = 0; row < count(); ++row)
            if (!going[std::size_t(row)])
                order.push_back(row);
        for (int row = 0; row < count(); ++row)
            if (going[std::size_t(row)])
                order.push_back(row);
        applyOrder(order);
        const int first = count() - goingCount;
        beginRemoveRows({}, first, count() - 1);
        // Their sizes come off totalBytes before they are erased.
        for (auto it = m_items.begin() + first; it != m_items.end(); ++it)
            m_totalBytes -= double(it->bytes);
        m_items.erase(m_items.begin() + first, m_items.end());
        endRemoveRows();
    }
    // New items go in last, after the removal; the caller's resort puts them in place.
    appendEntries(changes.added);
}

namespace ScanDisk
{

bool scanFolder(QString& folder, PictureListModel& list, const std::function<bool()>& betweenBatches,
    std::size_t batchSize)
{
    return scanFolder(folder, list, PictureTypes::JpegOnly, betweenBatches, batchSize);
}

bool scanFolder(QString& folder, PictureListModel& list, PictureTypes types,
    const std::function<bool()>& betweenBatches, std::size_t batchSize)
{
    // A scan starts its total afresh; the items are the caller's to clear.
    if (!folder.isEmpty())
        list.resetTotalBytes();
    return scanFolder(
        folder,
        [&](std::span<const ScanEntry> batch) {
            list.appendEntries(batch);
            // Without a callback the scan runs to the end.
            return betweenBatches ? betweenBatches() : true;
        },
        types, batchSize);
}

} // namespace ScanDisk
