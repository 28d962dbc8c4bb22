/*
 * Tests ListSort and the sorting parts of PictureListModel. numberSortKey and dateSortKey turn a
 * cell's localized text into a fixed-width string whose plain text order is numeric or time order.
 * SortState::clickColumn takes a one-based column and sorts the list by those keys, remembering a
 * direction per column and the list's last direction in listOrder. Ties are broken by natural name
 * order. The tests check key formats and the direction each click takes, that fewer than two items
 * change nothing, and that selections and persistent indexes follow their items. They also check
 * that applyOrder takes only permutations, that names collate by locale, and that taken dates sort
 * with unread ones last.
 */
#include "catalogue/listsort.h"
#include "catalogue/picturelistmodel.h"

#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QTreeView>
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

using namespace ListSort;

namespace
{

// The US locale groups digits with a comma and uses a dot for decimals; the German one does it the
// other way round.
const QLocale kUs(QLocale::English, QLocale::UnitedStates);
const QLocale kDe(QLocale::German, QLocale::Germany);

struct Row {
    const char* name;
    std::uint64_t size;
    TextFormats::LocalTime modified;
};

// Clears first, then adds each row under /pics/, so a path can be rebuilt from its name.
void fill(PictureListModel& list, std::initializer_list<Row> rows)
{
    list.clear();
    for (const Row& r : rows)
        list.addPictureItem(QStringLiteral("/pics/") + QString::fromUtf8(r.name), QString::fromUtf8(r.name),
            r.size, r.modified);
}

QStringList names(const PictureListModel& list)
{
    QStringList out;
    for (const PictureItem& it : list.items())
        out << it.name;
    return out;
}

using Texts = std::tuple<QString, QString, QString, QString>;

// Sorted tuples ignore row order, so comparing them before and after a sort shows that whole items
// moved and no text changed.
std::vector<Texts> texts(const PictureListModel& list)
{
    std::vector<Texts> out;
    for (const PictureItem& it : list.items())
        out.emplace_back(it.name, it.sizeText, it.modifiedText, it.path);
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

TEST(SortKeys, NumberKeys)
{
    // Keys have 20 integer digits, the locale's decimal separator and 10 fraction digits, enough
    // for the largest unsigned 64-bit value. A negative number gets & and each digit's complement
    // to 9: 5 becomes 99999999999999999994.9999999999, so -10 gives a smaller string than -5.
    // Since & sorts before every digit, negatives precede 0, and -0 keys like 0. Text that is not
    // wholly a number gives an empty key.
    struct Case {
        const char* text;
        const QLocale& locale;
        const char* key;
    } cases[] = {
        { "1234", kUs, "00000000000000001234.0000000000" },
        { "1,234,567", kUs, "00000000000001234567.0000000000" },
        { "0", kUs, "00000000000000000000.0000000000" },
        { "-5", kUs, "&99999999999999999994.9999999999" },
        { "-10", kUs, "&99999999999999999989.9999999999" },
        { "2.5", kUs, "00000000000000000002.5000000000" },
        { "-0", kUs, "00000000000000000000.0000000000" },
        { "18,446,744,073,709,551,615", kUs, "18446744073709551615.0000000000" },
        { "1.234.567", kDe, "00000000000001234567,0000000000" },
        { "2,5", kDe, "00000000000000000002,5000000000" },
        { "abc", kUs, "" },
        { "", kUs, "" },
        { "12abc", kUs, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(numberSortKey(QString::fromUtf8(c.text), c.locale), QString::fromUtf8(c.key));
    }
    // Compared as plain texts, the keys follow the numbers.
    QStringList ascending;
    // x has an empty key, so it must lead.
    for (const char* t : { "x", "-10", "-5", "0", "9", "10", "100", "1,234" })
        ascending << numberSortKey(QString::fromUtf8(t), kUs);
    QStringList sorted = ascending;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, ascending);
}

TEST(SortKeys, DateKeys)
{
    // Date keys are year, month, day, hour, minute and second without separators; the locale fixes
    // which separators the text uses, and text that is no valid date, such as month 13, gives an
    // empty key.
    struct Case {
        const char* text;
        const QLocale& locale;
        const char* key;
    } cases[] = {
        { "2003/11/05 01:56:37", kUs, "20031105015637" },
        { "2003.11.05 01:56:37", kDe, "20031105015637" },
        { "1999/12/31 23:59:59", kUs, "19991231235959" },
        { "2003/13/05 01:56:37", kUs, "" },
        { "yesterday", kUs, "" },
        { "", kUs, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(dateSortKey(QString::fromUtf8(c.text), c.locale), QString::fromUtf8(c.key));
    }
}

TEST(ColumnClick, SizesSortAsNumbersAndTheSecondClickReverses)
{
    PictureListModel list;
    list.setLocale(kUs);
    // As text, 9 would sort after 10 and 100; as numbers the order is 9, 10, 100, 1234567.
    fill(list, { { "a.jpg", 100, {} }, { "b.jpg", 9, {} }, { "c.jpg", 1234567, {} }, { "d.jpg", 10, {} } });
    const auto before = texts(list);
    SortState state;
    // Column numbers given to clickColumn are one-based: 2 is sizes, and sortKey records the model
    // column 1.
    ASSERT_TRUE(state.clickColumn(list, 2));
    EXPECT_EQ(names(list), QStringList({ "b.jpg", "d.jpg", "a.jpg", "c.jpg" }));
    // listOrder is 0 after an ascending sort and 1 after a descending one.
    EXPECT_EQ(state.listOrder, 0);
    EXPECT_EQ(state.sortKey, 1);
    EXPECT_TRUE(state.sorted);
    ASSERT_TRUE(state.clickColumn(list, 2));
    EXPECT_EQ(names(list), QStringList({ "c.jpg", "a.jpg", "d.jpg", "b.jpg" }));
    EXPECT_EQ(state.listOrder, 1);
    EXPECT_EQ(texts(list), before); // every item keeps its texts and Tag
    for (const PictureItem& it : list.items())
        EXPECT_EQ(it.path, QStringLiteral("/pics/") + it.name);
}

TEST(ColumnClick, DatesSortInTimeAndStartAscendingWhateverCameBefore)
{
    PictureListModel list;
    list.setLocale(kDe);
    fill(list,
        { { "late.jpg", 1, { 2004, 1, 1, 0, 0, 0 } }, { "early.jpg", 2, { 2003, 11, 5, 1, 56, 37 } },
            { "hour.jpg", 3, { 2003, 11, 5, 2, 0, 0 } }, { "month.jpg", 4, { 2003, 12, 1, 0, 0, 0 } } });
    SortState state;
    // Sizes twice and names once leave the date column's own direction untouched, so its first
    // click still sorts ascending.
    state.clickColumn(list, 2);
    state.clickColumn(list, 2);
    state.clickColumn(list, 1);
    ASSERT_TRUE(state.clickColumn(list, 3));
    EXPECT_EQ(names(list), QStringList({ "early.jpg", "hour.jpg", "month.jpg", "late.jpg" }));
    ASSERT_TRUE(state.clickColumn(list, 3));
    EXPECT_EQ(names(list), QStringList({ "late.jpg", "month.jpg", "hour.jpg", "early.jpg" }));
}

TEST(ColumnClick, NameFollowsTheListsDirection)
{
    PictureListModel list;
    list.setLocale(kUs);
    fill(list,
        { { "IMG_10.jpg", 1, {} }, { "img_2.jpg", 3, {} }, { "b.jpg", 2, {} }, { "A.jpg", 4, {} },
            { "IMG_1.jpg", 5, {} } });
    // Natural order ignores case and reads digit runs as numbers, so IMG_1 comes before img_2,
    // which comes before IMG_10.
    const QStringList natural = { "A.jpg", "b.jpg", "IMG_1.jpg", "img_2.jpg", "IMG_10.jpg" };
    QStringList reversed = natural;
    std::reverse(reversed.begin(), reversed.end());

    // Clicking Name goes opposite to listOrder: listOrder starts at 1, so the first name sort is A
    // to Z, and after the ascending size sort it is 0, so names go Z to A.
    SortState state;
    ASSERT_TRUE(state.clickColumn(list, 1)); // the list starts so that this is A to Z
    EXPECT_EQ(names(list), natural);
    ASSERT_TRUE(state.clickColumn(list, 2)); // sizes ascending ...
    ASSERT_TRUE(state.clickColumn(list, 1)); // ... so names now go descending
    EXPECT_EQ(names(list), reversed);
    ASSERT_TRUE(state.clickColumn(list, 1));
    EXPECT_EQ(names(list), natural);
    EXPECT_EQ(state.sortKey, 0);
}

TEST(ColumnClick, FewerThanTwoItemsChangeNothing)
{
    PictureListModel list;
    list.setLocale(kUs);
    SortState state;
    for (int n : { 0, 1 }) {
        fill(list, { { "only.jpg", 5, {} } });
        // For n == 0 the list is empty; for n == 1 it holds one item.
        if (n == 0)
            list.clear();
        for (int column : { 1, 2, 3 })
            EXPECT_FALSE(state.clickColumn(list, column));
    }
    // Refused clicks touch no state: no column gets a direction, listOrder stays 1 and sorted
    // stays false.
    EXPECT_FALSE(state.columnAscending[2]);
    EXPECT_FALSE(state.columnAscending[3]);
    EXPECT_EQ(state.listOrder, 1);
    EXPECT_FALSE(state.sorted);
    fill(list, { { "big.jpg", 50, {} }, { "small.jpg", 5, {} } });
    state.clickColumn(list, 2); // still the first click: ascending
    EXPECT_EQ(names(list), QStringList({ "small.jpg", "big.jpg" }));
}

TEST(ColumnClick, DirectionsOutliveAFolderChange)
{
    PictureListModel list;
    list.setLocale(kUs);
    SortState state;
    fill(list, { { "a.jpg", 2, {} }, { "b.jpg", 1, {} } });
    state.clickColumn(list, 2);
    fill(list, { { "x.jpg", 1, {} }, { "y.jpg", 3, {} }, { "z.jpg", 2, {} } });
    // listingReplaced marks the new list unsorted but keeps directions, so the size column, last
    // ascending, now goes descending: 3, 2, 1.
    state.listingReplaced();
    EXPECT_FALSE(state.sorted);
    state.clickColumn(list, 2);
    EXPECT_EQ(names(list), QStringList({ "y.jpg", "z.jpg", "x.jpg" }));
}

TEST(ColumnClick, EqualKeysGoInNameOrderAndTheSelectionFollowsItsItem)
{
    PictureListModel list;
    list.setLocale(kUs);
    const TextFormats::LocalTime noon { 2004, 5, 6, 12, 0, 0 };
    fill(list,
        { { "c.jpg", 7, noon }, { "IMG_10.jpg", 7, noon }, { "big.jpg", 9, noon }, { "img_9.jpg", 7, noon },
            { "a.jpg", 7, noon } });
    // Column 1 is used so the check also shows that the persistent index keeps its column.
    QPersistentModelIndex selected = list.index(2, 1); // "big.jpg"
    SortState state;
    // Sizes both ways, then dates (all equal): ties always by name, as a
    // file manager orders names, whatever order the list was in before.
    struct Step {
        int column;
        QStringList order;
        int selectedRow;
    };
    // Step one puts the four sizes of 7 in name order and big.jpg's 9 last, at row 4. Step two
    // puts big.jpg first, with the ties still in ascending name order. All dates are equal, so
    // both date clicks give plain name order.
    const Step steps[] = {
        { 2, { "a.jpg", "c.jpg", "img_9.jpg", "IMG_10.jpg", "big.jpg" }, 4 },
        { 2, { "big.jpg", "a.jpg", "c.jpg", "img_9.jpg", "IMG_10.jpg" }, 0 },
        { 3, { "a.jpg", "big.jpg", "c.jpg", "img_9.jpg", "IMG_10.jpg" }, 1 },
        { 3, { "a.jpg", "big.jpg", "c.jpg", "img_9.jpg", "IMG_10.jpg" }, 1 },
    };
    for (const Step& step : steps) {
        state.clickColumn(list, step.column);
        EXPECT_EQ(names(list), step.order) << step.column;
        ASSERT_TRUE(selected.isValid());
        EXPECT_EQ(selected.row(), step.selectedRow);
        EXPECT_EQ(selected.column(), 1);
    }
}

// The list sorts by keys built once per item; the order must be the one the
// keys of the cell texts give, in both directions, equal keys in name order.
TEST(ColumnClick, OrderIsTheOrderOfTheCellTextKeys)
{
    for (const QLocale& locale : { kUs, kDe }) {
        PictureListModel list;
        list.setLocale(locale);
        // A fixed seed gives the same 300 items on every run.
        std::uint32_t seed = 1;
        const auto next = [&seed](std::uint32_t mod) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) % mod;
        };
        for (int i = 0; i < 300; ++i) {
            // Every 50th size is above 5,000,000,000, beyond 32 bits; the rest may be 0 or repeat,
            // and minutes take only two values, so many keys tie.
            const std::uint64_t size
                = i % 50 == 0 ? 5000000000ull + next(3) : next(4) * std::uint64_t(next(100000));
            list.addPictureItem(QStringLiteral("/p/%1.jpg").arg(i), QStringLiteral("%1.jpg").arg(i), size,
                { int(1998 + next(3)), int(1 + next(12)), int(1 + next(28)), int(next(24)), int(next(2)),
                    int(next(60)) });
        }
        SortState state;
        for (int column : { 2, 3 }) {
            for (bool ascending : { true, false }) {
                // The names are numbers: their natural order is the order they were added in.
                std::vector<PictureItem> expected = list.items();
                std::sort(expected.begin(), expected.end(), [](const PictureItem& a, const PictureItem& b) {
                    return a.name.section(u'.', 0, 0).toInt() < b.name.section(u'.', 0, 0).toInt();
                });
                const auto key = [&](const PictureItem& it) {
                    return column == 2 ? numberSortKey(it.sizeText, locale)
                                       : dateSortKey(it.modifiedText, locale);
                };
                // stable_sort keeps name order among equal keys, and the descending comparison
                // swaps its arguments rather than negating, so ties stay in ascending name order.
                std::stable_sort(
                    expected.begin(), expected.end(), [&](const PictureItem& a, const PictureItem& b) {
                        return ascending ? key(a) < key(b) : key(b) < key(a);
                    });
                // The state lives across the loop: each column is clicked twice, ascending then
                // descending, and column 3's first click is ascending although column 2's last
                // click went down.
                state.clickColumn(list, column);
                ASSERT_EQ(state.columnAscending[column], ascending);
                QStringList got, want;
                for (std::size_t i = 0; i < expected.size(); ++i) {
                    got << list.items()[i].path;
                    want << expected[i].path;
                }
                EXPECT_EQ(got, want) << "column " << column << (ascending ? " ascending" : " descending");
            }
        }
    }
}

TEST(PictureList, ApplyOrderTakesOnlyAPermutation)
{
    PictureListModel list;
    fill(list, { { "a.jpg", 1, {} }, { "b.jpg", 2, {} }, { "c.jpg", 3, {} } });
    const QStringList start = names(list);
    // A list that is too short, a duplicate, an index past the end and a negative index are each
    // refused, and the order is kept.
    for (const std::vector<int>& bad :
        { std::vector<int> { 0, 1 }, { 0, 0, 1 }, { 0, 1, 3 }, { -1, 0, 1 } }) {
        list.applyOrder(bad);
        EXPECT_EQ(names(list), start);
    }
    // Row i takes old row order[i], so 2, 0, 1 gives c, a, b.
    list.applyOrder({ 2, 0, 1 });
    EXPECT_EQ(names(list), QStringList({ "c.jpg", "a.jpg", "b.jpg" }));
}

TEST(ColumnClick, NamesFollowTheUsersLocale)
{
    // German collation sorts Ö with O, between Apfel and pic, while Swedish puts it after Z. Both
    // ignore case and compare digit runs as numbers, so pic 9 comes before Pic 10.
    struct Case {
        QLocale locale;
        QStringList expected;
    } cases[] = {
        { kDe, { "Apfel.jpg", "Öl.jpg", "pic 9.jpg", "Pic 10.jpg", "Zebra.jpg" } },
        { QLocale(QLocale::Swedish, QLocale::Sweden),
            { "Apfel.jpg", "pic 9.jpg", "Pic 10.jpg", "Zebra.jpg", "Öl.jpg" } },
    };
    for (const Case& c : cases) {
        PictureListModel list;
        list.setLocale(c.locale);
        fill(list,
            { { "Zebra.jpg", 1, {} }, { "Pic 10.jpg", 1, {} }, { "Öl.jpg", 1, {} }, { "pic 9.jpg", 1, {} },
                { "Apfel.jpg", 1, {} } });
        SortState state;
        state.clickColumn(list, 1);
        EXPECT_EQ(names(list), c.expected) << c.locale.name().toStdString();
    }
}

TEST(ColumnClick, TheViewsCurrentAndSelectedItemStayThroughASort)
{
    PictureListModel list;
    list.setLocale(kUs);
    fill(list, { { "c.jpg", 30, {} }, { "a.jpg", 10, {} }, { "b.jpg", 20, {} } });
    QTreeView view;
    view.setModel(&list);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    // Makes c.jpg current, which also selects its row.
    view.setCurrentIndex(list.index(0, 0)); // "c.jpg"
    SortState state;
    // Four sorts on different columns; after each, the current item and the single selected row
    // must still be c.jpg.
    for (int column : { 2, 1, 3, 2 }) {
        ASSERT_TRUE(state.clickColumn(list, column));
        const QModelIndex current = view.currentIndex();
        ASSERT_TRUE(current.isValid());
        EXPECT_EQ(current.data(PictureListModel::PathRole).toString(), QStringLiteral("/pics/c.jpg"));
        const QModelIndexList selected = view.selectionModel()->selectedRows();
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(selected.first().row(), current.row());
    }
}

// Dates taken: in time both ways, to the millisecond, whatever their
// source; equal moments by name; those not read yet last both ways, in
// the order they had; the selection follows its item.
TEST(ColumnClick, TakenSortsByMomentTiesByNameUnreadLast)
{
    using PictureFacts::DateSource;
    PictureListModel list;
    list.setLocale(kUs);
    fill(list,
        { { "z_phone.jpg", 1, {} }, { "b_unread.jpg", 2, {} }, { "IMG_10.jpg", 3, {} },
            { "img_9.jpg", 4, {} }, { "a_unread.jpg", 5, {} }, { "dsc_1.jpg", 6, {} } });
    const qint64 noon = 1700000000000;
    const std::vector<PictureListModel::TakenDate> dates {
        { "/pics/z_phone.jpg", { noon - 1, DateSource::Original } },
        { "/pics/IMG_10.jpg", { noon, DateSource::Original } },
        { "/pics/img_9.jpg", { noon, DateSource::FileDate } }, // same moment: by name, img_9 first
        { "/pics/dsc_1.jpg", { noon + 1, DateSource::Digitized } },
        { "/pics/gone.jpg", { 0, DateSource::Original } }, // not listed: passed by
    };
    // Four listed paths get dates; gone.jpg is not listed and is not counted.
    EXPECT_EQ(list.setTakenDates(dates), 4);
    // b_unread and a_unread have no date yet.
    EXPECT_EQ(list.unreadTakenDates(), 2);
    QPersistentModelIndex selected = list.index(5, ListColumns::TakenColumn); // dsc_1.jpg
    SortState state;
    // TakenColumn is a model column, so the click passes it plus one.
    ASSERT_TRUE(state.clickColumn(list, ListColumns::TakenColumn + 1));
    // noon - 1 comes first, then the tie at noon in name order with img_9 before IMG_10, then noon
    // + 1, then the two unread items in the order fill gave them.
    EXPECT_EQ(names(list),
        QStringList(
            { "z_phone.jpg", "img_9.jpg", "IMG_10.jpg", "dsc_1.jpg", "b_unread.jpg", "a_unread.jpg" }));
    EXPECT_EQ(selected.row(), 3);
    ASSERT_TRUE(state.clickColumn(list, ListColumns::TakenColumn + 1));
    // Descending reverses only the moments: the tie keeps name order, and the unread items stay
    // last in their order.
    EXPECT_EQ(names(list),
        QStringList(
            { "dsc_1.jpg", "img_9.jpg", "IMG_10.jpg", "z_phone.jpg", "b_unread.jpg", "a_unread.jpg" }));
    EXPECT_EQ(selected.row(), 0);
    EXPECT_EQ(state.sortKey, ListColumns::TakenColumn);

    // The file date standing in is shown in the same format, dimmer, and says so.
    const QModelIndex fileDate = list.index(1, ListColumns::TakenColumn); // img_9.jpg
    // The file date is written in the same format as a date read from the picture, here the one
    // for noon.
    const QString shown = list.data(fileDate).toString();
    EXPECT_EQ(shown, TextFormats::formatModified(TextFormats::localTimeOf(noon), kUs));
    EXPECT_EQ(list.data(fileDate, Qt::AccessibleDescriptionRole).toString(), TextFormats::fileDateNote());
    EXPECT_TRUE(list.data(fileDate, Qt::ForegroundRole).isValid());
    const QModelIndex fromPicture = list.index(2, ListColumns::TakenColumn); // IMG_10.jpg
    EXPECT_EQ(list.data(fromPicture).toString(), shown);
    EXPECT_FALSE(list.data(fromPicture, Qt::AccessibleDescriptionRole).isValid());
    EXPECT_FALSE(list.data(fromPicture, Qt::ForegroundRole).isValid());
    EXPECT_EQ(list.headerData(ListColumns::TakenColumn, Qt::Horizontal).toString(), QStringLiteral("Taken"));
}
