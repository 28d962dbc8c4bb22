#include "base/closerlook.h"
#include "base/slowzoom.h"

#include <gtest/gtest.h>

namespace
{

const QSize Screen(1920, 1080);
const QSize Big(12000, 9000);
const QRect BigRest(240, 0, 1440, 1080); // fitted by height

// The picture's point under a point of the screen.
QPointF pictureAt(const CloserLook& look, QPointF screen)
{
    const QRectF part = look.visiblePart(), on = look.placeOnScreen();
    return part.topLeft()
        + QPointF((screen.x() - on.left()) * part.width() / on.width(),
            (screen.y() - on.top()) * part.height() / on.height());
}

TEST(CloserLook, StartsWhereThePictureRestsAndFitsAgain)
{
    CloserLook look(Big, BigRest, Screen);
    EXPECT_TRUE(look.isFitted());
    EXPECT_DOUBLE_EQ(look.scale(), 0.12);
    EXPECT_EQ(look.placeOnScreen(), QRectF(BigRest));
    EXPECT_EQ(look.visiblePart(), QRectF(0, 0, 12000, 9000));
    EXPECT_EQ(look.decodeSize(), QSize(1440, 1080));
    look.oneToOne({ 960, 540 });
    look.fit();
    EXPECT_TRUE(look.isFitted());
    EXPECT_EQ(look.placeOnScreen(), QRectF(BigRest));
}

TEST(CloserLook, OneToOneShowsTheMiddlePixelForPixel)
{
    CloserLook look(Big, BigRest, Screen);
    look.oneToOne({ 960, 540 });
    EXPECT_FALSE(look.isFitted());
    EXPECT_DOUBLE_EQ(look.scale(), 1);
    EXPECT_EQ(look.placeOnScreen(), QRectF(0, 0, 1920, 1080));
    EXPECT_EQ(look.visiblePart(), QRectF(5040, 3960, 1920, 1080));
    EXPECT_EQ(look.partToDecode(), QRect(5040, 3960, 1920, 1080));
    EXPECT_EQ(look.decodeSize(), QSize(1920, 1080));
}

TEST(CloserLook, ZoomKeepsThePointUnderThePointerInPlace)
{
    CloserLook look(Big, BigRest, Screen);
    for (const QPointF at : { QPointF(900, 500), QPointF(1300, 200), QPointF(700, 900) }) {
        look.oneToOne({ 960, 540 });
        const QPointF before = pictureAt(look, at);
        look.zoomIn(at);
        EXPECT_NEAR(look.scale(), CloserLook::Step, 1e-9);
        const QPointF after = pictureAt(look, at);
        EXPECT_NEAR(before.x(), after.x(), 1e-6) << at.x();
        EXPECT_NEAR(before.y(), after.y(), 1e-6) << at.y();
        // Shrunk by as much, it is where it was.
        look.zoomOut(at);
        EXPECT_NEAR(look.scale(), 1, 1e-9);
        EXPECT_NEAR(look.visiblePart().left(), 5040, 1e-6);
    }
    // From fitted, the point under the pointer stays too.
    look.fit();
    const QPointF before = pictureAt(look, { 900, 500 });
    look.zoomIn({ 900, 500 });
    const QPointF after = pictureAt(look, { 900, 500 });
    EXPECT_NEAR(before.x(), after.x(), 1e-6);
    EXPECT_NEAR(before.y(), after.y(), 1e-6);
}

TEST(CloserLook, ZoomStaysBetweenFittedAndTheClosest)
{
    CloserLook look(Big, BigRest, Screen);
    look.zoomOut({ 960, 540 });
    EXPECT_TRUE(look.isFitted());
    for (int i = 0; i < 40; ++i)
        look.zoomIn({ 10, 10 });
    EXPECT_DOUBLE_EQ(look.scale(), CloserLook::MostScale);
    for (int i = 0; i < 40; ++i)
        look.zoomOut({ 10, 10 });
    EXPECT_TRUE(look.isFitted());
    look.zoomBy(0, { 1, 1 });
    look.zoomBy(-2, { 1, 1 });
    EXPECT_TRUE(look.isFitted());
}

TEST(CloserLook, PanningStopsAtThePicturesEdges)
{
    CloserLook look(Big, BigRest, Screen);
    look.panBy({ 100, 100 }); // fitted: nothing to pan
    EXPECT_TRUE(look.isFitted());
    look.oneToOne({ 960, 540 });
    look.panBy({ 300, -200 }); // dragged right and up: the part shown moves left and down
    EXPECT_EQ(look.visiblePart(), QRectF(4740, 4160, 1920, 1080));
    for (const QPointF drag : { QPointF(1e6, 1e6), QPointF(-1e6, -1e6), QPointF(1e6, -1e6) }) {
        look.panBy(drag);
        const QRectF part = look.visiblePart();
        EXPECT_TRUE(QRectF(0, 0, 12000, 9000).contains(part)) << drag.x();
        EXPECT_EQ(part.size(), QSizeF(1920, 1080));
        EXPECT_EQ(look.placeOnScreen(), QRectF(0, 0, 1920, 1080));
    }
    EXPECT_EQ(look.visiblePart().topLeft(), QPointF(0, 9000 - 1080));
}

TEST(CloserLook, APictureSmallerThanTheScreenStaysCentred)
{
    // 400 x 300 rests at its own size in the middle.
    CloserLook look({ 400, 300 }, QRect(760, 390, 400, 300), Screen);
    look.oneToOne({ 100, 100 });
    EXPECT_TRUE(look.isFitted());
    look.zoomIn({ 100, 100 });
    look.panBy({ 500, 500 });
    const QRectF on = look.placeOnScreen();
    EXPECT_NEAR(on.center().x(), 960, 1e-6);
    EXPECT_NEAR(on.center().y(), 540, 1e-6);
    EXPECT_EQ(look.visiblePart(), QRectF(0, 0, 400, 300));
    // Enlarged, it is decoded at its own size and drawn larger.
    EXPECT_EQ(look.decodeSize(), QSize(400, 300));
}

// The slow zoom's frame on screen when the look starts: a part of the
// picture filling its resting place. The look starts from that frame and
// comes back to it, so neither way jumps.
struct ShownCase {
    const char* name;
    QSize picture;
    QRect rest;
    bool zoomIn;
    double progress;
    QPointF pointer; // where a side smaller than the screen keeps centred
};

class StartedFromTheSlowZoom : public ::testing::TestWithParam<ShownCase>
{
};

TEST_P(StartedFromTheSlowZoom, ZoomsFromTheFrameOnScreenAndFitsBackToIt)
{
    const ShownCase c = GetParam();
    const QRectF shown = SlowZoom::framing(c.picture, c.rest.size(), Screen, 115, c.zoomIn).at(c.progress);
    ASSERT_NE(shown, QRectF(QPointF(0, 0), QSizeF(c.picture))) << c.name;
    CloserLook look(c.picture, c.rest, Screen, shown);
    EXPECT_TRUE(look.isFitted());
    EXPECT_EQ(look.placeOnScreen(), QRectF(c.rest)) << c.name;
    EXPECT_EQ(look.visiblePart(), shown) << c.name;
    EXPECT_NEAR(look.scale(), c.rest.width() / shown.width(), 1e-9) << c.name;
    // The first step in keeps the picture's point under the pointer, and
    // enlarges from the frame on screen, not from the resting one.
    for (const QPointF at : { QPointF(960, 540), c.pointer }) {
        CloserLook from(c.picture, c.rest, Screen, shown);
        const QPointF before = pictureAt(from, at);
        from.zoomIn(at);
        EXPECT_NEAR(from.scale(), c.rest.width() / shown.width() * CloserLook::Step, 1e-9) << c.name;
        const QPointF after = pictureAt(from, at);
        EXPECT_NEAR(before.x(), after.x(), 1e-6) << c.name;
        EXPECT_NEAR(before.y(), after.y(), 1e-6) << c.name;
    }
    // Pixel for pixel around the middle: the point in the middle stays.
    const QPointF middle = pictureAt(look, { 960, 540 });
    look.oneToOne({ 960, 540 });
    EXPECT_DOUBLE_EQ(look.scale(), 1);
    EXPECT_NEAR(pictureAt(look, { 960, 540 }).x(), middle.x(), 1e-6) << c.name;
    EXPECT_NEAR(pictureAt(look, { 960, 540 }).y(), middle.y(), 1e-6) << c.name;
    // Panned away and shrunk step by step, it ends on the frame it started from.
    look.panBy({ 400, -250 });
    for (int i = 0; i < 40 && !look.isFitted(); ++i)
        look.zoomOut({ 700, 300 });
    EXPECT_TRUE(look.isFitted());
    EXPECT_EQ(look.visiblePart(), shown) << c.name;
    EXPECT_EQ(look.placeOnScreen(), QRectF(c.rest)) << c.name;
    look.oneToOne({ 960, 540 });
    look.fit();
    EXPECT_EQ(look.visiblePart(), shown) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Frames, StartedFromTheSlowZoom,
    ::testing::Values(
        ShownCase { "landscape zooming in on its centre", Big, BigRest, true, 0.6, { 1300, 200 } },
        ShownCase {
            "landscape at its closest", { 6000, 3375 }, QRect(0, 0, 1920, 1080), true, 1, { 300, 900 } },
        ShownCase {
            "portrait panning up", { 3000, 4500 }, QRect(600, 0, 720, 1080), true, 0.3, { 960, 200 } },
        ShownCase { "panorama panning across, zooming out", { 12000, 3000 }, QRect(0, 300, 1920, 480), false,
            0.25, { 200, 540 } }));

TEST(CloserLook, AShownPartBeyondThePictureStandsForAllOfIt)
{
    for (const QRectF shown : { QRectF(), QRectF(-10, 0, 12000, 9000), QRectF(100, 100, 12000, 9000) }) {
        CloserLook look(Big, BigRest, Screen, shown);
        EXPECT_EQ(look.visiblePart(), QRectF(0, 0, 12000, 9000));
        EXPECT_DOUBLE_EQ(look.scale(), 0.12);
    }
}

} // namespace
