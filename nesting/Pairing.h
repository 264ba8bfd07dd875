// Interlocked pairs: two copies of one piece, the second in some allowed attitude, nested into each
// other so that together they fill their box far better than one copy fills its own. The lay engine
// first lays such pairs as single items (the outline of the pair), then takes each pair apart into
// its two copies and goes on with single copies.
#pragma once

#include "Layout.h"
#include "NestInstance.h"

#include <vector>

namespace nest {

struct SPairOptions {
    // A pair is kept when its box fill (both copies' area over the pair's box) is at least this many
    // times one copy's fill of its own box.
    double minGain = 1.03;
    // Only pieces at least this share of the largest piece's area are paired: small pieces fill the
    // gaps between large ones better on their own.
    double minAreaShare = 0.4;
};

class CPairing {
public:
    // Trial places of the second copy slid against the first, per attitude: from kDirections
    // directions at kShifts side offsets, 16 with the boxes' sides in line, and 4 rounds of 5 x 5
    // refinement.
    static constexpr int kDirections = 72, kShifts = 24;
    static constexpr double kSlides = kDirections * kShifts + 16 + 4 * 25;
    // Corner-against-edge tests the search for pairs may take in all (well under a second).
    static constexpr double kMaxPairWork = 3e8;

    struct SPair {
        int item = 0;        // the piece (index into the instance's items)
        int shapeA = 0;      // the first copy's attitude: the piece as drawn
        int shapeB = 0;      // the second copy's attitude (index into the set's attitudes of the piece)
        SPoint offset;       // the second copy's position in the first copy's local coordinates
        COutline outline;    // the pair's outline in the first copy's local coordinates
        double fill = 0.0;   // both copies' area over the pair's box
        double singleFill = 0.0; // one copy's area over its own box
    };

    // Looks for a pair for every large piece with two copies or more whose attitudes are whole quarter turns
    // closed under composition (and mirrors where allowed), with no gap between pieces. `copyItems` is
    // the item of every copy the engine lays, each item's copies next to each other.
    CPairing(const CNestInstance& instance, const CShapeSet& set, const std::vector<int>& copyItems,
             double gap, const SPairOptions& options = {});

    bool Empty() const { return m_pairs.empty(); }
    const std::vector<SPair>& Pairs() const { return m_pairs; }
    // The instance where each pair is one item (half the copies of its piece, rounded down) and the rest
    // single, its attitudes and the item of every copy to lay.
    const CShapeSet& Set() const { return m_set; }
    const std::vector<int>& CopyItems() const { return m_copyItems; }

    // A lay of the paired instance as a lay of the engine's own copies: every pair becomes its two
    // copies, attitudes composed and positions carried along.
    std::vector<SCopy> Expand(const std::vector<SCopy>& copies) const;
    // The engine's own attitudes, which expanded lays refer to.
    const CShapeSet& OutSet() const { return *m_outSet; }

private:
    const CShapeSet* m_outSet;
    std::vector<int> m_outFirst; // the engine's first copy of every item
    std::vector<SPair> m_pairs;
    CNestInstance m_instance;
    CShapeSet m_set;
    std::vector<int> m_copyItems;
    std::vector<int> m_itemOf; // the engine's item of every paired-instance item
    std::vector<int> m_pairOf; // the pair of every paired-instance item, -1 for a single copy
};

} // namespace nest
