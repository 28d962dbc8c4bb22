/*
 * Holds decoded thumbnails in a QCache costed by bytes, beside a map of files that failed to
 * decode, and orders rows for thumbnail work. A file key joins path, modification time and size,
 * so a changed file misses. A thumbnail key adds the side, so each size is held apart. Failures
 * are stored per file, so holds() answers for every side of that file.
 */
#include "catalogue/thumbnailstore.h"

#include "catalogue/listcolumns.h"

#include <algorithm>

ThumbnailStore::ThumbnailStore(qint64 budgetBytes)
    : m_images(qsizetype(std::max<qint64>(1, budgetBytes)))
{
}

QString ThumbnailStore::fileKey(const PictureItem& item)
{
    return item.path + u'\n' + QString::number(item.modifiedNs) + u'\n' + QString::number(item.bytes);
}

QString ThumbnailStore::thumbnailKey(const QString& fileKey, int side)
{
    return fileKey + u'\n' + QString::number(side);
}

const QImage* ThumbnailStore::find(const QString& thumbnailKey)
{
    // Null when absent. The image stays the cache's, and a later insert can evict it.
    return m_images.object(thumbnailKey);
}

QString ThumbnailStore::failure(const QString& fileKey) const
{
    return m_failures.value(fileKey);
}

bool ThumbnailStore::holds(const QString& thumbnailKey, const QString& fileKey) const
{
    return m_images.contains(thumbnailKey) || m_failures.contains(fileKey);
}

void ThumbnailStore::put(const QString& thumbnailKey, const QImage& image)
{
    if (image.isNull())
        return;
    // A thumbnail larger than the whole budget is not held at all.
    m_images.insert(thumbnailKey, new QImage(image), qsizetype(std::max<qint64>(1, image.sizeInBytes())));
}

void ThumbnailStore::putFailure(const QString& fileKey, const QString& reason)
{
    // Never empty, because failure() returns an empty text for a file that has not failed.
    m_failures.insert(fileKey, reason.isEmpty() ? QStringLiteral("?") : reason);
}

void ThumbnailStore::setBudget(qint64 bytes)
{
    m_images.setMaxCost(qsizetype(std::max<qint64>(1, bytes)));
}

void ThumbnailStore::clear()
{
    m_images.clear();
    m_failures.clear();
}

namespace ThumbnailSchedule
{

std::vector<int> order(int first, int last, int count, int ahead, bool movingUp)
{
    std::vector<int> rows;
    if (count <= 0)
        return rows;
    // With first 10, last 20 and count 15, last becomes 14, so the visible rows are 10 to 14. With
    // ahead 3 moving down, no row is below, and 9, 8, 7 follow.
    first = std::clamp(first, 0, count - 1);
    last = std::clamp(last, first, count - 1);
    ahead = std::max(0, ahead);
    rows.reserve(std::size_t(last - first + 1 + 2 * ahead));
    for (int row = first; row <= last; ++row)
        rows.push_back(row);
    const auto below = [&] {
        for (int row = last + 1; row <= std::min(count - 1, last + ahead); ++row)
            rows.push_back(row);
    };
    const auto above = [&] {
        for (int row = first - 1; row >= std::max(0, first - ahead); --row)
            rows.push_back(row);
    };
    if (movingUp) {
        above();
        below();
    } else {
        below();
        above();
    }
    return rows;
}

} // namespace ThumbnailSchedule
