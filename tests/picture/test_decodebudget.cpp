#include "picture/decodebudget.h"
#include "picture/picturefile.h"
#include "picture/picturesupply.h"

#include "picturefixtures.h"
#include "support/formatfixtures.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>
#include <gtest/gtest.h>

#include <cstdlib>

#include <sys/resource.h>
#include <unistd.h>

using namespace picturefixtures;

namespace
{

constexpr qint64 ThreeQuarters = DecodeBudget::Bytes / 4 * 3;

auto flag()
{
    return std::make_shared<std::atomic<bool>>(false);
}

} // namespace

TEST(DecodeBudget, SharesThatDoNotFitWaitOrGiveUp)
{
    ASSERT_EQ(DecodeBudget::inUse(), 0);
    EXPECT_FALSE(DecodeBudget::take(DecodeBudget::Bytes + 1).granted());
    auto first = std::make_unique<DecodeBudget::Share>(DecodeBudget::take(ThreeQuarters));
    ASSERT_TRUE(first->granted());

    // A second share of the same size waits for the first.
    auto waiting = QtConcurrent::run([] { return DecodeBudget::take(ThreeQuarters, {}).granted(); });
    QTest::qWait(100);
    EXPECT_FALSE(waiting.isFinished());
    first.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return waiting.isFinished(); }, 2000));
    EXPECT_TRUE(waiting.result());

    // One that nobody wants any more gives up while it waits.
    const DecodeBudget::Share held = DecodeBudget::take(ThreeQuarters);
    const auto abandoned = flag();
    auto givingUp
        = QtConcurrent::run([abandoned] { return DecodeBudget::take(ThreeQuarters, abandoned).granted(); });
    QTest::qWait(50);
    abandoned->store(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return givingUp.isFinished(); }, 2000));
    EXPECT_FALSE(givingUp.result());
    EXPECT_EQ(DecodeBudget::inUse(), ThreeQuarters);
}

class Abandoning : public PictureFolder
{
};

// The supplies' decodes wait for a budget held elsewhere; ending the
// supplies must not wait for them, and their decodes give up.
TEST_F(Abandoning, SuppliesEndAtOnceWhileTheirDecodesRun)
{
    const QString path = write("p.jpg", jpeg(64, 48));
    auto held = std::make_unique<DecodeBudget::Share>(DecodeBudget::take(DecodeBudget::Bytes));
    ASSERT_TRUE(held->granted());
    {
        auto show = std::make_unique<PictureSupply>();
        auto preview = std::make_unique<PictureSupply>();
        show->request(PictureRequest::show(path, { 100, 100 }, {}, 1));
        show->request(PictureRequest::show(path + "x", { 100, 100 }, {}, 0));
        show->request(PictureRequest::background(path, { 100, 100 }, Scene::BackTiled));
        preview->request(PictureRequest::preview(path, { 100, 100 }));
        QTest::qWait(50);
        QElapsedTimer clock;
        clock.start();
        show.reset();
        preview.reset();
        EXPECT_LT(clock.elapsed(), 50);
    }
    held.reset();
    // Every share was given up or handed back.
    ASSERT_TRUE(QTest::qWaitFor([] { return DecodeBudget::inUse() == 0; }, 2000));
}

// The process ends while a decode is still going on, without waiting for it.
TEST_F(Abandoning, TheProcessEndsWhileADecodeRuns)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString path = write("p.jpg", jpeg(64, 48));
    EXPECT_EXIT(
        {
            const DecodeBudget::Share held = DecodeBudget::take(DecodeBudget::Bytes);
            PictureSupply supply;
            supply.request(PictureRequest::show(path, { 100, 100 }, {}, 0));
            QTest::qWait(50);
            std::exit(supply.busy() ? 3 : 4);
        },
        ::testing::ExitedWithCode(3), "");
}

TEST_F(Abandoning, TheMemoryOfADecodeIsEstimatedFromTheHeader)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QSize scaled;
        qint64 bytesNeeded;
    };
    const Case cases[] = {
        // Whole-frame coefficients, whatever size it is decoded at: two bytes
        // each, 4:2:0 sampled, so three bytes a pixel.
        { "progressive", claimingSize(progressiveJpeg(64, 48), 4800, 4800), { 100, 100 },
            4800LL * 4800 * 3 + 600 * 600 * 4 + 100 * 100 * 4 },
        // Shrunk by 8 while it is read, then scaled.
        { "baseline", claimingSize(jpeg(64, 48), 4800, 4800), { 100, 100 }, 600 * 600 * 4 + 100 * 100 * 4 },
        { "baseline whole", jpeg(64, 48), {}, 64 * 48 * 4 },
        // Other formats decode whole before they are scaled.
        { "png", pngClaiming(2000, 1000), { 100, 50 }, 2000 * 1000 * 4 + 100 * 50 * 4 },
        { "gif", gifClaiming(3000, 2000), {}, 3000 * 2000 * 4 },
        // libheif writes a grid of one tile, here coded 64 x 64 (its padding
        // of a 16-pixel picture). Shrunk a row of tiles at a time: the row's
        // 4:2:0 planes, the tile's decoder (its planes, libheif's copy, 1.5
        // bytes a pixel of block data) and the copy handed back. Shown
        // whole: libheif's copy of the planes, the RGB 4:4:4 it converts
        // through, their RGBA, and the copy handed back.
        { "heic shrunk", testsupport::heifClaiming(2000, 1000), { 100, 50 },
            2000 * 1000 * 3 / 2 + 64 * 64 * 9 / 2 + 100 * 50 * 4 },
        { "heic whole", testsupport::heifClaiming(2000, 1000), {},
            2000 * 1000 * (3 + 6 + 8) / 2 + 2000 * 1000 * 4 },
    };
    for (const Case& c : cases) {
        PictureFile file(write(QByteArray(c.name) + ".jpg", c.bytes));
        ASSERT_TRUE(file.ok()) << c.name;
        EXPECT_EQ(file.decodeBytes(c.scaled), c.bytesNeeded) << c.name;
    }
}

TEST_F(Abandoning, DecodesRunBelowTheUiThreadsPriority)
{
    const QString path = write("nice.jpg", jpeg(64, 48));
    const auto niceness = [] { return ::getpriority(PRIO_PROCESS, id_t(::gettid())); };
    const int ui = niceness();
    QFuture<int> decoded = QtConcurrent::run(&DecodeBudget::threads(), [&] {
        PictureFile file(path);
        return file.read().isNull() ? -100 : niceness();
    });
    // Waiting with result() could run a task not started yet right here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return decoded.isFinished(); }, 5000));
    const int decoding = decoded.result();
    EXPECT_GT(decoding, ui);
    // Decoding on the UI thread (as a test does) leaves it as it was.
    EXPECT_FALSE(PictureFile(path).read().isNull());
    EXPECT_EQ(niceness(), ui);
}
