// What the lay engine gives back: where each copy lies and the figures the marker program shows.
#pragma once

#include "NestGeometry.h"
#include "NestInstance.h"

#include <string>
#include <vector>

namespace nest {

// One laid copy. Its outline lies at: each point mirrored (x -> -x) when flipped, turned
// counter-clockwise by `m_angle` degrees about the outline's origin, then moved by (m_x, m_y); for a
// piece with an outline for each turn (CNestItem::m_turnOutlines), that turn's outline moved by
// (m_x, m_y).
struct CPlacement {
    int m_item = 0; // the piece's id
    double m_angle = 0.0;
    bool m_flipped = false;
    double m_x = 0.0;
    double m_y = 0.0;
};

struct CLayResult {
    std::vector<CPlacement> m_placements;
    std::vector<int> m_unplacedItems; // the id of every copy that could not be laid
    // From x = 0 to the right-most point of any laid copy, the instance's fixed copies included.
    double m_usedLength = 0.0;
    double m_utilisation = 0.0;       // laid area (fixed copies' too) / (fabric width x used length), 0..1
    int m_placed = 0;
    int m_unplaced = 0;
    double m_seconds = 0.0; // time taken by the engine
    // The search was stopped before this lay's first bottom-left pass had found every copy its place:
    // the copies it had not reached lie one after another beyond the others, a sound lay but no
    // searched one.
    bool m_unfinished = false;
    // With m_unfinished: the indices into m_placements of the copies that first pass had not reached
    // (those laid one after another beyond the others), in no particular order.
    std::vector<int> m_unreached;
    // Empty when the search ran until its budget, time limit or a stop request ended it. Otherwise why
    // a search failed on the way: the lay is then the best sound lay found before, not one searched for
    // as long as asked.
    std::string m_searchError;
};

// The outline of a laid copy, in fabric coordinates.
COutline PlacedOutline(const CNestItem& item, const CPlacement& placement);

// Fills used length, utilisation and counts of `result` from its placements and the instance's fixed
// copies, measured on the placed outlines themselves (the counts are of the placements only).
void MeasureLay(const CNestInstance& instance, double stripWidth, CLayResult& result);

} // namespace nest
