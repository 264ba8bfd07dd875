// The mitred widening of an outline done on an integer grid, for outlines whose widening in floating
// point comes out unusable (see Grow in PieceShape.cpp).
#pragma once

#include "NestGeometry.h"

#include <vector>

namespace nest {

// The grid's steps per millimetre: the widening reaches at most a few of them beyond the exact one.
constexpr double kGrowthGridScale = 1e5;

// The outer contours of the outline (simple, closed implicitly, either orientation; coordinates
// within a few times kMaxCoordinate) widened outward by `margin` (> 0) with mitred corners, corners
// sharper than the mitre limit of Grow squared off at `margin` from the corner: every point within
// `margin` of the outline lies inside, and nothing lies more than a few grid steps beyond the mitred
// widening. Each contour is simple (on the grid, touching itself nowhere) and counter-clockwise;
// holes the widening closes off are left out. One contour unless the widened outline falls apart
// or touches itself however the last grid steps are taken; none for an outline that is not one.
std::vector<COutline> GrowOnGrid(const COutline& outline, double margin, double mitreLimit);

} // namespace nest
