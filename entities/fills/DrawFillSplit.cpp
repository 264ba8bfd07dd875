// The closed outline opened at points (SplitAtPoints) and its area cut by a line into new closed
// outlines (SplitByLine). Neither changes the fill: every piece handed out is a new object.
#include "fills/DrawFill.h"

#include "Rgn.h"
#include "base/BaseHelpers.h"
#include "base/PointList.h"
#include "factory/EntityFactory.h"
#include "lines/DrawPoint.h"
#include "lines/LineHelpers.h"

#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

namespace {

bool WithinDistance(float x0, float y0, float x1, float y1, float tol)
{
    const float dx = x1 - x0, dy = y1 - y0;
    return dx * dx + dy * dy <= tol * tol;
}

// Both coordinates strictly closer than 1.0: the node match of the split.
bool Matches(float x0, float y0, float x1, float y1)
{
    return std::fabs(x1 - x0) < 1.0f && std::fabs(y1 - y0) < 1.0f;
}

// Adds e to out through out's add operation; deletes it when refused. False when refused.
bool HandPart(CDrawComposite* out, CDrawObj* e)
{
    if (out->AddChild(e) < 0) {
        delete e;
        return false;
    }
    return true;
}

// Adds e to the chain: a chain (other than one holding exactly one element that is not a chain
// itself) gives its elements one by one and its empty shell is deleted. False when the chain
// refused an element (which is deleted).
bool AddUnpacked(CDrawPoly* chain, CDrawObj* e)
{
    auto* inner = dynamic_cast<CDrawComposite*>(e);
    if (IsChain(e) && inner && !(inner->GetChildCount() == 1 && !IsChain(inner->GetChild(0)))) {
        bool ok = true;
        inner->SetOwnsChildren(false);
        for (int i = 0; i < inner->GetChildCount(); ++i)
            if (CDrawObj* c = inner->GetChild(i))
                ok = HandPart(chain, c) && ok;
        delete inner;
        return ok;
    }
    return HandPart(chain, e);
}

// angle brought into [low, low + 2π] by whole turns; a value that is not a number stays.
float IntoTurnFrom(float angle, float low)
{
    if (!std::isfinite(angle) || !std::isfinite(low))
        return angle;
    // Far values are first brought near by a remainder, then stepped as the loop would.
    if (std::fabs(angle - low) > 16.0f * kTwoPi)
        angle = low + std::fmod(angle - low, kTwoPi);
    while (angle < low)
        angle += kTwoPi;
    while (angle > low + kTwoPi)
        angle -= kTwoPi;
    return angle;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Opening the outline at points

bool CDrawFill::SplitAtPoints(const CPointList* pts, CDrawComposite* out) const
{
    if (!out)
        return false;
    const int n = GetChildCount();
    if (n == 1)
        return CDrawPoly::SplitAtPoints(pts, out);
    if (!pts || pts->IsEmpty() || n == 0)
        return false;

    if (pts->GetSize() == 1) {
        const FloatPoint p = (*pts)[0];
        int hit = -1;
        for (int i = 0; i < n && hit < 0; ++i) {
            float x = p.x, y = p.y;
            if (GetChild(i) && GetChild(i)->HitTest(&x, &y, 1.0f, 0xFFFFFFFFu))
                hit = i;
        }
        if (hit < 0)
            return false;
        auto chain = std::make_unique<CDrawPoly>();
        auto copyRun = [&](int from, int count) {
            for (int k = 0; k < count; ++k)
                if (const CDrawObj* c = GetChild((from + k) % n))
                    chain->AddChildCopy(c);
        };
        const CDrawObj* element = GetChild(hit);
        const CDrawObj* next = GetChild((hit + 1) % n);
        if (element->GetPointCount() > 0 &&
            WithinDistance(element->GetPointX(0), element->GetPointY(0), p.x, p.y, 1.0f)) {
            copyRun(hit, n);
        } else if (next && next->GetPointCount() > 0 &&
                   WithinDistance(next->GetPointX(0), next->GetPointY(0), p.x, p.y, 1.0f)) {
            copyRun(hit + 1, n);
        } else {
            const CDrawLineBase* line = AsLine(element);
            CDrawComposite halves;
            CPointList at;
            at.AddPointIfApart(p.x, p.y, 0.0f);
            if (!line || !line->SplitAtPoints(&at, &halves) || halves.GetChildCount() < 2)
                return false;
            halves.SetOwnsChildren(false);
            std::unique_ptr<CDrawObj> first(halves.GetChild(0));
            std::unique_ptr<CDrawObj> second(halves.GetChild(1));
            for (int i = 2; i < halves.GetChildCount(); ++i)
                delete halves.GetChild(i);
            AddUnpacked(chain.get(), second.release());
            copyRun(hit + 1, n - 1);
            AddUnpacked(chain.get(), first.release());
        }
        HandPart(out, chain.release());
        return true;
    }

    CDrawComposite pieces;
    if (!CDrawPoly::SplitAtPoints(pts, &pieces) || pieces.GetChildCount() == 0)
        return false;
    pieces.SetOwnsChildren(false);
    std::vector<CDrawObj*> list(pieces.GetChildren().begin(), pieces.GetChildren().end());
    const FloatPoint p0 = (*pts)[0];
    const FloatPoint pLast = (*pts)[pts->GetSize() - 1];
    const CDrawObj* first = GetChild(0);
    const bool startsAtCut = first && first->GetPointCount() > 0 &&
                             (WithinDistance(first->GetPointX(0), first->GetPointY(0), p0.x, p0.y, 1.0f) ||
                              WithinDistance(first->GetPointX(0), first->GetPointY(0), pLast.x, pLast.y, 1.0f));
    // One piece only cannot be two halves of the arc through the start: it goes out as it is.
    if (startsAtCut || list.size() == 1) {
        for (CDrawObj* piece : list)
            HandPart(out, piece);
        return true;
    }
    for (size_t i = 1; i + 1 < list.size(); ++i)
        HandPart(out, list[i]);
    auto wrapped = std::make_unique<CDrawPoly>();
    AddUnpacked(wrapped.get(), list.back());
    AddUnpacked(wrapped.get(), list.front());
    HandPart(out, wrapped.release());
    return true;
}

// ---------------------------------------------------------------------------------------------
// Cutting the area with a line

namespace {

struct SplitNodeRecord {
    float x = 0.0f;
    float y = 0.0f;
    int sA = -1; // the chord whose start made the record
    int eB = -1; // the chord whose end made the record
};

int FindRecord(const std::vector<SplitNodeRecord>& records, FloatPoint p)
{
    for (size_t k = 0; k < records.size(); ++k)
        if (Matches(records[k].x, records[k].y, p.x, p.y))
            return static_cast<int>(k);
    return static_cast<int>(records.size());
}

// Cutting the outline at a node point leaves no piece of 1.0 or less: the cut then falls on the
// end of the element beside the point, up to 1.0 away (a little more for rounding).
constexpr float kArcEndReach = 1.0f + 1e-3f;

// The node an arc of the cut outline starts or ends at: the nearest record within the reach in
// x and in y; the record count when none is.
int ArcEndRecord(const std::vector<SplitNodeRecord>& records, FloatPoint p)
{
    int best = static_cast<int>(records.size());
    float nearest = FLT_MAX;
    for (size_t k = 0; k < records.size(); ++k) {
        const float dx = std::fabs(records[k].x - p.x), dy = std::fabs(records[k].y - p.y);
        if (dx > kArcEndReach || dy > kArcEndReach)
            continue;
        const float d = dx * dx + dy * dy;
        if (d < nearest) {
            nearest = d;
            best = static_cast<int>(k);
        }
    }
    return best;
}

// The element of the outline (inside nested chains) nearest to p among those within tol of it;
// the first on a tie.
void NearestOutlineLeaf(const CDrawObj* e, FloatPoint p, float tol, const CDrawLineBase** best, float* nearest)
{
    if (!e)
        return;
    const auto* chain = IsChain(e) ? dynamic_cast<const CDrawComposite*>(e) : nullptr;
    if (chain && chain->GetChildCount() > 0) {
        for (const CDrawObj* child : chain->GetChildren())
            NearestOutlineLeaf(child, p, tol, best, nearest);
        return;
    }
    float x = p.x, y = p.y;
    const CDrawLineBase* line = AsLine(e);
    if (!line || !const_cast<CDrawObj*>(e)->HitTest(&x, &y, tol, 0xFFFFFFFFu))
        return;
    const float d = DistanceFromCourse(*line, p);
    if (d < *nearest) {
        *nearest = d;
        *best = line;
    }
}

} // namespace

int CDrawFill::SplitByLine(const CDrawObj* cutter, CDrawComposite* out) const
{
    const CDrawLineBase* cut = AsLine(cutter);
    if (!cut || !out)
        return out ? out->GetChildCount() : 0;

    // 1. The temporary region, built as the cached one but never kept.
    float ox = 0.0f, oy = 0.0f;
    GetRegionOrigin(&ox, &oy);
    std::unique_ptr<CRgn> region = BuildRegion(*this, ox, oy);

    // 2. Cut points; the crossing at the outline's start is found at its end again.
    CPointList cuts;
    GetIntersections(cutter, &cuts, 0);
    if (cuts.GetSize() >= 2 &&
        WithinDistance(cuts[0].x, cuts[0].y, cuts[cuts.GetSize() - 1].x, cuts[cuts.GetSize() - 1].y, 1.0f))
        cuts.RemoveAt(cuts.GetSize() - 1);
    if (cuts.GetSize() < 2 || !region)
        return 0;

    // 3. Every cut point exactly on the outline element it lies on: the nearest one. (The first
    // element within reach may be another: beside a dart's mouth the end of a leg lies a millimetre
    // or two from a crossing on the edge, and a point placed on the leg leaves the cutter.)
    for (int i = 0; i < cuts.GetSize(); ++i) {
        const CDrawLineBase* holder = nullptr;
        float nearest = FLT_MAX;
        for (const CDrawObj* child : m_children)
            NearestOutlineLeaf(child, cuts[i], 5.0f, &holder, &nearest);
        if (holder)
            holder->PlacePointOn(&cuts[i].x, &cuts[i].y);
    }

    // 4. Chords: the pieces of the cutter whose midpoints lie inside.
    CDrawComposite pieces;
    cut->SplitAtPoints(&cuts, &pieces);
    pieces.SetOwnsChildren(false);
    std::vector<std::unique_ptr<CDrawObj>> chords;
    for (int i = 0; i < pieces.GetChildCount(); ++i) {
        std::unique_ptr<CDrawObj> piece(pieces.GetChild(i));
        const CDrawLineBase* line = AsLine(piece.get());
        CDrawPoint mid(FLT_MAX, FLT_MAX);
        if (line)
            line->GetMidPoint(&mid);
        const float mx = mid.GetPointX(0) - ox, my = mid.GetPointY(0) - oy;
        const float limit = static_cast<float>(CRgn::kMaxCoord);
        if (std::isfinite(mx) && std::isfinite(my) && std::fabs(mx) <= limit && std::fabs(my) <= limit &&
            piece->GetPointCount() > 0 &&
            region->PtInRegion(static_cast<int>(mx), static_cast<int>(my)))
            chords.push_back(std::move(piece));
    }
    region.reset();

    // 5. Node records, a chord's start before its end.
    std::vector<SplitNodeRecord> records;
    for (size_t i = 0; i < chords.size(); ++i) {
        for (int end = 0; end < 2; ++end) {
            const FloatPoint p = end == 0 ? FirstPointOf(chords[i].get()) : LastPointOf(chords[i].get());
            if (FindRecord(records, p) < static_cast<int>(records.size()))
                continue;
            SplitNodeRecord r{p.x, p.y, -1, -1};
            (end == 0 ? r.sA : r.eB) = static_cast<int>(i);
            records.push_back(r);
        }
    }
    if (records.empty())
        return out->GetChildCount();
    const int recordCount = static_cast<int>(records.size());

    // 6. The outline cut at the node points.
    CPointList nodePoints;
    for (const SplitNodeRecord& r : records)
        nodePoints.AddPointIfApart(r.x, r.y, 1.0f);
    CDrawComposite arcList;
    if (!SplitAtPoints(&nodePoints, &arcList))
        return out->GetChildCount();
    arcList.SetOwnsChildren(false);
    struct Arc {
        std::unique_ptr<CDrawObj> obj;
        bool used = false;
        int start = 0, end = 0;
    };
    std::vector<Arc> arcs;
    for (int i = 0; i < arcList.GetChildCount(); ++i) {
        Arc a;
        a.obj.reset(arcList.GetChild(i));
        if (!a.obj || a.obj->GetPointCount() < 1)
            continue;
        a.start = ArcEndRecord(records, FirstPointOf(a.obj.get()));
        a.end = ArcEndRecord(records, LastPointOf(a.obj.get()));
        arcs.push_back(std::move(a));
    }

    // 7. Regions: from an arc's end along chords and further arcs until the walk comes home. A
    // region that cannot be completed (a node without records or free arcs, an element its chain
    // refuses) is discarded: no open outline leaves as a closed one. Every region gets its own
    // copy of a chord it walks (reversed when walked backward), so no chord is shared between
    // two regions; the chords themselves are deleted at the end.
    auto chordCopy = [&](int i, bool reversed) -> CDrawObj* {
        if (i < 0 || i >= static_cast<int>(chords.size()))
            return nullptr;
        CDrawObj* copy = CloneObject(chords[static_cast<size_t>(i)].get());
        if (copy && reversed)
            copy->ReversePoints();
        return copy;
    };
    auto nextFree = [&](int startNode) -> Arc* {
        for (Arc& a : arcs)
            if (!a.used && (startNode < 0 || a.start == startNode))
                return &a;
        return nullptr;
    };

    for (;;) {
        Arc* p = nextFree(-1);
        if (!p)
            break;
        auto region = std::make_unique<CDrawFill>();
        p->used = true;
        const int home = p->start;
        int r = p->end;
        bool ok = home >= 0 && home < recordCount;
        for (;;) {
            if (!ok || r < 0 || r >= recordCount) {
                ok = false;
                break;
            }
            const SplitNodeRecord& rec = records[static_cast<size_t>(r)];
            bool backward;
            if (rec.sA == -1) {
                backward = true;
            } else if (rec.eB == -1) {
                backward = false;
            } else {
                const CDrawLineBase* arcLine = AsLine(p->obj.get());
                const CDrawLineBase* a2Line = AsLine(chords[static_cast<size_t>(rec.sA)].get());
                const CDrawLineBase* a3Line = AsLine(chords[static_cast<size_t>(rec.eB)].get());
                const float a1 = arcLine ? arcLine->GetEndAngle(p->obj->GetPointCount() - 1) : 0.0f;
                const float a2 = IntoTurnFrom(a2Line->GetEndAngle(0), a1);
                const float a3 =
                    IntoTurnFrom(a3Line->GetEndAngle(chords[static_cast<size_t>(rec.eB)]->GetPointCount() - 1) + kPi, a1);
                backward = a2 - a1 <= a3 - a1;
            }
            CDrawObj* arcObj = p->obj.release();
            ok = AddUnpacked(region.get(), arcObj) && ok;

            int k = r;
            if (backward) {
                while (k >= 0 && records[static_cast<size_t>(k)].eB != -1) {
                    CDrawObj* c = chordCopy(records[static_cast<size_t>(k)].eB, true);
                    ok = c && HandPart(region.get(), c) && ok;
                    --k;
                }
            } else {
                while (k < recordCount && records[static_cast<size_t>(k)].sA != -1) {
                    CDrawObj* c = chordCopy(records[static_cast<size_t>(k)].sA, false);
                    ok = c && HandPart(region.get(), c) && ok;
                    ++k;
                }
            }
            if (k == home) {
                break;
            }
            Arc* next = k >= 0 && k < recordCount ? nextFree(k) : nullptr;
            if (!next) {
                ok = false;
                break;
            }
            next->used = true;
            p = next;
            r = next->end;
        }
        if (ok) {
            region->m_dwState |= DOS_VALID;
            HandPart(out, region.release());
        }
    }

    return out->GetChildCount();
}
