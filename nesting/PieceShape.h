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

constexpr int kMaxPoles = 14; // inscribed circles per attitude, at most

// An outline edge from (x, y) along (vx, vy), with what the inner loop's point tests need of it.
struct SEdge {
    double x = 0.0, y = 0.0, vx = 0.0, vy = 0.0;
    double invLength2 = 0.0; // 1 / (vx^2 + vy^2), 0 for a zero-length edge
    double xPerY = 0.0;      // vx / vy, 0 for a level edge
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
    std::vector<SEdge> m_edges;  // m_edges[i] runs from m_outline[i - 1] (the last for i = 0) to m_outline[i]
    double m_width = 0.0;
    double m_height = 0.0;
    SPoint m_origin;             // placement offset: a copy at position p lies at p + m_origin
    SBox m_real;                 // bounds of the piece's own outline (without the gap), local coordinates
    std::vector<SCircle> m_poles; // inscribed circles, largest first
    double m_area = 0.0;         // area of the piece's own outline
};

} // namespace nest
