// Spreading a pattern piece along cut lines (slash and spread). A cut crosses the piece from one
// outline edge to another; the side holding the user's reference point stays, the other side is
// carried by one rigid motion so that the cut opens by a width at each end (or its ends move by
// offsets). The outline elements at the ends are lengthened by the opening chains of
// CSpreadOpening, inner lines that cross the cut are cut and bridged, both edges of the cut stay
// as inner lines, and the seam allowance, seam corners and marks are rebuilt.
//
// Each cut is spread on a copy of the piece that takes the piece's place only when the spread
// succeeded: a cut that cannot be spread leaves the piece, the cut line included, as it was.
#include "base/BaseHelpers.h"
#include "lines/LineHelpers.h"
#include "pieces/DrawPiece.h"
#include "pieces/PieceHelpers.h"
#include "pieces/PieceWorkCopy.h"

#include "base/EntityRelationTable.h"
#include "base/PointList.h"
#include "chains/DrawPoly.h"
#include "factory/EntityFactory.h"
#include "fills/DrawFill.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawLineBase.h"
#include "marks/DrawGrainLine.h"
#include "pieces/SpreadOpening.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

using piece_work_copy::AllEntities;
using piece_work_copy::CollectAll;
using piece_work_copy::Counterpart;
using piece_work_copy::SwapParts;

constexpr float kNear = 1.0f; // points closer than this are one point

using Pieces = std::vector<std::unique_ptr<CDrawObj>>;

bool Hits(CDrawObj* e, FloatPoint p)
{
    const CDrawPoint at(p.x, p.y);
    return e && e->HitTestPointObj(&at, kNear, 0) != nullptr;
}

// The rigid motion of the moving side: shifted by (to - from), then turned about `to` by -theta.
struct SpreadMotion {
    FloatPoint from{};
    FloatPoint to{};
    float theta = 0.0f;
    void Apply(CDrawObj* e) const
    {
        e->Offset(to.x - from.x, to.y - from.y);
        if (theta != 0.0f)
            e->Rotate(to.x, to.y, -theta);
    }
};

// The pieces an outline element is made of, as copies: a chain's own members, else the element.
Pieces MembersOf(const CDrawObj* e)
{
    Pieces out;
    if (const auto* chain = IsChain(e) ? dynamic_cast<const CDrawPoly*>(e) : nullptr) {
        for (const CDrawObj* m : chain->GetChildren())
            if (m)
                out.emplace_back(CloneObject(m));
    } else {
        out.emplace_back(CloneObject(e));
    }
    return out;
}

// Cuts a run of pieces lying end to end at p: the pieces up to p go to *before, the rest to
// *after. A point within 1.0 of a joint cuts there without splitting a piece. False when no
// piece holds p or the piece holding it cannot be split there.
bool CutRunAt(Pieces run, FloatPoint p, Pieces* before, Pieces* after)
{
    before->clear();
    after->clear();
    size_t at = run.size();
    for (size_t i = 0; i < run.size(); ++i)
        if (run[i] && Hits(run[i].get(), p)) {
            at = i;
            break;
        }
    if (at == run.size())
        return false;
    auto moveRange = [&](size_t from, size_t to, Pieces* out) {
        for (size_t i = from; i < to; ++i)
            out->push_back(std::move(run[i]));
    };
    CDrawObj* holder = run[at].get();
    if (Dist(First(holder), p) < kNear) {
        moveRange(0, at, before);
        moveRange(at, run.size(), after);
        return true;
    }
    if (Dist(Last(holder), p) < kNear) {
        moveRange(0, at + 1, before);
        moveRange(at + 1, run.size(), after);
        return true;
    }
    const CDrawLineBase* line = AsLine(holder);
    CDrawComposite halves;
    CPointList cut;
    cut.Add(p);
    if (!line || !line->SplitAtPoints(&cut, &halves) || halves.GetChildCount() != 2)
        return false;
    halves.SetOwnsChildren(false);
    moveRange(0, at, before);
    before->emplace_back(halves.GetChild(0));
    after->emplace_back(halves.GetChild(1));
    moveRange(at + 1, run.size(), after);
    return true;
}

// Copies of the pieces appended, as they stand, to a chain.
void AppendCopies(CDrawPoly* chain, const Pieces& pieces)
{
    for (const auto& p : pieces)
        if (p)
            chain->CDrawComposite::AddChild(CloneObject(p.get()));
}

// The direction of travel of e at p (radians); false when it cannot be told.
bool TangentDirectionAt(const CDrawObj* e, FloatPoint p, double* angle)
{
    const CDrawLineBase* line = AsLine(e);
    CDrawLine tangent;
    if (!line || !line->GetTangentLineAt(p.x, p.y, &tangent) || tangent.GetPointCount() < 2)
        return false;
    *angle = std::atan2(static_cast<double>(tangent.GetPointY(1)) - tangent.GetPointY(0),
                        static_cast<double>(tangent.GetPointX(1)) - tangent.GetPointX(0));
    return true;
}

// An angle brought into [0, pi]: pi taken off while it is above pi, added while it is below 0.
double IntoHalfTurnOrZero(double a)
{
    if (!std::isfinite(a))
        return 0.0;
    a = std::fmod(a, kPiDouble);
    if (a < 0.0)
        a += kPiDouble;
    return a;
}

// The midpoint of e, of its first leaf for a composite; false without one.
bool MidPointOf(const CDrawObj* e, CDrawPoint* mid)
{
    while (e && (e->m_dwType & DOT_COMPOSITE)) {
        const auto* group = dynamic_cast<const CDrawComposite*>(e);
        const CDrawObj* first = nullptr;
        for (const CDrawObj* c : group ? group->GetChildren() : std::vector<CDrawObj*>{})
            if (c) {
                first = c;
                break;
            }
        e = first;
    }
    const CDrawLineBase* line = AsLine(e);
    if (!line || e->GetPointCount() < 2)
        return false;
    line->GetMidPoint(mid);
    return true;
}

// A closed region of the pieces of a part and the cut between its ends.
std::unique_ptr<CDrawFill> RegionOf(const CDrawPoly& part, const CDrawObj& cut)
{
    auto fill = std::make_unique<CDrawFill>();
    for (const CDrawObj* e : part.GetChildren())
        if (e)
            fill->CDrawComposite::AddChild(CloneObject(e));
    std::unique_ptr<CDrawObj> closing(CloneObject(&cut));
    if (fill->GetChildCount() > 0 && Dist(First(closing.get()), Last(fill->GetChild(fill->GetChildCount() - 1))) >
                                         Dist(Last(closing.get()), Last(fill->GetChild(fill->GetChildCount() - 1))))
        closing->ReversePoints();
    fill->CDrawComposite::AddChild(closing.release());
    return fill;
}

// Appends e to the chain, turned so that it starts where the chain ends (when that is nearer).
void AppendTurned(CDrawPoly* chain, CDrawObj* e)
{
    if (chain->GetChildCount() > 0) {
        const FloatPoint end = Last(chain->GetChild(chain->GetChildCount() - 1));
        if (Dist(Last(e), end) < Dist(First(e), end))
            e->ReversePoints();
    }
    chain->CDrawComposite::AddChild(e);
}

// Where an outline element was cut: the pieces before the cut points and after, by element.
struct EndCut {
    int element = -1; // outline position of the end element
    bool vertex = false;
    FloatPoint p{};
};

// The outline position of the element the end lies on, with the vertex choice between the element
// that starts at the end and the element that ends there, by their angles with the cut.
bool FindEndElement(const CDrawFill& outline, FloatPoint p, const CDrawObj& cut, EndCut* end)
{
    const int n = outline.GetChildCount();
    std::vector<int> hits;
    for (int i = 0; i < n; ++i)
        if (Hits(outline.GetChild(i), p))
            hits.push_back(i);
    if (hits.empty())
        return false;
    end->p = p;
    end->element = hits[0];
    end->vertex = hits.size() > 1;
    if (!end->vertex)
        return true;
    int starts = -1, ends = -1;
    for (int i : hits) {
        const CDrawObj* e = outline.GetChild(i);
        if (starts < 0 && Dist(First(e), p) < kNear)
            starts = i;
        else if (ends < 0 && Dist(Last(e), p) < kNear)
            ends = i;
    }
    double cutAngle = 0.0, a1 = 0.0, a2 = 0.0;
    if (starts < 0 || ends < 0 || !TangentDirectionAt(&cut, p, &cutAngle) ||
        !TangentDirectionAt(outline.GetChild(starts), First(outline.GetChild(starts)), &a1) ||
        !TangentDirectionAt(outline.GetChild(ends), Last(outline.GetChild(ends)), &a2))
        return true;
    const double d1 = IntoHalfTurnOrZero(cutAngle - a1);
    const double d2 = IntoHalfTurnOrZero(a2 - cutAngle);
    end->element = d1 > d2 ? starts : ends;
    return true;
}

// Length along the outline from its start to p on element i.
float OutlineLengthTo(const CDrawFill& outline, int i, FloatPoint p)
{
    float s = 0.0f;
    for (int k = 0; k < i; ++k)
        if (const CDrawLineBase* line = AsLine(outline.GetChild(k)))
            s += line->GetLength(nullptr, false);
    if (const CDrawLineBase* line = AsLine(outline.GetChild(i))) {
        const float along = line->LengthToXY(p.x, p.y, 1);
        if (along > 0.0f)
            s += along;
    }
    return s;
}

struct SpreadAmounts {
    bool byOpenings = true;
    float a = 0.0f, b = 0.0f;                             // openings at A and B
    float dxA = 0.0f, dyA = 0.0f, dxB = 0.0f, dyB = 0.0f; // offsets of A and B
};

// One spread along cut on the piece (the working copy). batch holds the batch's members of this
// piece (members replaced here are replaced there; the cut's slot is cleared). False, at the
// first check that fails, before the piece is changed.
bool SpreadOn(CDrawPiece& piece, CDrawObj* cut, const SpreadAmounts& amounts, const CDrawPoint& ref,
              std::vector<CDrawObj*>& batch)
{
    CDrawFill* outline = piece.m_pOutline;
    CDrawLineBase* cutLine = AsLine(cut);
    if (!outline || outline->GetChildCount() == 0 || !cutLine || !piece.IsInnerEntity(cut))
        return false;

    // Crossings with the outline, repeats within 1.0 removed: exactly two.
    CPointList found;
    piece.GetIntersections(cut, &found, 0);
    std::vector<FloatPoint> crossings;
    for (int i = 0; i < found.GetSize(); ++i) {
        const FloatPoint p = found[i];
        if (std::none_of(crossings.begin(), crossings.end(), [&](FloatPoint q) { return Dist(p, q) < kNear; }))
            crossings.push_back(p);
    }
    if (crossings.size() != 2)
        return false;

    // First end: the crossing nearer the cut's first point, or the other one when the cut's tag
    // is set.
    const bool curved = (cut->m_dwType & (DOT_CURVE | DOT_ARC)) != 0;
    const bool refOnCut = amounts.byOpenings && !curved && cut->HitTestPointObj(&ref, kNear, 0) != nullptr;
    const FloatPoint p0 = First(cut);
    const bool firstIsNear = Dist(crossings[0], p0) < Dist(crossings[1], p0);
    const FloatPoint nearEnd = firstIsNear ? crossings[0] : crossings[1];
    const FloatPoint farEnd = firstIsNear ? crossings[1] : crossings[0];
    const FloatPoint A = cut->m_nTag == 0 ? nearEnd : farEnd;
    const FloatPoint B = cut->m_nTag == 0 ? farEnd : nearEnd;

    piece.NumberParts();

    // The segment S of the cut inside the piece.
    std::unique_ptr<CDrawObj> S;
    {
        CPointList ends;
        ends.Add(A);
        ends.Add(B);
        CDrawComposite pieces;
        if (cutLine->SplitAtPoints(&ends, &pieces) && pieces.GetChildCount() > 0) {
            const int count = pieces.GetChildCount();
            int chosen = 0;
            if (count == 3) {
                chosen = 1;
            } else if (count == 2) {
                CDrawPoint mid;
                const CDrawLineBase* first = AsLine(pieces.GetChild(0));
                const bool inside = first && MidPointOf(first, &mid) && outline->ContainsPoint(&mid) &&
                                    first->GetLength(nullptr, false) > kNear;
                chosen = inside ? 0 : 1;
            }
            S.reset(CloneObject(pieces.GetChild(chosen)));
        } else if (Dist(First(cut), A) < kNear || Dist(First(cut), B) < kNear) {
            // A cut that already ends on the outline at both crossings needs no split.
            if ((Dist(First(cut), A) < kNear && Dist(Last(cut), B) < kNear) ||
                (Dist(First(cut), B) < kNear && Dist(Last(cut), A) < kNear))
                S.reset(CloneObject(cut));
        }
    }
    if (!S || !AsLine(S.get()))
        return false;
    S->m_nTag = cut->m_nTag;

    // End elements.
    EndCut endA, endB;
    if (!FindEndElement(*outline, A, *S, &endA) || !FindEndElement(*outline, B, *S, &endB))
        return false;
    const int n = outline->GetChildCount();
    const int ia = endA.element, ib = endB.element;
    std::vector<CDrawObj*> elements(outline->GetChildren().begin(), outline->GetChildren().end());
    if (std::find(elements.begin(), elements.end(), nullptr) != elements.end())
        return false;
    CDrawObj* EA = elements[static_cast<size_t>(ia)];
    CDrawObj* EB = elements[static_cast<size_t>(ib)];
    const bool same = ia == ib;

    // The pieces of the end element(s): head (before the first cut point along the element),
    // middle (same element only) and tail.
    Pieces headA, tailA, headB, tailB, middle;
    bool aFirst = true; // on one element: A comes before B along it
    if (!same) {
        if (!CutRunAt(MembersOf(EA), A, &headA, &tailA) || !CutRunAt(MembersOf(EB), B, &headB, &tailB))
            return false;
    } else {
        const CDrawLineBase* e = AsLine(EA);
        if (!e)
            return false;
        aFirst = e->LengthToXY(A.x, A.y, 1) < e->LengthToXY(B.x, B.y, 1);
        const FloatPoint p1 = aFirst ? A : B, p2 = aFirst ? B : A;
        Pieces rest;
        Pieces& head = aFirst ? headA : headB;
        Pieces& tail = aFirst ? tailB : tailA;
        if (!CutRunAt(MembersOf(EA), p1, &head, &rest) || !CutRunAt(std::move(rest), p2, &middle, &tail))
            return false;
        if (middle.empty())
            return false;
    }

    // The two parts: part 0 from A to B, part 1 from B to A, as chains of copies, with the whole
    // elements each holds.
    std::vector<int> whole0, whole1;
    CDrawPoly part0, part1;
    if (!same) {
        AppendCopies(&part0, tailA);
        for (int i = (ia + 1) % n; i != ib; i = (i + 1) % n) {
            whole0.push_back(i);
            part0.CDrawComposite::AddChild(CloneObject(elements[static_cast<size_t>(i)]));
        }
        AppendCopies(&part0, headB);
        AppendCopies(&part1, tailB);
        for (int i = (ib + 1) % n; i != ia; i = (i + 1) % n) {
            whole1.push_back(i);
            part1.CDrawComposite::AddChild(CloneObject(elements[static_cast<size_t>(i)]));
        }
        AppendCopies(&part1, headA);
    } else {
        // The middle piece is one part; the other runs from the element's tail round the outline
        // to its head.
        CDrawPoly& inner = aFirst ? part0 : part1;
        CDrawPoly& outer = aFirst ? part1 : part0;
        std::vector<int>& outerWhole = aFirst ? whole1 : whole0;
        AppendCopies(&inner, middle);
        AppendCopies(&outer, aFirst ? tailB : tailA);
        for (int i = (ia + 1) % n; i != ia; i = (i + 1) % n) {
            outerWhole.push_back(i);
            outer.CDrawComposite::AddChild(CloneObject(elements[static_cast<size_t>(i)]));
        }
        AppendCopies(&outer, aFirst ? headA : headB);
    }
    if (part0.GetChildCount() == 0 || part1.GetChildCount() == 0)
        return false;

    // The sides: the part whose region holds the reference point stays.
    const std::unique_ptr<CDrawFill> region1 = RegionOf(part1, *S);
    CDrawPoint refPoint(ref.GetPointX(0), ref.GetPointY(0));
    const bool inPart1 = region1->ContainsPoint(&refPoint) || region1->HitTestPointObj(&refPoint, kNear, 0);
    const bool fixedIsPart1 = inPart1 && !refOnCut;

    const CDrawPoly& X = fixedIsPart1 ? part1 : part0;
    const CDrawPoly& Y = fixedIsPart1 ? part0 : part1;
    const std::unique_ptr<CDrawFill> R = RegionOf(Y, *S);

    // The opening geometry.
    CSpreadOpening opening;
    opening.m_ptA.SetXY(A.x, A.y);
    opening.m_ptB.SetXY(B.x, B.y);
    opening.m_pCut = AsLine(S.get());
    opening.m_pFixed = &X;
    opening.m_pMoving = &Y;
    opening.m_pElementA = EA;
    opening.m_pElementB = EB;
    opening.m_bFixedIsPart1 = fixedIsPart1;
    opening.m_bPartsExchanged = OutlineLengthTo(*outline, ib, B) < OutlineLengthTo(*outline, ia, A);
    opening.m_bReferenceOnCut = refOnCut;
    const bool opened = amounts.byOpenings ? opening.OpenByWidths(amounts.a, amounts.b)
                                           : opening.OpenByOffsets(amounts.dxA, amounts.dyA, amounts.dxB, amounts.dyB);
    if (!opened)
        return false;
    // Ends that count as not moving open nothing: that is no spread.
    if (!opening.m_pOpeningA && !opening.m_pOpeningB)
        return false;
    SpreadMotion motion{A, First(&opening.m_ptA2), opening.m_fTheta};
    const bool part0Moves = fixedIsPart1; // part 1 stays, so part 0 moves

    // Every check has passed: the piece changes from here on.

    // The cut leaves the piece; its two edges come back as inner lines.
    std::replace(batch.begin(), batch.end(), cut, static_cast<CDrawObj*>(nullptr));
    piece.RemoveEntity(cut, true);
    std::unique_ptr<CDrawObj> fixedEdge(CloneObject(S.get()));
    std::unique_ptr<CDrawObj> movingEdge(CloneObject(S.get()));
    motion.Apply(movingEdge.get());

    // Inner members on the moving side move; those crossing the cut are cut and bridged.
    auto insideR = [&](const CDrawObj* e) {
        CDrawPoint mid;
        return MidPointOf(e, &mid) && R->ContainsPoint(&mid);
    };
    const std::vector<CDrawObj*> inner = piece.m_pInner ? piece.m_pInner->m_children : std::vector<CDrawObj*>{};
    for (CDrawObj* m : inner) {
        if (!m)
            continue;
        if (m->m_dwType & DOT_LINEBASE) {
            CPointList at;
            AsLine(S.get())->GetIntersections(m, &at, 0);
            CDrawComposite split;
            const CDrawLineBase* line = AsLine(m);
            if (at.IsEmpty() || !line || !line->SplitAtPoints(&at, &split) || split.GetChildCount() < 2) {
                if (insideR(m))
                    motion.Apply(m);
                continue;
            }
            auto* bridged = new CDrawPoly;
            for (int k = 0; k < split.GetChildCount(); ++k) {
                CDrawObj* p = split.GetChild(k);
                if (!p)
                    continue;
                if (insideR(p))
                    motion.Apply(p);
                if (bridged->GetChildCount() > 0) {
                    const FloatPoint from = Last(bridged->GetChild(bridged->GetChildCount() - 1));
                    const FloatPoint to = First(p);
                    if (Dist(from, to) > 0.0f)
                        bridged->CDrawComposite::AddChild(new CDrawLine(from.x, from.y, to.x, to.y));
                }
                if (const auto* sub = IsChain(p) ? dynamic_cast<const CDrawPoly*>(p) : nullptr) {
                    for (const CDrawObj* c : sub->GetChildren())
                        if (c)
                            bridged->CDrawComposite::AddChild(CloneObject(c));
                } else {
                    bridged->CDrawComposite::AddChild(CloneObject(p));
                }
            }
            bridged->m_dwType |= m->m_dwType & DOT_MIRRORED;
            bridged->m_nRole = m->m_nRole;
            piece.ReplaceEntity(m, bridged, true);
            std::replace(batch.begin(), batch.end(), m, static_cast<CDrawObj*>(bridged));
            delete m;
        } else if (m->m_dwType & DOT_POINT) {
            if (R->ContainsPoint(m))
                motion.Apply(m);
        }
    }

    // The openings, registered as the piece's spread openings.
    CDrawPoly* openA = opening.m_pOpeningA.release();
    CDrawPoly* openB = opening.m_pOpeningB.release();
    for (CDrawPoly* o : {openA, openB})
        if (o)
            o->m_dwType |= DOT_CHAINMEMBER;
    if (openA)
        piece.AddEntityRelation(nullptr, openA, PRT_PLEAT_SEGMENT1);
    if (openB)
        piece.AddEntityRelation(nullptr, openB, PRT_PLEAT_SEGMENT2);

    // The whole elements of the moving side are replaced by moved copies.
    for (int i : part0Moves ? whole0 : whole1) {
        CDrawObj* old = elements[static_cast<size_t>(i)];
        CDrawObj* moved = CloneObject(old);
        motion.Apply(moved);
        if (IsChain(old))
            piece.ReplaceChainMembers(static_cast<CDrawPoly*>(old), static_cast<CDrawPoly*>(moved));
        piece.ReplaceEntity(old, moved, false);
        delete old;
    }

    // The end chains: the piece arriving at the end, the opening, the piece leaving it, in outline
    // order; pieces of the moving side moved first.
    auto move = [&](Pieces& pieces) {
        for (auto& p : pieces)
            motion.Apply(p.get());
    };
    if (!same) {
        // The head of A and the tail of B lie on part 1, the tail of A and the head of B on part 0.
        move(part0Moves ? tailA : headA);
        move(part0Moves ? headB : tailB);
    } else {
        // The middle lies on one part, the head and the tail on the other.
        const bool middleMoves = aFirst ? part0Moves : !part0Moves;
        if (middleMoves) {
            move(middle);
        } else {
            move(headA);
            move(headB);
            move(tailA);
            move(tailB);
        }
    }
    auto addPieces = [&](CDrawPoly* chain, Pieces& pieces) {
        for (auto& p : pieces)
            AppendTurned(chain, p.release());
    };
    auto addOpening = [&](CDrawPoly* chain, CDrawPoly* o, const Pieces& next) {
        if (!o)
            return;
        if (chain->GetChildCount() == 0 && !next.empty()) {
            // The opening starts the chain: it must end where the next piece begins.
            const FloatPoint to = First(next.front().get());
            if (Dist(First(o), to) < Dist(Last(o), to))
                o->ReversePoints();
            chain->CDrawComposite::AddChild(o);
            return;
        }
        AppendTurned(chain, o);
    };
    // After a replacement the chain-member relations of a chain element move by the split points.
    auto replaceEnd = [&](CDrawObj* old, CDrawPoly* chain, std::vector<FloatPoint> points, std::vector<int> added) {
        if (IsChain(old)) {
            CPointList at;
            for (FloatPoint p : points)
                at.Add(p);
            piece.ReplaceSplitChainMembers(static_cast<CDrawPoly*>(old), chain, at, added.data());
        }
        chain->m_dwType |= DOT_PIECE;
        piece.ReplaceEntity(old, chain, false);
        delete old;
    };
    if (!same) {
        auto* chainA = new CDrawPoly;
        addPieces(chainA, headA);
        addOpening(chainA, openA, tailA);
        addPieces(chainA, tailA);
        auto* chainB = new CDrawPoly;
        addPieces(chainB, headB);
        addOpening(chainB, openB, tailB);
        addPieces(chainB, tailB);
        replaceEnd(EA, chainA, {A}, {openA ? 1 : 0});
        replaceEnd(EB, chainB, {B}, {openB ? 1 : 0});
    } else {
        Pieces& head = aFirst ? headA : headB;
        Pieces& tail = aFirst ? tailB : tailA;
        CDrawPoly* open1 = aFirst ? openA : openB;
        CDrawPoly* open2 = aFirst ? openB : openA;
        auto* chain = new CDrawPoly;
        addPieces(chain, head);
        addOpening(chain, open1, middle);
        addPieces(chain, middle);
        addOpening(chain, open2, tail);
        addPieces(chain, tail);
        replaceEnd(EA, chain, {aFirst ? A : B, aFirst ? B : A}, {open1 ? 1 : 0, open2 ? 1 : 0});
    }

    // The two edges of the cut stay as inner lines.
    piece.AddInnerEntity(fixedEdge.release(), PER_PLAIN);
    piece.AddInnerEntity(movingEdge.release(), PER_PLAIN);

    // Directions: every element starts where the one before it ends.
    piece.NumberParts();
    const int count = outline->GetChildCount();
    int s = -1;
    for (int i = 0; i < count && s < 0; ++i) {
        if (i != ia && i != ib)
            s = i;
    }
    if (s >= 0) {
        for (int i = s; i + 1 < count; ++i)
            if (Dist(First(outline->GetChild(i + 1)), Last(outline->GetChild(i))) >= kNear)
                outline->GetChild(i + 1)->ReversePoints();
        for (int i = s - 1; i >= 0; --i)
            if (Dist(Last(outline->GetChild(i)), First(outline->GetChild(i + 1))) >= kNear)
                outline->GetChild(i)->ReversePoints();
    }
    outline->DeleteRegion();
    piece.MarkMembers();
    piece.NumberParts();
    return true;
}

// Runs one spread on a copy of the piece and puts the copy's parts in the piece's place when it
// succeeds; the batch then names the copy's members.
bool SpreadOnCopy(CDrawPiece& piece, CDrawObj* cut, const SpreadAmounts& amounts, const CDrawPoint* ref,
                  CDrawComposite* batch)
{
    if (!cut || !ref || !piece.IsInnerEntity(cut))
        return false;
    CDrawPiece work(piece);
    const std::vector<const CDrawObj*> mine = AllEntities(piece);
    const std::vector<const CDrawObj*> theirs = AllEntities(work);
    if (mine.size() != theirs.size())
        return false;
    auto counterpart = [&](const CDrawObj* e) -> CDrawObj* {
        const auto at = std::find(mine.begin(), mine.end(), e);
        return at == mine.end() ? nullptr : const_cast<CDrawObj*>(theirs[static_cast<size_t>(at - mine.begin())]);
    };
    CDrawObj* workCut = counterpart(cut);
    if (!workCut)
        return false;
    // Batch members of the piece are followed into the copy; anything else stays as it is.
    std::vector<CDrawObj*> slots;
    std::vector<bool> followed;
    for (int i = 0; batch && i < batch->GetChildCount(); ++i) {
        CDrawObj* e = batch->GetChild(i);
        CDrawObj* c = e ? counterpart(e) : nullptr;
        slots.push_back(c ? c : e);
        followed.push_back(c != nullptr);
    }
    std::vector<CDrawObj*> workSlots = slots;
    if (!SpreadOn(work, workCut, amounts, *ref, workSlots))
        return false;
    SwapParts(piece, work);
    for (size_t i = 0; batch && i < workSlots.size(); ++i)
        if (followed[i] || workSlots[i] != slots[i])
            batch->SetChild(static_cast<int>(i), workSlots[i]);
    return true;
}

} // namespace

bool CDrawPiece::SpreadByOpenings(CDrawObj* cut, float a, float b, const CDrawPoint* ref, CDrawComposite* batch)
{
    SpreadAmounts amounts;
    amounts.byOpenings = true;
    amounts.a = a;
    amounts.b = b;
    return SpreadOnCopy(*this, cut, amounts, ref, batch);
}

bool CDrawPiece::SpreadByOffsets(CDrawObj* cut, float dxA, float dyA, float dxB, float dyB, const CDrawPoint* ref,
                                 CDrawComposite* batch)
{
    SpreadAmounts amounts;
    amounts.byOpenings = false;
    amounts.dxA = dxA;
    amounts.dyA = dyA;
    amounts.dxB = dxB;
    amounts.dyB = dyB;
    return SpreadOnCopy(*this, cut, amounts, ref, batch);
}

namespace {

// Spreads the piece along every cut of the batch in the mode the input selects; answers the number
// of cuts spread.
int SpreadBatch(CDrawPiece& piece, CDrawComposite* batch, const CDrawPiece::MoveStretchValues& values,
                const CDrawPoint& ref, std::vector<int>* notSpread = nullptr)
{
    const bool firstPicked = (static_cast<int>(values.fFirstPicked) & 1) != 0;
    const bool secondPicked = (static_cast<int>(values.fSecondPicked) & 1) != 0;
    const bool firstTyped = static_cast<int>(values.fFirstPicked) == 0;
    const bool secondTyped = static_cast<int>(values.fSecondPicked) == 0;
    int spread = 0;
    auto each = [&](auto spreadOne) {
        for (int i = 0; i < batch->GetChildCount(); ++i)
            if (CDrawObj* cut = batch->GetChild(i)) {
                if (spreadOne(cut))
                    ++spread;
                else if (notSpread)
                    notSpread->push_back(i);
            }
    };
    if (firstTyped && secondTyped && values.bFirstSingle && values.bSecondSingle) {
        if (values.fFirstA != 0.0f || values.fSecondA != 0.0f)
            each([&](CDrawObj* cut) {
                return piece.SpreadByOpenings(cut, values.fFirstA, values.fSecondA, &ref, batch);
            });
    } else if (firstTyped && secondTyped) {
        // A single number where a pair is read counts as the pair (number, 0).
        const float dyA = values.bFirstSingle ? 0.0f : values.fFirstB;
        const float dyB = values.bSecondSingle ? 0.0f : values.fSecondB;
        if (values.fFirstA != 0.0f || dyA != 0.0f || values.fSecondA != 0.0f || dyB != 0.0f)
            each([&](CDrawObj* cut) {
                return piece.SpreadByOffsets(cut, values.fFirstA, dyA, values.fSecondA, dyB, &ref, batch);
            });
    } else if (firstPicked && secondPicked) {
        const float dx = values.fSecondA - values.fFirstA;
        const float dy = values.fSecondB - values.fFirstB;
        each([&](CDrawObj* cut) { return piece.SpreadByOffsets(cut, dx, dy, dx, dy, &ref, batch); });
    }
    return spread;
}

// The post-edit passes, each when its part exists.
void RunSpreadPasses(CDrawPiece& piece)
{
    if (piece.m_pSeamOutline)
        piece.RebuildSeamAllowance();
    if (piece.m_pRelations)
        piece.RebuildSeamCorners(false);
    if (piece.m_pMarks)
        piece.RefitMarks(true);
}

} // namespace

int CDrawPiece::MoveStretchLines(const CDrawComposite* lines, const MoveStretchValues& values, CDrawPoint ref,
                                 std::vector<int>* notSpread)
{
    CDrawComposite batch;
    batch.SetOwnsChildren(false);
    // The batch's slots stay in step with the lines: a line that cannot be copied keeps an empty
    // slot, so that the indices answered are the lines'.
    for (int i = 0; lines && i < lines->GetChildCount(); ++i) {
        const CDrawObj* line = lines->GetChild(i);
        CDrawObj* copy = line ? CloneObject(line) : nullptr;
        batch.CDrawComposite::AddChild(copy);
        if (copy)
            AddInnerEntity(copy, PER_PLAIN);
        else if (notSpread)
            notSpread->push_back(i);
    }
    const int spread = SpreadBatch(*this, &batch, values, ref, notSpread);
    RunSpreadPasses(*this);
    return spread;
}

int CDrawPiece::MoveStretchInnerLines(CDrawComposite* lines, const MoveStretchValues& values, CDrawPoint ref)
{
    const int spread = lines ? SpreadBatch(*this, lines, values, ref) : 0;
    NumberParts();
    RunSpreadPasses(*this);
    return spread;
}
