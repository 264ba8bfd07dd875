// Small helpers shared by the pleat operations of the pattern piece (making, closing, opening and
// deleting pleats): point access, the working copy of a piece and its exchange with the piece.
#pragma once

#include "lines/DrawComposite.h"
#include "lines/DrawLineBase.h"
#include "lines/DrawPoint.h"
#include "lines/LineHelpers.h"
#include "pieces/DrawPiece.h"
#include "pieces/DrawPleat.h"
#include "pieces/PieceHelpers.h"
#include "pieces/PieceWorkCopy.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace pleat_support {

// The most pleats laid side by side that a stored kind word may ask for (the pleat dialog offers
// three); more would only divide the strip into slivers.
constexpr int kMaxPleatCount = 64;

// A kind, one to kMaxPleatCount pleats side by side, amounts that are numbers, and a strip at
// least at one end (two amounts below 1.0 would leave no strip at all, and would fold nothing).
inline bool PleatValuesUsable(float upper, float lower, int flags)
{
    const int count = flags >> PLEAT_COUNT_SHIFT;
    return (flags & (PLEAT_KNIFE | PLEAT_BOX)) != 0 && count >= 1 && count <= kMaxPleatCount && std::isfinite(upper) &&
           std::isfinite(lower) && (upper >= 1.0f || lower >= 1.0f);
}

// Makes the open pleat on line in piece itself (the callers work on a copy of their piece); an
// inner line is taken out and deleted once the construction is under way, another line is left to
// the caller. The new record, or null with the piece in an undefined state.
CDrawPleat* ConstructPleat(CDrawPiece& piece, CDrawObj* line, float upper, float lower, int flags,
                           CDrawPoint* sidePoint, bool useSide);

// MakePleats, with other lines the caller holds (inner lines of the piece or lines of the
// drawing): on success each is replaced by the entity that now stands for it, or null when the
// new pleat split it; on failure they stay as they were.
CDrawPleat* MakePleatTracked(CDrawPiece& piece, CDrawObj* line, float upper, float lower, int flags,
                             CDrawPoint* sidePoint, bool useSide, std::vector<CDrawObj*>* others);

using ::AsLine;
using ::Dist;
using ::First;
using ::Last;
using ::LastIndex;

using piece_work_copy::AllEntities;
using piece_work_copy::CollectAll;
using piece_work_copy::Counterpart;
using piece_work_copy::SwapParts;

} // namespace pleat_support
