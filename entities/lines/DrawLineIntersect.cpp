// The straight line's intersections, crossing test, splitting, trimming, extending, side
// keeping, merging, lengths, points at a distance and angles between entities.
//
// A pair of a straight line with an arc, a curve or a chain is answered by the other entity: the
// line hands it over through the line-like interface, with the intersection modes 1 and 2
// exchanged, since "this one extended" becomes "the other extended" from the other side.
#include "lines/DrawLine.h"

#include "base/BaseHelpers.h"
#include "base/PointList.h"
#include "base/Solvers.h"
#include "lines/DrawComposite.h"
#include "lines/DrawPoint.h"
#include "Deliverable.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// The kinds that answer a pair with a straight line themselves.
constexpr uint32_t kHandOverKinds = DOT_CURVE | DOT_ARC | DOT_POLY;

const CDrawLineBase* HandOverPartner(const CDrawObj* other)
{
    if (other == nullptr || (other->m_dwType & DOT_LINE) || !(other->m_dwType & kHandOverKinds))
        return nullptr;
    return dynamic_cast<const CDrawLineBase*>(other);
}

// Sorts the points ascending by key with the exchange pass the line's cut points have always
// used (equal keys keep their order).
void SortByKey(std::vector<FloatPoint>& points, std::vector<float>& keys)
{
    const size_t n = points.size();
    for (size_t i = 1; i < n; ++i) {
        for (size_t j = 0; j < i; ++j) {
            if (keys[i] < keys[j]) {
                std::swap(keys[i], keys[j]);
                std::swap(points[i], points[j]);
            }
        }
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Intersections

bool CDrawLine::IsWithinExtent(float x, float y) const
{
    if (!(m_nBounds & 0x1))
        return true;
    const float x0 = GetPointX(0), y0 = GetPointY(0);
    const float x1 = GetPointX(1), y1 = GetPointY(1);
    // Per axis along which the line runs: not more than 1.0 before the start, not more than 1.0
    // beyond the end.
    if (x0 != x1) {
        if (x0 < x1 ? (x < x0 - 1.0f || x > x1 + 1.0f) : (x > x0 + 1.0f || x < x1 - 1.0f))
            return false;
    }
    if (y0 != y1) {
        if (y0 < y1 ? (y < y0 - 1.0f || y > y1 + 1.0f) : (y > y0 + 1.0f || y < y1 - 1.0f))
            return false;
    }
    return true;
}

bool CDrawLine::GetIntersections(const CDrawObj* other, CPointList* out, int mode) const
{
    if (other == nullptr)
        return false;
    if (other->m_dwType & DOT_LINE) {
        const CDrawLine* line = dynamic_cast<const CDrawLine*>(other);
        if (line == nullptr)
            return false;
        // Lines that share an end meet there, in every mode, without solving.
        for (int mine = 0; mine < 2; ++mine) {
            const float x = GetPointX(mine), y = GetPointY(mine);
            for (int theirs = 0; theirs < 2; ++theirs) {
                if (std::fabs(line->GetPointX(theirs) - x) < 0.01f && std::fabs(line->GetPointY(theirs) - y) < 0.01f) {
                    out->AddPointIfApart(x, y, 1.0f);
                    return true;
                }
            }
        }

        float a1, b1, c1, a2, b2, c2;
        if (!GetLineEquation(&a1, &b1, &c1) || !line->GetLineEquation(&a2, &b2, &c2))
            return false;
        const double det = static_cast<double>(a1) * b2 - static_cast<double>(a2) * b1;
        if (std::fabs(det) + 1.0 == 1.0)
            return false; // parallel
        const float x = static_cast<float>((static_cast<double>(b1) * c2 - static_cast<double>(b2) * c1) / det);
        const float y = static_cast<float>((static_cast<double>(a2) * c1 - static_cast<double>(a1) * c2) / det);
        // Nearly parallel far-away lines may meet beyond the float range: no usable point.
        if (!IsFinite(x, y))
            return false;
        switch (mode) {
        case 0:
            if (!IsWithinExtent(x, y) || !line->IsWithinExtent(x, y))
                return false;
            break;
        case 1:
            if (!line->IsWithinExtent(x, y))
                return false;
            break;
        case 2:
            if (!IsWithinExtent(x, y))
                return false;
            break;
        case 3:
            break;
        default:
            return false;
        }
        out->AddPointIfApart(x, y, 1.0f);
        return true;
    }

    if (const CDrawLineBase* partner = HandOverPartner(other)) {
        // Arcs, curves and chains intersect a straight line themselves; seen from them this
        // line is the other entity.
        const int swapped = mode == 1 ? 2 : mode == 2 ? 1 : mode == 3 ? 3 : 0;
        return partner->GetIntersections(this, out, swapped);
    }
    return false;
}

bool CDrawLine::Intersects(const CDrawObj* other) const
{
    if (other == nullptr)
        return false;
    if (other->m_dwType & DOT_LINE) {
        const CDrawLine* line = dynamic_cast<const CDrawLine*>(other);
        if (line == nullptr)
            return false;
        // Each line's ends must not lie strictly on one side of the other line; a distance
        // below 1.0 counts as on the line.
        auto straddles = [](const CDrawLine* cutter, const CDrawLine* ends) {
            float a, b, c;
            if (!cutter->GetLineEquation(&a, &b, &c))
                return false;
            auto side = [&](int i) {
                const double d =
                    static_cast<double>(a) * ends->GetPointX(i) + static_cast<double>(b) * ends->GetPointY(i) + c;
                return std::fabs(d) < 1.0 ? 0.0 : d;
            };
            return side(0) * side(1) <= 0.0;
        };
        return straddles(this, line) && straddles(line, this);
    }
    if (const CDrawLineBase* partner = HandOverPartner(other))
        return partner->Intersects(this);
    return false;
}

// ---------------------------------------------------------------------------------------------
// Splitting and trimming

void CDrawLine::AddPiece(CDrawComposite* out, float x0, float y0, float x1, float y1, bool keepLinks) const
{
    CDrawLine* piece = new CDrawLine(x0, y0, x1, y1);
    if (keepLinks) {
        piece->m_nIndex = m_nIndex;
        piece->m_linkIds = m_linkIds;
        piece->m_bLinked = m_bLinked;
        piece->m_bShowPoints = m_bShowPoints;
    }
    out->AddChild(piece);
}

bool CDrawLine::SplitAtPoints(const CPointList* pts, CDrawComposite* out) const
{
    if (pts == nullptr || out == nullptr)
        return false;
    // The points on the line, without repeats, keyed by their distance from the start.
    CPointList onLine;
    for (int i = 0; i < pts->GetSize(); ++i) {
        const FloatPoint p = (*pts)[i];
        if (IsHitAt(p.x, p.y, 1.0f))
            onLine.AddPointIfApart(p.x, p.y, 1.0f);
    }
    std::vector<FloatPoint> points(onLine.GetData(), onLine.GetData() + onLine.GetSize());
    std::vector<float> keys;
    for (const FloatPoint& p : points)
        keys.push_back(Dist(GetPointX(0), GetPointY(0), p.x, p.y));
    SortByKey(points, keys);

    bool added = false;
    FloatPoint prev{GetPointX(0), GetPointY(0)};
    auto addTo = [&](FloatPoint q) {
        const float dx = q.x - prev.x;
        const float dy = q.y - prev.y;
        if (dx * dx + dy * dy <= 1.0f)
            return; // a piece of 1.0 or less is left out; prev stays
        AddPiece(out, prev.x, prev.y, q.x, q.y, true);
        prev = q;
        added = true;
    };
    for (const FloatPoint& q : points)
        addTo(q);
    addTo({GetPointX(1), GetPointY(1)});
    return added;
}

bool CDrawLine::SplitKeepingEnd(const CPointList* pts, bool last, CDrawComposite* out) const
{
    if (pts == nullptr || out == nullptr)
        return false;
    // The same points in the same order as SplitAtPoints takes them; a few are kept on the stack.
    constexpr int kFew = 8;
    FloatPoint fewPoints[kFew];
    float fewKeys[kFew];
    std::vector<FloatPoint> manyPoints;
    std::vector<float> manyKeys;
    const bool few = pts->GetSize() <= kFew;
    if (!few) {
        manyPoints.resize(static_cast<size_t>(pts->GetSize()));
        manyKeys.resize(static_cast<size_t>(pts->GetSize()));
    }
    FloatPoint* points = few ? fewPoints : manyPoints.data();
    float* keys = few ? fewKeys : manyKeys.data();
    size_t n = 0;
    for (int i = 0; i < pts->GetSize(); ++i) {
        const FloatPoint p = (*pts)[i];
        if (!IsHitAt(p.x, p.y, 1.0f))
            continue;
        if (n > 0) {
            const float dx = p.x - points[n - 1].x;
            const float dy = p.y - points[n - 1].y;
            if (dx * dx + dy * dy < 1.0f * 1.0f)
                continue;
        }
        points[n++] = p;
    }
    for (size_t i = 0; i < n; ++i)
        keys[i] = Dist(GetPointX(0), GetPointY(0), points[i].x, points[i].y);
    for (size_t i = 1; i < n; ++i) {
        for (size_t j = 0; j < i; ++j) {
            if (keys[i] < keys[j]) {
                std::swap(keys[i], keys[j]);
                std::swap(points[i], points[j]);
            }
        }
    }

    bool added = false;
    FloatPoint prev{GetPointX(0), GetPointY(0)};
    FloatPoint from{}, to{};
    auto addTo = [&](FloatPoint q) {
        const float dx = q.x - prev.x;
        const float dy = q.y - prev.y;
        if (dx * dx + dy * dy <= 1.0f)
            return;
        if (last || !added) {
            from = prev;
            to = q;
        }
        prev = q;
        added = true;
    };
    for (size_t i = 0; i < n; ++i)
        addTo(points[i]);
    addTo({GetPointX(1), GetPointY(1)});
    if (added)
        AddPiece(out, from.x, from.y, to.x, to.y, true);
    return added;
}

bool CDrawLine::Trim(float pickX, float pickY, const CPointList* cuts, CDrawComposite* out) const
{
    if (cuts == nullptr || out == nullptr || cuts->IsEmpty() || !IsHitAt(pickX, pickY, 1.0f))
        return false;
    const float length = GetLength(nullptr, false);
    const float x0 = GetPointX(0), y0 = GetPointY(0);

    CPointList onLine;
    for (int i = 0; i < cuts->GetSize(); ++i) {
        const FloatPoint p = (*cuts)[i];
        if (IsHitAt(p.x, p.y, 1.0f))
            onLine.AddPointIfApart(p.x, p.y, 1.0f);
    }
    // Cut points at the ends cut nothing off.
    std::vector<FloatPoint> points;
    std::vector<float> keys;
    for (int i = 0; i < onLine.GetSize(); ++i) {
        const float d = Dist(x0, y0, onLine[i].x, onLine[i].y);
        if (d < 1.0f || d + 1.0f > length)
            continue;
        points.push_back(onLine[i]);
        keys.push_back(d);
    }
    if (points.empty())
        return false;
    SortByKey(points, keys);

    const float pick = Dist(x0, y0, pickX, pickY);
    const size_t last = points.size() - 1;
    if (pick < keys[0]) {
        AddPiece(out, points[0].x, points[0].y, GetPointX(1), GetPointY(1), false);
    } else if (pick >= keys[last]) {
        // A pick exactly on the last cut counts as lying after it.
        AddPiece(out, x0, y0, points[last].x, points[last].y, false);
    } else {
        size_t k = 1;
        while (!(pick < keys[k]))
            ++k;
        AddPiece(out, x0, y0, points[k - 1].x, points[k - 1].y, false);
        AddPiece(out, points[k].x, points[k].y, GetPointX(1), GetPointY(1), false);
    }
    return true;
}

bool CDrawLine::ExtendToBoundary(const CDrawObj* boundary, float /*pickX*/, float /*pickY*/)
{
    CPointList crossings;
    if (!GetIntersections(boundary, &crossings, 1) || crossings.IsEmpty())
        return false;
    const FloatPoint p = crossings[0];
    if (IsHitAt(p.x, p.y, 1.0f))
        return false; // already on the segment

    const float x0 = GetPointX(0), y0 = GetPointY(0);
    const float x1 = GetPointX(1), y1 = GetPointY(1);
    bool moveStart;
    if (std::fabs(x1 - x0) > std::fabs(y1 - y0))
        moveStart = x1 > x0 ? p.x < x0 : p.x >= x1;
    else
        moveStart = y1 > y0 ? p.y < y0 : p.y >= y1;
    m_points[moveStart ? 0 : 1] = p;
    return true;
}

bool CDrawLine::KeepSideOf(const CDrawLine* cutter, CDrawComposite* out, int side) const
{
    if (cutter == nullptr || out == nullptr)
        return false;
    CPointList crossings;
    if (GetIntersections(cutter, &crossings, 0) && !crossings.IsEmpty()) {
        const FloatPoint p = crossings[0];
        if (cutter->GetSideOfPoint(GetPointX(0), GetPointY(0)) == side)
            AddPiece(out, GetPointX(0), GetPointY(0), p.x, p.y, false);
        else
            AddPiece(out, p.x, p.y, GetPointX(1), GetPointY(1), false);
        return true;
    }
    if (cutter->GetSideOf(this) != side)
        return false;
    out->AddChild(new CDrawLine(*this));
    return true;
}

// ---------------------------------------------------------------------------------------------
// Merging

bool CDrawLine::MergeWith(const CDrawObj* other)
{
    const CDrawLine* otherLine =
        other != nullptr && (other->m_dwType & DOT_LINE) ? dynamic_cast<const CDrawLine*>(other) : nullptr;
    if (otherLine == nullptr || otherLine == this)
        return false;
    float a, b, c;
    if (!GetLineEquation(&a, &b, &c))
        return false;

    // The other line's ends, oriented like this line along its main axis.
    const float x0 = GetPointX(0), y0 = GetPointY(0);
    const float x1 = GetPointX(1), y1 = GetPointY(1);
    FloatPoint s{otherLine->GetPointX(0), otherLine->GetPointY(0)};
    FloatPoint e{otherLine->GetPointX(1), otherLine->GetPointY(1)};
    const bool sameWay = std::fabs(x0 - x1) > std::fabs(y0 - y1) ? (x1 >= x0 ? e.x > s.x : e.x < s.x)
                                                                 : (y1 >= y0 ? e.y > s.y : e.y < s.y);
    if (!sameWay)
        std::swap(s, e);
    if (s.x == e.x && s.y == e.y)
        return false;

    // Parallel: the directions agree modulo pi (a line at +a and one at -a are not parallel,
    // however their absolute angles compare).
    const double a1 = DirectionAngle();
    const double a2 = std::atan2(e.y - s.y, e.x - s.x);
    const double diff = std::fmod(std::fabs(a1 - a2), std::numbers::pi);
    if (!(diff < 0.01 || std::numbers::pi - diff < 0.01))
        return false;
    // Collinear: both ends of the other lie on this line's infinite line (within 1.0), so a
    // parallel line beside this one is not drawn over to it.
    auto offLine = [&](const FloatPoint& p) {
        return std::fabs(static_cast<double>(a) * p.x + static_cast<double>(b) * p.y + c) > 1.0;
    };
    if (offLine(s) || offLine(e))
        return false;

    auto near = [](float px, float py, const FloatPoint& q) {
        return std::fabs(px - q.x) <= 1.0f && std::fabs(py - q.y) <= 1.0f;
    };
    if (near(x1, y1, s)) {
        m_points[1] = e;
        return true;
    }
    if (near(x0, y0, e)) {
        m_points[0] = s;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Measuring

float CDrawLine::GetLength(const CDrawObj* at, bool along) const
{
    if (at == nullptr)
        return Dist(GetPointX(0), GetPointY(0), GetPointX(1), GetPointY(1));
    return CDrawLine::GetLengthToXY(at->GetPointX(0), at->GetPointY(0), along);
}

float CDrawLine::GetLengthToXY(float x, float y, bool along) const
{
    // Asked for every crossing candidate: no point entity is made for it.
    const float x0 = GetPointX(0), y0 = GetPointY(0);
    if (along) {
        if (!IsHitAt(x, y, 1.0f))
            return kNoLength;
        return Dist(x0, y0, x, y);
    }
    float a, b, c;
    if (!GetLineEquation(&a, &b, &c))
        return kNoLength;
    const double d = std::fabs(static_cast<double>(a) * x + static_cast<double>(b) * y + c);
    return static_cast<float>(d / std::sqrt(static_cast<double>(a) * a + static_cast<double>(b) * b));
}

bool CDrawLine::PointsAtDistance(float dist, CPointList* out, const CDrawObj* from) const
{
    if (out == nullptr || !std::isfinite(dist))
        return false;
    const double alpha = DirectionAngle();
    const double cosA = std::cos(alpha);
    const double sinA = std::sin(alpha);
    const float x0 = GetPointX(0), y0 = GetPointY(0);
    const float x1 = GetPointX(1), y1 = GetPointY(1);

    if (from == nullptr) {
        const float length = GetLength(nullptr, false);
        const float reach = std::fabs(dist);
        if (length - 0.1f <= reach && reach < length + 0.1f) {
            if (dist > 0)
                out->AddPointIfApart(x1, y1, 1.0f);
            else
                out->AddPointIfApart(x0, y0, 1.0f);
            return true;
        }
        if (reach > length)
            return false;
        if (dist >= 0)
            out->AddPointIfApart(static_cast<float>(x0 + dist * cosA), static_cast<float>(y0 + dist * sinA), 1.0f);
        else
            out->AddPointIfApart(static_cast<float>(x1 + dist * cosA), static_cast<float>(y1 + dist * sinA), 1.0f);
        return true;
    }

    const float fx = from->GetPointX(0);
    const float fy = from->GetPointY(0);
    if (IsHitAt(fx, fy, 1.0f) && CurrentDeliverable() != Deliverable::Velmora) {
        // The later builds measure from the line's start: the point's distance s from the start
        // gives e = dist - s, and the candidates lie e before and after the start.
        const float minX = std::min(x0, x1) - 0.1f, maxX = std::max(x0, x1) + 0.1f;
        const float minY = std::min(y0, y1) - 0.1f, maxY = std::max(y0, y1) + 0.1f;
        const double e = static_cast<double>(dist) - Dist(x0, y0, fx, fy);
        for (const double sign : {1.0, -1.0}) {
            const float x = static_cast<float>(x0 + sign * e * cosA);
            const float y = static_cast<float>(y0 + sign * e * sinA);
            if (minX <= x && x <= maxX && minY <= y && y <= maxY)
                out->AddPointIfApart(x, y, 1.0f);
        }
        return !out->IsEmpty();
    }
    if (IsHitAt(fx, fy, 1.0f)) {
        // Both ways along the line from the point, kept when inside the ends' box widened by 0.1.
        const float minX = std::min(x0, x1) - 0.1f, maxX = std::max(x0, x1) + 0.1f;
        const float minY = std::min(y0, y1) - 0.1f, maxY = std::max(y0, y1) + 0.1f;
        for (const double sign : {-1.0, 1.0}) {
            const float x = static_cast<float>(fx + sign * dist * cosA);
            const float y = static_cast<float>(fy + sign * dist * sinA);
            if (minX <= x && x <= maxX && minY <= y && y <= maxY)
                out->AddPointIfApart(x, y, 1.0f);
        }
        return !out->IsEmpty();
    }

    // From a point off the line: where the circle of radius dist about the point crosses this
    // segment, solved here as the arc's crossing with a straight line is (the line's equation
    // with the circle; a crossing counts when it lies in the segment's box widened by 1.0), each
    // appended with tolerance 1.0.
    float a, b, c;
    if (!GetLineEquation(&a, &b, &c))
        return false;
    float px[2], py[2];
    if (IntersectLineCircle(a, b, c, fx, fy, std::fabs(dist), &px[0], &px[1], &py[0], &py[1]) == 0)
        return false;
    bool any = false;
    for (int i = 0; i < 2; ++i) {
        if (IsNearBounds(px[i], py[i])) {
            out->AddPointIfApart(px[i], py[i], 1.0f);
            any = true;
        }
    }
    return any;
}

float CDrawLine::GetAngle(const CDrawObj* other, const CDrawObj* at) const
{
    const float alpha = DirectionAngle();
    if (other == nullptr)
        return alpha;
    if (other->m_dwType & DOT_LINE) {
        const CDrawLine* line = dynamic_cast<const CDrawLine*>(other);
        return line ? alpha - line->DirectionAngle() : kNoAngle;
    }
    if (const CDrawLineBase* partner = HandOverPartner(other)) {
        // The angle with the other entity's tangent where the two meet (or at the given point).
        FloatPoint p;
        if (!MeetingPoint(other, at, p))
            return kNoAngle;
        CDrawLine tangent;
        if (!partner->GetTangentLineAt(p.x, p.y, &tangent))
            return kNoAngle;
        return alpha - tangent.DirectionAngle();
    }
    return kNoAngle;
}
