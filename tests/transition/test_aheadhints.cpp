/*
 * Checks how many pictures are decoded ahead for a screen size and decode speed, and the bytes one
 * screen-sized picture is counted as.
 */
#include "transition/aheadhints.h"

#include <gtest/gtest.h>

namespace
{

TEST(AheadHints, TwoAheadOnlyWhenDecodesOutlastTheStandingTimeAndThreePicturesFit)
{
    const struct {
        QSize screen;
        bool slow;
        int expected;
    } cases[] = {
        { { 1920, 1080 }, false, 1 },
        { { 1920, 1080 }, true, 2 },
        { { 2560, 1600 }, true, 2 },
        { { 3840, 2160 }, false, 1 },
        { { 3840, 2160 }, true, 1 }, // three such pictures are past the budget
        { { 7680, 4320 }, true, 1 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AheadHints::picturesAhead(c.slow, c.screen), c.expected)
            << c.screen.width() << " " << c.slow;
        // Two ahead means three pictures held, all within the budget.
        if (c.expected == 2) {
            // 3840 x 2160 at four bytes a pixel is 33,177,600 bytes, so three come to 99,532,800.
            EXPECT_LE(3 * AheadHints::pictureBytes(c.screen), AheadHints::HeldPictureBytes)
                << c.screen.width();
        }
    }
}

TEST(AheadHints, APictureTakesFourBytesAPixelOfTheScreen)
{
    EXPECT_EQ(AheadHints::pictureBytes({ 3840, 2160 }), 3840LL * 2160 * 4);
    // An empty or negative size counts as no bytes at all.
    EXPECT_EQ(AheadHints::pictureBytes({}), 0);
    EXPECT_EQ(AheadHints::pictureBytes({ -5, 10 }), 0);
}

} // namespace
