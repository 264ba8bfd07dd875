// The mitred widening of an outline done on an integer grid (see WidenForGap in PieceShape.h): exact
// but for a few of the grid's steps, whatever fine detail the outline has.
#pragma once

#include "NestGeometry.h"

#include <vector>

namespace nest {

// The grid's steps per millimetre: the widening reaches at most a few of them beyond the exact one.
constexpr double kGrowthGridScale = 1e5;

// The outer contours of the outline (simple, closed implicitly, either orientation; coordinates
// within a few times kMaxCoordinate) widened outward by `margin` (> 0) with mitred corners, a corner
// whose mitre would reach past `mitreLimit` x `margin` squared off at `margin` from it: every point
// within `margin` of the outline lies inside, and nothing lies more than a few grid steps beyond the
// mitred widening. Each contour is simple (on the grid, touching itself nowhere) and
// counter-clockwise; holes the widening closes off are left out. One contour unless the widened
// outline falls apart or touches itself however the last grid steps are taken; none for an outline
// that is not one.
std::vector<COutline> GrowOnGrid(const COutline& outline, double margin, double mitreLimit);

} // namespace nest
