#pragma once

// The effect table: what each numbered effect is. Adding an effect takes a
// row here, its name in resources/effects.txt and, for a new family, its
// renderer; the count, the Transition Effects list and the settings rules
// follow from the rows.
namespace Effects
{

// How each effect is drawn: a family (one renderer each) and its parameters.
enum class Family {
    Cover, // the new picture slides in over the old one
    Push, // the new picture pushes the old one out
    RollUp, // the old picture rolls up like a scroll
    Unroll, // the new picture unrolls like a carpet
    Shrink, // the old picture shrinks away
    Widen, // the new picture stretches out of a line
    Enlarge, // the new picture grows out of a corner or the centre
    Door, // two leaves open or close
    Drip, // ragged streaks run across
    BoxWipe, // a rectangle opens or closes around the centre
    CornerToCenter, // four quarters meet in the middle
    Circle,
    Interlaced, // alternate lines slide in, one set behind the other
    Interlaced1, // lines slide in one after another towards a corner
    Interlaced2, // a checkerboard of squares opens as a wave passes
    Interlaced3, // checkerboard squares wiped across and down at once
    Waterfall, // bands fall into place one after another
    Waterfall2, // every column falls on its own, a smooth front
    Diagonal,
    DiagonalIn,
    Fan,
    Triangle,
    Blend,
    Rotate,
    SoftWipe, // a wipe with a soft edge
    Mosaic,
};

// Where an effect starts changing the picture.
enum class Origin {
    None, // everywhere at once, or no single place
    Left,
    Right,
    Top,
    Bottom,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
    Center, // the middle point
    MiddleColumn, // the vertical middle line, spreading left and right
    MiddleRow, // the horizontal middle line, spreading up and down
    Sides, // the left and right edges, meeting in the middle
    Ends, // the top and bottom edges, meeting in the middle
    Rim, // all four edges
    Corners, // all four corners
};

struct EffectInfo {
    Family family;
    Origin origin;
    int variant; // the numbered variant within a family (Door 1..6, Rotate 1..4, ...)
};

// One row per effect, in catalogue order: effect n is row n - 1. The names
// live in the catalogue text; each row says how its name is drawn.
inline constexpr EffectInfo Table[] = {
    { Family::Cover, Origin::Right, 1 }, // 1 Roll 1 - right to left
    { Family::Cover, Origin::Left, 1 }, // 2 Roll 1 - left to right
    { Family::Push, Origin::Right, 2 }, // 3 Roll 2 - right to left
    { Family::Push, Origin::Left, 2 }, // 4 Roll 2 - left to right
    { Family::RollUp, Origin::Left, 3 }, // 5 Roll 3 - left to right
    { Family::RollUp, Origin::Right, 3 }, // 6 Roll 3 - right to left
    { Family::Shrink, Origin::Right, 0 }, // 7 Shrink - right to left
    { Family::Shrink, Origin::Left, 0 }, // 8 Shrink - left to right
    { Family::Shrink, Origin::Sides, 0 }, // 9 Shrink - left and right to center
    { Family::Widen, Origin::MiddleColumn, 0 }, // 10 Widen - center to left and right
    { Family::Door, Origin::MiddleColumn, 1 }, // 11 Door 1
    { Family::Door, Origin::Sides, 2 }, // 12 Door 2
    { Family::Door, Origin::MiddleColumn, 3 }, // 13 Door 3
    { Family::Unroll, Origin::Left, 0 }, // 14 Unroll - left to right
    { Family::Unroll, Origin::Right, 0 }, // 15 Unroll - right to left
    { Family::Drip, Origin::Left, 0 }, // 16 Drip - left to right
    { Family::Drip, Origin::Right, 0 }, // 17 Drip - right to left
    { Family::Widen, Origin::Bottom, 0 }, // 18 Widen - bottom to top
    { Family::Widen, Origin::Top, 0 }, // 19 Widen - top to bottom
    { Family::Push, Origin::Bottom, 2 }, // 20 Roll 2 - bottom to top
    { Family::Push, Origin::Top, 2 }, // 21 Roll 2 - top to bottom
    { Family::RollUp, Origin::Top, 3 }, // 22 Roll 3 - top to bottom
    { Family::RollUp, Origin::Bottom, 3 }, // 23 Roll 3 - bottom to top
    { Family::Shrink, Origin::Bottom, 0 }, // 24 Shrink - bottom to top
    { Family::Shrink, Origin::Top, 0 }, // 25 Shrink - top to bottom
    { Family::Shrink, Origin::Ends, 0 }, // 26 Shrink - top and bottom to center
    { Family::Widen, Origin::MiddleRow, 0 }, // 27 Widen - center to top and bottom
    { Family::Door, Origin::MiddleRow, 4 }, // 28 Door 4
    { Family::Door, Origin::Ends, 5 }, // 29 Door 5
    { Family::Door, Origin::MiddleRow, 6 }, // 30 Door 6
    { Family::Unroll, Origin::Top, 0 }, // 31 Unroll - top to bottom
    { Family::Unroll, Origin::Bottom, 0 }, // 32 Unroll - bottom to top
    { Family::Drip, Origin::Top, 0 }, // 33 Drip - top to bottom
    { Family::Drip, Origin::Bottom, 0 }, // 34 Drip - bottom to top
    { Family::Enlarge, Origin::BottomRight, 0 }, // 35 Enlarge - bottom right to top left
    { Family::Enlarge, Origin::TopRight, 0 }, // 36 Enlarge - top right to bottom left
    { Family::Enlarge, Origin::TopLeft, 0 }, // 37 Enlarge - top left to bottom right
    { Family::Enlarge, Origin::BottomLeft, 0 }, // 38 Enlarge - bottom left to top right
    { Family::Cover, Origin::BottomRight, 4 }, // 39 Roll 4 - bottom right to top left
    { Family::Cover, Origin::TopRight, 4 }, // 40 Roll 4 - top right to bottom left
    { Family::Cover, Origin::TopLeft, 4 }, // 41 Roll 4 - top left to bottom right
    { Family::Cover, Origin::BottomLeft, 4 }, // 42 Roll 4 - bottom left to top right
    { Family::Push, Origin::TopLeft, 5 }, // 43 Roll 5 - top left to bottom right
    { Family::Push, Origin::BottomLeft, 5 }, // 44 Roll 5 - bottom left to top right
    { Family::Push, Origin::BottomRight, 5 }, // 45 Roll 5 - bottom right to top left
    { Family::Push, Origin::TopRight, 5 }, // 46 Roll 5 - top right to bottom left
    { Family::Shrink, Origin::BottomRight, 0 }, // 47 Shrink - to top left corner
    { Family::Shrink, Origin::TopRight, 0 }, // 48 Shrink - to bottom left corner
    { Family::Shrink, Origin::TopLeft, 0 }, // 49 Shrink - to bottom right corner
    { Family::Shrink, Origin::BottomLeft, 0 }, // 50 Shrink - to top right corner
    { Family::Shrink, Origin::Rim, 0 }, // 51 Shrink - to center
    { Family::Enlarge, Origin::Center, 0 }, // 52 Enlarge - from center
    { Family::BoxWipe, Origin::Center, 0 }, // 53 Wipe out
    { Family::BoxWipe, Origin::Rim, 0 }, // 54 Wipe in
    { Family::CornerToCenter, Origin::Corners, 1 }, // 55 Corner to center 1
    { Family::CornerToCenter, Origin::Corners, 2 }, // 56 Corner to center 2
    { Family::CornerToCenter, Origin::Corners, 3 }, // 57 Corner to center 3
    { Family::Circle, Origin::Left, 0 }, // 58 Circle - left to right
    { Family::Circle, Origin::Right, 0 }, // 59 Circle - right to left
    { Family::Interlaced, Origin::Right, 0 }, // 60 Interlaced - right to left
    { Family::Interlaced, Origin::Left, 0 }, // 61 Interlaced - left to right
    { Family::Interlaced, Origin::Sides, 0 }, // 62 Interlaced - left to right and right to left
    { Family::Interlaced, Origin::Sides, 1 }, // 63 Interlaced - right to left and left to right
    { Family::Interlaced, Origin::Sides, 2 }, // 64 Interlaced - left and right to center
    { Family::Waterfall, Origin::Right, 0 }, // 65 Waterfall - right to left
    { Family::Waterfall, Origin::Left, 0 }, // 66 Waterfall - left to right
    { Family::Waterfall, Origin::MiddleColumn, 0 }, // 67 Waterfall - center to left and right
    { Family::Waterfall, Origin::Sides, 0 }, // 68 Waterfall - left and right to center
    { Family::Circle, Origin::Top, 0 }, // 69 Circle - top to bottom
    { Family::Circle, Origin::Bottom, 0 }, // 70 Circle - bottom to top
    { Family::Interlaced, Origin::Bottom, 0 }, // 71 Interlaced - bottom to top
    { Family::Interlaced, Origin::Top, 0 }, // 72 Interlaced - top to bottom
    { Family::Interlaced, Origin::Ends, 0 }, // 73 Interlaced - top to bottom and bottom to top
    { Family::Interlaced, Origin::Ends, 1 }, // 74 Interlaced - bottom to top and top to bottom
    { Family::Interlaced, Origin::Ends, 2 }, // 75 Interlaced - bottom and top to center
    { Family::Waterfall, Origin::Bottom, 0 }, // 76 Waterfall - bottom to top
    { Family::Waterfall, Origin::Top, 0 }, // 77 Waterfall - top to bottom
    { Family::Waterfall, Origin::MiddleRow, 0 }, // 78 Waterfall - center to top and bottom
    { Family::Waterfall, Origin::Ends, 0 }, // 79 Waterfall - top and bottom to center
    { Family::Circle, Origin::TopLeft, 0 }, // 80 Circle - from top left corner
    { Family::Circle, Origin::TopRight, 0 }, // 81 Circle - from top right corner
    { Family::Circle, Origin::BottomLeft, 0 }, // 82 Circle - from bottom left corner
    { Family::Circle, Origin::BottomRight, 0 }, // 83 Circle - from bottom right corner
    { Family::Circle, Origin::Center, 0 }, // 84 Circle - center out
    { Family::Circle, Origin::Rim, 0 }, // 85 Circle - center in
    { Family::Interlaced1, Origin::BottomRight, 0 }, // 86 Interlaced 1 - to top left corner
    { Family::Interlaced1, Origin::TopRight, 0 }, // 87 Interlaced 1 - to bottom left corner
    { Family::Interlaced1, Origin::BottomLeft, 0 }, // 88 Interlaced 1 - to top right corner
    { Family::Interlaced1, Origin::TopLeft, 0 }, // 89 Interlaced 1 - to bottom right corner
    { Family::Interlaced2, Origin::BottomRight, 0 }, // 90 Interlaced 2 - to top left corner
    { Family::Interlaced2, Origin::TopRight, 0 }, // 91 Interlaced 2 - to bottom left corner
    { Family::Interlaced2, Origin::BottomLeft, 0 }, // 92 Interlaced 2 - to top right corner
    { Family::Interlaced2, Origin::TopLeft, 0 }, // 93 Interlaced 2 - to bottom right corner
    { Family::Interlaced2, Origin::Right, 0 }, // 94 Interlaced 2 - right to left
    { Family::Interlaced2, Origin::Left, 0 }, // 95 Interlaced 2 - left to right
    { Family::Interlaced2, Origin::Bottom, 0 }, // 96 Interlaced 2 - bottom to top
    { Family::Interlaced2, Origin::Top, 0 }, // 97 Interlaced 2 - top to bottom
    { Family::Interlaced2, Origin::Corners, 0 }, // 98 Interlaced 2 - corner to center
    { Family::Interlaced3, Origin::None, 0 }, // 99 Interlaced 3
    { Family::Waterfall, Origin::BottomRight, 0 }, // 100 Waterfall - to top left corner
    { Family::Waterfall, Origin::TopRight, 0 }, // 101 Waterfall - to bottom left corner
    { Family::Waterfall, Origin::BottomLeft, 0 }, // 102 Waterfall - to top right corner
    { Family::Waterfall, Origin::TopLeft, 0 }, // 103 Waterfall - to bottom right corner
    { Family::Waterfall2, Origin::Right, 0 }, // 104 Waterfall 2 - right to left
    { Family::Waterfall2, Origin::Left, 0 }, // 105 Waterfall 2 - left to right
    { Family::Waterfall2, Origin::Bottom, 0 }, // 106 Waterfall 2 - bottom to top
    { Family::Waterfall2, Origin::Top, 0 }, // 107 Waterfall 2 - top to bottom
    { Family::Waterfall2, Origin::Center, 0 }, // 108 Waterfall 2 - center out
    { Family::Waterfall2, Origin::Rim, 0 }, // 109 Waterfall 2 - center in
    { Family::Diagonal, Origin::TopLeft, 0 }, // 110 Diagonal - to bottom right corner
    { Family::Diagonal, Origin::TopRight, 0 }, // 111 Diagonal - to bottom left corner
    { Family::Diagonal, Origin::BottomLeft, 0 }, // 112 Diagonal - to top right corner
    { Family::Diagonal, Origin::BottomRight, 0 }, // 113 Diagonal - to top left corner
    { Family::DiagonalIn, Origin::None, 1 }, // 114 Diagonal in 1
    { Family::DiagonalIn, Origin::None, 2 }, // 115 Diagonal in 2
    { Family::Fan, Origin::None, 0 }, // 116 Fan
    { Family::Triangle, Origin::Center, 0 }, // 117 Triangle
    { Family::Blend, Origin::None, 0 }, // 118 Alpha blend
    { Family::Rotate, Origin::None, 1 }, // 119 Rotate 1
    { Family::Rotate, Origin::None, 2 }, // 120 Rotate 2
    { Family::Rotate, Origin::None, 3 }, // 121 Rotate 3
    { Family::Rotate, Origin::None, 4 }, // 122 Rotate 4
    { Family::SoftWipe, Origin::Right, 0 }, // 123 Wipe left
    { Family::SoftWipe, Origin::Left, 0 }, // 124 Wipe right
    { Family::SoftWipe, Origin::Bottom, 0 }, // 125 Wipe top
    { Family::SoftWipe, Origin::Top, 0 }, // 126 Wipe bottom
    { Family::Mosaic, Origin::None, 0 }, // 127 Mosaic
};

} // namespace Effects
