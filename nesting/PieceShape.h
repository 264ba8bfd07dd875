// One allowed attitude (turn and mirror) of a piece, prepared for the lay engine's inner loop: the
// outline moved so its bounding box starts at (0, 0), an inner approximation of the outline by a few
// large inscribed circles that measure how deeply two copies overlap, and the sizes that scale the
// overlap penalty.
#pragma once

#include "NestGeometry.h"
#include "NestInstance.h"

#include <vector>

namespace nest {

struct SCircle {
    double x = 0.0, y = 0.0, r = 0.0;
};

constexpr int kMaxPoles = 14;  // inscribed circles per attitude, at most
constexpr int kPoleSlots = 16; // kMaxPoles rounded up to whole blocks of four

// The inscribed circles again in single precision, for the inner loop's first pass four at a time.
// Slots past the last circle lie far away with no radius, so they never meet anything.
struct SPoleLanes {
    alignas(16) float x[kPoleSlots];
    alignas(16) float y[kPoleSlots];
    alignas(16) float r[kPoleSlots];
    int count = 0;
    // The attitude's epsilon (see CPieceShape::m_epsilon) in single precision, and ten times it, its
    // square and twice it: a pair uses those of the copy with the larger epsilon.
    float eps = 0.0f, reach = 0.0f, epsSquared = 0.0f, twoEps = 0.0f;
};

// The outline (simple, counter-clockwise) widened outward by `margin` with mitred corners, as an
// attitude's collision outline is for the gap: one simple outline, counter-clockwise, holding every
// point within `margin` of the outline and reaching at most a few hundred-thousandths of a millimetre
// beyond the mitred widening (corners sharper than the mitre limit squared off). Throws CNestError,
// naming the piece `itemId`, when it cannot be made.
COutline WidenForGap(const COutline& outline, double margin, int itemId);

class CPieceShape {
public:
    // `gap` widens the outline used for collisions by half the gap on every side, so two copies keep
    // at least the gap between them.
    CPieceShape(const CNestItem& item, int itemIndex, double angle, bool flipped, double gap);

    int m_itemIndex = 0;
    double m_angle = 0.0;
    bool m_flipped = false;
    COutline m_outline;          // collision outline, bounding box from (0, 0) to (m_width, m_height)
    // The box of every edge (edge i runs from corner i - 1, the last for 0, to corner i), side by side:
    // all the x0, then all the y0, x1 and y1, each padded to a whole number of fours with boxes that
    // reach nowhere, so four edges can be checked at a time.
    std::vector<double> m_edgeLanes;
    // The ends of every edge side by side likewise: all the x of the corners edges start from, then
    // their y, then the x and y of the corners they end at (padding past the last edge unused).
    std::vector<double> m_edgeEnds;
    size_t m_edgeStride = 0; // entries per side in m_edgeLanes and m_edgeEnds
    double m_width = 0.0;
    double m_height = 0.0;
    SPoint m_origin;             // placement offset: a copy at position p lies at p + m_origin
    SBox m_real;                 // bounds of the piece's own outline (without the gap), local coordinates
    // The piece's height across the strip, measured on its turned outline before the move to local
    // coordinates (whose rounding may make m_real a hair taller): the piece fits a fabric this wide.
    double m_realHeight = 0.0;
    // The least and greatest position across the strip at which the piece lies on the fabric (set for
    // a strip width by CShapeSet::Build): at m_maxY the real outline's top stays within the width as
    // figured in local coordinates, and a piece exactly as wide as the fabric has m_maxY == m_minY.
    double m_minY = 0.0, m_maxY = 0.0;
    std::vector<SCircle> m_poles; // inscribed circles, largest first
    SPoleLanes m_poleLanes;
    double m_area = 0.0;         // area of the piece's own outline
    // Overlaps shallower than this (1 % of the collision outline's diameter) the penalty no longer
    // tells apart; a pair of copies uses the larger of their two.
    double m_epsilon = 0.0;
    // The fourth root of the area of the collision outline's convex hull: a pair's penalty is scaled
    // by the product of their two, so that it grows like an area with the size of the pieces.
    double m_penaltyScale = 0.0;
    // The collision outline's extent across the diagonals, in local coordinates: the least and greatest
    // x + y and x - y of its corners. With the bounding box they bound it by eight sides, which tell
    // many copies apart whose boxes overlap.
    double m_sum0 = 0.0, m_sum1 = 0.0, m_diff0 = 0.0, m_diff1 = 0.0;
};

} // namespace nest
