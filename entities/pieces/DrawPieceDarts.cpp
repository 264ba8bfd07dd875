// The dart operations of a pattern piece as a whole: making a dart on an outline element from an
// inner line, dissolving a dart into plain outline lines, putting a cap on a dart and taking it
// off, merging one dart into another, the ratio split over several move lines, the punch hole, and
// the two clean-ups they use (everything related to an element, the whole seam allowance).
//
// Every operation checks what it needs before it changes anything, so that a refusal leaves the
// piece as it was. The ratio split cannot know in advance whether each of its moves will succeed:
// it works on a copy of the piece that takes the piece's place only when every move succeeded.
// None of them runs the post-edit passes (marks, seam allowance, seam corners); the tools do.
#include "lines/LineHelpers.h"
#include "pieces/DrawPiece.h"
#include "pieces/PieceHelpers.h"
#include "pieces/PieceMemberTools.h"
#include "pieces/PieceWorkCopy.h"

#include "Deliverable.h"
#include "MessageBox.h"
#include "base/EntityRelationTable.h"
#include "base/PointList.h"
#include "chains/DrawPoly.h"
#include "factory/EntityFactory.h"
#include "fills/DrawFill.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawLineBase.h"
#include "marks/DrawGrainLine.h"
#include "marks/DrawNotches.h"
#include "pieces/DrawDart.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

using piece_member_tools::Descends;

using piece_work_copy::AllEntities;
using piece_work_copy::CollectAll;
using piece_work_copy::Counterpart;
using piece_work_copy::SwapParts;

CDrawPoly* AsChain(CDrawObj* e)
{
    return e && (e->m_dwType & DOT_POLY) ? dynamic_cast<CDrawPoly*>(e) : nullptr;
}

// Whether (x, y) lies within 1.0 of the point entity p.
bool PointHits(const CDrawPoint& p, FloatPoint at)
{
    const CDrawPoint pt(at.x, at.y);
    return const_cast<CDrawPoint&>(p).HitTestPointObj(&pt, 1.0f, 0) != nullptr;
}

// A dart whose legs chain stands open in its edge with a member on each side: the edge, the legs
// and the legs' place in the edge; false when the dart is not such a one.
struct OpenDart {
    CDrawPoly* edge = nullptr;
    CDrawPoly* legs = nullptr;
    int at = -1;
};

bool FindOpenDart(const CDrawPiece& piece, const CDrawDart* dart, OpenDart* out)
{
    if (!dart || dart->m_bCapped)
        return false;
    out->edge = AsChain(piece.GetDartEdgePartner(dart));
    out->legs = AsChain(piece.GetDartSidePartner(dart));
    if (!out->edge || !out->legs || !piece.IsOutlineElement(out->edge) || out->legs->GetChildCount() != 2 ||
        !AsLine(out->legs->GetChild(0)) || !AsLine(out->legs->GetChild(1)))
        return false;
    out->at = out->edge->FindChild(out->legs);
    return out->at >= 1 && out->at + 1 < out->edge->GetChildCount();
}

// Sets or clears the mirrored-twin bit of e as `from` has it.
void CopyMirrorBit(const CDrawObj* from, CDrawObj* e)
{
    if (!e)
        return;
    if (from && (from->m_dwType & DOT_MIRRORED))
        e->m_dwType |= DOT_MIRRORED;
    else
        e->m_dwType &= ~DOT_MIRRORED;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Making a dart on an outline element

CDrawDart* CDrawPiece::MakeEdgeDart(CDrawObj* e, CDrawObj* dartLine, float w)
{
    if (!e || !dartLine || !IsOutlineElement(e) || !AsLine(e) || !AsLine(dartLine) || dartLine->GetPointCount() < 2)
        return nullptr;

    // Where the dart line meets the element: exactly once.
    CPointList meet;
    AsLine(dartLine)->GetIntersections(e, &meet, 0);
    if (meet.GetSize() != 1)
        return nullptr;
    const FloatPoint x = meet[0];

    // The leg line, from the apex to the element.
    std::unique_ptr<CDrawObj> legLine;
    const CDrawPoint first(dartLine->GetPointX(0), dartLine->GetPointY(0));
    const CDrawPoint last(Last(dartLine).x, Last(dartLine).y);
    if (!PointHits(first, x) && !PointHits(last, x)) {
        // The line crosses the element: the piece on the inside is kept.
        CDrawComposite pieces;
        AsLine(dartLine)->SplitAtPoints(&meet, &pieces);
        if (pieces.GetChildCount() != 2)
            return nullptr;
        if (IsInsideOutline(&first, false)) {
            legLine.reset(CloneObject(pieces.GetChild(0)));
        } else if (IsInsideOutline(&last, false)) {
            legLine.reset(CloneObject(pieces.GetChild(1)));
            if (legLine)
                legLine->ReversePoints();
        } else {
            return nullptr;
        }
    } else {
        legLine.reset(CloneObject(dartLine));
        if (legLine && PointHits(first, x))
            legLine->ReversePoints();
    }
    if (!legLine)
        return nullptr;

    // A mouth that spans more than one joint of a chain, or reaches into a nested chain (a dart or
    // pleat already there), would swallow members whose relations could not be moved to their
    // places: refused before anything moves. A mouth across one joint of two plain members leaves
    // a piece of each, which keeps that member's relations.
    int spanAt = -1;
    if (auto* chain = AsChain(e)) {
        const CDrawPoint tip(Last(legLine.get()).x, Last(legLine.get()).y);
        const float s = chain->GetLength(&tip, true);
        CPointList ends;
        chain->PointsAtDistance(s - w / 2, &ends, nullptr);
        chain->PointsAtDistance(s + w / 2, &ends, nullptr);
        int i0 = -1, i1 = -1;
        if (ends.GetSize() == 2)
            chain->FindElementRange(ends[0].x, ends[0].y, ends[1].x, ends[1].y, &i0, &i1);
        if (ends.GetSize() == 2 && i0 != i1) {
            if (i0 < 0 || i1 != i0 + 1 || AsChain(chain->GetChild(i0)) || AsChain(chain->GetChild(i1)))
                return nullptr;
            spanAt = i0;
        }
    }

    // The dart is opened before the dart line goes, so that a dart that does not fit leaves the
    // piece as it was.
    auto record = std::make_unique<CDrawDart>();
    CDrawPoly* legs = nullptr;
    int firstMember = -1, lastMember = -1;
    std::unique_ptr<CDrawPoly> edge(BuildEdgeDart(e, w, legLine.get(), &legs, &firstMember, &lastMember, record.get()));
    if (!edge)
        return nullptr;

    // The dart line leaves the piece; a free line of the drawing stays its owner's.
    if (ContainsEntity(dartLine))
        RemoveEntity(dartLine, true);

    CDrawPoly* n = edge.release();
    if (auto* chain = AsChain(e)) {
        if (spanAt >= 0) {
            const int kind = 0; // two members became three: the first stays, later ones move one on
            RemapChainRelations(chain, n, &spanAt, &kind, 1);
        } else {
            const int kind = 1; // one member became three: later members move two places on
            RemapChainRelations(chain, n, &lastMember, &kind, 1);
        }
    }
    CopyMirrorBit(e, n);
    CopyMirrorBit(e, record.get());
    // The members' relations have moved already: the dart rows follow without the dart check.
    ReplaceEntity(e, n, false);
    n->m_nIndex = e->m_nIndex;

    CDrawDart* dart = record.release();
    // Legs cut from a curved edge or centre line are curves: the record says so, as extraction's.
    dart->m_bCurvedLegs = 0;
    for (int k = 0; legs && k < legs->GetChildCount(); ++k)
        if (const CDrawObj* leg = legs->GetChild(k); leg && (leg->m_dwType & DOT_CURVE))
            dart->m_bCurvedLegs = 1;
    AddFeatureRecord(dart, 0);
    AddEntityRelation(n, dart, PRT_DART_EDGE);
    AddEntityRelation(dart, legs, PRT_DART_SIDE);

    // The new edge holds copies of the element's other members: the element goes whole.
    delete e;
    CutLinesAtDart(legs);
    NumberParts();
    return dart;
}

// ---------------------------------------------------------------------------------------------
// Dissolving a dart

bool CDrawPiece::DissolveDart(CDrawDart* dart)
{
    // Everything that can refuse is checked before the question.
    if (!dart || dart->m_bCapped || !m_pFeatures ||
        std::find(m_pFeatures->m_children.begin(), m_pFeatures->m_children.end(), dart) ==
            m_pFeatures->m_children.end())
        return false;
    CDrawPoly* edge = AsChain(GetDartEdgePartner(dart));
    CDrawObj* legs = GetDartSidePartner(dart);
    if (!edge || !legs || !m_pOutline || m_pOutline->FindChild(edge) < 0 || edge->FindChild(legs) < 0)
        return false;

    // The grading program asks nothing and keeps the seam allowance.
    const bool hasSeam = m_pSeamOutline != nullptr;
    if (CurrentDeliverable() != Deliverable::Gradora && (hasSeam || FindRelation(edge, PRT_NOTCH) >= 0)) {
        if (ShowMessageBox("省解散后省边上的附属物会消失,继续吗?", MB_OKCANCEL) != IDOK)
            return false;
        if (hasSeam)
            DeleteSeamAllowance();
    }

    // The edge's notch positions become point marks.
    if (CDrawObj* p = GetRelationPartner(edge, PRT_NOTCH); p && (p->m_dwType & DOT_NOTCHES)) {
        if (auto* notches = dynamic_cast<CDrawNotches*>(p)) {
            notches->m_pElement = edge;
            CDrawNotches::NotchArray lengths = notches->m_afSpacing;
            if (notches->IsRatioMode()) {
                notches->m_pPiece = this;
                const float measured = notches->GetMeasuredLength();
                for (float& v : lengths)
                    if (v > 0.0f)
                        v *= measured;
            }
            const float whole = edge->GetLength(nullptr, false);
            const bool fromEnd = notches->IsFromEnd();
            const int count = edge->GetChildCount();
            float sum = 0.0f;
            for (int k = 0; k < CDrawNotches::kMaxNotches && lengths[static_cast<size_t>(k)] > 0.0f; ++k) {
                sum += lengths[static_cast<size_t>(k)];
                float s = sum;
                // A dart or pleat sewn into the edge before the notch is passed over whole.
                for (int j = 0; j < count; ++j) {
                    CDrawObj* m = edge->GetChild(fromEnd ? count - 1 - j : j);
                    if (!AsChain(m) || m->GetPointCount() < 1 ||
                        (FindRelation(m, PRT_DART_CAP) < 0 && FindRelation(m, PRT_DART_SIDE) < 0 &&
                         FindRelation(m, PRT_PLEAT_SEGMENT1) < 0 && FindRelation(m, PRT_PLEAT_SEGMENT2) < 0))
                        continue;
                    float a = edge->LengthToXY(First(m).x, First(m).y, 1);
                    float b = edge->LengthToXY(Last(m).x, Last(m).y, 1);
                    if (fromEnd) {
                        a = whole - a;
                        b = whole - b;
                    }
                    if (s > std::min(a, b))
                        s += AsLine(m)->GetLength(nullptr, false);
                }
                CPointList at;
                edge->PointsAtDistance(fromEnd ? whole - s : s, &at, nullptr);
                if (at.GetSize() == 1) {
                    auto* mark = new CDrawPoint(at[0].x, at[0].y);
                    mark->m_nDotShape = 3;
                    AddInnerEntity(mark, PER_PLAIN);
                }
            }
            m_pRelations->RemoveAt(FindRelation(edge, PRT_NOTCH));
            RemoveEntity(notches, true);
        }
    }

    // Everything tied to the edge goes: the dart's record and every other dart of the edge with
    // their holes and caps; the legs stay in the edge for now.
    DeleteRelatedEntities(edge);

    // The edge's members take its place in the outline: a nested chain (legs, cap, pleat side)
    // gives its own members. The members themselves move, so what refers to them stays valid.
    std::vector<CDrawObj*> members;
    std::vector<CDrawPoly*> emptied;
    for (CDrawObj* m : edge->GetChildren()) {
        if (!m)
            continue;
        if (auto* chain = AsChain(m)) {
            for (CDrawObj* c : chain->GetChildren())
                if (c)
                    members.push_back(c);
            emptied.push_back(chain);
        } else {
            members.push_back(m);
        }
    }
    for (CDrawPoly* chain : emptied)
        DropChainMember(chain);
    if (m_pFeatures)
        std::erase_if(m_pFeatures->m_children, [edge](const CDrawObj* f) { return Descends(f, edge); });
    // The rows left on the edge have no partner (the seam corner at its end): they go to the
    // member that now ends at that corner.
    if (m_pRelations && !members.empty())
        m_pRelations->ReplaceEntity(edge, members.back());

    const int at = m_pOutline->FindChild(edge);
    CDrawComposite collected;
    collected.SetOwnsChildren(false);
    for (CDrawObj* m : members) {
        m->m_dwType &= ~DOT_CHAINMEMBER;
        collected.CDrawComposite::AddChild(m);
    }
    m_pOutline->ReplaceChildByChildren(at, &collected, true);
    // The members now belong to the outline: the edge and its emptied chains go without them.
    for (CDrawPoly* chain : emptied)
        chain->SetOwnsChildren(false);
    edge->SetOwnsChildren(false);
    for (CDrawPoly* chain : emptied)
        delete chain;
    delete edge;
    MarkMembers();
    NumberParts();
    return true;
}

void CDrawPiece::DeleteRelatedEntities(CDrawObj* e)
{
    const ShapeEditScope edited{*this};
    if (!e || !m_pRelations)
        return;
    for (int i = 0; m_pRelations && i < m_pRelations->GetCount();) {
        CDrawObj *a = nullptr, *b = nullptr;
        m_pRelations->GetAt(i, &a, &b, nullptr, nullptr);
        CDrawObj* p = a == e ? b : (b == e ? a : nullptr);
        if (!p) {
            ++i;
            continue;
        }
        // Another line of the piece (a mirror twin, the other line of an angle) only loses the
        // row: it is no attachment of e.
        if (!(p->m_dwType & (DOT_DART | DOT_PLEAT)) && (OutlineHolds(p) || IsInnerEntity(p))) {
            m_pRelations->RemoveAt(i);
            continue;
        }
        const bool dartRecord = (p->m_dwType & DOT_DART) != 0;
        for (int guard = m_pRelations->GetCount(); guard > 0; --guard) {
            int r = -1;
            for (int k = 0; k < m_pRelations->GetCount() && r < 0; ++k) {
                CDrawObj *ra = nullptr, *rb = nullptr;
                m_pRelations->GetAt(k, &ra, &rb, nullptr, nullptr);
                if (ra == p || rb == p)
                    r = k;
            }
            if (r < 0)
                break;
            CDrawObj *ra = nullptr, *rb = nullptr;
            m_pRelations->GetAt(r, &ra, &rb, nullptr, nullptr);
            CDrawObj* q = ra == p ? rb : ra;
            m_pRelations->RemoveAt(r);
            // A legs chain or cap nested in a chain is no direct member: it goes with its chain.
            if (dartRecord && q && q != e)
                RemoveEntity(q, true);
        }
        RemoveEntity(p, true);
        // Rows before i may have gone with p: the scan starts again.
        i = 0;
    }
}

// ---------------------------------------------------------------------------------------------
// The seam allowance as a whole

bool CDrawPiece::DeleteSeamAllowance()
{
    const ShapeEditScope edited{*this};
    if (!m_pSeamOutline)
        return false;
    NumberParts();
    for (int i = m_pSeamOutline->GetChildCount() - 1; i >= 0; --i)
        if (CDrawObj* seam = GetSeamElement(i))
            RemoveEntity(seam, true);
    if (m_pSeamOutline->GetChildCount() == 0) {
        delete m_pSeamOutline;
        m_pSeamOutline = nullptr;
    }
    if (m_pMarks)
        for (int i = static_cast<int>(m_pMarks->m_children.size()) - 1; i >= 0; --i) {
            CDrawObj* mark = m_pMarks->m_children[static_cast<size_t>(i)];
            // The corner ticks and the round and bevel marks go with their relation rows.
            if (mark && (mark->m_nRole == PER_CORNER_PIECE || mark->m_nRole == PER_ROUND_CORNER ||
                         mark->m_nRole == PER_BEVEL_CORNER))
                RemoveEntity(mark, true);
        }
    if (m_pOutline) {
        for (CDrawObj* element : m_pOutline->GetChildren()) {
            if (!element)
                continue;
            if (const int row = FindRelation(element, PRT_SEAM_CORNER); row >= 0)
                m_pRelations->RemoveAt(row);
            if (auto* notches = dynamic_cast<CDrawNotches*>(GetRelationPartner(element, PRT_NOTCH))) {
                notches->m_pCutEdge = nullptr;
                notches->BuildMarks(element, nullptr);
            }
        }
    }
    NumberParts();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Caps

namespace {

// The two cap operations, differing only in the record's cap builder.
template <typename Build>
CDrawObj* MakeCapWith(CDrawPiece& piece, CDrawDart* dart, const CDrawPoint* click, Build build)
{
    if (!dart || !click || !piece.m_pFeatures ||
        std::find(piece.m_pFeatures->m_children.begin(), piece.m_pFeatures->m_children.end(), dart) ==
            piece.m_pFeatures->m_children.end())
        return nullptr;
    CDrawPoly* edge = AsChain(piece.GetDartEdgePartner(dart));
    CDrawPoly* legs = AsChain(piece.GetDartSidePartner(dart));
    CDrawObj* cap = piece.GetDartCapPartner(dart);
    if (!edge || !legs)
        return nullptr;
    const bool wasCapped = dart->m_bCapped != 0;

    // The side the dart is pressed to: the outline point nearer the click, the second on a tie.
    const CDrawPoint p0 = piece.GetDartPoint(dart, 0);
    const CDrawPoint p1 = piece.GetDartPoint(dart, 2);
    const int side = click->DistanceTo(&p0) < click->DistanceTo(&p1) ? 0 : 1;
    if (!build(edge, legs, side, &cap) || !cap)
        return nullptr;

    if (const int row = piece.FindRelation(dart, PRT_DART_CAP); row >= 0)
        piece.m_pRelations->SetAt(row, dart, cap, PRT_DART_CAP, nullptr);
    else
        piece.AddEntityRelation(dart, cap, PRT_DART_CAP);
    CopyMirrorBit(edge, legs);
    CopyMirrorBit(edge, cap);
    legs->m_dwType &= ~DOT_CHAINMEMBER;
    // The legs leave the edge and are drawn as inner lines while the cap stands in their place.
    if (!wasCapped)
        piece.AddInnerEntity(legs, PER_DART_CAP);
    legs->Select(false);
    cap->Select(false);
    return cap;
}

} // namespace

CDrawObj* CDrawPiece::MakeDartCap(CDrawDart* dart, const CDrawPoint* click)
{
    return MakeCapWith(*this, dart, click, [dart](CDrawPoly* edge, CDrawPoly* legs, int side, CDrawObj** cap) {
        return dart->BuildCap(edge, legs, side, cap);
    });
}

CDrawObj* CDrawPiece::MakeDartCapEx(CDrawDart* dart, const CDrawPoint* click, int option)
{
    return MakeCapWith(*this, dart, click, [dart, option](CDrawPoly* edge, CDrawPoly* legs, int side, CDrawObj** cap) {
        return dart->RebuildCap(edge, legs, side, cap, option);
    });
}

void CDrawPiece::RemoveDartCap(CDrawDart* dart)
{
    if (!dart || !dart->m_bCapped)
        return;
    CDrawPoly* legs = AsChain(GetDartSidePartner(dart));
    CDrawObj* cap = GetDartCapPartner(dart);
    CDrawPoly* edge = AsChain(GetDartEdgePartner(dart));
    const int at = edge && cap ? edge->FindChild(cap) : -1;
    if (!legs || at < 0 || !IsInnerEntity(legs))
        return;
    std::unique_ptr<CDrawObj> copy(CloneObject(legs));
    if (!copy)
        return;

    CDrawObj* open = copy.release();
    open->m_nRole = PER_PLAIN;
    open->m_dwType &= ~DOT_PIECE;
    open->m_dwType |= DOT_CHAINMEMBER;
    edge->SetChild(at, open);
    if (const int row = FindRelation(legs, PRT_DART_SIDE); row >= 0)
        m_pRelations->RemoveAt(row);
    if (const int row = FindRelation(dart, PRT_DART_EDGE); row >= 0)
        m_pRelations->RemoveAt(row);
    if (const int row = FindRelation(dart, PRT_DART_CAP); row >= 0)
        m_pRelations->RemoveAt(row);
    AddEntityRelation(dart, edge, PRT_DART_EDGE);
    AddEntityRelation(dart, open, PRT_DART_SIDE);
    delete cap;

    NumberParts();
    RemoveEntity(legs, true);
    if (m_pInner && m_pInner->m_children.empty()) {
        delete m_pInner;
        m_pInner = nullptr;
    }
    NumberParts();
    dart->m_bCapped = 0;
}

// ---------------------------------------------------------------------------------------------
// Merging two darts

bool CDrawPiece::MergeDarts(CDrawDart* stays, CDrawDart* closes, CDrawPoint pivot)
{
    NumberParts();
    OpenDart one, two;
    if (!stays || !closes || stays == closes || !FindOpenDart(*this, stays, &one) || !FindOpenDart(*this, closes, &two))
        return false;
    const int outlineCount = m_pOutline->GetChildCount();
    const int e1At = m_pOutline->FindChild(one.edge);
    const int e2At = m_pOutline->FindChild(two.edge);
    if (e1At < 0 || e2At < 0)
        return false;
    const bool sameEdge = one.edge == two.edge;

    CDrawPoly* g2 = two.legs;
    const double theta = Direction(First(&pivot), First(g2)) - Direction(First(&pivot), Last(g2));
    const float turn = static_cast<float>(theta);
    auto turnElement = [&](CDrawObj* e) {
        RotateLineEndsOn(e, pivot, turn);
        e->RotateAboutPointObj(&pivot, turn);
    };

    // Everything from the closing dart forwards along the outline to the dart that stays turns.
    CDrawPoly* e2 = two.edge;
    const int k = two.at;
    if (sameEdge && one.at > k) {
        // The dart that stays follows on the same edge: only the members between them turn.
        for (int m = k + 1; m < one.at; ++m)
            turnElement(e2->GetChild(m));
        turnElement(one.legs->GetChild(0));
    } else {
        for (int m = k + 1; m < e2->GetChildCount(); ++m)
            turnElement(e2->GetChild(m));
    }

    // The closing dart's legs give way to the line from its apex to where the outline now goes on.
    const FloatPoint a2 = First(g2->GetChild(1));
    const FloatPoint q = First(e2->GetChild(k + 1));
    {
        CDrawLine t(a2.x, a2.y, q.x, q.y);
        CDrawLine back(q.x, q.y, a2.x, a2.y);
        MoveLinesToNewElement(g2->GetChild(1), &t);
        MoveLinesToNewElement(g2->GetChild(0), &back);
    }
    AsLine(e2->GetChild(k - 1))->SetEndPoint(LastIndex(e2->GetChild(k - 1)), q.x, q.y);
    // The closing dart's punch hole and seam cap mark a dart that is no more: they go with it.
    for (const int code : {PRT_DART_PUNCH_HOLE, PRT_SEAM_DART_CAP})
        if (CDrawObj* mark = GetRelationPartner(closes, code)) {
            m_pRelations->RemoveAt(FindRelation(closes, code));
            RemoveEntity(mark, true);
        }
    RemoveEntity(closes, true);
    e2->RemovePoints(k, 1);

    if (!(sameEdge && one.at > k)) {
        for (int i = (e2At + 1) % outlineCount, steps = 0; i != e1At && steps < outlineCount;
             i = (i + 1) % outlineCount, ++steps)
            if (CDrawObj* el = m_pOutline->GetChild(i))
                turnElement(el);
        const int j = one.edge->FindChild(one.legs);
        for (int m = 0; m < j; ++m)
            turnElement(one.edge->GetChild(m));
        turnElement(one.legs->GetChild(0));
    }

    // The apex of the dart that stays: halfway between its turned and its unturned place.
    CDrawPoly* e1 = one.edge;
    CDrawPoly* g1 = one.legs;
    const int j = e1->FindChild(g1);
    CDrawObj* leg0 = g1->GetChild(0);
    CDrawObj* leg1 = g1->GetChild(1);
    const FloatPoint mid{(Last(leg0).x + First(leg1).x) * 0.5f, (Last(leg0).y + First(leg1).y) * 0.5f};
    MoveLinesWithElementEnd(leg0, LastIndex(leg0), mid.x, mid.y);
    AsLine(leg0)->SetEndPoint(LastIndex(leg0), mid.x, mid.y);
    MoveLinesWithElementEnd(leg1, 0, mid.x, mid.y);
    AsLine(leg1)->SetEndPoint(0, mid.x, mid.y);

    // Even legs: the shorter is replaced by the longer turned onto its direction.
    const float len0 = AsLine(leg0)->GetLength(nullptr, false);
    const float len1 = AsLine(leg1)->GetLength(nullptr, false);
    const double alpha = Direction(mid, First(leg0)) - Direction(mid, Last(leg1));
    const CDrawPoint apex(mid.x, mid.y);
    if (len0 > len1) {
        CDrawObj* nl = CloneObject(leg0);
        nl->ReversePoints();
        nl->RotateAboutPointObj(&apex, static_cast<float>(-alpha));
        MoveLinesToNewElement(leg1, nl);
        g1->ReplaceChild(1, nl, false);
        CDrawObj* next = e1->GetChild(j + 1);
        MoveLinesWithElementEnd(next, 0, Last(nl).x, Last(nl).y);
        AsLine(next)->SetEndPoint(0, Last(nl).x, Last(nl).y);
    } else {
        CDrawObj* nl = CloneObject(leg1);
        nl->RotateAboutPointObj(&apex, static_cast<float>(alpha));
        nl->ReversePoints();
        MoveLinesToNewElement(leg0, nl);
        g1->ReplaceChild(0, nl, false);
        CDrawObj* before = e1->GetChild(j - 1);
        MoveLinesWithElementEnd(before, LastIndex(before), First(nl).x, First(nl).y);
        AsLine(before)->SetEndPoint(LastIndex(before), First(nl).x, First(nl).y);
    }
    NumberParts();
    return true;
}

// ---------------------------------------------------------------------------------------------
// The ratio split over several move lines

bool CDrawPiece::SplitDartByRatio(CDrawDart* dart, const CDrawPoint* centre, CDrawComposite* moveLines,
                                  const float* ratios)
{
    if (!dart || !centre || !moveLines || !ratios || moveLines->GetChildCount() == 0 || !m_pOutline ||
        !m_pFeatures ||
        std::find(m_pFeatures->m_children.begin(), m_pFeatures->m_children.end(), dart) ==
            m_pFeatures->m_children.end())
        return false;
    const int n = moveLines->GetChildCount();
    // Each share is positive, and the old dart keeps a remainder until the last line.
    float total = 0.0f;
    for (int i = 0; i < n; ++i) {
        if (!moveLines->GetChild(i) || !AsLine(moveLines->GetChild(i)) || !std::isfinite(ratios[i]) || !(ratios[i] > 0.0f))
            return false;
        total += ratios[i];
        if (i + 1 < n && !(1.0f - total >= 0.001f))
            return false;
    }
    if (total > 1.0f + 0.001f)
        return false;

    CDrawPoly* legs = AsChain(GetDartSidePartner(dart));
    if (!legs || legs->GetChildCount() != 2 || !legs->GetChild(0) || !legs->GetChild(1))
        return false;
    const FloatPoint c = First(centre);
    double theta = Direction(c, First(legs->GetChild(0))) - Direction(c, Last(legs->GetChild(1)));
    if (theta > M_PI)
        theta -= 2 * M_PI;
    else if (theta < -M_PI)
        theta += 2 * M_PI;

    NumberParts();
    CDrawPiece work(*this);
    auto* workDart = dynamic_cast<CDrawDart*>(Counterpart(*this, work, dart));
    if (!workDart)
        return false;
    // The copy's counterparts of the move lines that are members of the piece; free lines of the
    // drawing are used as they are.
    std::vector<CDrawObj*> lines;
    for (int i = 0; i < n; ++i) {
        CDrawObj* line = moveLines->GetChild(i);
        CDrawObj* member = ContainsEntity(line) ? Counterpart(*this, work, line) : nullptr;
        lines.push_back(member ? member : line);
    }

    const CDrawPoint pivot(c.x, c.y);
    float done = 0.0f;
    for (int i = 0; i < n; ++i) {
        CDrawObj* line = lines[static_cast<size_t>(i)];
        std::unique_ptr<CDrawObj> taken;
        if (line != moveLines->GetChild(i)) {
            // A member move line: a split before may have cut it up.
            if (!work.ContainsEntity(line))
                return false;
            work.RemoveEntity(line, false);
            taken.reset(line);
        }
        done += ratios[i];
        const float remaining = i + 1 == n && total >= 1.0f - 0.001f ? 0.0f : 1.0f - done;

        // The stretch of the move line that runs inside the piece.
        std::unique_ptr<CDrawObj> copy(CloneObject(line));
        if (!copy)
            return false;
        CPointList crossings;
        work.GetIntersections(copy.get(), &crossings, 0);
        CDrawComposite pieces;
        AsLine(copy.get())->SplitAtPoints(&crossings, &pieces);
        const CDrawObj* chosen = copy.get();
        if (pieces.GetChildCount() == 3) {
            chosen = pieces.GetChild(1);
        } else if (pieces.GetChildCount() == 2) {
            CDrawPoint mid;
            AsLine(pieces.GetChild(0))->GetMidPoint(&mid);
            const bool inside =
                work.IsInsideOutline(&mid, false) && AsLine(pieces.GetChild(0))->GetLength(nullptr, false) > 1.0f;
            chosen = pieces.GetChild(inside ? 0 : 1);
        } else if (pieces.GetChildCount() > 0) {
            chosen = pieces.GetChild(0);
        }
        std::unique_ptr<CDrawObj> moveLine(CloneObject(chosen));
        if (!moveLine || !work.SplitDartAtLine(workDart, &pivot, moveLine.get(), static_cast<float>(theta * ratios[i]),
                                               remaining))
            return false;
        if (remaining == 0.0f)
            workDart = nullptr;
    }

    // The split copy becomes the piece; the old parts go with the copy, but for the move lines,
    // which have left the piece and stay the caller's.
    SwapParts(*this, work);
    for (CDrawObj* line : moveLines->GetChildren())
        if (line && work.ContainsEntity(line))
            work.RemoveEntity(line, false);
    MarkMembers();
    NumberParts();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Punch holes

bool CDrawPiece::SetDartPunchHole(CDrawDart* dart, CDrawObj* hole)
{
    if (!m_pRelations || !dart || !hole || !ContainsEntity(dart))
        return false;
    if (const int row = FindRelation(dart, PRT_DART_PUNCH_HOLE); row >= 0) {
        CDrawObj* old = GetRelationPartner(dart, PRT_DART_PUNCH_HOLE);
        if (old == hole)
            return true;
        m_pRelations->RemoveAt(row);
        RemoveEntity(old, true);
    }
    AddInnerEntity(hole, PER_PLAIN);
    AddEntityRelation(dart, hole, PRT_DART_PUNCH_HOLE);
    return true;
}

bool CDrawPiece::RemoveDartPunchHole(CDrawDart* dart)
{
    if (!m_pRelations || !dart)
        return false;
    const int row = FindRelation(dart, PRT_DART_PUNCH_HOLE);
    if (row < 0)
        return false;
    CDrawObj* hole = GetRelationPartner(dart, PRT_DART_PUNCH_HOLE);
    m_pRelations->RemoveAt(row);
    RemoveEntity(hole, true);
    return true;
}
