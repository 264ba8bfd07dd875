// The lay engine's working state: every copy at a position and attitude on a strip of fixed width
// and a current length, with a uniform grid over the strip for finding neighbours, the overlap of
// every colliding pair and the guided-local-search weight of every pair.
//
// Copies always lie inside the strip; they may overlap each other while the search runs. Collision
// is exact: two copies collide when their interiors overlap (edges crossing, or one outline inside
// the other); copies that only touch, flush against each other, do not. How much two colliding
// copies overlap is estimated from their inscribed circles, which is cheap and smooth enough for the
// search to follow.
#pragma once

#include "NestRandom.h"
#include "PieceShape.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace nest {

// The attitudes of every piece: m_shapes[item] lists the allowed turn and mirror combinations that
// fit the fabric width.
struct CShapeSet {
    // Every allowed turn (and mirror, where allowed) of every piece of a validated instance.
    static CShapeSet Build(const CNestInstance& instance, double gap);

    std::vector<std::vector<CPieceShape>> m_shapes;
    // Items from this index on are the instance's fixed copies, one shape each (not turned), in the
    // instance's order.
    int m_fixedFrom = std::numeric_limits<int>::max();
    double m_stripWidth = 0.0;
    double m_roundoff = 0.0; // least circle depth the single-precision pass takes as a sure overlap
    double m_extent = 0.0;   // the greatest width or height of any attitude
};

struct SCopy {
    int m_item = 0;
    int m_shape = 0; // index into m_shapes[m_item]
    double m_x = 0.0, m_y = 0.0;
    bool m_placed = false; // in the grid (all copies are, once the first lay is made)
};

// A fixed copy of the set, placed where it lies.
SCopy FixedCopyAt(const CShapeSet& set, int item);

class CLayout {
public:
    CLayout(const CShapeSet& shapes, std::vector<int> copyItems, double maxLength);

    const CPieceShape& Shape(int copy) const { return Shape(m_copies[copy].m_item, m_copies[copy].m_shape); }
    const CPieceShape& Shape(int item, int shape) const { return m_set->m_shapes[item][shape]; }
    int CopyCount() const { return static_cast<int>(m_copies.size()); }
    // Fixed copies never move; two of them never count as colliding.
    bool IsFixed(int copy) const { return m_copies[copy].m_item >= m_set->m_fixedFrom; }
    const std::vector<SCopy>& Copies() const { return m_copies; }

    // Strip length the copies must stay within, and the limits of a copy's position in it.
    double Length() const { return m_length; }
    void SetLength(double length) { m_length = length; }
    double MinX(const CPieceShape& s) const { return -s.m_real.x0; }
    double MaxX(const CPieceShape& s) const { return m_length - s.m_real.x1; }
    double MinY(const CPieceShape& s) const { return s.m_minY; }
    double MaxY(const CPieceShape& s) const { return s.m_maxY; }
    // The right-most point of any placed copy.
    double UsedLength() const;

    // Puts a copy at a place (adding it to the grid when it was not placed) and updates overlaps.
    void Place(int copy, int shape, double x, double y);
    // Replaces every copy's place at once (a saved state) and recomputes every overlap.
    void Restore(const std::vector<SCopy>& copies);

    // True when the copy at this place would collide with any placed copy other than itself.
    bool Collides(int copy, int shape, double x, double y);
    // Weighted overlap of the copy at this place with every other placed copy; stops early once it
    // exceeds `bound`.
    double Cost(int copy, int shape, double x, double y, double bound);

    double TotalOverlap() const { return m_totalOverlap; }
    // The overlap with every colliding pair's guided-search weight.
    double WeightedOverlap() const;
    double CopyOverlap(int copy) const { return m_copyOverlap[copy]; }
    bool Feasible() const { return m_collidingPairs == 0; }
    int CollidingPairs() const { return m_collidingPairs; }

    // Guided local search: pairs that still overlap weigh more, the others relax towards 1.
    void UpdateWeights();
    void ResetWeights();
    // The pairs that weigh more than 1, to give another layout of the same copies the same weights.
    struct SWeight {
        int a, b;
        float w;
    };
    void SaveWeights(std::vector<SWeight>& weights) const;
    void LoadWeights(const std::vector<SWeight>& weights);

    // Moves one copy to the best place found for it (weighted overlap), searching the whole strip and
    // the copy's neighbourhood in every allowed attitude. Returns the number of places evaluated.
    int MoveCopy(int copy, CNestRandom& random);

    // Whether the inner loop uses AVX2 (the circle pass eight lanes at a time, the exact check four
    // edges at a time): where the processor has it, by default. Every figure and verdict is the same
    // either way; returns whether it now does.
    static bool UseAvx2(bool wanted);

    // Exact collision of two shapes at two places (used by the engine's own checks too).
    static bool ShapesCollide(const CPieceShape& a, double ax, double ay, const CPieceShape& b, double bx, double by);

private:
    friend struct SCostPass; // Cost's work, for each width of the inner loop's lanes

    static SBox BoxAt(const CPieceShape& s, double x, double y) { return {x, y, x + s.m_width, y + s.m_height}; }
    // How much two shapes at two places overlap: 0 when they do not collide, otherwise positive. Once
    // the estimate exceeds `limit` it may stop early and answer any value above `limit`.
    double PairOverlap(const CPieceShape& a, double ax, double ay, const CPieceShape& b, double bx, double by,
                       double limit = INFINITY) const;
    // PairOverlap's first pass: measures the circles' penetration into `sum` and answers whether
    // circles truly overlap (a sure collision; it may stop early once `sum` exceeds `limit`, both in
    // the units of the penetration sum, see PenetrationLimit).
    bool CirclePenetration(const CPieceShape& a, double ax, double ay, const CPieceShape& b, double bx, double by,
                           double limit, double& sum) const;
    template <typename F> void ForNeighbours(const SBox& box, int self, F&& f);
    void GridInsert(int copy);
    void GridRemove(int copy);
    void CellRange(const SBox& box, int& cx0, int& cy0, int& cx1, int& cy1) const;
    void SetPairOverlap(int a, int b, double overlap);
    int Refine(int copy, int shape, double& x, double& y, double& cost, double step);

    const CShapeSet* m_set;
    std::vector<SCopy> m_copies;
    double m_length;
    int m_n;

    double m_cell = 1.0;
    int m_gridX = 1, m_gridY = 1;
    std::vector<std::vector<int>> m_grid;
    std::vector<uint32_t> m_stamp;
    uint32_t m_stampNow = 0;

    // Every placed copy's box and attitude side by side, for the neighbour search's inner loop.
    struct SPlaced {
        SBox box;
        const CPieceShape* shape = nullptr;
    };
    std::vector<SPlaced> m_placed;
    // Cost's neighbours whose circles do not settle the collision, for the exact check (kept to
    // allocate nothing once warm).
    struct SPending {
        const CPieceShape* shape;
        double x, y, w, sum;
    };
    std::vector<SPending> m_pending;

    std::vector<float> m_overlap; // m_n x m_n, symmetric
    std::vector<float> m_weight;  // m_n x m_n, symmetric, >= 1
    // The pairs (first copy lower) that collide or weigh more than 1, in no particular order, and a
    // flag per pair (at [lower * m_n + higher]) telling whether it is listed.
    struct SPair {
        int a, b;
    };
    std::vector<SPair> m_active;
    std::vector<uint8_t> m_isActive;
    std::vector<double> m_copyOverlap;
    double m_totalOverlap = 0.0;
    int m_collidingPairs = 0;
};

} // namespace nest
