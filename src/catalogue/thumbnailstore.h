#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QString>

#include <vector>

struct PictureItem;

// The thumbnails the grid holds in memory, counted in bytes against a
// budget of their own: the least recently drawn go first when a new one
// does not fit. A thumbnail is held for the file as it was (its time and
// size are in the key), so a picture that changes is made again; a file
// that cannot be thumbnailed keeps its reason instead.
class ThumbnailStore
{
public:
    // Two screens of 256-pixel cells and more (190 KB a cell, 85 cells);
    // larger cells raise it to what two screens of them take (setBudget).
    static constexpr qint64 DefaultBudget = 16LL * 1024 * 1024;

    explicit ThumbnailStore(qint64 budgetBytes = DefaultBudget);

    // The key of the item's file as it is, and of its thumbnail at `side`
    // device pixels.
    static QString fileKey(const PictureItem& item);
    static QString thumbnailKey(const QString& fileKey, int side);

    // The thumbnail, counted as the latest drawn; null when not held.
    const QImage* find(const QString& thumbnailKey);
    // Why the file could not be thumbnailed; empty when it could, or was not tried.
    QString failure(const QString& fileKey) const;
    bool holds(const QString& thumbnailKey, const QString& fileKey) const;

    void put(const QString& thumbnailKey, const QImage& image);
    void putFailure(const QString& fileKey, const QString& reason);
    void clear();
    // The least recently drawn go until the rest fit.
    void setBudget(qint64 bytes);

    qint64 bytes() const { return qint64(m_images.totalCost()); }
    qint64 budget() const { return qint64(m_images.maxCost()); }
    int count() const { return int(m_images.count()); }

private:
    QCache<QString, QImage> m_images;
    QHash<QString, QString> m_failures;
};

// Which rows want their thumbnails, most urgent first: the rows on screen
// [first, last], then `ahead` rows past them in the way the view moves,
// then `ahead` rows on the other side. Rows outside [0, count) are left out.
namespace ThumbnailSchedule
{

std::vector<int> order(int first, int last, int count, int ahead, bool movingUp = false);

} // namespace ThumbnailSchedule
