#pragma once

#include "transition/effecttable.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <iterator>

// The catalogue of transition effects and their renderers. Every effect is a
// pure function of two frames and a progress: exactly the old frame at 0,
// exactly the new one at 1, and no state kept between frames.
namespace Effects
{

// How many effects there are: the rows of the table.
constexpr int Count = int(std::size(Table));

// The names in catalogue order (the program's string resource 101: each name
// followed by CR LF); name(n) is effect n, counted from 1.
const QStringList& catalogueNames();
QString name(int number);

// Renders effect `number` at `progress` in [0, 1] from `from` to `to` (same
// size, Format_RGB32 or Format_ARGB32_Premultiplied) into `out`, which is
// reused when it already has the right size and format.
void render(int number, const QImage& from, const QImage& to, double progress, QImage& out);

// The catalogue row of effect `number` (1..Count).
const EffectInfo& info(int number);

} // namespace Effects
