// An independent check of a finished lay, on a code path of its own (Boost.Geometry's exact polygon
// intersection, not the engine's collision test): every copy inside the fabric, no two overlapping
// (nor closer than the gap), the counts and figures as reported.
#pragma once

#include "LayResult.h"
#include "NestInstance.h"

#include <string>
#include <vector>

namespace nest {

class CLayVerifier {
public:
    // Every fault found, in words; empty when the lay is sound. Two copies overlap when their common
    // area exceeds `overlapTolerance` times the smaller one's area (the default allows only the
    // rounding of the polygon intersection itself, which between outlines touching along a slanted
    // edge leaves slivers of about a hundred-millionth of a piece's area).
    static std::vector<std::string> Check(const CNestInstance& instance, const CLayResult& lay, double gap = 0.0,
                                          double overlapTolerance = 1e-6);
};

} // namespace nest
