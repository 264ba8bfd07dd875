// One allowed attitude (turn and mirror) of a piece, prepared for the lay engine's inner loop: the
// outline moved so its bounding box starts at (0, 0), its edges, and an inner approximation of the
// outline by a few large inscribed circles that measure how deeply two copies overlap.
#pragma once

#include "NestGeometry.h"
#include "NestInstance.h"

#include <vector>

namespace nest {

struct SCircle {
    double x = 0.0, y = 0.0, r = 0.0;
};

class CPieceShape {
public:
    // `gap` widens the outline used for collisions by half the gap on every side, so two copies keep
    // at least the gap between them.
    CPieceShape(const CNestItem& item, int itemIndex, double angle, bool flipped, double gap);

    int m_itemIndex = 0;
    double m_angle = 0.0;
    bool m_flipped = false;
    COutline m_outline;          // collision outline, bounding box from (0, 0) to (m_width, m_height)
    double m_width = 0.0;
    double m_height = 0.0;
    SPoint m_origin;             // placement offset: a copy at position p lies at p + m_origin
    SBox m_real;                 // bounds of the piece's own outline (without the gap), local coordinates
    std::vector<SCircle> m_poles; // inscribed circles, largest first
    double m_area = 0.0;         // area of the piece's own outline
};

} // namespace nest
