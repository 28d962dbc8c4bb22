#include "catalogue/takenmerge.h"

#include <gtest/gtest.h>

using PictureFacts::DateSource;

namespace
{

PictureFacts::TakenDate at(qint64 msecs, DateSource source = DateSource::Original)
{
    return { msecs, source };
}

QStringList order(const TakenMerge& merge)
{
    QStringList paths;
    for (int i = 0; i < merge.count(); ++i)
        paths << merge.path(i);
    return paths;
}

struct Arrival {
    const char* path; // "<device>/<name>"; the name breaks ties
    qint64 msecs;
};

void addAll(TakenMerge& merge, std::initializer_list<Arrival> arrivals)
{
    for (const Arrival& a : arrivals)
        merge.add(QString::fromLatin1(a.path), QString::fromLatin1(a.path).section(u'/', -1), at(a.msecs));
}

} // namespace

TEST(TakenMerge, InterleavesEveryFolderByDateBothWaysTiesByName)
{
    struct Case {
        bool ascending;
        QStringList expected;
    };
    const Case cases[] = {
        { true,
            { "top/start", "cam2/Z1", "phone/IMG_2", "phone/IMG_10", "cam1/A1", "cam2/Z2", "cam1/A2",
                "cam1/A0" } },
        { false,
            { "top/start", "cam1/A0", "cam1/A2", "cam2/Z2", "cam1/A1", "phone/IMG_2", "phone/IMG_10",
                "cam2/Z1" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ascending);
        // The show starts on the main list's picture of 1000.
        TakenMerge merge({ "top/start" }, at(1000), c.ascending);
        // Arrive folder by folder, as the walk finds them.
        addAll(merge, { { "cam1/A1", 3000 }, { "cam1/A2", 5000 }, { "cam1/A0", 500 } });
        addAll(merge, { { "cam2/Z2", 4000 }, { "cam2/Z1", 2000 } });
        addAll(merge, { { "phone/IMG_10", 2500 }, { "phone/IMG_2", 2500 } });
        EXPECT_EQ(merge.waiting(), 7);
        EXPECT_EQ(merge.releaseThrough(100), 7);
        EXPECT_EQ(merge.waiting(), 0);
        // What comes before the start in the list's direction (ascending:
        // earlier, descending: later) goes after the rest, where the round
        // brings it.
        EXPECT_EQ(order(merge), c.expected);
    }
}

TEST(TakenMerge, GrowsAtTheEndOnlyNothingTwiceNothingLost)
{
    TakenMerge merge({ "top/a", "top/b" }, at(100), true);
    EXPECT_EQ(merge.count(), 2);
    EXPECT_EQ(merge.releaseThrough(5), 0); // nothing waits yet
    addAll(merge, { { "cam/c", 300 }, { "cam/e", 500 }, { "cam/f", 600 } });
    // Only up to the place asked for.
    EXPECT_EQ(merge.releaseThrough(3), 2);
    const QStringList shown = order(merge);
    EXPECT_EQ(shown, QStringList({ "top/a", "top/b", "cam/c", "cam/e" }));
    // Found late, earlier than pictures out already: it comes next, and
    // the places given out stay as they were.
    addAll(merge, { { "phone/d", 400 }, { "cam/c", 300 }, { "top/a", 100 } });
    EXPECT_EQ(merge.waiting(), 2); // a path placed already is not added again
    EXPECT_EQ(merge.releaseThrough(4), 1);
    EXPECT_EQ(order(merge).mid(0, 4), shown);
    EXPECT_EQ(merge.path(4), QStringLiteral("phone/d"));
    EXPECT_EQ(merge.releaseThrough(10), 1);
    EXPECT_EQ(order(merge), QStringList({ "top/a", "top/b", "cam/c", "cam/e", "phone/d", "cam/f" }));
    EXPECT_EQ(merge.path(-1), QString());
    EXPECT_EQ(merge.path(6), QString());
}

TEST(TakenMerge, WithoutAStartDateOrAFixedPictureAllIsOneRound)
{
    // The show starts on a picture whose date is not read yet, or on none
    // at all (a folder that holds only subfolders): plain date order.
    for (const QStringList& fixed : { QStringList { "top/x" }, QStringList {} }) {
        TakenMerge merge(fixed, PictureFacts::TakenDate {}, true);
        addAll(merge, { { "b/2", 20 }, { "a/1", -10 }, { "c/3", 30 } });
        merge.releaseThrough(10);
        EXPECT_EQ(order(merge).mid(int(fixed.size())), QStringList({ "a/1", "b/2", "c/3" }));
    }
}
