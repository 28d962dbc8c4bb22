#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// The catalogue of transition effects and their renderers. Every effect is a
// pure function of two frames and a progress: exactly the old frame at 0,
// exactly the new one at 1, and no state kept between frames.
namespace Effects
{

constexpr int Count = 127;

// The names in catalogue order (the program's string resource 101: each name
// followed by CR LF); name(n) is effect n, counted from 1.
const QStringList& catalogueNames();
QString name(int number);

// Renders effect `number` at `progress` in [0, 1] from `from` to `to` (same
// size, Format_RGB32 or Format_ARGB32_Premultiplied) into `out`, which is
// reused when it already has the right size and format.
void render(int number, const QImage& from, const QImage& to, double progress, QImage& out);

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

// The catalogue row of effect `number` (1..Count).
const EffectInfo& info(int number);

} // namespace Effects
