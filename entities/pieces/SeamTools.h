// Small geometric helpers shared by the seam-allowance and seam-corner operations of the pattern
// piece: end points and end directions of line-like entities (chains looked into down to their
// first or last leaf), construction rays, crossings, cutting a seam line at a point and testing
// whether a point lies on an entity. Internal to the entity library.
#pragma once

#include "base/FloatPoint.h"
#include "base/PointList.h"
#include "lines/DrawLine.h"
#include "lines/LineHelpers.h"

#include <memory>

class CDrawObj;
class CDrawLineBase;

namespace seam_tools {

// The length of a construction ray.
constexpr float kRayLength = 10000.0f;

using ::AsLine;
FloatPoint FirstPoint(const CDrawObj* e);
FloatPoint LastPoint(const CDrawObj* e);
FloatPoint EndPoint(const CDrawObj* e, bool atEnd);
float Distance(FloatPoint a, FloatPoint b);
float Length(const CDrawObj* e);

// The leaf element at the start or the end of e (e itself when it is no composite).
const CDrawLineBase* EndLeaf(const CDrawObj* e, bool atEnd);
// The forward ray (kRayLength long, along the direction of travel) at e's end or start.
bool ForwardRay(const CDrawObj* e, bool atEnd, CDrawLine* out);
// The forward ray reflected about its start point.
bool BackwardRay(const CDrawObj* e, bool atEnd, CDrawLine* out);
// The direction of travel (radians) at e's end or start; false when there is none.
bool Direction(const CDrawObj* e, bool atEnd, float* angle);

// The crossings of a with b (mode as CDrawLineBase::GetIntersections).
CPointList Crossings(const CDrawObj* a, const CDrawObj* b, int mode = 0);
// Whether p lies on e within tol.
bool Lies(const CDrawObj* e, FloatPoint p, float tol = 1.0f);

std::unique_ptr<CDrawObj> Clone(const CDrawObj* e);
// e split at p into exactly two pieces: a copy of the first (keepFirst) or the last; null when
// the split gives anything else.
std::unique_ptr<CDrawObj> CutAt(const CDrawObj* e, FloatPoint p, bool keepFirst);
// The pieces of e split at the points, as copies (empty when nothing was split).
std::vector<std::unique_ptr<CDrawObj>> SplitInto(const CDrawObj* e, const CPointList& pts);

// Extends a seam line at its corner end (atEnd: its last point, else its first) to p along the
// straight piece from that end to p, into a new entity:
// - a straight line moves its corner end to p;
// - a chain takes the piece as a member at that end when it is longer than minPiece (or equal,
//   when attachAtMin), else moves its end joint; with lengthenLine a chain whose end member is a
//   straight line has that member lengthened to p instead;
// - an arc or curve becomes a chain of a copy and the piece under the same rule, else its end
//   point moves to p.
std::unique_ptr<CDrawObj> ExtendTo(const CDrawObj* seam, bool atEnd, FloatPoint p, bool attachAtMin = false,
                                   bool lengthenLine = false);
// A copy of seam with its corner end (atEnd: its last point, else its first) moved to p, going
// down a chain to its end member; null when it has no such end.
std::unique_ptr<CDrawObj> MovedEnd(const CDrawObj* seam, bool atEnd, FloatPoint p);
// A new chain holding a copy of a, then a copy of b (b put where it meets).
std::unique_ptr<CDrawObj> JoinCopies(const CDrawObj* a, const CDrawObj* b);
// A copy of seam with a copy of piece added at the end (as a member when seam is a composite,
// else in a new chain of the two).
std::unique_ptr<CDrawObj> AppendPiece(const CDrawObj* seam, const CDrawObj* piece);

// A dart cap tick: from the point (x, y) of leg along leg's direction there to the seam line (the
// other way when that way misses it), then cut to 3.0 from the seam line; null when the tangent
// line meets the seam line neither way.
std::unique_ptr<CDrawLine> SeamCapTick(const CDrawLineBase* leg, float x, float y, const CDrawObj* seam);

} // namespace seam_tools
