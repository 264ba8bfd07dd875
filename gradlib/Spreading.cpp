#include "Spreading.h"

#include "Deliverable.h"
#include "MessageBox.h"
#include "arcs/DrawArc.h"
#include "base/DrawObj.h"
#include "base/PointList.h"
#include "lines/DrawLineBase.h"

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

bool IsGradingProgram()
{
    return CurrentDeliverable() == Deliverable::Gradora;
}

const CDrawLineBase* AsLine(const CDrawObj* e)
{
    return e && (e->m_dwType & DOT_LINEBASE) ? dynamic_cast<const CDrawLineBase*>(e) : nullptr;
}

const CDrawArc* AsFullCircle(const CDrawObj* e)
{
    const auto* arc = e && (e->m_dwType & DOT_ARC) ? dynamic_cast<const CDrawArc*>(e) : nullptr;
    return arc && arc->IsFullCircle() ? arc : nullptr;
}

// The length along the part from its start to (x, y); 0 for a part that is not line-like.
double LengthTo(const CDrawObj* part, float x, float y)
{
    const CDrawLineBase* line = AsLine(part);
    return line ? line->LengthToXY(x, y, 1) : 0.0;
}

double VertexLength(const CDrawObj* part, int v)
{
    // A vertex the part does not have (a record of another piece's part) measures nothing.
    if (v < 0 || v >= part->GetPointCount())
        return 0.0;
    return LengthTo(part, part->GetPointX(v), part->GetPointY(v));
}

// The arc lengths of the base parts' vertices, kept while one graded point is spread: the base
// size does not change meanwhile, and the following points spread its parts again and again.
// The outermost operation of a run makes the cache and drops it when it returns.
class BaseLengthCache {
public:
    BaseLengthCache() : m_outermost(!s_active) { s_active = true; }
    ~BaseLengthCache()
    {
        if (m_outermost) {
            s_lengths.clear();
            s_active = false;
        }
    }
    BaseLengthCache(const BaseLengthCache&) = delete;
    BaseLengthCache& operator=(const BaseLengthCache&) = delete;

    static double At(const CDrawObj* base, int v)
    {
        if (!s_active)
            return VertexLength(base, v);
        std::vector<double>& lengths = s_lengths[base];
        const int n = base->GetPointCount();
        if (v < 0 || v >= n)
            return 0.0;
        if (lengths.size() != static_cast<size_t>(n))
            lengths.assign(static_cast<size_t>(n), -1.0);
        double& l = lengths[static_cast<size_t>(v)];
        if (l < 0.0)
            l = VertexLength(base, v);
        return l;
    }

private:
    bool m_outermost;
    static thread_local inline bool s_active = false;
    static thread_local inline std::map<const CDrawObj*, std::vector<double>> s_lengths;
};

// The point of the part at arc length s from its start.
bool PointAtLength(const CDrawObj* part, double s, FloatPoint* out)
{
    const CDrawLineBase* line = AsLine(part);
    return line && line->FirstPointAtLength(static_cast<float>(s), out);
}

FloatPoint Displacement(const CDrawObj* target, const CDrawObj* base, int v)
{
    return {target->GetPointX(v) - base->GetPointX(v), target->GetPointY(v) - base->GetPointY(v)};
}

// Whether vertex m of the base part is a bracket: the first record of the group at its place is
// a grading point (in the grading program, on a curve, not a notch point).
bool IsBracket(const CGradePointList& points, const std::pair<std::string, std::string>& key, const CDrawObj* base,
               int m, bool skipNotches)
{
    const GradePointRecord* r =
        CGradePointList::GetRecord(points.FindIndexAt(key.first, key.second, base->GetPointX(m), base->GetPointY(m)));
    return r && r->grading && !(skipNotches && (r->kind & GradePointRecord::kNotchKind));
}

// The vertices of part e that have been placed already during this graded point: those that a
// record moved (it is marked) links as its points of e. A part spread again from one of its
// following points keeps them.
std::vector<bool> PlacedVertices(const CGradePointList& points, const CDrawCutPiece* piece, int e, int n)
{
    std::vector<bool> placed(static_cast<size_t>(n), false);
    for (auto pos = points.FindFirstOnElement(e, piece); pos;) {
        const GradePointRecord* r = points.FindNextOnElement(pos, e, piece);
        if (!r->mark)
            continue;
        for (int k = 0; k < r->linkCount; ++k)
            if (r->partIndex[k] == e && r->pointIndex[k] >= 0 && r->pointIndex[k] < n)
                placed[static_cast<size_t>(r->pointIndex[k])] = true;
    }
    return placed;
}

// Spreads the move of vertex p of the target part to the vertices between the brackets lo and hi,
// then moves vertex p itself to the displacement (dx, dy).
void SpreadAlongPart(CDrawObj* target, const CDrawObj* base, int e, int p, float dx, float dy,
                     const CDrawCutPiece* piece, const CGradePointList& points,
                     const std::pair<std::string, std::string>& key)
{
    const int n = target->GetPointCount();
    const bool skipNotches = IsGradingProgram() && (target->m_dwType & DOT_CURVE);
    const std::vector<bool> placed = PlacedVertices(points, piece, e, n);
    int lo = 0, hi = n - 1;
    for (int m = 0; m < n; ++m) {
        if (m == p || !(placed[static_cast<size_t>(m)] || IsBracket(points, key, base, m, skipNotches)))
            continue;
        if (m < p)
            lo = m;
        else if (m < hi)
            hi = m;
    }
    if ((target->m_dwType & DOT_LINEBASE) && target->m_nRole != 13) {
        // One increment per vertex of the part, however many it has.
        std::vector<FloatPoint> increments(static_cast<size_t>(n), FloatPoint{0.0f, 0.0f});
        std::vector<double> lengths(static_cast<size_t>(n), 0.0);
        for (int v = lo; v <= hi; ++v)
            lengths[static_cast<size_t>(v)] = BaseLengthCache::At(base, v);
        auto wanted = [&](int v, double r, FloatPoint bracket) {
            const FloatPoint now = Displacement(target, base, v);
            const double wx = r * dx + (1.0 - r) * bracket.x, wy = r * dy + (1.0 - r) * bracket.y;
            increments[static_cast<size_t>(v)] = {static_cast<float>(wx - now.x), static_cast<float>(wy - now.y)};
        };
        if (p > lo + 1) {
            const double t = lengths[static_cast<size_t>(p)] - lengths[static_cast<size_t>(lo)];
            const FloatPoint at = Displacement(target, base, lo);
            for (int v = lo + 1; v < p; ++v) {
                if (t * t > 1.0)
                    wanted(v, (lengths[static_cast<size_t>(v)] - lengths[static_cast<size_t>(lo)]) / t, at);
                else
                    wanted(v, 0.0, {0.0f, 0.0f});
            }
        }
        if (p < hi - 1) {
            const double t = lengths[static_cast<size_t>(hi)] - lengths[static_cast<size_t>(p)];
            const FloatPoint at = Displacement(target, base, hi);
            for (int v = p + 1; v < hi; ++v) {
                if (t * t > 1.0)
                    wanted(v, (lengths[static_cast<size_t>(hi)] - lengths[static_cast<size_t>(v)]) / t, at);
                else
                    wanted(v, 0.0, {0.0f, 0.0f});
            }
        }
        for (int v = lo + 1; v < hi; ++v) {
            const FloatPoint inc = increments[static_cast<size_t>(v)];
            if (v != p && (inc.x != 0.0f || inc.y != 0.0f))
                target->MovePoint(v, inc.x, inc.y);
        }
    }
    const FloatPoint now = Displacement(target, base, p);
    target->MovePoint(p, dx - now.x, dy - now.y);
}

// The new place of a point lying between vertices of part e (a -1 link): at the same fraction of
// the same base segment, measured along the target; in the grading program a point on a full
// circle keeps its angle about the centre.
bool FollowOnPart(float x, float y, CDrawCutPiece* piece, int e, const CDrawObj* base, const CDrawObj* target,
                  GradingSpace* space, FloatPoint* out)
{
    if (IsGradingProgram()) {
        const CDrawArc* baseCircle = AsFullCircle(base);
        const CDrawArc* targetCircle = AsFullCircle(target);
        if (baseCircle && targetCircle && baseCircle->HasCenter() && targetCircle->HasCenter()) {
            const FloatPoint bc = *baseCircle->GetCenterPoint(), tc = *targetCircle->GetCenterPoint();
            const double angle = std::atan2(double(y) - bc.y, double(x) - bc.x);
            const double r = targetCircle->GetRadius();
            *out = {static_cast<float>(tc.x + r * std::cos(angle)), static_cast<float>(tc.y + r * std::sin(angle))};
            return true;
        }
    }
    int i0 = 0, i1 = 0;
    if (!FindBracketingSegment(x, y, &i0, &i1, piece, e, space))
        return false;
    if (i1 >= target->GetPointCount())
        return false;
    const double segment = BaseLengthCache::At(base, i1) - BaseLengthCache::At(base, i0);
    const double t = segment != 0.0 ? (LengthTo(base, x, y) - BaseLengthCache::At(base, i0)) / segment : 0.0;
    const double s = VertexLength(target, i0) + t * ElementArcLength(i0, i1, target);
    return PointAtLength(target, s, out);
}

} // namespace

float ElementArcLength(int a, int b, const CDrawObj* part)
{
    if (!part || a < 0 || b < 0 || a >= part->GetPointCount() || b >= part->GetPointCount())
        return 0.0f;
    return static_cast<float>(VertexLength(part, b) - VertexLength(part, a));
}

bool FindBracketingSegment(float x, float y, int* first, int* second, const CDrawCutPiece* piece, int part,
                           GradingSpace* space)
{
    space = ResolveSpace(space);
    const CDrawCutPiece* basePiece = FindBaseSizePieceOf(piece, space);
    const CDrawObj* base = basePiece ? GetPiecePart(basePiece, part, space) : nullptr;
    if (base) {
        const double d = LengthTo(base, x, y);
        const int n = base->GetPointCount();
        for (int i = 1; i < n; ++i)
            if (BaseLengthCache::At(base, i) > d) {
                *first = i - 1;
                *second = i;
                return true;
            }
    }
    ShowMessageBox("Error", MB_OK);
    return false;
}

void PropagateGradeDisplacement(int index, CDrawCutPiece* piece, float dx, float dy, float radiusChange,
                                GradingSpace* space)
{
    space = ResolveSpace(space);
    if (index < 0 || !piece)
        return;
    const BaseLengthCache run;
    GradePointRecord* record = space->points.GetAt(index);
    if (!record || record->mark)
        return;
    record->mark = 1;
    if (IsBaseSizePiece(piece, space))
        return;
    const auto key = CGradePointList::RecordKey(*record);
    const CDrawCutPiece* basePiece =
        IsGradingProgram() ? FindBaseSizePiece(key.first, key.second, space) : FindBaseSizePieceOf(piece, space);
    if (!basePiece)
        return;
    // The links as they stand now: the spreading below reaches other records only.
    const GradePointRecord links = *record;
    for (int k = 0; k < links.linkCount; ++k) {
        const int e = links.partIndex[k], p = links.pointIndex[k];
        if (e < 0 || p < 0)
            continue;
        CDrawObj* target = GetPiecePart(piece, e, space);
        const CDrawObj* base = GetPiecePart(basePiece, e, space);
        if (!target || !base)
            continue;
        if (IsGradingProgram())
            if (const CDrawArc* baseCircle = AsFullCircle(base); baseCircle && AsFullCircle(target))
                static_cast<CDrawArc*>(target)->SetRadius(baseCircle->GetRadius() + radiusChange);
        if (p < target->GetPointCount() && target->GetPointCount() == base->GetPointCount())
            SpreadAlongPart(target, base, e, p, dx, dy, piece, space->points, key);
        RegradeDependentPoints(e, piece, base, target, space);
    }
}

void RegradeDependentPoints(int e, CDrawCutPiece* piece, const CDrawObj* base, CDrawObj* target, GradingSpace* space)
{
    space = ResolveSpace(space);
    if (!piece || !base || !target || IsBaseSizePiece(piece, space))
        return;
    const BaseLengthCache run;
    CGradePointList& points = space->points;
    auto pos = points.FindFirstOnElement(e, piece);
    while (pos) {
        GradePointRecord* record = points.FindNextOnElement(pos, e, piece);
        if (record->mark || record->grading)
            continue;
        const int n = record->linkCount;
        const float x = record->x, y = record->y;
        const int index = points.IndexOf(record);
        const int last = base->GetPointCount() - 1;
        for (int k = 0; k < n; ++k) {
            if (record->partIndex[k] != e)
                continue;
            const int p = record->pointIndex[k];
            FloatPoint at{};
            bool follow = false;
            if (p == -1 && n == 2) {
                follow = FollowOnPart(x, y, piece, e, base, target, space, &at);
            } else if (p == -1 && n > 2) {
                // A crossing: the new intersection with the other part through the point.
                const CDrawObj* other = nullptr;
                for (int j = 0; j < n && !other; ++j) {
                    const int q = record->partIndex[j], qp = record->pointIndex[j];
                    if (q == e)
                        continue;
                    const CDrawObj* part = GetPiecePart(piece, q, space);
                    if (part && qp != 0 && qp != part->GetPointCount() - 1)
                        other = part;
                }
                if (other) {
                    CPointList crossings;
                    const CDrawLineBase* line = AsLine(target);
                    if (line && line->GetIntersections(other, &crossings, 0) && !crossings.IsEmpty()) {
                        at = crossings[0];
                        follow = true;
                    }
                } else {
                    follow = FollowOnPart(x, y, piece, e, base, target, space, &at);
                }
            } else if (p == -2) {
                follow = PointAtLength(target, LengthTo(base, x, y), &at);
            } else if (p == -3) {
                double s = LengthTo(base, x, y) +
                           (double(ElementArcLength(0, last, target)) - double(ElementArcLength(0, last, base)));
                if (IsGradingProgram() && s < 0.0)
                    s = 0.0;
                follow = PointAtLength(target, s, &at);
            } else if (p > 0 && p < last && p < target->GetPointCount()) {
                const FloatPoint d = Displacement(target, base, p);
                PropagateGradeDisplacement(index, piece, d.x, d.y, 0.0f, space);
                continue;
            }
            if (follow)
                PropagateGradeDisplacement(index, piece, at.x - x, at.y - y, 0.0f, space);
        }
    }
}

void RegradePartAllSizes(int part, const std::string& name, const std::string& material, GradingSpace* space)
{
    space = ResolveSpace(space);
    const CDrawCutPiece* basePiece = FindBaseSizePiece(name, material, space);
    const CDrawObj* base = basePiece ? GetPiecePart(basePiece, part, space) : nullptr;
    if (!base)
        return;
    for (int k = 0; k < space->SizeCount(); ++k) {
        CDrawCutPiece* piece = GetGroupPieceAt(name, material, k, space);
        if (!piece)
            continue;
        space->points.ClearMarks();
        if (CDrawObj* target = GetPiecePart(piece, part, space))
            RegradeDependentPoints(part, piece, base, target, space);
    }
}

int ApplyGradedPoint(const std::string& name, const std::string& material, FloatPoint basePoint, FloatPoint graded,
                     const std::string& sizeName, GradingSpace* space)
{
    space = ResolveSpace(space);
    // A point that is no number, or two whose difference is none, would leave the size's piece
    // with coordinates that no piece file holds.
    const float dx = graded.x - basePoint.x, dy = graded.y - basePoint.y;
    if (!std::isfinite(basePoint.x) || !std::isfinite(basePoint.y) || !std::isfinite(dx) || !std::isfinite(dy))
        return 0;
    CDrawCutPiece* basePiece = FindBaseSizePiece(name, material, space);
    if (!basePiece)
        return 0;
    const float xr = basePiece->m_ptReference.GetPointX(0), yr = basePiece->m_ptReference.GetPointY(0);
    CGradePointList& points = space->points;
    GradePointRecord* found = nullptr;
    for (auto pos = points.FindPieceRecord(basePiece); pos && !found;) {
        GradePointRecord* r = points.GetNextOfPiece(basePiece, pos, false);
        if (r->key && std::fabs(r->x - xr - basePoint.x) <= 3.0f && std::fabs(r->y - yr - basePoint.y) <= 3.0f)
            found = r;
    }
    if (!found)
        return 0;
    const auto key = CGradePointList::RecordKey(*found);
    CDrawCutPiece* piece = nullptr;
    for (int k = 0; k < space->SizeCount() && !piece; ++k) {
        CDrawCutPiece* candidate = GetGroupPieceAt(key.first, key.second, k, space);
        if (candidate && PieceSizeName(candidate) == sizeName)
            piece = candidate;
    }
    if (!piece)
        return 0;
    points.ClearMarks();
    PropagateGradeDisplacement(points.IndexOf(found), piece, dx, dy, 0.0f, space);
    return 1;
}
