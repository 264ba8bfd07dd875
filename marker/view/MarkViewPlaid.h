// Stripe and plaid matching: where a marker piece must lie on a fabric with stripes or checks.
//
// A main piece (主裁片) carries main matching points (主对格点); its first one sits on a stripe
// crossing. A matched piece carries matching points (对格点), each naming by its id the main
// matching point it matches; its first matching point whose main point lies on a laid piece sits
// at that main point's phase: the same place within the stripe repeats, so on a crossing when its
// main point is the first of a main piece on the stripes. The stripes are those that
// CClothInfo::DrawFabric paints, shrinkage applied. The marker view snaps pieces by these rules in
// plaid state (条格排料状态); the automatic lay asks the same of each piece it lays.
#pragma once

#include "base/FloatPoint.h"

#include <cstdint>
#include <vector>

class CClothInfo;
class CDrawCutPiece;

// Where a point may lie along one axis: at base + n × step + offsets[k] for a whole n (0 to
// count − 1 when count is above 0, any n when count is 0). An axis without offsets is free.
struct PlaidAxis {
    double base = 0.0;
    double step = 0.0;
    std::vector<double> offsets;
    int64_t count = 0;

    bool IsFree() const { return offsets.empty(); }
    // The allowed values nearest v, nearest first, at most n of them; v alone on a free axis.
    std::vector<double> Nearest(double v, int n) const;
    // The first allowed value beyond v (more than 0.05 mm away) in the direction of dir (> 0
    // upward, < 0 downward); false when there is none (or on a free axis).
    bool Next(double v, int dir, double* out) const;
};

// Where a piece's anchor must lie: the anchor (in model coordinates as the piece lies now) and the
// values allowed to it on each axis.
struct PlaidAnchor {
    FloatPoint point{};
    PlaidAxis x;
    PlaidAxis y;
};

// The fabric's stripe crossings as DrawFabric paints them: x the lines of constant x (vertical
// stripes), y those of constant y. An axis without lines is free. False when neither has a line.
bool PlaidLattice(const CClothInfo& fabric, PlaidAxis* x, PlaidAxis* y);

// Where the piece must lie on the fabric. A main piece (a main matching point with an id of 0 or
// more): its first such point on a crossing. A matched piece: its first matching point whose main
// matching point (the one with its id) lies on a piece of laid other than the piece itself (the
// first such in laid's order), at that point's phase: along each striped axis the main point's
// coordinate + n × the repeat. False, *out unchanged, for a piece that is neither, for a matched
// piece whose main point is not laid, and for a fabric without stripes.
bool PlaidAnchorOf(const CDrawCutPiece& piece, const CClothInfo& fabric, const std::vector<CDrawCutPiece*>& laid,
                   PlaidAnchor* out);
