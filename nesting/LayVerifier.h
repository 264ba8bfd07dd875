// An independent check of a finished lay, on a code path of its own (the outlines placed and
// intersected with Boost.Geometry, not the engine's transform or collision test): every copy inside
// the fabric, no two overlapping (nor closer than the gap), the counts and figures as reported.
#pragma once

#include "LayResult.h"
#include "NestInstance.h"

#include <string>
#include <vector>

namespace nest {

class CLayVerifier {
public:
    // Every fault found, in words; empty when the lay is sound. Two copies overlap when their interiors
    // meet (however little); copies that only touch are sound. Every copy must be laid at one of its
    // piece's turns (whole turns apart count as the same) and mirrored only when the piece allows it.
    // A piece with an outline for each turn is checked as that turn's outline lies, moved to its place.
    // The instance's fixed copies count towards length and utilisation; no laid copy may overlap one
    // or come closer than the gap (fixed copies among themselves are not checked).
    // A lay made at a coarser resolution (e.g. integer coordinates) may be given an `overlapTolerance`:
    // then copies whose common area is at most that share of the smaller one's area pass too.
    static std::vector<std::string> Check(const CNestInstance& instance, const CLayResult& lay, double gap = 0.0,
                                          double overlapTolerance = 0.0);
};

} // namespace nest
