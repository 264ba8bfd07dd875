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

constexpr int kMaxPoles = 14;  // inscribed circles per attitude, at most
constexpr int kPoleSlots = 16; // kMaxPoles rounded up to whole blocks of four

// The inscribed circles again in single precision, for the inner loop's first pass four at a time.
// Slots past the last circle lie far away with no radius, so they never meet anything.
struct SPoleLanes {
    alignas(16) float x[kPoleSlots];
    alignas(16) float y[kPoleSlots];
    alignas(16) float r[kPoleSlots];
    int count = 0;
};

// The edges again in single precision, for the corner depths four at a time: `slots` lanes (the
// edge count rounded up to a block of four) of each of x, y, vx, vy, invLength2 and xPerY in turn.
// Slots past the last edge lie far away and level, so they are never crossed and never nearest.
struct SEdgeLanes {
    std::vector<float> data;
    int slots = 0;
    const float* Field(int k) const { return data.data() + static_cast<size_t>(k) * slots; }
};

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
    SPoleLanes m_poleLanes;
    SEdgeLanes m_edgeLanes;
    double m_area = 0.0;         // area of the piece's own outline
};

} // namespace nest
