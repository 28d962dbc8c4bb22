#include "picture/picturesupply.h"

#include "picturefixtures.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

using namespace picturefixtures;

namespace
{

using Supply = PictureFolder;
using State = PictureSupply::State;

const QSize Pane(100, 100);

// Waits until nothing of `supply` is queued or decoding any more.
bool settle(const PictureSupply& supply)
{
    return QTest::qWaitFor([&] { return !supply.busy() && supply.running() == 0; }, 5000);
}

// Decodes that hold every file named "slow" until the gate opens, paying no
// heed to being abandoned, as Qt's readers and libheif do; each decode's
// file and whether it was abandoned by its end are noted, and the order in
// which they began. The gate opens when it goes and waits for them, so no
// thread is left holding it.
class Gate
{
public:
    ~Gate()
    {
        open();
        std::unique_lock lock(m_mutex);
        m_opened.wait(lock, [this] { return m_running == 0; });
    }
    void open()
    {
        {
            std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_opened.notify_all();
    }
    // Lets one held decode through; the others stay held.
    void letOne()
    {
        {
            std::lock_guard lock(m_mutex);
            ++m_passes;
        }
        m_opened.notify_all();
    }
    PictureSupply::Decode decode()
    {
        return [this](const PictureRequest& request, const DecodeBudget::Abandoned& abandoned) {
            const QString name = QFileInfo(request.path).fileName();
            {
                std::unique_lock lock(m_mutex);
                m_began << name;
                m_peak = std::max(m_peak, ++m_running);
                if (name.contains("slow")) {
                    m_opened.wait(lock, [this] { return m_open || m_passes > 0; });
                    if (!m_open)
                        --m_passes;
                }
            }
            PictureDecoder::Decoded picture = PictureSupply::decode(request, abandoned);
            std::lock_guard lock(m_mutex);
            --m_running;
            m_decoded << name + (abandoned->load() ? " abandoned" : "");
            m_opened.notify_all();
            return picture;
        };
    }
    QStringList decoded()
    {
        std::lock_guard lock(m_mutex);
        QStringList sorted = m_decoded;
        sorted.sort();
        return sorted;
    }
    QStringList began()
    {
        std::lock_guard lock(m_mutex);
        return m_began;
    }
    int running()
    {
        std::lock_guard lock(m_mutex);
        return m_running;
    }
    int peak()
    {
        std::lock_guard lock(m_mutex);
        return m_peak;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;
    int m_passes = 0;
    int m_running = 0;
    int m_peak = 0;
    QStringList m_decoded;
    QStringList m_began;
};

} // namespace

TEST_F(Supply, EachEntryEndsReadyOrFailedWithItsReason)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        State state;
        QString error;
        QSize image;
        QSize full;
    } cases[] = {
        { "good.jpg", jpeg(400, 300), State::Ready, {}, { 100, 75 }, { 400, 300 } },
        { "garbage.jpg", QByteArray(300, 'x'), State::Failed, "Not a picture", {}, {} },
        { "empty.jpg", QByteArray(), State::Failed, "Not a picture", {}, {} },
    };
    PictureSupply supply;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PictureRequest request = PictureRequest::preview(write(c.name, c.bytes), Pane);
        QSignalSpy finished(&supply, &PictureSupply::finished);
        supply.request(request);
        const PictureSupply::Entry* entry = supply.find(request);
        ASSERT_NE(entry, nullptr);
        // Never read on the UI thread: the verdict comes from the decode.
        EXPECT_TRUE(entry->state == State::Queued || entry->state == State::Decoding);
        ASSERT_TRUE(finished.wait(5000));
        ASSERT_EQ(finished.count(), 1);
        EXPECT_TRUE(finished.first().at(0).value<PictureRequest>().samePicture(request));
        entry = supply.find(request);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->state, c.state);
        EXPECT_EQ(entry->error, c.error);
        EXPECT_EQ(entry->image.isNull() ? QSize() : entry->image.size(), c.image);
        EXPECT_EQ(entry->fullSize, c.full);
    }
    const PictureRequest missing = PictureRequest::preview(m_dir.filePath("missing.jpg"), Pane);
    supply.request(missing);
    ASSERT_TRUE(settle(supply));
    EXPECT_EQ(supply.find(missing)->state, State::Failed);
    EXPECT_FALSE(supply.find(missing)->error.isEmpty());
}

TEST_F(Supply, EachFitDecodesWhatIsShown)
{
    const QString path = write("p.jpg", jpeg(400, 200));
    const Scene::Placement stretched { true, false, true };
    struct Case {
        const char* name;
        PictureRequest request;
        QSize image;
        QRgb topLeft; // red: the left half
        QRgb topRight; // blue: the right half
    } cases[] = {
        { "within", PictureRequest::preview(path, Pane), { 100, 50 }, qRgb(255, 0, 0), qRgb(0, 0, 255) },
        { "placed", PictureRequest::show(path, Pane, {}, 0), { 100, 50 }, qRgb(255, 0, 0), qRgb(0, 0, 255) },
        // Stretched to fill the area, it is read at the area's size.
        { "stretched", PictureRequest::show(path, Pane, stretched, 0), { 100, 100 }, qRgb(255, 0, 0),
            qRgb(0, 0, 255) },
        // Tiled, only the top left shows.
        { "tiled", PictureRequest::background(path, Pane, Scene::BackTiled), { 100, 100 }, qRgb(255, 0, 0),
            qRgb(255, 0, 0) },
        // Centred, the middle, where the halves meet.
        { "centred", PictureRequest::background(path, Pane, Scene::BackCentred), { 100, 100 },
            qRgb(255, 0, 0), qRgb(0, 0, 255) },
    };
    PictureSupply supply;
    for (const Case& c : cases)
        supply.request(c.request);
    ASSERT_TRUE(settle(supply));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PictureSupply::Entry* entry = supply.find(c.request);
        ASSERT_NE(entry, nullptr);
        ASSERT_EQ(entry->state, State::Ready) << entry->error.toStdString();
        ASSERT_EQ(entry->image.size(), c.image);
        const QImage& image = entry->image;
        const QColor left = image.pixelColor(image.width() / 10, 2);
        const QColor right = image.pixelColor(image.width() * 9 / 10, 2);
        EXPECT_LT(std::abs(left.red() - qRed(c.topLeft)) + std::abs(left.blue() - qBlue(c.topLeft)), 80);
        EXPECT_LT(std::abs(right.red() - qRed(c.topRight)) + std::abs(right.blue() - qBlue(c.topRight)), 80);
    }
}

TEST_F(Supply, APictureAskedForAgainIsDecodedOnceAndAFailureStands)
{
    const QString good = write("good.jpg", jpeg(40, 30));
    const QString bad = write("bad.jpg", QByteArray(300, 'x'));
    PictureSupply supply;
    const PictureRequest first = PictureRequest::show(good, Pane, {}, 1);
    supply.request(first);
    supply.request(PictureRequest::show(good, Pane, {}, 5)); // only the priority differs
    supply.request(PictureRequest::show(bad, Pane, {}, 0));
    ASSERT_TRUE(settle(supply));
    EXPECT_EQ(supply.decodesStarted(), 2);
    // The file is gone: only the finished decode can answer now.
    ASSERT_TRUE(QFile::remove(good));
    supply.request(first);
    supply.request(PictureRequest::show(bad, Pane, {}, 0));
    EXPECT_EQ(supply.decodesStarted(), 2);
    EXPECT_EQ(supply.find(first)->state, State::Ready);
    EXPECT_EQ(supply.find(PictureRequest::show(bad, Pane, {}, 0))->state, State::Failed);
    // Another size, placement or purpose is another picture.
    EXPECT_EQ(supply.find(PictureRequest::show(good, { 50, 50 }, {}, 1)), nullptr);
    EXPECT_EQ(supply.find(PictureRequest::show(good, Pane, { true, true, true }, 1)), nullptr);
    EXPECT_EQ(supply.find(PictureRequest::demonstration(good, Pane, {})), nullptr);
}

TEST_F(Supply, KeepDropsTheOthersFreesTheirPicturesAndNeverReportsThem)
{
    const PictureRequest a = PictureRequest::show(write("a.jpg", jpeg(400, 300)), Pane, {}, 0);
    const PictureRequest b = PictureRequest::show(write("b.jpg", jpeg(400, 300)), Pane, {}, 0);
    PictureSupply supply;
    supply.request(a);
    supply.request(b);
    ASSERT_TRUE(settle(supply));
    EXPECT_EQ(supply.heldBytes(), 2 * 100 * 75 * 4);
    supply.keep({ b, PictureRequest::show(m_dir.filePath("never-asked.jpg"), Pane, {}, 0) });
    EXPECT_EQ(supply.find(a), nullptr);
    EXPECT_NE(supply.find(b), nullptr);
    EXPECT_EQ(supply.heldBytes(), 100 * 75 * 4);
    // keep() asks for nothing new.
    EXPECT_EQ(supply.find(PictureRequest::show(m_dir.filePath("never-asked.jpg"), Pane, {}, 0)), nullptr);

    // Dropped while it decodes: its end is never reported.
    QSignalSpy finished(&supply, &PictureSupply::finished);
    supply.request(a);
    supply.keep({ b });
    ASSERT_TRUE(settle(supply));
    QTest::qWait(50);
    EXPECT_EQ(finished.count(), 0);
    supply.keep({});
    EXPECT_EQ(supply.heldBytes(), 0);
}

// The screens of one show share a supply: a picture one screen keeps stays
// while another lets it go, the same picture is decoded once for both, and
// each screen's budget counts what the others hold.
TEST_F(Supply, KeepersSharingASupplyKeepEachOthersPictures)
{
    const PictureRequest a = PictureRequest::show(write("a.jpg", jpeg(400, 300)), Pane, {}, 0);
    const PictureRequest b = PictureRequest::show(write("b.jpg", jpeg(400, 300)), Pane, {}, 0);
    const int left = 0, right = 0;
    PictureSupply supply;
    supply.keep({ a }, &left);
    supply.keep({ a, b }, &right);
    supply.request(a);
    supply.request(a);
    supply.request(b);
    ASSERT_TRUE(settle(supply));
    EXPECT_EQ(supply.decodesStarted(), 2);

    supply.keep({}, &right); // the right screen is gone
    EXPECT_NE(supply.find(a), nullptr);
    EXPECT_EQ(supply.find(b), nullptr);

    // Two screens' 4K pictures ahead: one screen alone fits two; beside the
    // other's two on their way, it does not.
    const auto fourK = [](const char* name) { return PictureRequest::show(name, { 3840, 2160 }, {}, 0); };
    const QList<PictureRequest> mine { fourK("/nowhere/1.jpg"), fourK("/nowhere/2.jpg") };
    const QList<PictureRequest> theirs { fourK("/nowhere/slow3.jpg"), fourK("/nowhere/slow4.jpg") };
    EXPECT_TRUE(supply.fits(mine, &left));
    supply.keep(theirs, &right);
    EXPECT_TRUE(supply.fits(mine, &left)); // nothing of theirs held or on its way yet
    Gate gate;
    PictureSupply slow(gate.decode());
    slow.keep(theirs, &right);
    for (const PictureRequest& r : theirs)
        slow.request(r);
    EXPECT_FALSE(slow.fits(mine, &left));
    EXPECT_TRUE(slow.fits(theirs, &right)); // its own count once
    slow.dropAll();
    EXPECT_TRUE(slow.fits(mine, &left));
    gate.open();
}

// The pictures held ahead are counted in bytes: those decoded by their own,
// those on their way by the most they can take.
TEST_F(Supply, HeldPicturesAreCountedInBytesAgainstOneBudget)
{
    const auto requests = [](QSize area, int count) {
        QList<PictureRequest> list;
        for (int i = 0; i < count; ++i)
            list << PictureRequest::show(QStringLiteral("/nowhere/%1.jpg").arg(i), area, {}, 0);
        return list;
    };
    struct Case {
        QSize screen;
        int pictures;
        bool fit;
    } cases[] = {
        { { 1920, 1080 }, 3, true },
        { { 2560, 1600 }, 3, true },
        { { 2560, 1600 }, 4, true },
        { { 2560, 1600 }, 5, false },
        { { 3840, 2160 }, 2, true },
        { { 3840, 2160 }, 3, false },
    };
    PictureSupply supply;
    for (const Case& c : cases)
        EXPECT_EQ(supply.fits(requests(c.screen, c.pictures)), c.fit)
            << c.screen.width() << " " << c.pictures;
    EXPECT_EQ(PictureRequest::show({}, { 3840, 2160 }, {}, 0).boundBytes(), 3840LL * 2160 * 4);
    EXPECT_EQ(PictureRequest::show({}, { -5, 10 }, {}, 0).boundBytes(), 0);

    // A small picture decoded for a 4K screen counts by what it holds.
    const PictureRequest small
        = PictureRequest::show(write("small.jpg", jpeg(40, 30)), { 3840, 2160 }, {}, 0);
    supply.request(small);
    ASSERT_TRUE(settle(supply));
    EXPECT_TRUE(supply.fits(requests({ 3840, 2160 }, 1) << small << requests({ 3840, 2160 }, 2).mid(1)));
}

// The most urgent request starts first when the threads are taken.
TEST_F(Supply, APriorityOrdersTheQueuedDecodes)
{
    Gate gate;
    PictureSupply supply(gate.decode());
    QList<PictureRequest> slow;
    for (int i = 0; i < 3; ++i)
        slow << PictureRequest::show(
            write(QByteArray("slow") + QByteArray::number(i) + ".jpg", jpeg(40, 30)), Pane, {}, 0);
    for (const PictureRequest& r : slow)
        supply.request(r);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.running() == 3; }, 5000));
    const PictureRequest later = PictureRequest::show(write("later.jpg", jpeg(40, 30)), Pane, {}, 1);
    const PictureRequest now = PictureRequest::show(write("now.jpg", jpeg(40, 30)), Pane, {}, 9);
    supply.request(later);
    supply.request(now);
    EXPECT_EQ(supply.find(now)->state, State::Queued);
    EXPECT_EQ(supply.running(), 3);
    // One thread comes free: it must take the most urgent. (Freeing all three
    // at once would let the two race to their first line.)
    gate.letOne();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.began().size() > 3; }, 5000));
    gate.open();
    ASSERT_TRUE(settle(supply));
    const QStringList began = gate.began();
    EXPECT_EQ(began.mid(3), (QStringList { "now.jpg", "later.jpg" }));
    EXPECT_LE(gate.peak(), 3);
}

// Thumbnails do not wait for the UI thread between one and the next: a
// window busy for a while (here: never turning its event loop) still has
// every queued one made, each reported once it gets its turn.
TEST_F(Supply, ThumbnailThreadsTakeTheNextWithoutTheUiThread)
{
    std::mutex mutex;
    std::condition_variable made;
    int count = 0;
    PictureSupply supply([&](const PictureRequest&, const DecodeBudget::Abandoned&) {
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::green);
        {
            std::lock_guard lock(mutex);
            ++count;
        }
        made.notify_all();
        return PictureDecoder::Decoded { image, image.size(), {}, {} };
    });
    QSignalSpy finished(&supply, &PictureSupply::finished);
    QList<PictureRequest> cells;
    for (int i = 0; i < 12; ++i)
        cells << PictureRequest::thumbnail(QStringLiteral("/cells/cell%1.jpg").arg(i), { 64, 64 }, 12 - i);
    for (const PictureRequest& r : cells)
        supply.request(r);
    {
        std::unique_lock lock(mutex);
        EXPECT_TRUE(made.wait_for(lock, std::chrono::seconds(5), [&] { return count == 12; }))
            << count << " made without an event-loop turn";
    }
    EXPECT_EQ(finished.count(), 0); // reported on the UI thread only
    ASSERT_TRUE(settle(supply));
    EXPECT_EQ(finished.count(), 12);
    for (const PictureRequest& r : cells)
        EXPECT_EQ(supply.find(r)->state, State::Ready);
    EXPECT_EQ(supply.decodesStarted(), 12);
}

// The threads take the most urgent thumbnail still wanted; one dropped
// while it waits is never made, and none is reported once the supply is
// gone.
TEST_F(Supply, ThumbnailThreadsTakeTheMostUrgentStillWanted)
{
    Gate gate;
    auto supply = std::make_unique<PictureSupply>(gate.decode());
    QStringList reported;
    QObject::connect(supply.get(), &PictureSupply::finished,
        [&](const PictureRequest& r) { reported << QFileInfo(r.path).fileName(); });
    const auto cell = [this](const QByteArray& name, int priority) {
        return PictureRequest::thumbnail(write(name, jpeg(40, 30)), { 64, 64 }, priority);
    };
    QList<PictureRequest> slow;
    for (int i = 0; i < 3; ++i)
        slow << cell(QByteArray("slow") + QByteArray::number(i) + ".jpg", 0);
    for (const PictureRequest& r : slow)
        supply->request(r);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.running() == 3; }, 5000));
    const PictureRequest later = cell("later.jpg", 1);
    const PictureRequest dropped = cell("dropped.jpg", 5);
    const PictureRequest now = cell("now.jpg", 2);
    supply->request(later);
    supply->request(dropped);
    supply->request(now);
    supply->request(PictureRequest::thumbnail(now.path, now.size, 9)); // more urgent now
    supply->keep(QList<PictureRequest>(slow) << later << now);
    EXPECT_EQ(supply->running(), 3);
    gate.letOne();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.began().size() > 3; }, 5000));
    gate.open();
    ASSERT_TRUE(settle(*supply));
    EXPECT_EQ(gate.began().mid(3), (QStringList { "now.jpg", "later.jpg" }));
    EXPECT_EQ(reported.size(), 5);
    EXPECT_FALSE(reported.contains("dropped.jpg"));
    EXPECT_LE(gate.peak(), 3);

    // Gone while one is made: it is never reported.
    reported.clear();
    const PictureRequest last = cell("slow-last.jpg", 0);
    Gate held;
    supply = std::make_unique<PictureSupply>(held.decode());
    QObject::connect(supply.get(), &PictureSupply::finished,
        [&](const PictureRequest& r) { reported << QFileInfo(r.path).fileName(); });
    supply->request(last);
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.running() == 1; }, 5000));
    supply.reset();
    held.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.running() == 0; }, 5000));
    QTest::qWait(50);
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(Supply, OnlyTheLatestPreviewIsReportedOffTheUiThread)
{
    const QString first = write("first.jpg", jpeg(4000, 3000, 60));
    const QString second = write("second.jpg", jpeg(40, 30));
    PictureSupply supply;
    QStringList reported;
    QObject::connect(&supply, &PictureSupply::finished, [&](const PictureRequest& r) {
        reported << r.path;
        EXPECT_EQ(supply.find(r)->fullSize, QSize(40, 30));
    });
    const PictureRequest one = PictureRequest::preview(first, QSize(1920, 1080));
    const PictureRequest two = PictureRequest::preview(second, QSize(1920, 1080));
    supply.request(one);
    supply.keep({ two }); // the selection moved on
    supply.request(two);
    EXPECT_TRUE(supply.busy());
    ASSERT_TRUE(settle(supply));
    QTest::qWait(50); // a superseded result would arrive by now
    EXPECT_EQ(reported, QStringList { second });

    supply.request(one);
    supply.keep({}); // a new listing: nothing of the old one is reported
    EXPECT_FALSE(supply.busy());
    QTest::qWait(300);
    EXPECT_EQ(reported, QStringList { second });
}

// A selection's preview never waits for the one before: a decode that
// cannot stop is abandoned and left to run on its thread while the next
// starts on another, and only the latest is reported. Two that cannot stop
// are as many as run at once: the latest request then waits for one of
// them, and a request it replaced never starts.
TEST_F(Supply, APreviewThatCannotStopHoldsUpNoLaterSelection)
{
    const QString slow = write("slow.jpg", jpeg(40, 30));
    const QString slower = write("slower.jpg", jpeg(40, 30));
    const QString skipped = write("skipped.jpg", jpeg(40, 30));
    const QString quick = write("quick.jpg", jpeg(30, 40));
    Gate gate;
    PictureSupply supply(gate.decode());
    QStringList reported;
    QObject::connect(&supply, &PictureSupply::finished, [&](const PictureRequest& r) {
        const PictureSupply::Entry* entry = supply.find(r);
        reported << QFileInfo(r.path).fileName() + (entry->state == State::Ready ? "" : " " + entry->error);
    });
    const auto select = [&supply](const QString& path) {
        const PictureRequest request = PictureRequest::preview(path, Pane);
        supply.keep({ request });
        supply.request(request);
    };

    select(slow);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.running() == 1; }, 5000));
    select(quick);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !supply.busy(); }, 5000));
    EXPECT_EQ(reported, QStringList { "quick.jpg" });
    EXPECT_EQ(supply.running(), 1); // the slow one, still held

    select(slower);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.running() == 2; }, 5000));
    select(skipped); // both threads are taken: it waits
    select(quick); // and is replaced, unstarted
    EXPECT_EQ(supply.running(), PictureSupply::PreviewThreads);
    EXPECT_TRUE(supply.busy());
    gate.open();
    ASSERT_TRUE(settle(supply));
    EXPECT_EQ(reported, (QStringList { "quick.jpg", "quick.jpg" }));
    // Each superseded decode was told so (our JPEG decoder stops between
    // rows when it is); the skipped file was never read.
    EXPECT_EQ(gate.decoded(),
        (QStringList { "quick.jpg", "quick.jpg", "slow.jpg abandoned", "slower.jpg abandoned" }));
    EXPECT_LE(gate.peak(), PictureSupply::PreviewThreads);
}
