/*
 * Tests SlowZoom::framing, which returns the part of a picture shown at the start and at the end
 * of a slow zoom, given an amount in percent and a direction; at(progress) moves linearly between
 * the two. Each case in the table gives the expected start and end rectangles. near compares them
 * within 1e-6 to allow for floating-point error.
 */
#include "base/slowzoom.h"

#include <gtest/gtest.h>

namespace
{

// A case gives the picture and screen sizes, amount and direction, and the expected first and last
// part of the picture.
struct FramingCase {
    const char* name;
    QSize picture;
    QSize area;
    // The amount is a percentage. For example, 1150 / 1.15 = 1000, so a 1150 x 690 landscape ends
    // on 1000 x 600, centred at (75, 45).
    int amount;
    bool zoomIn;
    QRectF start;
    QRectF end;
};

// Pictures of 1150 pixels on a side zoom by 115 % to 1000.
const FramingCase Cases[] = {
    { "landscape zooms in on its centre", { 1150, 690 }, { 1920, 1080 }, 115, true, { 0, 0, 1150, 690 },
        { 75, 45, 1000, 600 } },
    { "and zooms out from it", { 1150, 690 }, { 1920, 1080 }, 115, false, { 75, 45, 1000, 600 },
        { 0, 0, 1150, 690 } },
    { "portrait pans up", { 690, 1150 }, { 1920, 1080 }, 115, true, { 0, 0, 690, 1150 },
        { 45, 0, 600, 1000 } },
    { "portrait zooming out starts low", { 690, 1150 }, { 1920, 1080 }, 115, false, { 45, 150, 600, 1000 },
        { 0, 0, 690, 1150 } },
    { "panorama pans right", { 2300, 575 }, { 1920, 1080 }, 115, true, { 0, 0, 2300, 575 },
        { 300, 37.5, 2000, 500 } },
    { "panorama zooming out starts left", { 2300, 575 }, { 1920, 1080 }, 115, false, { 0, 37.5, 2000, 500 },
        { 0, 0, 2300, 575 } },
    { "landscape on a portrait screen pans right", { 1150, 690 }, { 1080, 1920 }, 115, true,
        { 0, 0, 1150, 690 }, { 150, 45, 1000, 600 } },
    { "square zooms on its centre", { 1150, 1150 }, { 1920, 1080 }, 115, true, { 0, 0, 1150, 1150 },
        { 75, 75, 1000, 1000 } },
    { "amount 100 stands", { 1150, 690 }, { 1920, 1080 }, 100, true, { 0, 0, 1150, 690 },
        { 0, 0, 1150, 690 } },
    { "more than 130 is 130", { 1300, 780 }, { 1920, 1080 }, 400, true, { 0, 0, 1300, 780 },
        { 150, 90, 1000, 600 } },
    { "nothing shown stands", { 1150, 690 }, { 0, 0 }, 115, true, { 0, 0, 1150, 690 }, { 0, 0, 1150, 690 } },
};

bool near(const QRectF& a, const QRectF& b)
{
    return std::abs(a.left() - b.left()) < 1e-6 && std::abs(a.top() - b.top()) < 1e-6
        && std::abs(a.width() - b.width()) < 1e-6 && std::abs(a.height() - b.height()) < 1e-6;
}

TEST(SlowZoom, FramingStartsAndEndsWhereTheShapeSays)
{
    for (const FramingCase& c : Cases) {
        // The resting size passed is the picture's own, so the rectangles are in picture pixels.
        const SlowZoom::Framing f = SlowZoom::framing(c.picture, c.picture, c.area, c.amount, c.zoomIn);
        EXPECT_TRUE(near(f.start, c.start)) << c.name;
        EXPECT_TRUE(near(f.end, c.end)) << c.name;
        // moves() is true exactly when start and end differ, as in the amount-100 and zero-area
        // cases, where it must be false.
        EXPECT_EQ(f.moves(), c.start != c.end) << c.name;
    }
}

TEST(SlowZoom, EveryFrameShowsPictureOnlyWithItsShapeAtConstantSpeed)
{
    for (const FramingCase& c : Cases) {
        const SlowZoom::Framing f = SlowZoom::framing(c.picture, c.picture, c.area, c.amount, c.zoomIn);
        const QRectF whole(QPointF(0, 0), QSizeF(c.picture));
        const double aspect = whole.width() / whole.height();
        // Twenty-one samples, both ends included.
        for (int i = 0; i <= 20; ++i) {
            const QRectF part = f.at(i / 20.0);
            // Inside the picture: no backdrop shows beyond the resting picture.
            EXPECT_TRUE(whole.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(part)) << c.name << " " << i;
            EXPECT_NEAR(part.width() / part.height(), aspect, 1e-9) << c.name << " " << i;
        }
        // Equal times, equal distances; nothing before the start or after the end.
        const QRectF quarter = f.at(0.25), half = f.at(0.5), threeQuarters = f.at(0.75);
        // Equal differences over equal quarter steps show that the left edge and width change
        // linearly.
        EXPECT_NEAR(half.left() - quarter.left(), threeQuarters.left() - half.left(), 1e-9) << c.name;
        EXPECT_NEAR(half.width() - quarter.width(), threeQuarters.width() - half.width(), 1e-9) << c.name;
        // Progress outside 0 to 1 is clamped to the start or the end.
        EXPECT_TRUE(near(f.at(-1), f.start)) << c.name;
        EXPECT_TRUE(near(f.at(2), f.end)) << c.name;
    }
}

TEST(SlowZoom, AlternatingPicturesKeepThePanGoingOneWay)
{
    // A portrait zooming in ends higher than it starts; the next one, zooming
    // out, starts low and rises as well.
    const QSize portrait(690, 1150), screen(1920, 1080);
    const SlowZoom::Framing in = SlowZoom::framing(portrait, portrait, screen, 120, true);
    const SlowZoom::Framing out = SlowZoom::framing(portrait, portrait, screen, 120, false);
    // In both directions the centre's y falls, so shown one after another the pictures keep
    // panning upward.
    EXPECT_LT(in.end.center().y(), in.start.center().y());
    EXPECT_LT(out.end.center().y(), out.start.center().y());
}

} // namespace
