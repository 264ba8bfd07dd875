// The chain as one line: lengths along it, points at a distance, feet and tangents, crossings,
// sides, splitting, trimming and merging. A question about a point goes to the element that holds
// the point (the first element hit within 1.0).
#include "chains/DrawPoly.h"

#include "Deliverable.h"
#include "base/BaseHelpers.h"
#include "base/PointList.h"
#include "factory/EntityFactory.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "lines/LineHelpers.h"

#include <cfloat>
#include <cmath>
#include <memory>

namespace {

// How far (x, y) lies from the entity's drawn course (its polyline in steps of 0.5); FLT_MAX
// when it has none.
float DistanceFrom(const CDrawObj* e, float x, float y)
{
    const CDrawLineBase* line = AsLine(e);
    return line == nullptr ? FLT_MAX : DistanceFromCourse(*line, {x, y});
}

// The first (or last) leaf of a chain: nested composites entered through their first (last)
// element.
const CDrawObj* LeafAtEnd(const CDrawObj* e, bool last)
{
    while (e != nullptr && (e->m_dwType & DOT_COMPOSITE)) {
        const auto* group = dynamic_cast<const CDrawComposite*>(e);
        if (group == nullptr || group->GetChildCount() == 0)
            return nullptr;
        e = group->GetChild(last ? group->GetChildCount() - 1 : 0);
    }
    return e;
}

// Whether out already holds a point within 1.0 of (x, y).
bool HoldsPoint(const CPointList* out, FloatPoint p)
{
    for (int i = 0; i < out->GetSize(); ++i)
        if (Dist((*out)[i].x, (*out)[i].y, p.x, p.y) < 1.0f)
            return true;
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Lengths and points along the chain

float CDrawPoly::GetLength(const CDrawObj* at, bool along) const
{
    if (at == nullptr) {
        float total = 0.0f;
        for (int k = 0; k < GetChildCount(); ++k)
            total += ElementLength(k);
        return total;
    }
    if (!along)
        return kNoLength;
    float before = 0.0f;
    for (int k = 0; k < GetChildCount(); ++k) {
        CDrawObj* e = GetChild(k);
        if (e == nullptr)
            continue;
        if (e->HitTestPointObj(at, 1.0f, 0)) {
            const CDrawLineBase* line = AsLine(e);
            const float length = line ? line->GetLength(at, true) : kNoLength;
            return length < 0.0f ? kNoLength : before + length;
        }
        before += ElementLength(k);
    }
    return kNoLength;
}

bool CDrawPoly::PointsAtDistance(float dist, CPointList* out, const CDrawObj* from) const
{
    if (out == nullptr || !std::isfinite(dist))
        return false;
    if (from == nullptr) {
        // A negative distance runs back from the chain's end, as for every line-like entity.
        if (dist < 0.0f)
            dist += GetLength(nullptr, true);
        if (dist < 0.0f)
            return false;
        float before = 0.0f;
        for (int k = 0; k < GetChildCount(); ++k) {
            const float length = ElementLength(k);
            if (before + length > dist) {
                const CDrawLineBase* line = AsLine(GetChild(k));
                // Within an element the distance is never negative, so that it measures from the
                // element's start.
                return line != nullptr && line->PointsAtDistance(std::fmax(dist - before, 0.0f), out, nullptr);
            }
            before += length;
        }
        return false;
    }
    if (const_cast<CDrawPoly*>(this)->HitTestPointObj(from, 1.0f, 0)) {
        const float l = GetLength(from, true);
        const float total = GetLength(nullptr, true);
        bool any = false;
        if (l + dist >= 0.0f && l + dist <= total && PointsAtDistance(l + dist, out, nullptr))
            any = true;
        if (l - dist >= 0.0f && l - dist <= total && PointsAtDistance(l - dist, out, nullptr))
            any = true;
        return any;
    }
    bool any = false;
    for (const CDrawObj* e : m_children)
        if (const CDrawLineBase* line = AsLine(e); line && line->PointsAtDistance(dist, out, from))
            any = true;
    return any;
}

bool CDrawPoly::GetFootOfPerpendicular(float x, float y, CPointList* out) const
{
    float hx = x, hy = y;
    if (const CDrawLineBase* holder = ElementAt(&hx, &hy, 1.0f, nullptr))
        return holder->GetFootOfPerpendicular(x, y, out);
    bool any = false;
    for (const CDrawObj* e : m_children)
        if (const CDrawLineBase* line = AsLine(e); line && line->GetFootOfPerpendicular(x, y, out))
            any = true;
    return any;
}

bool CDrawPoly::GetTangentLineAt(float x, float y, CDrawLine* out) const
{
    float hx = x, hy = y;
    const CDrawLineBase* holder = ElementAt(&hx, &hy, 1.0f, nullptr);
    return holder != nullptr && holder->GetTangentLineAt(x, y, out);
}

bool CDrawPoly::GetTangentFrom(float x, float y, float pickX, float pickY, CDrawLine* out) const
{
    float hx = x, hy = y;
    const CDrawLineBase* holder = ElementAt(&hx, &hy, 1.0f, nullptr);
    return holder != nullptr && holder->GetTangentFrom(x, y, pickX, pickY, out);
}

// ---------------------------------------------------------------------------------------------
// Crossings and sides

bool CDrawPoly::GetIntersections(const CDrawObj* other, CPointList* out, int mode) const
{
    if (other == nullptr || out == nullptr || m_children.empty())
        return false;
    if (GetChildCount() == 1) {
        const CDrawLineBase* only = AsLine(GetChild(0));
        return only != nullptr && only->GetIntersections(other, out, mode);
    }
    bool any = false;
    for (const CDrawObj* e : m_children)
        if (const CDrawLineBase* line = AsLine(e); line && line->GetIntersections(other, out, mode & 2))
            any = true;
    // The chain taken as extended: its open ends continue along straight first and last
    // elements. Arcs and curves at the ends are not extended.
    if (!(mode & 1))
        return any;
    auto extend = [&](bool atEnd) {
        const CDrawObj* leaf = LeafAtEnd(GetChild(atEnd ? GetChildCount() - 1 : 0), atEnd);
        if (leaf == nullptr || !(leaf->m_dwType & DOT_LINE))
            return;
        const CDrawLineBase* line = AsLine(leaf);
        CPointList found;
        if (line == nullptr || !line->GetIntersections(other, &found, mode) || found.IsEmpty())
            return;
        const FloatPoint q = found[0];
        const int last = leaf->GetPointCount() - 1;
        const float toStart = Dist(q.x, q.y, leaf->GetPointX(0), leaf->GetPointY(0));
        const float toEnd = Dist(q.x, q.y, leaf->GetPointX(last), leaf->GetPointY(last));
        // Beyond the chain's start (or end), and not a crossing already found on the chain.
        if ((atEnd ? toStart > toEnd : toStart < toEnd) && !HoldsPoint(out, q)) {
            out->AddPointIfApart(q.x, q.y, 1.0f);
            any = true;
        }
    };
    extend(false);
    extend(true);
    return any;
}

int CDrawPoly::GetSideOf(const CDrawObj* other) const
{
    bool first = true;
    int side = kNoSide;
    for (const CDrawObj* e : m_children) {
        const CDrawLineBase* line = AsLine(e);
        if (line == nullptr)
            continue;
        const int s = line->GetSideOf(other);
        if (first) {
            side = s;
            first = false;
        } else if (s != side) {
            return kNoSide;
        }
    }
    return side;
}

// ---------------------------------------------------------------------------------------------
// Splitting and trimming

bool CDrawPoly::SplitAtPoints(const CPointList* pts, CDrawComposite* out) const
{
    if (pts == nullptr || out == nullptr || m_children.empty())
        return false;
    if (GetChildCount() == 1) {
        const CDrawLineBase* only = AsLine(GetChild(0));
        return only != nullptr && only->SplitAtPoints(pts, out);
    }
    CPointList kept;
    CollectPointsOnChildren(pts, &kept);
    // The chain is open: it is never cut at its own ends. The later builds drop only the points
    // at its first joint.
    const int joints = GetPointCount();
    const bool keepEnd = CurrentDeliverable() != Deliverable::Velmora;
    if (joints > 0) {
        const float sx = GetPointX(0), sy = GetPointY(0);
        const float ex = GetPointX(joints - 1), ey = GetPointY(joints - 1);
        for (int i = kept.GetSize() - 1; i >= 0; --i) {
            if (Dist(kept[i].x, kept[i].y, sx, sy) <= 1.0f ||
                (!keepEnd && Dist(kept[i].x, kept[i].y, ex, ey) <= 1.0f))
                kept.RemoveAt(i);
        }
    }
    if (kept.IsEmpty())
        return false;
    std::vector<float> positions;
    for (int i = 0; i < kept.GetSize(); ++i)
        positions.push_back(GetLengthToPoint(kept[i].x, kept[i].y, 1));
    std::vector<CDrawObj*> pieces;
    CutIntoChains(kept, positions, pieces);
    for (CDrawObj* piece : pieces)
        if (out->AddChild(piece) < 0)
            delete piece;
    return true;
}

bool CDrawPoly::Trim(float pickX, float pickY, const CPointList* cuts, CDrawComposite* out) const
{
    if (out == nullptr)
        return false;
    CDrawComposite pieces;
    if (cuts != nullptr)
        SplitAtPoints(cuts, &pieces);
    const int count = pieces.GetChildCount();
    if (count >= 2) {
        // Of the pieces within reach of the pick, the nearest goes (on a tie, the later one).
        int picked = -1;
        float nearest = FLT_MAX;
        for (int k = count - 1; k >= 0; --k) {
            float x = pickX, y = pickY;
            if (pieces.GetChild(k) && pieces.GetChild(k)->HitTest(&x, &y, 5.0f, 0xFFFFFFFFu)) {
                const float d = DistanceFrom(pieces.GetChild(k), pickX, pickY);
                if (picked < 0 || d < nearest) {
                    picked = k;
                    nearest = d;
                }
            }
        }
        if (picked < 0)
            return false;
        for (int k = 0; k < count; ++k) {
            if (k == picked)
                continue;
            CDrawObj* piece = pieces.GetChild(k);
            pieces.SetChild(k, nullptr); // moved into out
            if (piece && out->AddChild(piece) < 0)
                delete piece;
        }
        return true;
    }
    float x = pickX, y = pickY;
    if (const_cast<CDrawPoly*>(this)->HitTest(&x, &y, 5.0f, 0xFFFFFFFFu))
        return true;
    out->AddChildCopy(this);
    return false;
}

// ---------------------------------------------------------------------------------------------
// Merging

bool CDrawPoly::MergeWith(const CDrawObj* other)
{
    if (other == nullptr || m_children.empty())
        return false;
    const int lastIndex = GetChildCount() - 1;
    auto* last = dynamic_cast<CDrawLineBase*>(GetChild(lastIndex));
    if (!(other->m_dwType & DOT_POLY))
        return last != nullptr && last->MergeWith(other);
    const auto* chain = dynamic_cast<const CDrawComposite*>(other);
    if (chain == nullptr || chain->GetChildCount() == 0)
        return false;

    // Either the whole continuation is added or nothing changes: the last element is kept as it
    // was, so that it can be put back when an element is refused.
    std::unique_ptr<CDrawObj> saved(CloneObject(GetChild(lastIndex)));
    int from = 0;
    if (last != nullptr && chain->GetChild(0) != nullptr && last->MergeWith(chain->GetChild(0)))
        from = 1;
    std::vector<CDrawObj*> added;
    bool refused = false;
    for (int k = from; k < chain->GetChildCount(); ++k) {
        const CDrawObj* element = chain->GetChild(k);
        if (element == nullptr)
            continue;
        std::unique_ptr<CDrawObj> copy(CloneObject(element));
        if (!copy || AddChild(copy.get()) < 0) {
            refused = true;
            break;
        }
        added.push_back(copy.release());
    }
    if (!refused)
        return true;
    for (CDrawObj* e : added) {
        const int at = FindChild(e);
        if (at >= 0)
            m_children.erase(m_children.begin() + at);
        delete e;
    }
    if (from == 1 && saved) {
        const int at = FindChild(last);
        if (at >= 0)
            ReplaceChild(at, saved.release(), false);
    }
    return false;
}
