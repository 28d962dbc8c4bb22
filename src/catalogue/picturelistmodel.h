#pragma once

#include "catalogue/listcolumns.h"
#include "catalogue/scandisk.h"
#include "catalogue/textformats.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QLocale>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// The picture list the main window shows: the columns of ListColumns::Table
// over a vector of items, cheap at 100,000 rows. Appending a batch is one row
// insertion.
class PictureListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Role {
        PathRole = Qt::UserRole + 1, // the item's full path
        SizeRole, // the size in bytes (quint64)
    };

    explicit PictureListModel(QObject* parent = nullptr);

    // Formats sizes and dates for this locale (QLocale::system() by default).
    void setLocale(const QLocale& locale);
    const QLocale& locale() const { return m_locale; }
    const TextFormats::LocaleSymbols& symbols() const { return m_symbols; }

    // The small icon on every row (the list's image 1).
    void setIcon(const QIcon& icon);
    // A note a screen reader hears after a name's size and date (why a
    // picture has no thumbnail); empty for none.
    void setNameNote(std::function<QString(const PictureItem&)> note) { m_nameNote = std::move(note); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Removes every item and sets totalBytes to 0, as a new listing begins.
    void clear();

    // Appends one item: name, "#,##0" size, local time, Tag = path; adds the
    // size to totalBytes.
    void addPictureItem(
        const QString& path, const QString& name, std::uint64_t size, const TextFormats::LocalTime& modified);
    // Appends a scan's batch with one row insertion.
    void appendEntries(std::span<const ScanDisk::ScanEntry> batch);

    // Gives the items of these paths their dates taken (a file date
    // standing in is marked as one). Paths no longer listed are passed by.
    // Returns how many items took a date.
    struct TakenDate {
        QString path;
        PictureFacts::TakenDate taken;
        QSize shape {}; // the picture's upright size, when its header says
    };
    int setTakenDates(std::span<const TakenDate> dates);
    // Items whose date taken is not read yet.
    int unreadTakenDates() const;

    double totalBytes() const { return m_totalBytes; }
    void resetTotalBytes() { m_totalBytes = 0; }
    int count() const { return int(m_items.size()); }
    const PictureItem& item(int row) const { return m_items[std::size_t(row)]; }
    const std::vector<PictureItem>& items() const { return m_items; }

    // Puts the items in the sequence order[0], order[1], ... (a permutation
    // of the rows). Persistent indexes (the view's current item and
    // selection) follow their items.
    void applyOrder(const std::vector<int>& order);

    // Follows a change of the folder: rewritten items take their new size
    // and time in place, removed items leave (persistent indexes on them
    // become invalid, the others follow their items), new items are
    // appended. The caller puts the list back in its sort afterwards
    // (ListSort::SortState::resort).
    void applyChanges(const ScanDisk::FolderChanges& changes);

private:
    std::vector<PictureItem> m_items;
    double m_totalBytes = 0;
    QLocale m_locale;
    TextFormats::LocaleSymbols m_symbols;
    QIcon m_icon;
    std::function<QString(const PictureItem&)> m_nameNote;
};

namespace ScanDisk
{

// Scans `folder` into `list` batch by batch, on the calling thread (the
// window lists through FolderScan instead). After each batch,
// `betweenBatches` runs; when it returns false, the scan ends and nothing
// more is appended. Returns false when the scan was ended early.
bool scanFolder(QString& folder, PictureListModel& list, const std::function<bool()>& betweenBatches = {},
    std::size_t batchSize = 512);
// The same for the files of `types`.
bool scanFolder(QString& folder, PictureListModel& list, PictureTypes types,
    const std::function<bool()>& betweenBatches = {}, std::size_t batchSize = 512);

} // namespace ScanDisk
