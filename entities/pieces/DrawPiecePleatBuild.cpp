// Making one open pleat on a line across a pattern piece: the outline is cut where the line
// crosses it, the part beyond the line (the moved side) is shifted, or turned about the point
// where the two pleat edges meet, by the two pleat amounts, the opened strip is filled with fold
// lines, and the top and bottom edge of the strip are built in the shape the edge takes when the
// pleat is folded, spliced into the outline and tied to a new pleat record by its relations.
//
// Terms: the top end is the crossing nearer the line's start, the bottom end the other; the fixed
// side (A) is the part of the outline from the top end to the bottom end in outline order, the
// moved side (B) the rest. L0 runs from the top end to the bottom end, L1 is where L0 lies on the
// moved side once it has moved; W1 and W2 are the widths of the strip at the top and the bottom.
//
// The construction runs on a copy of the piece, which takes the piece's place only when the pleat
// has been made: a pleat that cannot be made leaves the piece (and the line) as they were.
#include "pieces/DrawPiece.h"

#include "Deliverable.h"
#include "MessageBox.h"
#include "arcs/DrawArc.h"
#include "base/BaseHelpers.h"
#include "base/EntityRelationTable.h"
#include "base/PointList.h"
#include "chains/DrawPoly.h"
#include "factory/EntityFactory.h"
#include "fills/DrawFill.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawLineBase.h"
#include "lines/DrawPoint.h"
#include "pieces/DrawPleat.h"
#include "pieces/PleatSupport.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace pleat_support;

namespace {

// The crossings of a and b, repeats closer than 1.0 left out.
CPointList DistinctCrossings(const CDrawObj* a, const CDrawObj* b, int mode)
{
    CPointList raw, out;
    const CDrawLineBase* line = AsLine(a);
    if (line && b)
        line->GetIntersections(b, &raw, mode);
    for (int i = 0; i < raw.GetSize(); ++i) {
        bool near = false;
        for (int k = 0; k < out.GetSize() && !near; ++k)
            near = Dist(raw[i], out[k]) < 1.0f;
        if (!near)
            out.Add(raw[i]);
    }
    return out;
}

float LengthOf(const CDrawObj* e)
{
    const CDrawLineBase* line = AsLine(e);
    return line ? line->GetLength(nullptr, false) : 0.0f;
}

// The innermost first (or last) child of a chain; e itself otherwise.
const CDrawObj* InnermostEnd(const CDrawObj* e, bool last)
{
    while (e && (e->m_dwType & DOT_COMPOSITE)) {
        const auto* group = dynamic_cast<const CDrawComposite*>(e);
        if (!group || group->GetChildCount() == 0)
            break;
        e = group->GetChild(last ? group->GetChildCount() - 1 : 0);
    }
    return e;
}

FloatPoint MidPoint(const CDrawObj* e)
{
    CDrawPoint mid(e->GetPointX(0), e->GetPointY(0));
    if (const CDrawLineBase* line = AsLine(e))
        line->GetMidPoint(&mid);
    return {mid.GetPointX(0), mid.GetPointY(0)};
}

bool FillHolds(CDrawFill& region, FloatPoint p)
{
    CDrawPoint pt(p.x, p.y);
    return region.ContainsPoint(&pt);
}

// An angle brought into [0, π] by steps of π.
double IntoHalfTurn(double a)
{
    if (!std::isfinite(a))
        return a;
    a = std::fmod(a, kPiDouble);
    if (a < 0.0)
        a += kPiDouble;
    return a;
}

// The outline position of the element a member of a side was cut from: the first element that
// holds the member's midpoint. A piece lies on its own element, while an element shorter than
// twice the tolerance has its midpoint within 1.0 of its neighbours too; so the element holding
// the point closely is taken first, and an element holding it within 1.0 only when none does
// (a piece of a curve may lie a little off the curve it came from). -1 when none holds it.
int HolderOf(const CDrawFill* outline, FloatPoint p)
{
    const CDrawPoint pt(p.x, p.y);
    for (const float tol : {0.05f, 1.0f})
        for (int i = 0; i < outline->GetChildCount(); ++i)
            if (CDrawObj* e = outline->GetChild(i); e && e->HitTestPointObj(&pt, tol, -1))
                return i;
    return -1;
}

bool TouchesPoint(const CDrawObj* e, FloatPoint p)
{
    const CDrawPoint pt(p.x, p.y);
    return e && const_cast<CDrawObj*>(e)->HitTestPointObj(&pt, 1.0f, -1) != nullptr;
}

// The chain's first member that holds the point.
bool ChainMemberHolds(const CDrawObj* e, FloatPoint p)
{
    const auto* chain = (e && (e->m_dwType & DOT_POLY)) ? dynamic_cast<const CDrawPoly*>(e) : nullptr;
    if (!chain)
        return false;
    for (const CDrawObj* child : chain->GetChildren())
        if (TouchesPoint(child, p))
            return true;
    return false;
}

// Shift by d, then turn about c by angle: the move of the moved side.
struct PleatMotion {
    float dx = 0.0f, dy = 0.0f;
    FloatPoint c{};
    float angle = 0.0f;
    void Apply(CDrawObj* e) const
    {
        e->Offset(dx, dy);
        e->Rotate(c.x, c.y, angle);
    }
};

// Where the programs' builds of the pleat maker decide differently, all in one place: the
// pattern program's, the grading library's and the one the grading and marker programs share.
struct PleatRules {
    bool ownSearch = false;        // the crossed elements element by element, no amount compared
    float foldPointsApart = 0.1f;  // the division points kept this far apart
    bool linesBySide = false;      // inner lines move by their side of the pleat line
    bool pointsStay = false;       // inner point entities stay where they are
    bool markOnFoldsOnly = false;  // the fold mark ends on the fold lines it meets, extended
    bool turnElements = true;      // the outline's elements turned to run on, at the end
};

PleatRules RulesOfThisBuild()
{
    PleatRules r;
    switch (CurrentDeliverable()) {
    case Deliverable::Velmora:
        break;
    case Deliverable::Gradlib:
        r.foldPointsApart = 1.0f;
        r.pointsStay = true;
        break;
    case Deliverable::Gradora:
    case Deliverable::Layora:
        r.ownSearch = true;
        r.foldPointsApart = 1.0f;
        r.linesBySide = true;
        r.pointsStay = true;
        r.markOnFoldsOnly = true;
        r.turnElements = false;
        break;
    }
    return r;
}

struct Build {
    Build(CDrawPiece& p, CDrawObj* l, float u, float lo, int f) : piece(p), line(l), upper(u), lower(lo), flags(f) {}
    const PleatRules rules = RulesOfThisBuild();
    CDrawPiece& piece;
    CDrawObj* line;
    float upper, lower;
    int flags;
    int crossingCount = 0; // of the line with the outline, repeats left out

    // Working geometry.
    FloatPoint p1{}, p2{};   // first and last crossing
    FloatPoint p1e{}, p2e{}; // the exact end points on E1 and E2
    int e1 = -1, e2 = -1;    // outline positions of the end elements
    bool topJoint = false, bottomJoint = false;
    std::unique_ptr<CDrawLineBase> lin;
    std::unique_ptr<CDrawPoly> sideA, sideB;
    std::unique_ptr<CDrawFill> regionB;
    int holdA0 = -1, holdA1 = -1, holdB0 = -1, holdB1 = -1; // holders of first/last members
    FloatPoint m1{}, m2{};
    PleatMotion motion;
    int sideOfB = 0; // the side of Lin on which the moved side lies
    bool hasTop = true, hasBottom = true;
    std::vector<FloatPoint> T, B;
    std::unique_ptr<CDrawComposite> K;
    std::unique_ptr<CDrawPoly> seg1, seg2;
};

CDrawLine Segment(FloatPoint a, FloatPoint b) { return CDrawLine(a.x, a.y, b.x, b.y); }

// Appends e to the chain, turned so that it runs on from the chain's last point. The pieces of
// the segments across a narrow strip are shorter than the 1.0 within which the chain's own
// joining takes two ends for meeting: that joining could turn such a piece the wrong way, and it
// takes a segment whose ends have come within 1.0 of each other for a closed chain and refuses
// the rest of it. The pieces are made end to end, so the nearer end is the one that meets.
void AppendRunningOn(CDrawPoly* chain, CDrawObj* e)
{
    if (chain->GetChildCount() > 0) {
        const FloatPoint end = Last(chain);
        if (Dist(Last(e), end) < Dist(First(e), end))
            e->ReversePoints();
    }
    chain->CDrawComposite::AddChild(e);
}

// AppendRunningOn of a copy of e.
void AppendCopyRunningOn(CDrawPoly* chain, const CDrawObj* e)
{
    if (CDrawObj* copy = CloneObject(e))
        AppendRunningOn(chain, copy);
}

// Step 9: the one crossing of a circle about an end of the moved side with that side. Crossings
// count within 1.0 of a line's bounds, so a circle narrower than 1.0 about the side's end point
// also meets the side's last line where it would run on beyond that end: a second crossing that
// does not lie on the side is left out.
bool CircleCrossesOnce(CDrawPoly& side, const CDrawArc& circle, FloatPoint* q)
{
    CPointList c = DistinctCrossings(&side, &circle, 0);
    if (c.GetSize() > 1) {
        CPointList on;
        for (int i = 0; i < c.GetSize(); ++i) {
            const CDrawPoint pt(c[i].x, c[i].y);
            if (side.HitTestPointObj(&pt, 0.05f, -1))
                on.Add(c[i]);
        }
        c = on;
    }
    if (c.GetSize() != 1)
        return false;
    *q = c[0];
    return true;
}

// Step 3: the end elements and the exact end points; false to give up (a message may have been
// shown). The grading and marker programs find them by their own rule (FindLaidEnds).
bool FindEnds(Build& b, const CDrawObj* L)
{
    const CDrawFill* outline = b.piece.m_pOutline;
    const FloatPoint lStart = First(L), lEnd = Last(L);
    for (int i = 0; i < outline->GetChildCount(); ++i) {
        const CDrawObj* e = outline->GetChild(i);
        if (!e)
            continue;
        const CPointList c = DistinctCrossings(e, L, 0);
        const float len = LengthOf(e);
        if (c.GetSize() == 1) {
            if (Dist(c[0], b.p1) < 1.0f) {
                if (len < b.upper) {
                    ShowMessageBox("上褶量超过边线长度");
                    return false;
                }
                if (b.e1 < 0)
                    b.e1 = i;
                else
                    b.topJoint = true;
                b.p1e = c[0];
            } else if (Dist(c[0], b.p2) < 1.0f) {
                if (len < b.lower) {
                    ShowMessageBox("下褶量超过边线长度");
                    return false;
                }
                if (b.e2 < 0)
                    b.e2 = i;
                else
                    b.bottomJoint = true;
                b.p2e = c[0];
            }
        } else if (c.GetSize() == 2) {
            if (len < b.upper) {
                ShowMessageBox("褶打开量超过边线长度");
                return false;
            }
            const bool nearC = [&] {
                auto near = [&](FloatPoint p) { return Dist(p, c[0]) < 1.0f || Dist(p, c[1]) < 1.0f; };
                return near(b.p1) && near(b.p2);
            }();
            if (b.crossingCount == 2 || nearC) {
                // Both ends on e: not across a dart's legs.
                if (b.piece.m_pRelations)
                    for (int r = 0; r < b.piece.m_pRelations->GetCount(); ++r) {
                        CDrawObj *x = nullptr, *y = nullptr;
                        int code = 0;
                        b.piece.m_pRelations->GetAt(r, &x, &y, &code, nullptr);
                        if (code != PRT_DART_EDGE || (x != e && y != e))
                            continue;
                        const CDrawObj* dart = x == e ? y : x;
                        const CDrawObj* legs = b.piece.GetDartSidePartner(dart);
                        if (legs && DistinctCrossings(legs, L, 0).GetSize() == 2)
                            return false;
                    }
                b.e1 = b.e2 = i;
                const bool firstNearStart = Dist(c[0], lStart) < Dist(c[0], lEnd);
                b.p1e = firstNearStart ? c[0] : c[1];
                b.p2e = firstNearStart ? c[1] : c[0];
                return true;
            }
            auto pick = [&](FloatPoint p, FloatPoint* out) {
                if (Dist(p, c[0]) < 1.0f) {
                    *out = c[0];
                    return true;
                }
                if (Dist(p, c[1]) < 1.0f) {
                    *out = c[1];
                    return true;
                }
                return false;
            };
            if (pick(b.p1, &b.p1e)) {
                b.e1 = i;
                if (b.e2 >= 0)
                    return true;
            }
            if (pick(b.p2, &b.p2e)) {
                b.e2 = i;
                if (b.e1 >= 0)
                    return true;
            }
        } else if (c.GetSize() > 2) {
            return false;
        }
    }
    return b.e1 >= 0 && b.e2 >= 0;
}

// Step 3 of the grading and marker programs: element by element, a single crossing is the start
// when the pleat line's last point lies farther from it than its first point (a tie makes it the
// end), a later one near the same end taking its place, until the pair is complete; an element
// crossed twice gives both ends; one crossed more often, or a pair never completed, gives up.
// Nothing is compared with the amounts, and no message is shown.
bool FindLaidEnds(Build& b, const CDrawObj* L)
{
    const CDrawFill* outline = b.piece.m_pOutline;
    const FloatPoint lStart = First(L), lEnd = Last(L);
    auto startsNearer = [&](FloatPoint x) { return Dist(x, lEnd) > Dist(x, lStart); };
    for (int i = 0; i < outline->GetChildCount(); ++i) {
        const CDrawObj* e = outline->GetChild(i);
        if (!e)
            continue;
        const CPointList c = DistinctCrossings(e, L, 0);
        if (c.GetSize() == 1) {
            if (startsNearer(c[0])) {
                b.e1 = i;
                b.p1e = c[0];
                if (b.e2 >= 0)
                    return true;
            } else {
                b.e2 = i;
                b.p2e = c[0];
                if (b.e1 >= 0)
                    return true;
            }
        } else if (c.GetSize() == 2) {
            b.e1 = b.e2 = i;
            const bool firstIsStart = startsNearer(c[0]);
            b.p1e = firstIsStart ? c[0] : c[1];
            b.p2e = firstIsStart ? c[1] : c[0];
            return true;
        } else if (c.GetSize() > 2) {
            return false;
        }
    }
    return false;
}

// Step 10: the dividing points on W1 and W2.
bool DividingPoints(Build& b, int n)
{
    const CDrawLine w1 = Segment(b.p1e, b.m1), w2 = Segment(b.p2e, b.m2);
    const float lw1 = Dist(b.p1e, b.m1), lw2 = Dist(b.p2e, b.m2);
    const float d = b.upper - b.lower;
    const float apart = b.rules.foldPointsApart;
    CPointList t, bl;
    t.AddPointIfApart(b.p1e.x, b.p1e.y, 0.1f);
    bl.AddPointIfApart(b.p2e.x, b.p2e.y, 0.1f);
    if (0.02f * lw1 > std::fabs(d) && 0.02f * lw2 > std::fabs(d)) {
        for (int k = 1; k < n; ++k) {
            const float f = static_cast<float>(k) / static_cast<float>(n);
            t.AddPointIfApart(b.p1e.x + f * (b.m1.x - b.p1e.x), b.p1e.y + f * (b.m1.y - b.p1e.y), apart);
            bl.AddPointIfApart(b.p2e.x + f * (b.m2.x - b.p2e.x), b.p2e.y + f * (b.m2.y - b.p2e.y), apart);
        }
    } else {
        const CDrawLine l0 = Segment(b.p1e, b.p2e), l1 = Segment(b.m1, b.m2);
        const CPointList x = DistinctCrossings(&l0, &l1, 3);
        if (x.GetSize() < 1)
            return false;
        const float g = l0.GetAngle(&l1, nullptr);
        if (!std::isfinite(g) || g == CDrawLineBase::kNoAngle)
            return false;
        const FloatPoint towards = b.hasBottom ? b.p2e : b.p1e;
        const float len = Dist(x[0], towards);
        if (len < 0.01f)
            return false;
        CDrawLine ray(x[0].x, x[0].y, x[0].x + (towards.x - x[0].x) / len * 10000.0f,
                      x[0].y + (towards.y - x[0].y) / len * 10000.0f);
        for (int k = 1; k < n; ++k) {
            ray.Rotate(x[0].x, x[0].y, -g / static_cast<float>(n));
            // An end without a segment keeps its single point: every fold line meets there.
            FloatPoint pt = b.p1e, pb = b.p2e;
            if (b.hasTop) {
                const CPointList c = DistinctCrossings(&ray, &w1, 0);
                if (c.GetSize() < 1)
                    return false;
                pt = c[0];
            }
            if (b.hasBottom) {
                const CPointList c = DistinctCrossings(&ray, &w2, 0);
                if (c.GetSize() < 1)
                    return false;
                pb = c[0];
            }
            t.AddPointIfApart(pt.x, pt.y, apart);
            bl.AddPointIfApart(pb.x, pb.y, apart);
        }
    }
    t.AddPointIfApart(b.m1.x, b.m1.y, apart);
    bl.AddPointIfApart(b.m2.x, b.m2.y, apart);
    b.T.assign(t.GetData(), t.GetData() + t.GetSize());
    b.B.assign(bl.GetData(), bl.GetData() + bl.GetSize());
    if ((b.hasTop && static_cast<int>(b.T.size()) != n + 1) || (b.hasBottom && static_cast<int>(b.B.size()) != n + 1))
        return false;
    return true;
}

FloatPoint TopAt(const Build& b, int k) { return b.hasTop ? b.T[static_cast<size_t>(k)] : b.p1e; }
FloatPoint BottomAt(const Build& b, int k) { return b.hasBottom ? b.B[static_cast<size_t>(k)] : b.p2e; }

// A piece cut where it meets the fold line, keeping the part from its start.
std::unique_ptr<CDrawObj> TrimAt(const CDrawObj* piece, const CDrawLine& fold)
{
    const CDrawLineBase* line = AsLine(piece);
    return std::unique_ptr<CDrawObj>(line ? line->MakeCopyEndingAt(&fold) : nullptr);
}

// The segments grown from the L0 side: pieces start as copies of side A's first (top) and last
// (bottom) member reflected about L0, are trimmed at fold line 1 and then reflected about fold
// lines 1 … last - 1.
bool GrowFromL0(Build& b, int last, std::unique_ptr<CDrawObj>* top, std::unique_ptr<CDrawObj>* bottom)
{
    const CDrawLine fold1 = Segment(TopAt(b, 1), BottomAt(b, 1));
    if (b.hasTop) {
        std::unique_ptr<CDrawObj> p(CloneObject(InnermostEnd(b.sideA->GetChild(0), false)));
        if (!p || !p->MirrorAboutLine(b.p1e.x, b.p1e.y, b.p2e.x, b.p2e.y))
            return false;
        *top = TrimAt(p.get(), fold1);
        if (!*top)
            return false;
        AppendCopyRunningOn(b.seg1.get(), top->get());
    }
    if (b.hasBottom) {
        std::unique_ptr<CDrawObj> p(CloneObject(InnermostEnd(b.sideA->GetChild(b.sideA->GetChildCount() - 1), true)));
        if (!p || !p->MirrorAboutLine(b.p1e.x, b.p1e.y, b.p2e.x, b.p2e.y))
            return false;
        p->ReversePoints();
        *bottom = TrimAt(p.get(), fold1);
        if (!*bottom)
            return false;
        AppendCopyRunningOn(b.seg2.get(), bottom->get());
    }
    for (int k = 1; k < last; ++k) {
        const FloatPoint a = TopAt(b, k), c = BottomAt(b, k);
        for (auto* p : {top, bottom}) {
            if (!*p)
                continue;
            if (!(*p)->MirrorAboutLine(a.x, a.y, c.x, c.y))
                return false;
            (*p)->ReversePoints();
            AppendCopyRunningOn((p == top ? b.seg1 : b.seg2).get(), p->get());
        }
    }
    return true;
}

// The pieces grown from the L1 side: copies of side B's last (top, reversed) and first (bottom)
// member reflected about L1, trimmed at fold line n - 1 and reflected about fold lines n - 1 down
// to `down`; each piece in the order made.
bool GrowFromL1(Build& b, int n, int down, std::vector<std::unique_ptr<CDrawObj>>* tops,
                std::vector<std::unique_ptr<CDrawObj>>* bottoms)
{
    const CDrawLine foldLast = Segment(TopAt(b, n - 1), BottomAt(b, n - 1));
    std::unique_ptr<CDrawObj> top, bottom;
    if (b.hasTop) {
        std::unique_ptr<CDrawObj> p(CloneObject(InnermostEnd(b.sideB->GetChild(b.sideB->GetChildCount() - 1), true)));
        if (!p || !p->MirrorAboutLine(b.m1.x, b.m1.y, b.m2.x, b.m2.y))
            return false;
        p->ReversePoints();
        top = TrimAt(p.get(), foldLast);
        if (!top)
            return false;
        tops->emplace_back(CloneObject(top.get()));
    }
    if (b.hasBottom) {
        std::unique_ptr<CDrawObj> p(CloneObject(InnermostEnd(b.sideB->GetChild(0), false)));
        if (!p || !p->MirrorAboutLine(b.m1.x, b.m1.y, b.m2.x, b.m2.y))
            return false;
        bottom = TrimAt(p.get(), foldLast);
        if (!bottom)
            return false;
        bottoms->emplace_back(CloneObject(bottom.get()));
    }
    for (int k = n - 1; k >= down; --k) {
        const FloatPoint a = TopAt(b, k), c = BottomAt(b, k);
        for (auto* p : {&top, &bottom}) {
            if (!*p)
                continue;
            if (!(*p)->MirrorAboutLine(a.x, a.y, c.x, c.y))
                return false;
            (*p)->ReversePoints();
            (p == &top ? tops : bottoms)->emplace_back(CloneObject(p->get()));
        }
    }
    return true;
}

// The first point of member j of the segment, or the end point for an end without one.
FloatPoint SegmentStart(const CDrawPoly* seg, int j, FloatPoint none)
{
    if (!seg || j < 0 || j >= seg->GetChildCount() || !seg->GetChild(j))
        return none;
    return First(seg->GetChild(j));
}

// Step 12: the fold lines and the segments.
bool FoldLinesAndSegments(Build& b, int n)
{
    const int kind = std::min(b.flags & 7, 4);
    b.K = std::make_unique<CDrawComposite>();
    if (b.hasTop)
        b.seg1 = std::make_unique<CDrawPoly>();
    if (b.hasBottom)
        b.seg2 = std::make_unique<CDrawPoly>();
    b.K->AddChild(new CDrawLine(b.p1e.x, b.p1e.y, b.p2e.x, b.p2e.y));
    auto addFold = [&](FloatPoint a, FloatPoint c) { b.K->AddChild(new CDrawLine(a.x, a.y, c.x, c.y)); };
    const CDrawPoly* along = b.hasTop ? b.seg1.get() : b.seg2.get();

    if (kind == 2) {
        std::unique_ptr<CDrawObj> top, bottom;
        if (!GrowFromL0(b, n, &top, &bottom))
            return false;
        for (int j = 1; j < n; ++j)
            addFold(SegmentStart(b.seg1.get(), j, b.p1e), SegmentStart(b.seg2.get(), j, b.p2e));
        addFold(b.m1, b.m2);
    } else if (kind == 3) {
        std::vector<std::unique_ptr<CDrawObj>> tops, bottoms;
        if (!GrowFromL1(b, n, 1, &tops, &bottoms))
            return false;
        for (auto& p : tops)
            AppendCopyRunningOn(b.seg1.get(), p.get());
        for (auto& p : bottoms)
            AppendCopyRunningOn(b.seg2.get(), p.get());
        for (int j = along->GetChildCount() - 1; j >= 0; --j)
            addFold(SegmentStart(b.seg1.get(), j, b.p1e), SegmentStart(b.seg2.get(), j, b.p2e));
    } else {
        const int half = n / 2;
        std::unique_ptr<CDrawObj> top, bottom;
        std::vector<std::unique_ptr<CDrawObj>> tops, bottoms;
        if (!GrowFromL0(b, half, &top, &bottom) || !GrowFromL1(b, n, half + 1, &tops, &bottoms))
            return false;
        for (auto it = tops.rbegin(); it != tops.rend(); ++it)
            AppendCopyRunningOn(b.seg1.get(), it->get());
        for (auto it = bottoms.rbegin(); it != bottoms.rend(); ++it)
            AppendCopyRunningOn(b.seg2.get(), it->get());
        for (int j = 1; j < along->GetChildCount(); ++j)
            addFold(SegmentStart(b.seg1.get(), j, b.p1e), SegmentStart(b.seg2.get(), j, b.p2e));
        addFold(b.m1, b.m2);
    }
    return b.K->GetChildCount() == n + 1;
}

// Step 11: inner members on the moved side move with it; a line across the pleat line is split
// and bridged across the strip.
void MoveInnerMembers(Build& b)
{
    CDrawPiece& piece = b.piece;
    if (!piece.m_pInner)
        return;
    const std::vector<CDrawObj*> members(piece.m_pInner->m_children.begin(), piece.m_pInner->m_children.end());
    for (CDrawObj* m : members) {
        if (!m)
            continue;
        if (m->m_dwType & DOT_LINEBASE) {
            const CPointList c = DistinctCrossings(b.lin.get(), m, 0);
            if (c.GetSize() == 0) {
                // The grading and marker programs move a line on the moving side of the pleat
                // line's segment; the others one whose middle lies in the moving half.
                if (b.rules.linesBySide ? b.lin->GetSideOf(m) == b.sideOfB
                                       : FillHolds(*b.regionB, MidPoint(InnermostEnd(m, false))))
                    b.motion.Apply(m);
                continue;
            }
            CDrawComposite pieces;
            const CDrawLineBase* line = AsLine(m);
            if (!line->SplitAtPoints(&c, &pieces) || pieces.GetChildCount() != 2) {
                if (b.lin->GetSideOf(m) == b.sideOfB)
                    b.motion.Apply(m);
                continue;
            }
            CDrawObj* first = pieces.GetChild(0);
            CDrawObj* second = pieces.GetChild(1);
            if (FillHolds(*b.regionB, MidPoint(first)))
                b.motion.Apply(first);
            else if (FillHolds(*b.regionB, MidPoint(second)))
                b.motion.Apply(second);
            auto* chain = new CDrawPoly;
            auto addPiece = [&](const CDrawObj* p) {
                if (p->m_dwType & DOT_POLY)
                    chain->AppendEntity(p);
                else
                    chain->AddChildCopy(p);
            };
            addPiece(first);
            chain->AddChild(new CDrawLine(Last(first).x, Last(first).y, First(second).x, First(second).y));
            addPiece(second);
            if (m->m_dwType & DOT_MIRRORED)
                chain->m_dwType |= DOT_MIRRORED;
            piece.ReplaceEntity(m, chain, true);
            delete m;
        } else if ((m->m_dwType & DOT_POINT) && !b.rules.pointsStay) {
            const FloatPoint p = First(m);
            if (!TouchesPoint(b.lin.get(), p) && FillHolds(*b.regionB, p))
                b.motion.Apply(m);
        }
    }
}

// Step 15: the pleat mark line, trimmed to the strip.
CDrawLine* MakeMarkLine(CDrawPiece& piece, const CDrawComposite* K, int kind, const PleatRules& rules)
{
    const int count = K->GetChildCount();
    const CDrawObj* firstChild = K->GetChild(0);
    const CDrawObj* lastChild = K->GetChild(count - 1);
    const CDrawObj* middle = K->GetChild((count - 1) / 2);
    auto mark = std::make_unique<CDrawLine>();
    if (kind == 2) {
        const FloatPoint a = MidPoint(firstChild), c = MidPoint(lastChild);
        mark->SetLine(a.x, a.y, c.x, c.y);
        mark->Rotate(a.x, a.y, static_cast<float>(kPiDouble / 4.0));
    } else {
        // 40.0 either side of the middle line's midpoint, square to it.
        const FloatPoint mid = MidPoint(middle);
        const FloatPoint s = First(middle), e = Last(middle);
        const float len = Dist(s, e);
        if (len < 0.01f)
            return nullptr;
        const FloatPoint far{mid.x - (e.y - s.y) / len * 40.0f, mid.y + (e.x - s.x) / len * 40.0f};
        mark->SetLine(2.0f * mid.x - far.x, 2.0f * mid.y - far.y, far.x, far.y);
        mark->Rotate(mid.x, mid.y, static_cast<float>(kPiDouble / 4.0));
    }
    if (rules.markOnFoldsOnly) {
        // The grading and marker programs end the turned line where it, extended, meets the first
        // fold line and then the last one, and look no further: with a crossing missing it keeps
        // its ends.
        CPointList ends;
        mark->GetIntersections(firstChild, &ends, 1);
        mark->GetIntersections(lastChild, &ends, 1);
        if (ends.GetSize() >= 2) {
            mark->SetPoint(0, ends[0].x, ends[0].y);
            mark->SetPoint(1, ends[1].x, ends[1].y);
        }
        return mark.release();
    }
    const CPointList onFirst = DistinctCrossings(mark.get(), firstChild, 0);
    const CPointList onLast = DistinctCrossings(mark.get(), lastChild, 0);
    auto runOverOutline = [&](int end) {
        CPointList c;
        piece.GetIntersections(mark.get(), &c, 2);
        const FloatPoint keep = end == 1 ? Last(mark.get()) : First(mark.get());
        for (int i = 0; i < c.GetSize(); ++i) {
            mark->SetPoint(end, c[i].x, c[i].y);
            if (DistinctCrossings(mark.get(), middle, 0).GetSize() > 0)
                return;
        }
        mark->SetPoint(end, keep.x, keep.y);
    };
    if (onFirst.GetSize() > 0) {
        mark->SetPoint(0, onFirst[0].x, onFirst[0].y);
        const CPointList last2 = DistinctCrossings(mark.get(), lastChild, 0);
        if (last2.GetSize() > 0)
            mark->SetPoint(1, last2[0].x, last2[0].y);
        else
            runOverOutline(1);
    } else if (onLast.GetSize() > 0) {
        mark->SetPoint(1, onLast[0].x, onLast[0].y);
        runOverOutline(0);
    } else {
        CPointList c;
        piece.GetIntersections(mark.get(), &c, 0);
        CDrawComposite pieces;
        if (c.GetSize() > 0 && mark->SplitAtPoints(&c, &pieces))
            for (CDrawObj* p : pieces.GetChildren()) {
                const FloatPoint mid = MidPoint(p);
                const CDrawPoint pt(mid.x, mid.y);
                if (p && (p->m_dwType & DOT_LINE) && piece.IsInsideOutline(&pt, false) && LengthOf(p) > 1.0f) {
                    mark.reset(new CDrawLine(*dynamic_cast<CDrawLine*>(p)));
                    break;
                }
            }
    }
    return mark.release();
}

// Places copies of whole outline elements: each outline element at a position in `moved` is
// replaced by a copy moved by the motion (its chain members' relations moving with it).
void ReplaceMovedElements(CDrawPiece& piece, const std::vector<CDrawObj*>& olds, const PleatMotion& motion)
{
    for (CDrawObj* old : olds) {
        CDrawObj* copy = CloneObject(old);
        if (!copy)
            continue;
        motion.Apply(copy);
        // The members' rows move first: the replacement drops rows left in the old chain.
        if ((old->m_dwType & DOT_POLY) && (copy->m_dwType & DOT_POLY))
            piece.ReplaceChainMembers(dynamic_cast<CDrawPoly*>(old), dynamic_cast<CDrawPoly*>(copy));
        piece.ReplaceEntity(old, copy, false);
        delete old;
    }
}

// Step 16: every element runs on from the one before it.
void TidyOutline(CDrawFill* outline, int e1, int e2)
{
    const int n = outline->GetChildCount();
    int start = -1;
    for (int i = 0; i < n && start < 0; ++i)
        if (i != e1 && i != e2)
            start = i;
    if (start < 0)
        return;
    for (int i = start + 1; i < n; ++i) {
        CDrawObj* prev = outline->GetChild(i - 1);
        CDrawObj* e = outline->GetChild(i);
        if (prev && e && Dist(First(e), Last(prev)) >= 1.0f)
            e->ReversePoints();
    }
    for (int i = start - 1; i >= 0; --i) {
        CDrawObj* next = outline->GetChild(i + 1);
        CDrawObj* e = outline->GetChild(i);
        if (next && e && Dist(Last(e), First(next)) >= 1.0f)
            e->ReversePoints();
    }
}

} // namespace

// The whole construction on the working piece; the new record, or null.
CDrawPleat* pleat_support::ConstructPleat(CDrawPiece& piece, CDrawObj* L, float upper, float lower, int flags, CDrawPoint* sidePoint,
                      bool useSide)
{
    Build b(piece, L, upper, lower, flags);
    const int n = (flags & 6) * (flags >> PLEAT_COUNT_SHIFT);

    // 1. The crossings with the outline.
    const CPointList crossings = DistinctCrossings(piece.m_pOutline, L, 0);
    if (crossings.GetSize() < 2)
        return nullptr;
    const CDrawLineBase* lineL = AsLine(L);
    const FloatPoint c0 = crossings[0], cn = crossings[crossings.GetSize() - 1];
    const float l0 = lineL->LengthToXY(c0.x, c0.y, 1), ln = lineL->LengthToXY(cn.x, cn.y, 1);
    b.p1 = l0 < ln ? c0 : cn;
    b.p2 = l0 < ln ? cn : c0;

    // 2. The record's values.
    const bool inner = piece.IsInnerEntity(L);
    const bool mirrored = (L->m_dwType & DOT_MIRRORED) != 0;
    if (useSide && sidePoint && lineL->GetSideOf(sidePoint) == -1)
        b.flags |= PLEAT_FOLD_SIDE;

    // 3. The end elements.
    b.crossingCount = crossings.GetSize();
    if (!(b.rules.ownSearch ? FindLaidEnds(b, L) : FindEnds(b, L)))
        return nullptr;

    // 4. Split the outline and the line.
    piece.NumberParts();
    CPointList at;
    at.Add(b.p1e);
    at.AddPointIfApart(b.p2e.x, b.p2e.y, 1.0f);
    if (at.GetSize() != 2)
        return nullptr;
    CDrawComposite parts;
    if (!piece.m_pOutline->SplitAtPoints(&at, &parts) || parts.GetChildCount() != 2)
        return nullptr;
    CDrawComposite linePieces;
    lineL->SplitAtPoints(&at, &linePieces);
    const int lp = linePieces.GetChildCount();
    if (lp == 0)
        return nullptr;
    const CDrawObj* linSource = linePieces.GetChild(0);
    if (lp == 3)
        linSource = linePieces.GetChild(1);
    else if (lp == 2 && Dist(First(linePieces.GetChild(0)), b.p1e) >= 1.0f)
        linSource = linePieces.GetChild(1);
    b.lin.reset(dynamic_cast<CDrawLineBase*>(CloneObject(linSource)));
    if (!b.lin)
        return nullptr;
    if (inner)
        piece.RemoveEntity(L, true);

    // 5. The two sides and the moved side's region.
    const bool firstIsA = Dist(First(parts.GetChild(0)), b.p1e) < 1.0f;
    b.sideA = std::make_unique<CDrawPoly>();
    b.sideB = std::make_unique<CDrawPoly>();
    b.sideA->AppendEntity(parts.GetChild(firstIsA ? 0 : 1));
    b.sideB->AppendEntity(parts.GetChild(firstIsA ? 1 : 0));
    if (b.sideA->GetChildCount() == 0 || b.sideB->GetChildCount() == 0)
        return nullptr;
    b.regionB = std::make_unique<CDrawFill>();
    b.regionB->AppendEntity(b.sideB.get());
    b.regionB->AddChildCopy(b.lin.get());
    const CDrawFill* outline = piece.m_pOutline;
    const int nA = b.sideA->GetChildCount(), nB = b.sideB->GetChildCount();
    // The element holding each member of the two sides (before it moves): a chain element cut by the pleat line
    // comes out of the split as several members, which all go into its new chain.
    std::vector<int> holdA, holdB;
    for (int j = 0; j < nA; ++j)
        holdA.push_back(HolderOf(outline, MidPoint(b.sideA->GetChild(j))));
    for (int j = 0; j < nB; ++j)
        holdB.push_back(HolderOf(outline, MidPoint(b.sideB->GetChild(j))));
    b.holdA0 = HolderOf(outline, MidPoint(b.sideA->GetChild(0)));
    b.holdA1 = HolderOf(outline, MidPoint(b.sideA->GetChild(nA - 1)));
    b.holdB0 = HolderOf(outline, MidPoint(b.sideB->GetChild(0)));
    b.holdB1 = HolderOf(outline, MidPoint(b.sideB->GetChild(nB - 1)));
    if (b.holdA0 < 0 || b.holdA1 < 0 || b.holdB0 < 0 || b.holdB1 < 0)
        return nullptr;

    // 6. An end on a joint takes the element the pleat line meets at the smaller angle.
    auto angleAt = [](const CDrawObj* e, FloatPoint p) {
        const CDrawPoint pt(p.x, p.y);
        const CDrawLineBase* line = AsLine(e);
        return line ? static_cast<double>(line->GetAngle(nullptr, &pt)) : 0.0;
    };
    if (b.topJoint) {
        const double a = angleAt(b.lin.get(), b.p1e);
        const double d1 = IntoHalfTurn(a - angleAt(b.sideA->GetChild(0), b.p1e));
        const double d2 = IntoHalfTurn(angleAt(b.sideB->GetChild(nB - 1), b.p1e) - a);
        b.e1 = d1 <= d2 ? b.holdB1 : b.holdA0;
    }
    if (b.bottomJoint) {
        const double a = angleAt(b.lin.get(), b.p2e);
        const double d1 = IntoHalfTurn(a - angleAt(b.sideB->GetChild(0), b.p2e));
        const double d2 = IntoHalfTurn(angleAt(b.sideA->GetChild(nA - 1), b.p2e) - a);
        b.e2 = d1 <= d2 ? b.holdA1 : b.holdB0;
    }
    CDrawObj* E1 = outline->GetChild(b.e1);
    CDrawObj* E2 = outline->GetChild(b.e2);

    // 7. Ends inside a chain element.
    const bool chainE1 = ChainMemberHolds(E1, b.p1e);
    const bool chainE2 = ChainMemberHolds(E2, b.p2e);
    const bool sameE = E1 == E2;

    // 8. Amounts below 1.0 leave their end without a segment.
    if (b.upper < 1.0f) {
        b.upper = 0.0f;
        b.hasTop = false;
    }
    if (b.lower < 1.0f) {
        b.lower = 0.0f;
        b.hasBottom = false;
    }

    // 9. The fold axis and the moved pleat line L1.
    CDrawArc c1, c2;
    const CDrawPoint p1pt(b.p1e.x, b.p1e.y), p2pt(b.p2e.x, b.p2e.y);
    FloatPoint q1 = b.p1e, q2 = b.p2e;
    if (b.hasTop) {
        c1.SetArcAroundPoint(p1pt, b.upper * 0.5f, 0.0f, static_cast<float>(2.0 * kPiDouble));
        if (!CircleCrossesOnce(*b.sideB, c1, &q1))
            return nullptr;
    }
    if (b.hasBottom) {
        c2.SetArcAroundPoint(p2pt, b.lower * 0.5f, 0.0f, static_cast<float>(2.0 * kPiDouble));
        if (!CircleCrossesOnce(*b.sideB, c2, &q2))
            return nullptr;
    }
    CDrawLine axis;
    const CDrawPoint q1pt(q1.x, q1.y), q2pt(q2.x, q2.y);
    bool haveAxis = false;
    if (b.hasTop && b.hasBottom)
        haveAxis = c1.GetCommonTangents(&q1pt, &c2, &q2pt, &axis);
    else if (b.hasBottom)
        haveAxis = c2.GetTangentFrom(b.p1e.x, b.p1e.y, q2.x, q2.y, &axis);
    else
        haveAxis = c1.GetTangentFrom(b.p2e.x, b.p2e.y, q1.x, q1.y, &axis);
    if (!haveAxis || Dist(First(&axis), Last(&axis)) < 0.01f)
        return nullptr;
    CDrawPoint m1pt = p1pt, m2pt = p2pt;
    if (!m1pt.MirrorAboutLineObj(&axis) || !m2pt.MirrorAboutLineObj(&axis))
        return nullptr;
    b.m1 = First(&m1pt);
    b.m2 = First(&m2pt);
    const CDrawLine L0 = Segment(b.p1e, b.p2e), L1 = Segment(b.m1, b.m2);
    const float g = L0.GetAngle(&L1, nullptr);
    if (!std::isfinite(g) || Dist(b.p1e, b.p2e) < 1.0f)
        return nullptr;

    // 10. The dividing points.
    if (!DividingPoints(b, n))
        return nullptr;

    // 11. The moved side and the inner members on it.
    b.motion.dx = b.m1.x - b.p1e.x;
    b.motion.dy = b.m1.y - b.p1e.y;
    b.motion.c = b.m1;
    b.motion.angle = -g;
    {
        const FloatPoint probe = MidPoint(b.sideB->GetChild(nB / 2));
        CDrawPoint pt(probe.x, probe.y);
        b.sideOfB = b.lin->GetSideOf(&pt);
    }
    b.motion.Apply(b.sideB.get());
    MoveInnerMembers(b);

    // 12. The fold lines and the segments.
    if (!FoldLinesAndSegments(b, n))
        return nullptr;

    // 13. The outline chains.
    auto* pleat = new CDrawPleat;
    std::unique_ptr<CDrawPleat> own(pleat);
    if (mirrored)
        pleat->m_dwType |= DOT_MIRRORED;
    pleat->m_nKind = b.flags;
    pleat->m_fUpperAmount = upper;
    pleat->m_fLowerAmount = lower;

    std::vector<CDrawObj*> movedWhole; // outline elements strictly between E2 and E1
    const int count = outline->GetChildCount();
    if (!sameE)
        for (int i = (b.e2 + 1) % count; i != b.e1; i = (i + 1) % count)
            movedWhole.push_back(outline->GetChild(i));
    CDrawPoly* seg1 = b.seg1.get();
    CDrawPoly* seg2 = b.seg2.get();
    // Copies of the members at the end (trailing) or the start of a side held by element e.
    auto addHeld = [](CDrawPoly* chain, const CDrawPoly* side, const std::vector<int>& hold, int e, bool trailing) {
        const int n = side->GetChildCount();
        int from = 0, to = 0; // [from, to)
        if (trailing) {
            from = n;
            while (from > 0 && hold[static_cast<size_t>(from - 1)] == e)
                --from;
            to = n;
        } else {
            while (to < n && hold[static_cast<size_t>(to)] == e)
                ++to;
        }
        for (int j = from; j < to; ++j) {
            // A piece of a chain element cut by the pleat line comes as a chain of its own:
            // its members go in one by one, so that they stand where the element's did. Chains
            // that are members themselves (segments, dart legs) stay whole.
            const CDrawObj* m = side->GetChild(j);
            if ((m->m_dwType & DOT_POLY) && !(m->m_dwType & DOT_CHAINMEMBER))
                chain->AppendEntity(m);
            else
                chain->AddChildCopy(m);
        }
        return to - from;
    };
    auto addSegment = [](CDrawPoly* chain, std::unique_ptr<CDrawPoly>& seg) {
        if (!seg)
            return;
        if (chain->GetChildCount() > 0)
            AppendRunningOn(chain, seg.release()); // a segment across a narrow strip is short too
        else if (chain->AddChild(seg.get()) >= 0)
            seg.release();
    };
    CDrawPoly* side1 = nullptr;
    CDrawPoly* side2 = nullptr;
    CDrawPoly* one = nullptr;
    std::unique_ptr<CDrawPoly> own1, own2, ownOne;
    if (!sameE) {
        own2 = std::make_unique<CDrawPoly>();
        addHeld(own2.get(), b.sideA.get(), holdA, b.e2, true);
        addSegment(own2.get(), b.seg2);
        addHeld(own2.get(), b.sideB.get(), holdB, b.e2, false);
        own1 = std::make_unique<CDrawPoly>();
        addHeld(own1.get(), b.sideB.get(), holdB, b.e1, true);
        addSegment(own1.get(), b.seg1);
        addHeld(own1.get(), b.sideA.get(), holdA, b.e1, false);
        if (own1->GetChildCount() == 0 || own2->GetChildCount() == 0 || b.seg1 || b.seg2)
            return nullptr;
        side1 = own1.release();
        side2 = own2.release();
    } else {
        ownOne = std::make_unique<CDrawPoly>();
        const bool bSingle = std::all_of(holdB.begin(), holdB.end(), [&](int h) { return h == b.e1; });
        const bool aSingle = std::all_of(holdA.begin(), holdA.end(), [&](int h) { return h == b.e1; });
        if (bSingle) {
            // The moved side is the piece of E between the two ends.
            addHeld(ownOne.get(), b.sideA.get(), holdA, b.e1, true);
            addSegment(ownOne.get(), b.seg2);
            ownOne->AppendEntity(b.sideB.get());
            addSegment(ownOne.get(), b.seg1);
            addHeld(ownOne.get(), b.sideA.get(), holdA, b.e1, false);
        } else if (aSingle) {
            addHeld(ownOne.get(), b.sideB.get(), holdB, b.e1, true);
            addSegment(ownOne.get(), b.seg1);
            ownOne->AppendEntity(b.sideA.get());
            addSegment(ownOne.get(), b.seg2);
            addHeld(ownOne.get(), b.sideB.get(), holdB, b.e1, false);
            // The rest of the moved side: every other outline element.
            for (int i = 0; i < count; ++i)
                if (i != b.e1)
                    movedWhole.push_back(outline->GetChild(i));
        } else {
            return nullptr;
        }
        if (b.seg1 || b.seg2)
            return nullptr;
        one = ownOne.release();
    }
    ReplaceMovedElements(piece, movedWhole, b.motion);
    if (!sameE) {
        // The members' rows move first: the replacement drops rows left in the old chain.
        if (chainE2) {
            CPointList p;
            p.Add(b.p2e);
            const int added = seg2 ? 1 : 0;
            piece.ReplaceSplitChainMembers(dynamic_cast<CDrawPoly*>(E2), side2, p, &added);
        }
        piece.ReplaceEntity(E2, side2, false);
        if (chainE1) {
            CPointList p;
            p.Add(b.p1e);
            const int added = seg1 ? 1 : 0;
            piece.ReplaceSplitChainMembers(dynamic_cast<CDrawPoly*>(E1), side1, p, &added);
        }
        piece.ReplaceEntity(E1, side1, false);
    } else {
        if (E1->m_dwType & DOT_POLY) {
            // The split points in the element's order.
            CPointList both;
            const bool bFirst = movedWhole.empty(); // the moved piece lies between the two ends
            const int added[2] = {bFirst ? (seg2 ? 1 : 0) : (seg1 ? 1 : 0), bFirst ? (seg1 ? 1 : 0) : (seg2 ? 1 : 0)};
            both.Add(bFirst ? b.p2e : b.p1e);
            both.Add(bFirst ? b.p1e : b.p2e);
            piece.ReplaceSplitChainMembers(dynamic_cast<CDrawPoly*>(E1), one, both, added);
        }
        piece.ReplaceEntity(E1, one, false);
    }

    // 14. The relations and parts of the open pleat.
    if (seg1)
        seg1->m_dwType |= DOT_CHAINMEMBER;
    if (seg2)
        seg2->m_dwType |= DOT_CHAINMEMBER;
    piece.AddEntityRelation(pleat, seg2, PRT_PLEAT_SEGMENT2);
    piece.AddEntityRelation(pleat, seg1, PRT_PLEAT_SEGMENT1);
    CDrawComposite* K = b.K.release();
    if (mirrored)
        K->m_dwType |= DOT_MIRRORED;
    piece.AddEntityRelation(pleat, K, PRT_PLEAT_LINES);
    pleat->m_bClosed = 0;
    if (!piece.m_pFeatures)
        piece.m_pFeatures = new CDrawBlock;
    piece.AddFeatureRecord(own.release(), 0);
    piece.AddInnerEntity(K, PER_PLAIN);
    K->SetHidden(false);
    if (one) {
        piece.AddEntityRelation(pleat, one, PRT_PLEAT_ONE_EDGE);
    } else {
        piece.AddEntityRelation(pleat, side2, PRT_PLEAT_SIDE2);
        piece.AddEntityRelation(pleat, side1, PRT_PLEAT_SIDE1);
    }

    // 15. The mark line.
    CDrawLine* mark = MakeMarkLine(piece, K, std::min(b.flags & 7, 4), b.rules);
    if (!mark) {
        // The old end elements have already left the piece.
        delete E1;
        if (E2 != E1)
            delete E2;
        return nullptr;
    }
    if (mirrored)
        mark->m_dwType |= DOT_MIRRORED;
    piece.AddInnerEntity(mark, PER_PLEAT_MARK);
    piece.AddEntityRelation(pleat, mark, PRT_PLEAT_MARK);

    // 16. Every element runs on from the one before it (the grading and marker programs turn no
    // element round); the old end elements go.
    if (b.rules.turnElements)
        TidyOutline(piece.m_pOutline, piece.m_pOutline->FindChild(side1 ? side1 : one),
                    piece.m_pOutline->FindChild(side2 ? side2 : one));
    piece.NumberParts();
    piece.MarkMembers();
    delete E1;
    if (E2 != E1)
        delete E2;
    return pleat;
}

CDrawPleat* pleat_support::MakePleatTracked(CDrawPiece& piece, CDrawObj* line, float upper, float lower, int flags,
                                            CDrawPoint* sidePoint, bool useSide, std::vector<CDrawObj*>* others)
{
    if (!line || !AsLine(line) || !piece.m_pOutline || !PleatValuesUsable(upper, lower, flags))
        return nullptr;
    const bool member = piece.ContainsEntity(line);
    if (member && !piece.IsInnerEntity(line))
        return nullptr; // only an inner line or a line of the drawing
    CDrawPiece work(piece);
    CDrawObj* workLine = member ? Counterpart(piece, work, line) : line;
    if (!workLine)
        return nullptr;
    // The other lines the caller still holds, as the copy's members (a line of the drawing
    // stays itself), with their serials to tell afterwards whether they are still there.
    std::vector<CDrawObj*> mapped;
    std::vector<uint32_t> serials;
    if (others)
        for (CDrawObj* o : *others) {
            CDrawObj* m = o && piece.ContainsEntity(o) ? Counterpart(piece, work, o) : o;
            mapped.push_back(m);
            serials.push_back(m ? m->m_nSerial : 0);
        }
    CDrawPleat* pleat = ConstructPleat(work, workLine, upper, lower, flags, sidePoint, useSide);
    if (!pleat)
        return nullptr;
    if (others) {
        const std::vector<const CDrawObj*> alive = AllEntities(work);
        for (size_t i = 0; i < mapped.size(); ++i) {
            CDrawObj* m = mapped[i];
            const bool wasMember = (*others)[i] && piece.ContainsEntity((*others)[i]);
            if (wasMember && (std::find(alive.begin(), alive.end(), m) == alive.end() || m->m_nSerial != serials[i]))
                m = nullptr; // split by the new pleat and replaced
            (*others)[i] = m;
        }
    }
    SwapParts(piece, work);
    if (!member)
        delete line; // consumed; an inner line left the piece with the old parts
    return pleat;
}

CDrawPleat* CDrawPiece::MakePleats(CDrawObj* line, float upper, float lower, int flags, CDrawPoint* sidePoint,
                                   bool useSide)
{
    return MakePleatTracked(*this, line, upper, lower, flags, sidePoint, useSide, nullptr);
}
