/*
 * Tests for the static drawing helpers of Scene. pictureRect places a picture in an area, and
 * backgroundCut picks which part of a background picture is read for each style. composeBackdrop
 * fills a frame with a colour and an optional background picture. composeScene draws a picture
 * over that backdrop, or straight over a colour, into a buffer it is given. The tests compare
 * exact pixels, check that the given buffers are reused, and check that a device pixel ratio on
 * the buffer or the picture changes nothing.
 */
#include "transition/scene.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace
{

// One placement row: the three flags go into Scene::Placement in the order stretch, keepAspect,
// center, and name labels a failure.
struct PlaceCase {
    const char* name;
    QSize picture;
    QSize area;
    bool stretch;
    bool keepAspect;
    bool center;
    QRect expected;
};

class Placement : public ::testing::TestWithParam<PlaceCase>
{
};

TEST_P(Placement, PictureRect)
{
    const PlaceCase c = GetParam();
    const QRect rect = Scene::pictureRect(c.picture, c.area, { c.stretch, c.keepAspect, c.center });
    EXPECT_EQ(rect, c.expected) << c.name;
}

// Centring halves the free space: 40 x 20 in 100 x 100 sits at (30, 40). Without stretch, a
// picture shrinks with its aspect whatever keepAspect says: 6000 x 4000 scales by 1080/4000 to
// 1620 x 1080 at x (1920 - 1620) / 2 = 150. The 10000 x 1 picture would shrink to a hundredth of a
// pixel, but it keeps height 1 at y 49. An empty picture or area gives a null rect.
INSTANTIATE_TEST_SUITE_P(Cases, Placement,
    ::testing::Values(PlaceCase { "small keeps its size, centred", { 40, 20 }, { 100, 100 }, false, true,
                          true, { 30, 40, 40, 20 } },
        PlaceCase { "small at the top left", { 40, 20 }, { 100, 100 }, false, true, false, { 0, 0, 40, 20 } },
        PlaceCase { "small ignores aspect without stretch", { 40, 20 }, { 100, 100 }, false, false, true,
            { 30, 40, 40, 20 } },
        PlaceCase {
            "wide shrinks to fit", { 200, 100 }, { 100, 100 }, false, false, true, { 0, 25, 100, 50 } },
        PlaceCase {
            "tall shrinks to fit", { 100, 200 }, { 100, 100 }, false, true, true, { 25, 0, 50, 100 } },
        PlaceCase { "camera picture on full HD", { 6000, 4000 }, { 1920, 1080 }, false, true, true,
            { 150, 0, 1620, 1080 } },
        PlaceCase {
            "stretch keeping aspect", { 40, 20 }, { 100, 100 }, true, true, true, { 0, 25, 100, 50 } },
        PlaceCase { "stretch keeping aspect, top left", { 200, 100 }, { 100, 100 }, true, true, false,
            { 0, 0, 100, 50 } },
        PlaceCase { "stretch filling", { 40, 20 }, { 100, 100 }, true, false, true, { 0, 0, 100, 100 } },
        PlaceCase { "exact fit", { 100, 100 }, { 100, 100 }, false, true, true, { 0, 0, 100, 100 } },
        PlaceCase { "hair-thin picture stays visible", { 10000, 1 }, { 100, 100 }, false, true, true,
            { 0, 49, 100, 1 } },
        PlaceCase { "no picture", { 0, 0 }, { 100, 100 }, false, true, true, {} },
        PlaceCase { "no area", { 40, 20 }, { 0, 0 }, true, true, true, {} }));

// Style numbers as the cases use them: 0 and 1 centre, 2 stretches, 3 tiles. source is the part of
// the background that is read, and drawn is the size it covers in the area.
struct CutCase {
    const char* name;
    QSize background;
    QSize area;
    int style;
    QRect source;
    QSize drawn;
};

class BackgroundCut : public ::testing::TestWithParam<CutCase>
{
};

TEST_P(BackgroundCut, OnlyWhatShowsIsRead)
{
    const CutCase c = GetParam();
    // Centred large: 20 x 20 in 10 x 6 reads from ((20 - 10) / 2, (20 - 6) / 2) = (5, 7).
    // Stretched reads everything but draws the area's size. Tiled reads at most one area from the
    // top left.
    const Scene::BackgroundCut cut = Scene::backgroundCut(c.background, c.area, c.style);
    EXPECT_EQ(cut.source, c.source) << c.name;
    EXPECT_EQ(cut.drawn, c.drawn) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, BackgroundCut,
    ::testing::Values(CutCase { "centred small", { 4, 2 }, { 10, 6 }, 0, { 0, 0, 4, 2 }, { 4, 2 } },
        CutCase { "centred large: the middle", { 20, 20 }, { 10, 6 }, 0, { 5, 7, 10, 6 }, { 10, 6 } },
        CutCase { "style 1 as centred", { 20, 20 }, { 10, 6 }, 1, { 5, 7, 10, 6 }, { 10, 6 } },
        CutCase { "stretched: all of it", { 20, 20 }, { 10, 6 }, 2, { 0, 0, 20, 20 }, { 10, 6 } },
        CutCase { "tiled large: the top left", { 20, 20 }, { 10, 6 }, 3, { 0, 0, 10, 6 }, { 10, 6 } },
        CutCase { "tiled small: one tile", { 4, 2 }, { 10, 6 }, 3, { 0, 0, 4, 2 }, { 4, 2 } }));

// A picture whose every pixel differs, so a misplaced pixel shows.
QImage numbered(QSize size)
{
    // RGB32 keeps every pixel opaque; blue is always 200, so no pixel can equal Back.
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(10 + 20 * x, 10 + 20 * y, 200));
    return image;
}

// A colour that no numbered pixel has, so any leak of the backdrop is seen.
const QRgb Back = qRgb(1, 2, 3);

TEST(Backdrop, ColourOnlyWithoutBackgroundPicture)
{
    QImage out;
    // A null background picture leaves only the colour, and out starts null, so composeBackdrop
    // must allocate it at the size given and in FrameFormat.
    Scene::composeBackdrop(out, { 7, 5 }, QColor(Back), QImage(), 0);
    ASSERT_EQ(out.size(), QSize(7, 5));
    EXPECT_EQ(out.format(), Scene::FrameFormat);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_EQ(out.pixel(x, y), Back) << x << "," << y;
}

TEST(Backdrop, CentredSmallBackgroundSitsInTheMiddleOnTheColour)
{
    // Styles 0 and 1 must give the same centred result.
    for (const int style : { 0, 1 }) {
        const QImage background = numbered({ 4, 2 });
        QImage out;
        Scene::composeBackdrop(out, { 10, 6 }, QColor(Back), background, style);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 10; ++x) {
                // 4 x 2 centred in 10 x 6 starts at ((10 - 4) / 2, (6 - 2) / 2) = (3, 2).
                const bool inside = x >= 3 && x < 7 && y >= 2 && y < 4;
                ASSERT_EQ(out.pixel(x, y), inside ? background.pixel(x - 3, y - 2) : Back)
                    << style << ":" << x << "," << y;
            }
    }
}

TEST(Backdrop, CentredLargeBackgroundShowsItsMiddle)
{
    const QImage background = numbered({ 12, 10 });
    QImage out;
    Scene::composeBackdrop(out, { 10, 6 }, QColor(Back), background, 0);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(out.pixel(x, y), background.pixel(x + 1, y + 2)) << x << "," << y;
}

TEST(Backdrop, TiledRepeatsFromTheTopLeft)
{
    const QImage background = numbered({ 4, 2 });
    QImage out;
    Scene::composeBackdrop(out, { 10, 6 }, QColor(Back), background, 3);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(out.pixel(x, y), background.pixel(x % 4, y % 2)) << x << "," << y;
}

TEST(Backdrop, StretchedCoversTheWholeFrame)
{
    QImage background(2, 1, QImage::Format_RGB32);
    background.setPixel(0, 0, qRgb(255, 0, 0));
    background.setPixel(1, 0, qRgb(0, 0, 255));
    QImage out;
    // A 2 x 1 picture spread over 10 x 6 keeps red in the first column and blue in the last;
    // whatever blending lies between, no pixel may keep the colour.
    Scene::composeBackdrop(out, { 10, 6 }, QColor(Back), background, 2);
    for (int y = 0; y < 6; ++y) {
        EXPECT_EQ(out.pixel(0, y), qRgb(255, 0, 0)) << y;
        EXPECT_EQ(out.pixel(9, y), qRgb(0, 0, 255)) << y;
        for (int x = 0; x < 10; ++x)
            ASSERT_NE(out.pixel(x, y), Back) << x << "," << y;
    }
}

TEST(SceneCompose, PictureOnTheBackdropWithoutTouchingIt)
{
    QImage backdrop;
    Scene::composeBackdrop(backdrop, { 10, 6 }, QColor(Back), QImage(), 0);
    const QImage picture = numbered({ 4, 2 });
    for (const bool center : { true, false }) {
        QImage out(10, 6, Scene::FrameFormat);
        // The white must be overwritten everywhere, not only under the picture, or it would
        // survive around it.
        out.fill(Qt::white); // stale content from an earlier scene
        Scene::composeScene(out, backdrop, picture, { false, true, center });
        const QPoint at = center ? QPoint(3, 2) : QPoint(0, 0);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 10; ++x) {
                const bool inside = QRect(at, picture.size()).contains(x, y);
                ASSERT_EQ(out.pixel(x, y), inside ? picture.pixel(x - at.x(), y - at.y()) : Back)
                    << center << ":" << x << "," << y;
            }
        // composeScene writes only into out; the backdrop it reads stays as it was.
        EXPECT_EQ(backdrop.pixel(4, 3), Back);
    }
}

TEST(SceneCompose, ATransparentPictureShowsTheBackdropThrough)
{
    QImage backdrop;
    Scene::composeBackdrop(backdrop, { 10, 6 }, QColor(Back), QImage(), 0);
    QImage out(10, 6, Scene::FrameFormat);
    out.fill(Qt::white); // stale content from an earlier scene
    QImage clear(4, 2, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    // A default Placement and a fully transparent picture must give the backdrop exactly, bit for
    // bit.
    Scene::composeScene(out, backdrop, clear, {});
    EXPECT_EQ(out, backdrop);
}

TEST(SceneCompose, ReusesTheBufferItIsGiven)
{
    QImage backdrop;
    Scene::composeBackdrop(backdrop, { 64, 32 }, QColor(Back), QImage(), 0);
    QImage out(64, 32, Scene::FrameFormat);
    // Pointers to the pixel data show whether a call allocated anew.
    const uchar* before = out.constBits();
    Scene::composeScene(out, backdrop, numbered({ 8, 8 }), {});
    // With matching size and format the buffer is drawn into in place, and it never shares storage
    // with the backdrop.
    EXPECT_EQ(out.constBits(), before);
    EXPECT_NE(backdrop.constBits(), out.constBits());

    QImage copy(64, 32, Scene::FrameFormat);
    const uchar* copyBits = copy.constBits();
    // copyInto also keeps the destination's storage and gives equal pixels.
    Scene::copyInto(copy, out);
    EXPECT_EQ(copy.constBits(), copyBits);
    EXPECT_EQ(copy, out);
}

TEST(SceneCompose, OnAPlainColourItIsTheSameAsOnItsBackdrop)
{
    QImage clear(4, 2, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    const struct {
        const char* name;
        QImage picture;
        Scene::Placement placement;
    } cases[] = {
        { "centred", numbered({ 4, 2 }), { false, true, true } },
        { "top left", numbered({ 4, 2 }), { false, true, false } },
        { "shrunk to fit", numbered({ 30, 4 }), { false, true, true } },
        { "stretched", numbered({ 4, 2 }), { true, false, true } },
        { "transparent", clear, {} },
        { "none", QImage(), {} },
    };
    const QSize size(10, 6);
    QImage backdrop;
    Scene::composeBackdrop(backdrop, size, QColor(Back), QImage(), 0);
    for (const auto& c : cases) {
        QImage onBackdrop;
        // onBackdrop starts null here, so this call allocates it.
        Scene::composeScene(onBackdrop, backdrop, c.picture, c.placement);
        QImage onColour(size, Scene::FrameFormat);
        onColour.fill(Qt::white); // stale content from an earlier scene
        const uchar* before = onColour.constBits();
        // The overload taking size and colour builds no backdrop first; for every placement, and
        // for a null picture, it must match the backdrop path and still keep onColour's buffer.
        Scene::composeScene(onColour, size, QColor(Back), c.picture, c.placement);
        EXPECT_EQ(onColour, onBackdrop) << c.name;
        EXPECT_EQ(onColour.constBits(), before) << c.name;
    }
}

// The control hands back its buffers with the screen's ratio set; composing
// into them again must give the same pixels as into a fresh buffer, at any
// display scale.
class ScreenRatio : public ::testing::TestWithParam<qreal>
{
protected:
    // A buffer as the control keeps it: stale content, the screen's ratio.
    static QImage reused(QSize size, qreal ratio)
    {
        // Stale white content: composing must not depend on what the buffer held before.
        QImage out(size, Scene::FrameFormat);
        out.fill(Qt::white);
        // If composing followed this ratio, a painter would scale every coordinate by it and the
        // frame would no longer match the fresh one at ratio 1.
        out.setDevicePixelRatio(ratio);
        return out;
    }
};

TEST_P(ScreenRatio, ScenesComposeInDevicePixels)
{
    const qreal ratio = GetParam();
    const QSize size(40, 24);
    QImage backdrop;
    // A tiled background from a 6 x 4 picture, so any scaling or shift of the backdrop under the
    // ratio changes pixels.
    Scene::composeBackdrop(backdrop, size, QColor(Back), numbered({ 6, 4 }), 3);
    const struct {
        const char* name;
        QImage picture;
        Scene::Placement placement;
    } cases[] = {
        { "centred", numbered({ 8, 6 }), { false, true, true } },
        { "top left", numbered({ 8, 6 }), { false, true, false } },
        { "stretched", numbered({ 8, 6 }), { true, true, true } },
    };
    for (const auto& c : cases) {
        QImage fresh;
        // fresh starts null and so has ratio 1; it is the reference for the reused buffer.
        Scene::composeScene(fresh, size, QColor(Back), c.picture, c.placement);
        QImage onColour = reused(size, ratio);
        Scene::composeScene(onColour, size, QColor(Back), c.picture, c.placement);
        EXPECT_EQ(onColour, fresh) << c.name;

        QImage freshOnBackdrop;
        Scene::composeScene(freshOnBackdrop, backdrop, c.picture, c.placement);
        QImage onBackdrop = reused(size, ratio);
        Scene::composeScene(onBackdrop, backdrop, c.picture, c.placement);
        EXPECT_EQ(onBackdrop, freshOnBackdrop) << c.name;
    }
}

TEST_P(ScreenRatio, BackdropsComposeInDevicePixels)
{
    const qreal ratio = GetParam();
    const QSize size(40, 24);
    for (const int style : { 0, 2, 3 }) {
        QImage fresh;
        Scene::composeBackdrop(fresh, size, QColor(Back), numbered({ 6, 4 }), style);
        QImage out = reused(size, ratio);
        Scene::composeBackdrop(out, size, QColor(Back), numbered({ 6, 4 }), style);
        EXPECT_EQ(out, fresh) << style;
    }
}

TEST_P(ScreenRatio, APictureWithARatioOfItsOwnIsDrawnPixelForPixel)
{
    QImage picture = numbered({ 8, 6 });
    // copy() detaches plain from picture, so setting the ratio next does not touch the reference.
    const QImage plain = picture.copy();
    // The picture must still be drawn as 8 x 6 device pixels, not at its size divided by the
    // ratio.
    picture.setDevicePixelRatio(GetParam());
    QImage expected;
    Scene::composeScene(expected, QSize(20, 10), QColor(Back), plain, { false, true, true });
    QImage out;
    Scene::composeScene(out, QSize(20, 10), QColor(Back), picture, { false, true, true });
    EXPECT_EQ(out, expected);
}

// Fractional scales are included, where coordinates divided by the ratio would not land on whole
// pixels.
INSTANTIATE_TEST_SUITE_P(Scales, ScreenRatio, ::testing::Values(1.25, 1.5, 2.0, 3.0));

} // namespace
