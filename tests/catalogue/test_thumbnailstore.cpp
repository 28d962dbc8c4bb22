/*
 * Checks the thumbnail loading order and the byte-budgeted thumbnail cache: eviction of the least
 * recently found entry, keys that change when a file's time or size changes, and shrinking the
 * budget. The cache tests fill it with uniform grey RGB32 images of known byte size, so budgets
 * are whole multiples of one cell.
 */
#include "catalogue/listcolumns.h"
#include "catalogue/thumbnailstore.h"

#include <gtest/gtest.h>

namespace
{

// 32-bit pixels make a 100x100 cell 40,000 bytes.
QImage cell(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::gray);
    return image;
}

} // namespace

// Visible rows come first, then up to `ahead` rows in the scroll direction, then up to `ahead` the
// other way, all clipped to [0, count); e.g. rows 4..6, ahead 2, going down gives 4,5,6 then 7,8
// then 3,2, and with count 8 a last row of 40 is cut to 7.
TEST(ThumbnailSchedule, OnScreenFirstThenAheadThenBehind)
{
    struct Case {
        const char* name;
        int first, last, count, ahead;
        bool up;
        std::vector<int> expected;
    } cases[] = {
        { "down", 4, 6, 20, 2, false, { 4, 5, 6, 7, 8, 3, 2 } },
        { "up", 4, 6, 20, 2, true, { 4, 5, 6, 3, 2, 7, 8 } },
        { "at the top", 0, 2, 20, 3, false, { 0, 1, 2, 3, 4, 5 } },
        { "at the end", 17, 19, 20, 3, false, { 17, 18, 19, 16, 15, 14 } },
        { "past the end", 5, 40, 8, 2, false, { 5, 6, 7, 4, 3 } },
        { "empty list", 0, 5, 0, 2, false, {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThumbnailSchedule::order(c.first, c.last, c.count, c.ahead, c.up), c.expected) << c.name;
}

// With room for exactly three cells, finding "a" makes it the most recent, so putting "d" evicts
// "b", the oldest one left untouched. An image larger than the whole budget is not kept.
TEST(ThumbnailStore, CountsBytesAndLetsTheLeastRecentlyDrawnGo)
{
    const QImage one = cell(100, 100); // 40,000 bytes
    ThumbnailStore store(3 * one.sizeInBytes());
    store.put(QStringLiteral("a"), one);
    store.put(QStringLiteral("b"), one);
    store.put(QStringLiteral("c"), one);
    EXPECT_EQ(store.bytes(), 3 * one.sizeInBytes());
    ASSERT_NE(store.find(QStringLiteral("a")), nullptr); // drawn: now the latest
    store.put(QStringLiteral("d"), one);
    EXPECT_LE(store.bytes(), store.budget());
    EXPECT_NE(store.find(QStringLiteral("a")), nullptr);
    EXPECT_EQ(store.find(QStringLiteral("b")), nullptr);
    EXPECT_NE(store.find(QStringLiteral("d")), nullptr);
    // One larger than the budget is not held.
    store.put(QStringLiteral("huge"), cell(400, 400));
    EXPECT_EQ(store.find(QStringLiteral("huge")), nullptr);
    EXPECT_LE(store.bytes(), store.budget());
}

TEST(ThumbnailStore, AChangedFileIsAnotherKey)
{
    PictureItem item;
    item.path = QStringLiteral("/p/a.jpg");
    item.modifiedNs = 1000;
    item.bytes = 10;
    // The file key changes with the modification time and the byte count; thumbnailKey adds the
    // size in pixels, while a failure is stored under the file key alone.
    const QString before = ThumbnailStore::fileKey(item);
    ThumbnailStore store;
    store.put(ThumbnailStore::thumbnailKey(before, 256), cell(10, 10));
    store.putFailure(before, QStringLiteral("Broken"));
    EXPECT_TRUE(store.holds(ThumbnailStore::thumbnailKey(before, 256), before));
    EXPECT_EQ(store.failure(before), QStringLiteral("Broken"));
    EXPECT_EQ(store.find(ThumbnailStore::thumbnailKey(before, 512)), nullptr); // another size

    // Unary plus turns each captureless lambda into a function pointer, so both share one type in
    // the initializer list.
    for (auto change :
        { +[](PictureItem& i) { i.modifiedNs += 1; }, +[](PictureItem& i) { i.bytes += 1; } }) {
        PictureItem changed = item;
        change(changed);
        const QString after = ThumbnailStore::fileKey(changed);
        EXPECT_FALSE(store.holds(ThumbnailStore::thumbnailKey(after, 256), after));
        EXPECT_TRUE(store.failure(after).isEmpty());
    }
}

// Lowering the budget to two cells evicts oldest first until the bytes fit: "a" was refreshed by
// find, so "b" and "c" go while "a" and "d" stay.
TEST(ThumbnailStore, ASmallerBudgetLetsTheLeastRecentlyDrawnGo)
{
    const QImage one = cell(100, 100);
    ThumbnailStore store(4 * one.sizeInBytes());
    for (const char* key : { "a", "b", "c", "d" })
        store.put(QString::fromLatin1(key), one);
    ASSERT_NE(store.find(QStringLiteral("a")), nullptr);
    store.setBudget(2 * one.sizeInBytes());
    EXPECT_EQ(store.count(), 2);
    EXPECT_NE(store.find(QStringLiteral("a")), nullptr);
    EXPECT_NE(store.find(QStringLiteral("d")), nullptr);
    EXPECT_EQ(store.budget(), 2 * one.sizeInBytes());
}
