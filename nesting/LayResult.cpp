#include "LayResult.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace nest {

COutline PlacedOutline(const CNestItem& item, const CPlacement& placement)
{
    COutline outline = AttitudeOutline(item, placement.m_angle, placement.m_flipped);
    for (SPoint& p : outline) {
        p.x += placement.m_x;
        p.y += placement.m_y;
    }
    return outline;
}

void MeasureLay(const CNestInstance& instance, double stripWidth, CLayResult& result)
{
    std::unordered_map<int, const CNestItem*> byId;
    for (const CNestItem& item : instance.m_items)
        byId[item.m_id] = &item;
    double length = 0.0, area = 0.0;
    for (const CPlacement& p : result.m_placements) {
        const CNestItem& item = *byId.at(p.m_item);
        const COutline outline = PlacedOutline(item, p);
        for (const SPoint& q : outline)
            length = std::max(length, q.x);
        // A copy's area at its own turn: a piece widened after its turn has one of its own at each.
        area += std::fabs(SignedArea(outline));
    }
    for (const CFixedCopy& fixed : instance.m_fixed) {
        for (const SPoint& q : fixed.m_outline)
            length = std::max(length, q.x);
        area += std::fabs(SignedArea(fixed.m_outline));
    }
    result.m_usedLength = length;
    result.m_utilisation = length > 0 ? area / (stripWidth * length) : 0.0;
    result.m_placed = static_cast<int>(result.m_placements.size());
    result.m_unplaced = static_cast<int>(result.m_unplacedItems.size());
}

} // namespace nest
