// Families still to come draw a plain soft wipe from their origin for now.
#include "effects_kit.h"

namespace Effects::Kit {
namespace {
void standIn(const Frames& f, const EffectInfo& e, double p)
{
    EffectInfo wipe { Family::SoftWipe, e.origin == Origin::Right || e.origin == Origin::Bottom ? e.origin : Origin::Left, 0 };
    renderBlend(f, wipe, p);
}
} // namespace
void renderCylinder(const Frames& f, const EffectInfo& e, double p) { standIn(f, e, p); }
void renderShape(const Frames& f, const EffectInfo& e, double p) { standIn(f, e, p); }
void renderLines(const Frames& f, const EffectInfo& e, double p) { standIn(f, e, p); }
void renderFall(const Frames& f, const EffectInfo& e, double p) { standIn(f, e, p); }
void renderRotate(const Frames& f, const EffectInfo& e, double p) { standIn(f, e, p); }
void renderMosaic(const Frames& f, const EffectInfo& e, double p) { standIn(f, e, p); }
} // namespace Effects::Kit
