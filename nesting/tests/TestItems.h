// Pieces for the lay engine's tests, built in one line.
#pragma once

#include "NestInstance.h"

#include <utility>
#include <vector>

namespace nest {

inline CNestItem Polygon(int id, COutline outline, int demand, std::vector<double> angles = {0},
                         bool flippable = false)
{
    CNestItem item;
    item.m_id = id;
    item.m_outline = std::move(outline);
    item.m_demand = demand;
    item.m_angles = std::move(angles);
    item.m_flippable = flippable;
    return item;
}

} // namespace nest
